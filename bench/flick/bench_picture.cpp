/*
 * bench_picture.cpp - the first picture of a large run beside its load.
 *
 *   bench_picture [samples [curves]]     (default 1000000 and 20)
 *
 * Writes a text run of `samples` lines of `curves` counts to the temporary
 * directory (kept, and used again while it has the same size), then in a
 * fresh child process each:
 *   load      the load as the viewer does it (load_file: the reader and
 *             the view of a fresh load);
 *   picture   the load, then the first picture of the painted viewer,
 *             drawn into a 1000x700 image (the view fitted to the whole
 *             run, the bands, the axes and every curve thinned to the
 *             pixel), as the window's first exposure draws it;
 * and prints each one's wall time and peak memory (the child's maximum
 * resident set), and the ratio of the two times.
 */
#include "cairo_canvas.h"
#include "commands.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned WIDTH = 1000, HEIGHT = 700;
const double T0 = 2460000.5;            /* first time, days */
const double STEP = 10.0 / 86400.0;     /* ten seconds */

std::string run_file(long nr, int nc)
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/bench_picture_" + std::to_string(nr) + "x"
           + std::to_string(nc) + ".dat";
}

/* The run's lines: the time, then the counts (a level per curve, a
 * pseudo-random part); kept when already there. */
void write_run(const std::string &path, long nr, int nc)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size > nr * (16 + 6L * nc))
        return;
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    unsigned s = 12345;
    for (long j = 0; j < nr; j++) {
        std::fprintf(f, "%.7f", T0 + j * STEP);
        for (int k = 0; k < nc; k++) {
            s = s * 1664525u + 1013904223u;
            std::fprintf(f, " %u", 10000 + k * 1000 + (s >> 22));
        }
        std::fputc('\n', f);
    }
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

/* The child's work: the load, and the first picture when asked. */
int work(const std::string &path, bool picture)
{
    DATA d;
    BC bc;
    PLOT pl;
    ReadState rs;
    Prewhitening pw;
    MinimaTable mt;
    Periodogram pg;
    QuietLog quiet;
    std::unique_ptr<CairoCanvas> image = CairoCanvas::make(WIDTH, HEIGHT);
    Viewer v{d, bc, pl, rs, pw, mt, pg, *image, quiet};
    v.file = path.c_str();
    init_bc(bc);
    bc.repaint = bc.axes = bc.bands = 1;
    std::string fatal;
    if (!load_file(v, fatal)) {
        std::fprintf(stderr, "%s\n", fatal.c_str());
        return 1;
    }
    if (picture) {
        Scene s = v.scene();
        fit_view(bc, d, geometry_of(*image));
        DDraw(s);
    }
    return 0;
}

/* One step in a child: wall seconds and peak memory in MB. */
void measure(const std::string &path, bool picture, double &seconds, double &mb)
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work(path, picture));
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mb = ru.ru_maxrss / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the %s step failed\n", picture ? "picture" : "load");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long nr = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int nc = argc > 2 ? std::atoi(argv[2]) : 20;
    if (nr < 2 || nc < 1 || nc > MAXCRV) {
        std::fprintf(stderr, "usage: bench_picture [samples >= 2 [curves 1..%d]]\n", MAXCRV);
        return 2;
    }
    const std::string path = run_file(nr, nc);
    write_run(path, nr, nc);
    double load_s, load_mb, pic_s, pic_mb;
    measure(path, false, load_s, load_mb);
    measure(path, true, pic_s, pic_mb);
    std::printf("%ld samples x %d curves (%s)\n", nr, nc, path.c_str());
    std::printf("  load alone           %8.2f s  %8.0f MB peak\n", load_s, load_mb);
    std::printf("  load, first picture  %8.2f s  %8.0f MB peak\n", pic_s, pic_mb);
    std::printf("  picture / load       %8.2f\n", pic_s / load_s);
    return 0;
}

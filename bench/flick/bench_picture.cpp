/*
 * bench_picture.cpp - the first picture of a large run beside its load.
 *
 *   bench_picture [samples [curves]]     (default 1000000 and 20)
 *
 * Writes a text run of `samples` lines of `curves` counts to the temporary
 * directory (kept, and used again while it has the same size) and reads
 * it through once, so that every step finds it in the page cache (else
 * the first step alone would pay the disk); then in a fresh child
 * process each, ROUNDS times in turn:
 *   load      the load as the viewer does it (load_file: the reader and
 *             the view of a fresh load);
 *   picture   the load, then the first picture of the painted viewer,
 *             drawn into a 1000x700 image (the view fitted to the whole
 *             run, the bands, the axes and every curve thinned to the
 *             pixel), as the window's first exposure draws it;
 *   repaints  the same, then one key after another and the repaint
 *             each asks for, as the frame does it: a
 *             zoom in (Shift Right), a page right (o), a zoom out (Shift
 *             Left, the whole run again);
 * and prints each one's least wall time and greatest peak memory (the
 * child's maximum resident set) over the rounds, the ratio of the first
 * two, and the least of the children's own times of the first picture
 * and of each repaint: on a machine shared with other work the least
 * time is the one least disturbed.
 */
#include "cairo_canvas.h"
#include "commands.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned WIDTH = 1000, HEIGHT = 700;
constexpr int ROUNDS = 3;               /* each step's runs, in turn */
const double T0 = 2460000.5;            /* first time, days */
const double STEP = 10.0 / 86400.0;     /* ten seconds */
/* Key codes as the frame hands them on (keysym | modifiers << 16). */
constexpr long SHIFT = 1L << 16;
constexpr long K_RIGHT = 0xFF53, K_LEFT = 0xFF51;
constexpr long ZOOM_IN = SHIFT | K_RIGHT, ZOOM_OUT = SHIFT | K_LEFT;
constexpr long PAGE_RIGHT = 'o';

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
    if (stat(path.c_str(), &st) == 0 && st.st_size >= nr * (16 + 6L * nc))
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

/* The file read through once, into the page cache. */
void read_through(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    static char buf[1 << 20];
    while (std::fread(buf, 1, sizeof buf, f) == sizeof buf)
        ;
    std::fclose(f);
}

/* Times within the picture child, seconds. */
struct Inner {
    double picture = 0.0;               /* fitting the view and the first picture */
    double zoom_in = 0.0, page = 0.0, zoom_out = 0.0;   /* one key and its repaint */
};

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/* One key as the frame runs it: the command, and the repaint it asks
 * for; the seconds it took. */
double key_repaint(Viewer &v, long code)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (gcommand(v, code)) {
        Scene s = v.scene();
        ReDraw(s);
    }
    return since(t0);
}

/* What a child does after the load. */
enum class Step { Load, Picture, Repaints };

/* The child's work: the load, and the first picture and the repaints
 * when asked (their times into `inner`). */
int work(const std::string &path, Step step, Inner &inner)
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
    if (step != Step::Load) {
        const auto t0 = std::chrono::steady_clock::now();
        Scene s = v.scene();
        fit_view(bc, d, geometry_of(*image));
        DDraw(s);
        inner.picture = since(t0);
    }
    if (step == Step::Repaints) {
        inner.zoom_in = key_repaint(v, ZOOM_IN);
        inner.page = key_repaint(v, PAGE_RIGHT);
        inner.zoom_out = key_repaint(v, ZOOM_OUT);
    }
    return 0;
}

/* One step in a child: wall seconds and peak memory in MB, and the
 * child's own times. */
void measure(const std::string &path, Step step, double &seconds, double &mb, Inner &inner)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Inner mine;
        const int status = work(path, step, mine);
        const bool sent = write(fds[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
        _exit(status != 0 ? status : sent ? 0 : 1);
    }
    close(fds[1]);
    const bool got = read(fds[0], &inner, sizeof inner) == static_cast<ssize_t>(sizeof inner);
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    seconds = since(t0);
    mb = ru.ru_maxrss / 1024.0;
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the %s step failed\n",
                     step == Step::Load ? "load" : step == Step::Picture ? "picture" : "repaint");
        std::exit(1);
    }
}

/* A step's least wall time and times within, and greatest peak memory,
 * over its rounds. */
struct Best {
    double seconds = HUGE_VAL, mb = 0.0;
    Inner inner{HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};

    void add(const std::string &path, Step step)
    {
        double s = 0.0, m = 0.0;
        Inner in;
        measure(path, step, s, m, in);
        seconds = std::min(seconds, s);
        mb = std::max(mb, m);
        inner.picture = std::min(inner.picture, in.picture);
        inner.zoom_in = std::min(inner.zoom_in, in.zoom_in);
        inner.page = std::min(inner.page, in.page);
        inner.zoom_out = std::min(inner.zoom_out, in.zoom_out);
    }
};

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
    read_through(path);
    Best load, pic, rep;
    for (int round = 0; round < ROUNDS; round++) {
        load.add(path, Step::Load);
        pic.add(path, Step::Picture);
        rep.add(path, Step::Repaints);
    }
    std::printf("%ld samples x %d curves (%s), least of %d rounds\n", nr, nc, path.c_str(),
                ROUNDS);
    std::printf("  load alone           %8.2f s  %8.0f MB peak\n", load.seconds, load.mb);
    std::printf("  load, first picture  %8.2f s  %8.0f MB peak\n", pic.seconds, pic.mb);
    std::printf("  picture / load       %8.2f\n", pic.seconds / load.seconds);
    std::printf("  first picture alone  %8.3f s\n", pic.inner.picture);
    std::printf("  repaint: zoom in     %8.3f s\n", rep.inner.zoom_in);
    std::printf("  repaint: page        %8.3f s\n", rep.inner.page);
    std::printf("  repaint: zoom out    %8.3f s  %8.0f MB peak\n", rep.inner.zoom_out, rep.mb);
    return 0;
}

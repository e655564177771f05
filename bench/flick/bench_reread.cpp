/*
 * bench_reread.cpp - a re-read that follows spectra: a file of 50000
 * samples of 20 curves, loaded, every curve's spectrum computed once
 * (Control f with no curve selected), then re-read with spectra followed
 * (Control o), one line appended before each re-read.
 *
 *   bench_reread [repeats]       (default 5)
 *
 * Prints the best and the median wall time of the all-curves spectrum and
 * of the re-read, in milliseconds.  The spectra of the curves are spread
 * over the cores, one curve per core.
 */
#include "run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SAMPLES = 50000;
constexpr int CURVES = 20;

void write_line(FILE *f, int j)
{
    static unsigned s = 12345;
    std::fprintf(f, "%.7f", 2460000.5 + j * 10.0 / 86400.0);
    for (int k = 0; k < CURVES; k++) {
        s = s * 1664525u + 1013904223u;
        std::fprintf(f, " %u", 10000 + k * 1000 + (s >> 22));
    }
    std::fputc('\n', f);
}

std::string write_file()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/bench_reread.dat";
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (int j = 0; j < SAMPLES; j++)
        write_line(f, j);
    std::fclose(f);
    return path;
}

double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    if (repeats < 1)
        repeats = 1;
    const std::string path = write_file();

    QuietLog quiet;     /* no progress lines */
    DATA d;
    ReadState rs;
    Prewhitening pw;
    std::string fatal;
    if (!Loaddata(d, rs, path.c_str(), quiet, fatal)) {
        std::fprintf(stderr, "%s\n", fatal.c_str());
        return 1;
    }
    std::vector<double> all, re;
    for (int r = 0; r < repeats; r++) {
        const auto t0 = std::chrono::steady_clock::now();
        do_dft(d, -1, quiet);       /* every curve */
        all.push_back(ms_since(t0));
    }
    for (int r = 0; r < repeats; r++) {
        FILE *a = std::fopen(path.c_str(), "a");
        write_line(a, SAMPLES + r);
        std::fclose(a);
        const auto t0 = std::chrono::steady_clock::now();
        ReLoaddata(d, rs, pw, path.c_str(), TRANSFORMED, quiet);
        re.push_back(ms_since(t0));
    }
    std::remove(path.c_str());
    if (d.nr != SAMPLES + repeats || d.nc != CURVES || d.transforming != 1) {
        std::fprintf(stderr, "re-read %d samples of %d curves\n", d.nr, d.nc);
        return 1;
    }
    std::sort(all.begin(), all.end());
    std::sort(re.begin(), re.end());
    std::printf("%d curves x %d samples, %u threads\n", CURVES, SAMPLES,
                std::thread::hardware_concurrency());
    std::printf("spectra of all curves: best %.1f ms, median %.1f ms\n", all.front(),
                all[all.size() / 2]);
    std::printf("re-read following spectra: best %.1f ms, median %.1f ms over %d re-reads\n",
                re.front(), re[re.size() / 2], repeats);
    return 0;
}

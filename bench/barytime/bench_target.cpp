// Throughput and peak memory of barytime's target mode.
//
// Run by hand after a build (not part of the test suite):
//
//     build/bench/barytime/barytime_target_bench [lines] [path/to/barytime]
//
// Writes a file of lines (ten million by default: UTC Julian Dates one
// second apart from 2460000.5, written with 12 decimals, and a magnitude) and runs barytime on it in target mode for a star with a
// proper motion: as pairs at the geocentre, as pairs for a site, and with
// --lines for a site.  Prints times per second and the peak resident
// memory of the child.  Then times the library's Corrector alone, in
// process, for the same times.

#include "child.h"

#include "bjd.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    const char *exe = argc > 2 ? argv[2] : BARYTIME_EXE;

    char dir[] = "/tmp/barytime-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string input = std::string(dir) + "/times";
    const std::string output = std::string(dir) + "/out";
    std::FILE *f = std::fopen(input.c_str(), "w");
    if (!f) {
        std::perror(input.c_str());
        return 1;
    }
    for (long i = 0; i < n; ++i) {
        const long s = i + 43200;   // seconds from JD 2460000.0
        std::fprintf(f, "%ld.%012.0f %.3f\n", 2460000 + s / 86400,
                     static_cast<double>(s % 86400) / 86400.0 * 1e12,
                     12.0 + 0.001 * static_cast<double>(i % 1000));
    }
    std::fclose(f);

    const char *star[] = {"--ra", "18:36:56.336", "--dec", "+38:47:01.28", "--pm", "200.94",
                          "286.23", "--epoch", "2000.0"};
    struct Mode {
        const char *name;
        bool site, lines;
    } modes[] = {{"pairs, geocentre", false, false},
                 {"pairs, site", true, false},
                 {"--lines, site", true, true}};
    int failed = 0;
    std::printf("lines: %ld (one second apart)\n", n);
    for (const Mode &m : modes) {
        std::vector<const char *> args{exe};
        args.insert(args.end(), std::begin(star), std::end(star));
        if (m.site)
            args.insert(args.end(), {"--site", "-17.8792", "28.7606", "2326"});
        if (m.lines)
            args.push_back("--lines");
        const Outcome o = run(args, input.c_str(), output.c_str());
        if (o.status != 0 || o.lines != n) {
            std::fprintf(stderr, "%s: status %d, %ld lines of %ld\n", m.name, o.status, o.lines, n);
            ++failed;
            continue;
        }
        std::printf("%-18s wall %7.3f s %10.0f times/s, cpu %7.3f s %10.0f times/s, "
                    "peak memory %.1f MiB\n",
                    m.name, o.seconds, static_cast<double>(n) / o.seconds, o.cpu_seconds,
                    static_cast<double>(n) / o.cpu_seconds, o.maxrss_kib / 1024.0);
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    rmdir(dir);

    // The library alone: the same times, as two-part Julian Dates.
    const bjd::Target tg{279.2347, 38.7837, 200.94, 286.23, 2000.0};
    const bjd::Site site{-17.8792, 28.7606, 2326.0};
    for (const bjd::Site *s : {static_cast<const bjd::Site *>(nullptr), &site}) {
        bjd::Corrector corr(tg, s, bjd::Scale::UTC);
        double sum = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        for (long i = 0; i < n; ++i) {
            double b1, b2;
            const long sec = i + 43200;
            corr.correct(2460000.0 + static_cast<double>(sec / 86400),
                         static_cast<double>(sec % 86400) / 86400.0, b1, b2);
            sum += b2;
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        std::printf("Corrector, %-7s wall %7.3f s %10.0f times/s, cpu %7.3f s %10.0f times/s "
                    "(checksum %.3f)\n",
                    s ? "site" : "geocentre", secs, static_cast<double>(n) / secs, cpu,
                    static_cast<double>(n) / cpu, sum);
    }
    return failed ? 1 : 0;
}

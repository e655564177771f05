// Throughput and peak memory of the barytime filter.
//
// Run by hand after a build (not part of the test suite):
//
//     cmake -S . -B build && cmake --build build
//     build/bench/barytime/barytime_bench [pairs] [path/to/barytime]
//
// Writes a file of pairs (one million by default: Julian Dates a minute
// apart from 2451545.0, and a value), runs barytime on it once with no
// input (baseline) and once with the file, and prints the pairs per
// second and the peak resident memory of the child, as the kernel
// reports it at the child's exit.

#include "child.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char *exe = argc > 2 ? argv[2] : BARYTIME_EXE;

    char dir[] = "/tmp/barytime-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string empty = std::string(dir) + "/empty";
    const std::string input = std::string(dir) + "/pairs";
    const std::string output = std::string(dir) + "/out";

    std::FILE *f = std::fopen(empty.c_str(), "w");
    std::fclose(f);
    f = std::fopen(input.c_str(), "w");
    if (!f) {
        std::perror(input.c_str());
        return 1;
    }
    for (long i = 0; i < pairs; ++i)
        std::fprintf(f, "%.7f %.6f\n", 2451545.0 + static_cast<double>(i) / 1440.0,
                     10.0 + 0.001 * static_cast<double>(i % 1000));
    std::fclose(f);

    const Outcome base = run({exe}, empty.c_str(), output.c_str());
    const Outcome full = run({exe}, input.c_str(), output.c_str());
    std::remove(empty.c_str());
    std::remove(input.c_str());
    std::remove(output.c_str());
    rmdir(dir);

    if (base.status != 0 || full.status != 0 || full.lines != pairs) {
        std::fprintf(stderr, "barytime failed: status %d, %ld lines of %ld\n", full.status,
                     full.lines, pairs);
        return 1;
    }
    std::printf("pairs:           %ld\n", pairs);
    std::printf("wall time:       %.3f s\n", full.seconds);
    std::printf("pairs per second: %.0f\n", static_cast<double>(pairs) / full.seconds);
    std::printf("peak memory:     %.1f MiB (empty input: %.1f MiB)\n", full.maxrss_kib / 1024.0,
                base.maxrss_kib / 1024.0);
    if (pairs > 0)
        std::printf("above baseline:  %.1f bytes per pair\n",
                    static_cast<double>(full.maxrss_kib - base.maxrss_kib) * 1024.0 / static_cast<double>(pairs));
    return 0;
}

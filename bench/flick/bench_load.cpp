/*
 * bench_load.cpp - time to load a large run and to re-read it as it grows:
 * a text file of 50000 samples of 20 curves read through Loaddata, then
 * one line appended at a time and read through ReLoaddata.
 *
 *   bench_load [repeats]       (default 5; 100 times as many re-reads)
 *
 * Writes the file to the temporary directory, loads it `repeats` times
 * from fresh records and prints the best and the median wall time in
 * milliseconds, and the file's size; then appends a line and re-reads,
 * 100 * repeats times, and prints the best and median re-read time.
 */
#include "flick.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

static std::string write_file(int nr, int nc)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/bench_load.dat";
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    unsigned s = 12345;
    for (int j = 0; j < nr; j++) {
        std::fprintf(f, "%.7f", 2460000.5 + j * 10.0 / 86400.0);
        for (int k = 0; k < nc; k++) {
            s = s * 1664525u + 1013904223u;
            std::fprintf(f, " %u", 10000 + k * 1000 + (s >> 22));
        }
        std::fputc('\n', f);
    }
    std::fclose(f);
    return path;
}

int main(int argc, char **argv)
{
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    if (repeats < 1)
        repeats = 1;
    std::string path = write_file(MAXPTS, MAXCRV);

    /* the first line is echoed on standard output: send it away */
    std::fflush(stdout);
    int saved_out = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);

    std::vector<double> ms;
    for (int r = 0; r < repeats; r++) {
        init_records();
        auto t0 = std::chrono::steady_clock::now();
        Loaddata(path.c_str());
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (d.nr != MAXPTS || d.nc != MAXCRV) {
            std::fprintf(stderr, "loaded %d samples of %d curves\n", d.nr, d.nc);
            return 1;
        }
    }
    /* appending re-reads: one new line each time */
    std::vector<double> re;
    for (int r = 0; r < 100 * repeats; r++) {
        FILE *a = std::fopen(path.c_str(), "a");
        std::fprintf(a, "%.7f", 2460001.5 + r * 10.0 / 86400.0);
        for (int k = 0; k < MAXCRV; k++)
            std::fprintf(a, " %d", 10000 + k + r);
        std::fputc('\n', a);
        std::fclose(a);
        auto t0 = std::chrono::steady_clock::now();
        ReLoaddata(path.c_str());
        auto t1 = std::chrono::steady_clock::now();
        re.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (d.nr != MAXPTS + r + 1) {
            std::fprintf(stderr, "re-read %d samples\n", d.nr);
            return 1;
        }
    }
    std::fflush(stdout);
    dup2(saved_out, 1);
    close(null_fd);
    close(saved_out);
    std::sort(ms.begin(), ms.end());
    FILE *f = std::fopen(path.c_str(), "r");
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    std::remove(path.c_str());
    std::printf("Loaddata: %d samples x %d curves (%.1f MB): best %.1f ms, "
                "median %.1f ms over %d loads\n",
                MAXPTS, MAXCRV, size / 1e6, ms.front(), ms[ms.size() / 2], repeats);
    std::sort(re.begin(), re.end());
    std::printf("ReLoaddata, one line appended: best %.3f ms, median %.3f ms, "
                "worst %.3f ms over %zu re-reads\n",
                re.front(), re[re.size() / 2], re.back(), re.size());
    return 0;
}

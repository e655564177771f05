/*
 * bench_load.cpp - time to load a large run: a file of 50000 samples of 20
 * curves read through Loaddata (both passes, allocation, scales).
 *
 *   bench_load [repeats]       (default 5)
 *
 * Writes the file to the temporary directory, loads it `repeats` times
 * from fresh records and prints the best and the median wall time in
 * milliseconds, and the file's size.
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
    return 0;
}

/*
 * bench_load.cpp - time to load a large run and to re-read it as it grows,
 * for a text file and for a FITS binary table: 50000 samples of 20 curves
 * read through Loaddata, then one sample appended at a time and read
 * through ReLoaddata.
 *
 *   bench_load [repeats]       (default 5; 100 times as many re-reads)
 *
 * Writes each file to the temporary directory, loads it `repeats` times
 * from fresh records and prints the best and the median wall time in
 * milliseconds and the file's size; then appends a sample and re-reads,
 * 100 * repeats times, and prints the best, median and worst re-read.
 */
#include "run.h"

#include <fitsio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const double T0 = 2460000.5;        /* first time, days */
const double STEP = 10.0 / 86400.0; /* ten seconds */

/* count k of sample j: a level per curve and a pseudo-random part */
unsigned count(unsigned &s, int k)
{
    s = s * 1664525u + 1013904223u;
    return 10000 + k * 1000 + (s >> 22);
}

std::string temp_path(const char *name)
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

void fail(const char *what)
{
    std::perror(what);
    std::exit(1);
}

std::string write_text(int nr, int nc)
{
    std::string path = temp_path("bench_load.dat");
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        fail(path.c_str());
    unsigned s = 12345;
    for (int j = 0; j < nr; j++) {
        std::fprintf(f, "%.7f", T0 + j * STEP);
        for (int k = 0; k < nc; k++)
            std::fprintf(f, " %u", count(s, k));
        std::fputc('\n', f);
    }
    std::fclose(f);
    return path;
}

void append_text(const std::string &path, int j, int nc)
{
    FILE *a = std::fopen(path.c_str(), "a");
    std::fprintf(a, "%.7f", T0 + j * STEP);
    for (int k = 0; k < nc; k++)
        std::fprintf(a, " %d", 10000 + k + j % 100);
    std::fputc('\n', a);
    std::fclose(a);
}

/* TIME (BTJD) and nc - 1 flux columns, the background last */
std::string write_fits(int nr, int nc)
{
    std::string path = temp_path("bench_load.fits");
    std::remove(path.c_str());
    fitsfile *f = nullptr;
    int status = 0;
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    std::vector<std::string> names = {"TIME"};
    for (int k = 0; k < nc - 1; k++)
        names.push_back("FLUX_" + std::to_string(k));
    names.push_back("BKG");
    std::vector<char *> ttype, tform;
    for (auto &n : names) {
        ttype.push_back(&n[0]);
        tform.push_back(const_cast<char *>(n == "TIME" ? "D" : "E"));
    }
    fits_create_tbl(f, BINARY_TBL, 0, static_cast<int>(names.size()), ttype.data(),
                    tform.data(), nullptr, "LIGHTCURVE", &status);
    long refi = 2457000;
    fits_update_key(f, TLONG, "BJDREFI", &refi, nullptr, &status);
    std::vector<double> t(nr);
    for (int j = 0; j < nr; j++)
        t[j] = T0 - refi + j * STEP;
    fits_write_col(f, TDOUBLE, 1, 1, 1, nr, t.data(), &status);
    unsigned s = 12345;
    std::vector<float> v(nr);
    for (int k = 0; k < nc; k++) {
        for (int j = 0; j < nr; j++)
            v[j] = static_cast<float>(count(s, k));
        fits_write_col(f, TFLOAT, k + 2, 1, 1, nr, v.data(), &status);
    }
    fits_close_file(f, &status);
    if (status != 0)
        fail("cannot write the FITS table");
    return path;
}

void append_fits(const std::string &path, int j, int nc)
{
    fitsfile *f = nullptr;
    int status = 0;
    fits_open_table(&f, path.c_str(), READWRITE, &status);
    double t = T0 - 2457000 + j * STEP;
    fits_write_col(f, TDOUBLE, 1, j + 1, 1, 1, &t, &status);
    for (int k = 0; k < nc; k++) {
        float v = static_cast<float>(10000 + k + j % 100);
        fits_write_col(f, TFLOAT, k + 2, j + 1, 1, 1, &v, &status);
    }
    fits_close_file(f, &status);
    if (status != 0)
        fail("cannot append to the FITS table");
}

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
        .count();
}

void run(const char *what, const std::string &path, int repeats,
         const std::function<void(int)> &append)
{
    QuietLog quiet;   /* the reports of the load and the re-read */
    DATA d;
    ReadState rs;
    Prewhitening pw;
    std::vector<double> ms;
    for (int r = 0; r < repeats; r++) {
        d = DATA{};
        rs = ReadState{};
        std::string fatal;
        auto t0 = std::chrono::steady_clock::now();
        if (!Loaddata(d, rs, path.c_str(), quiet, fatal)) {
            std::fprintf(stderr, "%s\n", fatal.c_str());
            std::exit(1);
        }
        ms.push_back(ms_since(t0));
        if (d.nr != MAXPTS || d.nc != MAXCRV) {
            std::fprintf(stderr, "loaded %d samples of %d curves\n", d.nr, d.nc);
            std::exit(1);
        }
    }
    std::vector<double> re;
    for (int r = 0; r < 100 * repeats; r++) {
        append(MAXPTS + r);
        auto t0 = std::chrono::steady_clock::now();
        ReLoaddata(d, rs, pw, path.c_str(), RAW, quiet);
        re.push_back(ms_since(t0));
        if (d.nr != MAXPTS + r + 1) {
            std::fprintf(stderr, "re-read %d samples\n", d.nr);
            std::exit(1);
        }
    }
    struct stat st;
    stat(path.c_str(), &st);
    std::sort(ms.begin(), ms.end());
    std::sort(re.begin(), re.end());
    std::printf("%s load: %d samples x %d curves (%.1f MB): best %.1f ms, median %.1f ms "
                "over %d loads\n",
                what, MAXPTS, MAXCRV, st.st_size / 1e6, ms.front(), ms[ms.size() / 2], repeats);
    std::printf("%s re-read, one sample appended: best %.3f ms, median %.3f ms, "
                "worst %.3f ms over %zu re-reads\n",
                what, re.front(), re[re.size() / 2], re.back(), re.size());
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    if (repeats < 1)
        repeats = 1;
    const std::string text = write_text(MAXPTS, MAXCRV);
    run("text", text, repeats, [&](int j) { append_text(text, j, MAXCRV); });
    const std::string fits = write_fits(MAXPTS, MAXCRV);
    run("FITS", fits, repeats, [&](int j) { append_fits(fits, j, MAXCRV); });
    return 0;
}

/*
 * bench_files.h - what the viewer's load and re-read benchmarks share:
 * the runs they read (20 curves of counts, as text and as a FITS binary
 * table), the lines and rows they append, wall times, and a measurement
 * run in a child process so that its peak memory is its own.
 */
#ifndef BENCH_FILES_H
#define BENCH_FILES_H

#include "run.h"

#include <fitsio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

constexpr int CURVES = 20;
constexpr double T0 = 2460000.5;        /* first time, days */
constexpr double STEP = 10.0 / 86400.0; /* ten seconds */
constexpr long REFI = 2457000;          /* BJDREFI of the FITS table */

inline std::string temp_path(const std::string &name)
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

[[noreturn]] inline void fail(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

/* count of curve k in sample j: a level per curve and a pseudo-random part */
inline unsigned count(unsigned &s, int k)
{
    s = s * 1664525u + 1013904223u;
    return 10000 + k * 1000 + (s >> 22);
}

/* Sample j as a text line. */
inline std::string line(int j, unsigned &s)
{
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, "%.7f", T0 + j * STEP);
    for (int k = 0; k < CURVES; k++)
        n += std::snprintf(buf + n, sizeof buf - n, " %u", count(s, k));
    buf[n++] = '\n';
    return std::string(buf, static_cast<std::size_t>(n));
}

inline std::string write_text(const std::string &path, long nr)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        fail("cannot write " + path);
    unsigned s = 12345;
    for (long j = 0; j < nr; j++) {
        const std::string l = line(static_cast<int>(j), s);
        std::fwrite(l.data(), 1, l.size(), f);
    }
    if (std::fclose(f) != 0)
        fail("cannot write " + path);
    return path;
}

inline void append_text(const std::string &path, int j)
{
    unsigned s = static_cast<unsigned>(j);
    const std::string l = line(j, s);
    FILE *a = std::fopen(path.c_str(), "a");
    std::fwrite(l.data(), 1, l.size(), a);
    std::fclose(a);
}

/* TIME (BTJD) and CURVES - 1 flux columns, the background BKG last */
inline std::string write_fits(const std::string &path, long nr)
{
    std::remove(path.c_str());
    fitsfile *f = nullptr;
    int status = 0;
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    std::vector<std::string> names = {"TIME"};
    for (int k = 0; k < CURVES - 1; k++)
        names.push_back("FLUX_" + std::to_string(k));
    names.push_back("BKG");
    std::vector<char *> ttype, tform;
    for (auto &n : names) {
        ttype.push_back(&n[0]);
        tform.push_back(const_cast<char *>(n == "TIME" ? "D" : "E"));
    }
    fits_create_tbl(f, BINARY_TBL, 0, static_cast<int>(names.size()), ttype.data(),
                    tform.data(), nullptr, "LIGHTCURVE", &status);
    long refi = REFI;
    fits_update_key(f, TLONG, "BJDREFI", &refi, nullptr, &status);
    constexpr long BLOCK = 1 << 16;
    std::vector<double> t(BLOCK);
    std::vector<float> v(BLOCK);
    unsigned s = 12345;
    for (long at = 0; at < nr && status == 0; at += BLOCK) {
        const long n = std::min(BLOCK, nr - at);
        for (long j = 0; j < n; j++)
            t[j] = T0 - REFI + (at + j) * STEP;
        fits_write_col(f, TDOUBLE, 1, at + 1, 1, n, t.data(), &status);
        for (int k = 0; k < CURVES; k++) {
            for (long j = 0; j < n; j++)
                v[j] = static_cast<float>(count(s, k));
            fits_write_col(f, TFLOAT, k + 2, at + 1, 1, n, v.data(), &status);
        }
    }
    fits_close_file(f, &status);
    if (status != 0)
        fail("cannot write the FITS table " + path);
    return path;
}

inline void append_fits(const std::string &path, long j)
{
    fitsfile *f = nullptr;
    int status = 0;
    fits_open_table(&f, path.c_str(), READWRITE, &status);
    double t = T0 - REFI + j * STEP;
    fits_write_col(f, TDOUBLE, 1, j + 1, 1, 1, &t, &status);
    for (int k = 0; k < CURVES; k++) {
        float v = static_cast<float>(10000 + k + j % 100);
        fits_write_col(f, TFLOAT, k + 2, j + 1, 1, 1, &v, &status);
    }
    fits_close_file(f, &status);
    if (status != 0)
        fail("cannot append to the FITS table");
}

inline double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
        .count();
}

/* What a child reports: up to 64 numbers, and its peak resident memory. */
struct Report {
    std::vector<double> values;
    double peak_mb = 0.0;
};

/* measure() run in a child process; the numbers it returns come back
 * through a pipe, with the child's peak resident memory. */
inline Report in_child(const std::function<std::vector<double>()> &measure)
{
    int fds[2];
    if (pipe(fds) != 0)
        fail("pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::vector<double> v = measure();
        const ssize_t want = static_cast<ssize_t>(v.size() * sizeof(double));
        const bool ok = write(fds[1], v.data(), v.size() * sizeof(double)) == want;
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    Report r;
    double buf[64];
    ssize_t n = 0, got;
    while ((got = read(fds[0], reinterpret_cast<char *>(buf) + n, sizeof buf - n)) > 0)
        n += got;
    close(fds[0]);
    int status = 0;
    struct rusage ru;
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("a measurement failed");
    r.values.assign(buf, buf + n / static_cast<ssize_t>(sizeof(double)));
    r.peak_mb = ru.ru_maxrss / 1024.0;
    return r;
}

/* The load of path, as the viewer makes it; fails loudly. */
inline void load(DATA &d, ReadState &rs, const std::string &path)
{
    QuietLog quiet;
    std::string fatal;
    if (!Loaddata(d, rs, path.c_str(), quiet, fatal))
        fail(fatal);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

inline double best(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

/* The sizes given on the command line, or the default ones. */
inline std::vector<long> sizes(int argc, char **argv)
{
    std::vector<long> out;
    for (int i = 1; i < argc; i++)
        out.push_back(std::atol(argv[i]));
    if (out.empty())
        out = {50000, 500000, 1000000, 10000000};
    return out;
}

} // namespace bench

#endif

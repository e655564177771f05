/*
 * bench_reread.cpp - the viewer's re-read of a run of 20 curves that
 * grows by one line (text) or one row (FITS) at a time, and the re-read
 * that follows the spectra of every curve.
 *
 *   bench_reread [samples ...]   (default 50000 500000 1000000 10000000)
 *
 * For each size the file is written to the temporary directory and
 * loaded, then one sample is appended and re-read 50 times: the best,
 * median and worst re-read in milliseconds, and the bytes (text) or rows
 * and bytes (FITS) the last re-read took from the file.  Then, up to 5e5
 * samples, every curve's spectrum is computed (Control f with no curve
 * selected) and followed (Control o) through 5 appended lines.
 */
#include "bench_files.h"

#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace bench;

constexpr int APPENDS = 50;

/* A run loaded from path, ready to be re-read. */
struct Loaded {
    DATA d;
    ReadState rs;
    Prewhitening pw;
    QuietLog quiet;
    explicit Loaded(const std::string &path) { load(d, rs, path); }
    void reread(const std::string &path, int mode)
    {
        ReLoaddata(d, rs, pw, path.c_str(), mode, quiet);
    }
};

/* Re-reads of path after each of APPENDS appended samples. */
void plain(const char *what, const std::string &path, long n,
           void (*append)(const std::string &, long))
{
    const Report r = in_child([&] {
        Loaded run(path);
        std::vector<double> ms;
        for (int a = 0; a < APPENDS; a++) {
            append(path, n + a);
            const auto t0 = std::chrono::steady_clock::now();
            run.reread(path, RAW);
            ms.push_back(ms_since(t0));
        }
        if (run.d.nr != n + APPENDS)
            fail("re-read the wrong number of samples");
        return std::vector<double>{best(ms), median(ms), *std::max_element(ms.begin(), ms.end()),
                                   static_cast<double>(run.rs.bytes_read)};
    });
    std::printf("  %-5s one sample appended: best %.3f ms, median %.3f ms, worst %.3f ms; "
                "%.0f bytes read by the last; peak %.0f MB\n",
                what, r.values[0], r.values[1], r.values[2], r.values[3], r.peak_mb);
}

/* Spectra of every curve, then re-reads that follow them. */
void spectra(const std::string &path, long n)
{
    const Report r = in_child([&] {
        Loaded run(path);
        auto t0 = std::chrono::steady_clock::now();
        do_dft(run.d, -1, run.quiet);
        const double all = ms_since(t0);
        std::vector<double> ms;
        for (int a = 0; a < 5; a++) {
            append_text(path, static_cast<int>(n + a));
            t0 = std::chrono::steady_clock::now();
            run.reread(path, TRANSFORMED);
            ms.push_back(ms_since(t0));
        }
        return std::vector<double>{all, best(ms), median(ms)};
    });
    std::printf("  text  spectra of all curves %.1f ms; re-read following them: best %.1f ms, "
                "median %.1f ms\n", r.values[0], r.values[1], r.values[2]);
}

void append_line(const std::string &path, long j)
{
    append_text(path, static_cast<int>(j));
}

} // namespace

int main(int argc, char **argv)
{
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%u threads; load average %.1f at the start\n",
                std::thread::hardware_concurrency(), load[0]);
    for (long n : sizes(argc, argv)) {
        std::printf("%ld samples x %d curves\n", n, CURVES);
        const std::string text = write_text(temp_path("bench_reread.dat"), n);
        plain("text", text, n, append_line);
        if (n <= 500000) {
            write_text(text, n);
            spectra(text, n);
        }
        std::remove(text.c_str());
        const std::string fits = write_fits(temp_path("bench_reread.fits"), n);
        plain("FITS", fits, n, append_fits);
        std::remove(fits.c_str());
    }
    return 0;
}

/*
 * bench_load.cpp - time and peak memory of the viewer's first load of a
 * run of 20 curves, as text and as a FITS binary table, beside what users
 * run instead: numpy.loadtxt for the text, astropy.io.fits and fitsio for
 * the table (each skipped where it is not installed).
 *
 *   bench_load [samples ...]     (default 50000 500000 1000000 10000000)
 *
 * For each size the two files are written to the temporary directory
 * ($TMPDIR, else /tmp; 1e7 samples take 2.7 GB of text and 0.9 GB of
 * FITS) and removed afterwards.  The viewer's loads run in a child
 * process, so that its peak resident memory is the load's own; it is
 * printed beside the raw doubles of the run (samples x 21 x 8 bytes).
 * Best and median of 5 loads (1 at 1e7 samples); the peers run in one
 * Python process each, best of as many.  numpy.loadtxt is left out above
 * 1e6 samples (minutes and many GB) unless BENCH_SLOW_PEERS is set.
 * The peers' interpreter is $PYTHON, else /usr/bin/python3.
 */
#include "bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace bench;

/* The best wall time in ms of `call` (Python, on `path`) over `repeats`
 * runs, or a negative number when the peer is absent. */
double python_best(const char *module, const char *call, const std::string &path, int repeats)
{
    const char *py = std::getenv("PYTHON");
    const std::string script = std::string("import sys, time\n"
                                           "try:\n    import ") + module + "\n"
        "except ImportError:\n    print(-1); sys.exit(0)\n"
        "p = sys.argv[1]; best = 1e30\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    t0 = time.perf_counter(); x = " + call + "; best = min(best, time.perf_counter() - t0)\n"
        "print(best * 1000)\n";
    const std::string cmd = std::string(py ? py : "/usr/bin/python3") + " -c '" + script + "' "
                            + path + " " + std::to_string(repeats) + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    double ms = -1.0;
    if (p == nullptr || std::fscanf(p, "%lf", &ms) != 1)
        ms = -1.0;
    if (p != nullptr)
        pclose(p);
    return ms;
}

/* The viewer's loads of path: best, median (ms) and peak memory. */
Report kit_loads(const std::string &path, int repeats)
{
    return in_child([&] {
        std::vector<double> ms;
        for (int r = 0; r < repeats; r++) {
            DATA d;
            ReadState rs;
            const auto t0 = std::chrono::steady_clock::now();
            load(d, rs, path);
            ms.push_back(ms_since(t0));
        }
        return std::vector<double>{best(ms), median(ms)};
    });
}

void peer(const char *name, double ms, double kit_ms)
{
    if (ms < 0)
        std::printf("    %-22s absent\n", name);
    else
        std::printf("    %-22s best %9.1f ms   (the viewer %.1fx as fast)\n", name, ms, ms / kit_ms);
}

void one_size(long n)
{
    const int repeats = n >= 10000000 ? 1 : 5;
    const double raw_mb = n * 21.0 * 8.0 / 1e6;
    const std::string text = write_text(temp_path("bench_load.dat"), n);
    const std::string fits = write_fits(temp_path("bench_load.fits"), n);
    std::printf("%ld samples x %d curves (raw doubles %.0f MB)\n", n, CURVES, raw_mb);

    const Report t = kit_loads(text, repeats);
    std::printf("  text  viewer: best %9.1f ms, median %9.1f ms, peak %7.0f MB (%.2f x raw)\n",
                t.values[0], t.values[1], t.peak_mb, t.peak_mb / raw_mb);
    if (n <= 1000000 || std::getenv("BENCH_SLOW_PEERS"))
        peer("numpy.loadtxt", python_best("numpy", "numpy.loadtxt(p)", text, repeats),
             t.values[0]);
    else
        std::printf("    numpy.loadtxt          left out (BENCH_SLOW_PEERS)\n");
    std::remove(text.c_str());

    const Report f = kit_loads(fits, repeats);
    std::printf("  FITS  viewer: best %9.1f ms, median %9.1f ms, peak %7.0f MB (%.2f x raw)\n",
                f.values[0], f.values[1], f.peak_mb, f.peak_mb / raw_mb);
    peer("astropy.io.fits", python_best("astropy.io.fits",
                                        "astropy.io.fits.getdata(p, 1, memmap=False)", fits,
                                        repeats), f.values[0]);
    peer("fitsio", python_best("fitsio", "fitsio.read(p, ext=1)", fits, repeats), f.values[0]);
    std::remove(fits.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%u threads; load average %.1f at the start\n",
                std::thread::hardware_concurrency(), load[0]);
    for (long n : sizes(argc, argv))
        one_size(n);
    return 0;
}

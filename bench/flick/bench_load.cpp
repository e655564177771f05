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
 * Best and median of 20 loads up to 1e5 samples, 5 up to 1e6 and 1 at
 * 1e7; the peers run in one Python process each, best of as many.
 * numpy.loadtxt is left out above 1e6 samples (minutes and many GB)
 * unless BENCH_SLOW_PEERS is set.
 * The peers' interpreter is $PYTHON, else /usr/bin/python3.
 *
 * Repeated in one process, a read may find its memory already there: the
 * allocator keeps what the read before freed when it is small enough
 * (numpy's one array of a small table is; the viewer's 41 arrays are
 * not), and fresh memory costs a fault a page.  So each figure of
 * repeats has a second one beside it: the best of as many first reads,
 * each in a fresh process (a peer's code loaded first by reading the
 * file's header), as a user's first look at a file is.
 */
#include "bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace bench;

/* How a peer reads a file: its module, the call (on the path p), and a
 * call that loads the code the read needs without reading the data. */
struct Peer {
    const char *name, *module, *call, *prepare;
};

/* The best wall time in ms of the peer's call on `path` over `repeats`
 * runs, after its preparation, or a negative number when it is absent. */
double python_best(const Peer &peer, const std::string &path, int repeats)
{
    const char *py = std::getenv("PYTHON");
    const std::string script = std::string("import sys, time\n"
                                           "try:\n    import ") + peer.module + "\n"
        "except ImportError:\n    print(-1); sys.exit(0)\n"
        "p = sys.argv[1]; best = 1e30\n" + peer.prepare + "\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    t0 = time.perf_counter(); x = " + peer.call + "; best = min(best, time.perf_counter() - t0)\n"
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

/* The best of `repeats` first calls, each in a fresh Python process. */
double python_first(const Peer &peer, const std::string &path, int repeats)
{
    double ms = -1.0;
    for (int r = 0; r < repeats; r++) {
        const double one = python_best(peer, path, 1);
        if (one >= 0 && (ms < 0 || one < ms))
            ms = one;
    }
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

/* The best first load of path, each in a fresh process (ms). */
double kit_first(const std::string &path, int repeats)
{
    double ms = 0.0;
    for (int r = 0; r < repeats; r++) {
        const double one = kit_loads(path, 1).values[0];
        ms = r == 0 ? one : std::min(ms, one);
    }
    return ms;
}

/* The viewer's figures: the best and median of `repeats` loads in one
 * process, the best first load of a process (the best itself when there
 * is one load), and peak memory. */
struct Kit {
    double best, median, first, peak_mb;
};

Kit kit_figures(const std::string &path, int repeats)
{
    const Report r = kit_loads(path, repeats);
    const double first = repeats > 1 ? kit_first(path, repeats) : r.values[0];
    return {r.values[0], r.values[1], first, r.peak_mb};
}

void say_kit(const char *what, const Kit &k, double raw_mb)
{
    std::printf("  %-5s viewer: best %9.1f ms, median %9.1f ms, first of a process %9.1f ms, "
                "peak %7.0f MB (%.2f x raw)\n",
                what, k.best, k.median, k.first, k.peak_mb, k.peak_mb / raw_mb);
}

/* A peer's best in one process and its best first call of a process,
 * beside the viewer's same figures. */
void peer(const Peer &peer, const std::string &path, int repeats, const Kit &kit)
{
    const double ms = python_best(peer, path, repeats);
    if (ms < 0) {
        std::printf("    %-22s absent\n", peer.name);
        return;
    }
    const double first = repeats > 1 ? python_first(peer, path, repeats) : ms;
    std::printf("    %-22s best %9.1f ms (the viewer %.1fx as fast), first of a process "
                "%9.1f ms (%.1fx)\n", peer.name, ms, ms / kit.best, first, first / kit.first);
}

const Peer NUMPY = {"numpy.loadtxt", "numpy", "numpy.loadtxt(p)", "numpy.loadtxt([\"1 2\"])"};
const Peer ASTROPY = {"astropy.io.fits", "astropy.io.fits",
                      "astropy.io.fits.getdata(p, 1, memmap=False)",
                      "astropy.io.fits.getheader(p, 1)"};
const Peer FITSIO = {"fitsio", "fitsio", "fitsio.read(p, ext=1)", "fitsio.read_header(p, ext=1)"};

/* Repeats of a measurement: more for a small file, whose times vary most
 * on a busy machine; one at 1e7 samples. */
int repeats_for(long n)
{
    return n <= 100000 ? 20 : n < 10000000 ? 5 : 1;
}

void one_size(long n)
{
    const int repeats = repeats_for(n);
    const double raw_mb = n * 21.0 * 8.0 / 1e6;
    const std::string text = write_text(temp_path("bench_load.dat"), n);
    const std::string fits = write_fits(temp_path("bench_load.fits"), n);
    std::printf("%ld samples x %d curves (raw doubles %.0f MB)\n", n, CURVES, raw_mb);

    const Kit t = kit_figures(text, repeats);
    say_kit("text", t, raw_mb);
    if (n <= 1000000 || std::getenv("BENCH_SLOW_PEERS"))
        peer(NUMPY, text, repeats, t);
    else
        std::printf("    numpy.loadtxt          left out (BENCH_SLOW_PEERS)\n");
    std::remove(text.c_str());

    const Kit f = kit_figures(fits, repeats);
    say_kit("FITS", f, raw_mb);
    peer(ASTROPY, fits, repeats, f);
    peer(FITSIO, fits, repeats, f);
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

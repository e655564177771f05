// Speed, accuracy and memory of the amplitude spectrum.
//
// Run by hand after a build (not part of the test suite):
//
//     cmake -S . -B build && cmake --build build --target bench_dft
//     build/bench/spectrum/bench_dft [--direct-max N] [--curves C] [samples ...]
//
// Samples default to 3000 50000 200000 1000000.  For each size it makes a
// realistic light curve: uneven times (10 s cadence with jitter) in three
// observing nights separated by day gaps, with short gaps inside the
// nights, a relative signal of three pulsation periods plus noise about a
// mean count, and a few deleted samples, prepared as the viewer prepares
// it (times rebased, relative deviation from the mean, deleted samples
// left out).  Its spectrum on the viewer's grid, (k+1)/(2T) accumulated,
// one frequency per sample, is computed:
//   - by the literal sum of tests/spectrum/spectrum_literal.h on one core,
//     timed at 100 frequencies and scaled to the whole grid;
//   - by the blocked direct sums on every core (up to --direct-max
//     samples, default 200000);
//   - by the non-uniform FFT on one core and on every core: the first
//     call of the process for that length (it plans the FFT) and the best
//     of three after it.
// Each is checked against the literal sum in long double: at every
// frequency up to 3000 samples, beyond that at 2000 frequencies spread
// over the grid and the 50 around the highest peak (the literal sums
// shared among the cores).  The peak memory of the transform (high-water
// mark of the resident set above the curve's, in a fresh process of its
// own) is printed too.  Then C curves (default 20) of the largest size on
// one time array go through amplitude_many() on every core, as the
// viewer's spectra of all curves do, with their time, two curves checked
// (at 200 frequencies spread over the grid and the 50 around the peak)
// and the batch's peak memory.  The load average is printed with each line:
// the machine may be shared.

#include "spectrum/spectrum.h"
#include "spectrum_literal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t CHECK_ALL_MAX = 3000;     // larger: checked at a selection
constexpr std::size_t CHECKED_SPREAD = 2000;
constexpr std::size_t CHECKED_PEAK = 50;
constexpr std::size_t BATCH_SPREAD = 200;       // of each curve of the batch checked
constexpr std::size_t LITERAL_TIMED = 100;      // frequencies the literal sum is timed at
constexpr int REPEATS = 3;

struct Curve {
    std::vector<double> t, y;   // prepared: rebased, relative, kept samples only
    double span = 0.0;
    std::size_t npts = 0;       // samples before the deletions: the grid's length
};

// The times of npts samples in days, and the indices of deleted ones.
std::vector<double> make_times(std::size_t npts, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> t(npts);
    const std::size_t per_night = (npts + 2) / 3;
    const double cadence = 10.0 / 86400.0;
    double time = 2460000.6;
    for (std::size_t i = 0; i < npts; i++) {
        if (i > 0 && i % per_night == 0)
            time += 0.75 + 0.1 * unit(rng);                // the day between nights
        else if (i > 0 && unit(rng) < 0.002)
            time += (60.0 + 600.0 * unit(rng)) / 86400.0;  // clouds, a refill
        else if (i > 0)
            time += cadence * (0.9 + 0.2 * unit(rng));
        t[i] = time;
    }
    return t;
}

// Curve number `which` of npts samples: all curves share the times.
Curve make_curve(std::size_t npts, int which = 0)
{
    std::mt19937_64 rng(20240607);
    const std::vector<double> t = make_times(npts, rng);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<char> del(npts, 0);
    for (int k = 0; k < 12; k++)
        del[(std::size_t)(unit(rng) * npts)] = 1;

    // Counts: a mean level, three periods (days), photon and scintillation noise.
    std::mt19937_64 noise_rng(1000 + which);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double P[3] = {0.0035, 0.0052 * (1 + 0.01 * which), 0.0141};
    const double A[3] = {0.012, 0.006, 0.003};
    std::vector<double> y(npts);
    double sum = 0.0;
    for (std::size_t i = 0; i < npts; i++) {
        double rel = 0.0;
        for (int p = 0; p < 3; p++)
            rel += A[p] * std::sin(6.283185307179586 * t[i] / P[p] + p + which);
        y[i] = 25000.0 * (1.0 + rel + 0.004 * noise(noise_rng));
        sum += y[i];
    }
    Curve c;
    c.npts = npts;
    const double m = sum / npts;
    for (std::size_t i = 0; i < npts; i++) {
        if (!del[i]) {
            c.t.push_back(t[i] - t[0]);
            c.y.push_back(y[i] / m - 1.0);
        }
    }
    c.span = t[npts - 1] - t[0];
    return c;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double load_average()
{
    double one = -1.0;
    std::ifstream("/proc/loadavg") >> one;
    return one;
}

// Seconds of one spectrum by the path and cores given.
double spectrum_seconds(const Curve &c, const spectrum::Grid &g, spectrum::Method m,
                        unsigned threads, std::vector<double> &amp)
{
    spectrum::Options opt;
    opt.method = m;
    opt.threads = threads;
    amp.assign(g.nf, 0.0);
    const auto start = std::chrono::steady_clock::now();
    spectrum::amplitude(c.t.data(), c.y.data(), c.t.size(), g, amp.data(), opt);
    return seconds_since(start);
}

long status_kib(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::size_t len = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, len, key) == 0)
            return std::atol(line.c_str() + len + 1);
    return -1;
}

}  // namespace

namespace {

// The spectra of `curves` curves of npts samples on one time array (one
// curve: amplitude(), more: amplitude_many()) on `threads` cores.
void run_batch(const std::vector<Curve> &cs, unsigned threads, std::vector<std::vector<double>> &amps)
{
    const spectrum::Grid g = spectrum::viewer_grid(cs[0].span, cs[0].npts);
    amps.assign(cs.size(), std::vector<double>(g.nf, 0.0));
    if (cs.size() == 1) {
        spectrum::Options opt;
        opt.threads = threads;
        spectrum::amplitude(cs[0].t.data(), cs[0].y.data(), cs[0].t.size(), g, amps[0].data(), opt);
        return;
    }
    std::vector<spectrum::Job> jobs(cs.size());
    for (std::size_t j = 0; j < cs.size(); j++) {
        jobs[j].t = cs[0].t.data();     // one time array for all curves
        jobs[j].y = cs[j].y.data();
        jobs[j].n = cs[j].t.size();
        jobs[j].grid = g;
        jobs[j].amp = amps[j].data();
    }
    spectrum::amplitude_many(jobs.data(), jobs.size(), threads);
}

std::vector<Curve> make_curves(std::size_t npts, int curves)
{
    std::vector<Curve> cs;
    for (int j = 0; j < curves; j++)
        cs.push_back(make_curve(npts, j));
    return cs;
}

// In the fresh process of --peak: the high-water mark of the batch, in MiB
// above the resident set before it.
int peak_child(std::size_t npts, unsigned threads, int curves)
{
    const std::vector<Curve> cs = make_curves(npts, curves);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kib("VmRSS:");
    std::vector<std::vector<double>> amps;
    run_batch(cs, threads, amps);
    // the amplitudes are the caller's: not counted
    const double mib = (status_kib("VmHWM:") - before - (long)(amps.size() * amps[0].size() / 128)) / 1024.0;
    std::printf("%.1f\n", mib);
    return 0;
}

// Peak memory of a batch, measured in a fresh process of this program.
double peak_mib(std::size_t npts, unsigned threads, int curves)
{
    const std::string cmd = "/proc/" + std::to_string(getpid()) + "/exe --peak " +
                            std::to_string(npts) + " " + std::to_string(threads) + " " +
                            std::to_string(curves);
    FILE *p = popen(cmd.c_str(), "r");
    double mib = -1.0;
    if (p) {
        if (std::fscanf(p, "%lf", &mib) != 1)
            mib = -1.0;
        pclose(p);
    }
    return mib;
}

// The frequencies checked: all, or `spread` spread over the grid and those
// around the highest peak.
std::vector<std::size_t> checked(const std::vector<double> &amp, std::size_t spread = CHECKED_SPREAD)
{
    const std::size_t nf = amp.size();
    std::vector<std::size_t> ks;
    if (nf <= CHECK_ALL_MAX) {
        for (std::size_t k = 0; k < nf; k++)
            ks.push_back(k);
        return ks;
    }
    for (std::size_t j = 0; j < spread; j++)
        ks.push_back(j * (nf - 1) / (spread - 1));
    const std::size_t peak = (std::size_t)(std::max_element(amp.begin(), amp.end()) - amp.begin());
    for (std::size_t j = 0; j < CHECKED_PEAK; j++)
        if (peak + j >= CHECKED_PEAK / 2 && peak + j - CHECKED_PEAK / 2 < nf)
            ks.push_back(peak + j - CHECKED_PEAK / 2);
    return ks;
}

// The literal sum in long double at frequencies ks, shared among the cores.
std::vector<double> literal_at(const Curve &c, const std::vector<double> &f,
                               const std::vector<std::size_t> &ks)
{
    std::vector<double> fk;
    for (std::size_t k : ks)
        fk.push_back(f[k]);
    return literal_amplitude_ld_cores(c.t, c.y, fk);
}

// Largest difference of amp from the literal sum over the largest literal
// amplitude, at the frequencies ks.
double difference(const std::vector<double> &amp, const std::vector<double> &want,
                  const std::vector<std::size_t> &ks)
{
    double amax = 0.0, d = 0.0;
    for (std::size_t j = 0; j < ks.size(); j++) {
        amax = std::max(amax, want[j]);
        d = std::max(d, std::fabs(amp[ks[j]] - want[j]));
    }
    return d / amax;
}

// Seconds the literal sum takes on one core for the whole grid, from a
// timing at LITERAL_TIMED frequencies (its cost is the same at each).
double literal_seconds(const Curve &c, const std::vector<double> &f)
{
    const std::vector<double> few(f.begin(), f.begin() + std::min(f.size(), LITERAL_TIMED));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> a = literal_amplitude(c.t, c.y, few);
    volatile double sink = a[0];   // the sums are used
    (void)sink;
    return seconds_since(start) * (double)f.size() / (double)few.size();
}

}  // namespace

namespace {

struct Args {
    std::vector<std::size_t> sizes;
    std::size_t direct_max = 200000;
    int curves = 20;
};

bool parse(int argc, char **argv, Args &a)
{
    for (int i = 1; i < argc; i++) {
        const std::string s = argv[i];
        if ((s == "--direct-max" || s == "--curves") && i + 1 < argc) {
            const long v = std::atol(argv[++i]);
            if (v < (s == "--curves" ? 1 : 0))
                return false;
            (s == "--curves" ? (void)(a.curves = (int)v) : (void)(a.direct_max = (std::size_t)v));
            continue;
        }
        const long n = std::atol(s.c_str());
        if (n < 100)
            return false;
        a.sizes.push_back((std::size_t)n);
    }
    if (a.sizes.empty())
        a.sizes = {3000, 50000, 200000, 1000000};
    return true;
}

// One line of the table: the paths' times, differences and memory.
void size_line(std::size_t npts, std::size_t direct_max)
{
    const Curve c = make_curve(npts);
    const spectrum::Grid g = spectrum::viewer_grid(c.span, npts);
    const std::vector<double> f = spectrum::frequencies(g);
    const double load0 = load_average();
    const double s_lit = literal_seconds(c, f);
    std::vector<double> a_dir, a_tr, a_trn, scratch;
    const double s_dir = npts <= direct_max
                             ? spectrum_seconds(c, g, spectrum::Method::direct, 0, a_dir) : -1.0;
    const double s_tr1_first = spectrum_seconds(c, g, spectrum::Method::transform, 1, a_tr);
    double s_tr1 = 1e30, s_trn = 1e30;
    for (int r = 0; r < REPEATS; r++)
        s_tr1 = std::min(s_tr1, spectrum_seconds(c, g, spectrum::Method::transform, 1, scratch));
    const double s_trn_first = spectrum_seconds(c, g, spectrum::Method::transform, 0, a_trn);
    for (int r = 0; r < REPEATS; r++)
        s_trn = std::min(s_trn, spectrum_seconds(c, g, spectrum::Method::transform, 0, scratch));
    const double load1 = load_average();

    const std::vector<std::size_t> ks = checked(a_tr);
    const std::vector<double> want = literal_at(c, f, ks);
    const double m1 = peak_mib(npts, 1, 1), mn = peak_mib(npts, 0, 1);
    char dir[64] = "       -", ddir[32] = "      -";
    if (s_dir >= 0) {
        std::snprintf(dir, sizeof dir, "%8.4f", s_dir);
        std::snprintf(ddir, sizeof ddir, "%7.1e", difference(a_dir, want, ks));
    }
    std::printf("%8zu %9.3g %s %8.4f %8.4f %8.4f %8.4f %s %7.1e %7.1e %7.1f %7.1f %5.1f-%.1f\n",
                npts, s_lit, dir, s_tr1_first, s_tr1, s_trn_first, s_trn, ddir,
                difference(a_tr, want, ks), difference(a_trn, want, ks), m1, mn, load0, load1);
    std::fflush(stdout);
}

// The batch: curves curves of npts samples on one time array, every core.
void batch_line(std::size_t npts, int curves)
{
    const std::vector<Curve> cs = make_curves(npts, curves);
    std::vector<std::vector<double>> amps;
    const double load0 = load_average();
    double best = 1e30, first = 0.0;
    for (int r = 0; r < REPEATS; r++) {
        const auto start = std::chrono::steady_clock::now();
        run_batch(cs, 0, amps);
        const double s = seconds_since(start);
        first = r == 0 ? s : first;
        best = std::min(best, s);
    }
    const double load1 = load_average();
    const spectrum::Grid g = spectrum::viewer_grid(cs[0].span, npts);
    const std::vector<double> f = spectrum::frequencies(g);
    double diff = 0.0;
    for (int j : {0, curves - 1}) {
        const std::vector<std::size_t> ks = checked(amps[(std::size_t)j], BATCH_SPREAD);
        diff = std::max(diff, difference(amps[(std::size_t)j], literal_at(cs[(std::size_t)j], f, ks), ks));
    }
    std::printf("%d curves x %zu samples on one time array, every core: first %.3f s, best of %d "
                "%.3f s (%.1f ms a curve); largest difference %.1e; peak %.1f MiB; load %.1f-%.1f\n",
                curves, npts, first, REPEATS, best, 1000.0 * best / curves, diff,
                peak_mib(npts, 0, curves), load0, load1);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0)
        return peak_child((std::size_t)std::atol(argv[2]), (unsigned)std::atol(argv[3]),
                          std::atoi(argv[4]));
    Args a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: bench_dft [--direct-max N] [--curves C] [samples >= 100 ...]\n");
        return 1;
    }
    std::printf("%u cores.  Seconds: literal sum on one core; direct sums on every core; "
                "transform on 1 core and on every core (first call, then best of %d)\n",
                std::thread::hardware_concurrency(), REPEATS);
    std::printf("%8s %9s %8s %8s %8s %8s %8s %7s %7s %7s %7s %7s %9s\n", "samples", "literal",
                "direct", "tr1 1st", "tr1", "trN 1st", "trN", "d dir", "d tr1", "d trN",
                "MiB 1", "MiB N", "load");
    for (std::size_t npts : a.sizes)
        size_line(npts, a.direct_max);
    std::printf("d: largest difference from the literal sum in long double over the largest "
                "amplitude, at the frequencies checked; MiB: peak resident memory of one "
                "spectrum above the curve's (1 core, every core); load: load average before "
                "and after\n");
    batch_line(*std::max_element(a.sizes.begin(), a.sizes.end()), a.curves);
    return 0;
}

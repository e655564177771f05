// Speed, agreement and memory of the amplitude spectrum.
//
// Run by hand after a build (not part of the test suite):
//
//     cmake -S . -B build && cmake --build build --target bench_dft
//     build/bench/flick/bench_dft [samples ...]   (default 3000 50000 200000 1000000)
//
// For each size it generates a realistic light curve: uneven times (10 s
// cadence with jitter) in three observing nights separated by day gaps,
// with short gaps inside the nights, a relative signal of three pulsation
// periods plus noise about a mean count, and a few deleted samples.  The
// curve is prepared as the viewer prepares it (times rebased, relative
// deviation from the mean, deleted samples left out) and its spectrum on
// the viewer's grid, (k+1)/(2T) accumulated, one frequency per sample, is
// computed three ways side by side:
//   - the literal sum of tests/spectrum/spectrum_literal.h on one core,
//     timed in full up to 50000 samples and extrapolated as N^2 from the
//     largest size timed beyond that;
//   - the blocked direct sums on every core;
//   - the non-uniform FFT on one core.
// Each path is checked against the literal sum: at every frequency up to
// 50000 samples, beyond that at 2000 frequencies spread over the grid and
// the 50 around the highest peak (the literal sums shared among the cores).
// The peak memory of each path (high-water mark of the resident set, in a
// child process of its own, over the memory the curve itself takes) is
// printed too.  With 50000 samples the literal sum takes about 40 s.

#include "spectrum/spectrum.h"
#include "spectrum_literal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t LITERAL_TIMED_MAX = 50000;  // larger: extrapolated as N^2
constexpr std::size_t CHECKED_SPREAD = 2000;      // frequencies checked beyond that
constexpr std::size_t CHECKED_PEAK = 50;

struct Curve {
    std::vector<double> t, y;   // prepared: rebased, relative, kept samples only
    double span = 0.0;
    std::size_t npts = 0, deleted = 0;
};

Curve make_curve(std::size_t npts)
{
    std::mt19937_64 rng(20240607);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> t(npts), y(npts);
    std::vector<int> del(npts, 0);

    // Times in days: Julian Dates of three nights, gaps inside them.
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
    // Counts: a mean level, three periods (days), photon and scintillation noise.
    const double P[3] = {0.0035, 0.0052, 0.0141};
    const double A[3] = {0.012, 0.006, 0.003};
    for (std::size_t i = 0; i < npts; i++) {
        double rel = 0.0;
        for (int p = 0; p < 3; p++)
            rel += A[p] * std::sin(6.283185307179586 * t[i] / P[p] + p);
        y[i] = 25000.0 * (1.0 + rel + 0.004 * noise(rng));
    }
    for (int k = 0; k < 12; k++)
        del[(std::size_t)(unit(rng) * npts)] = 1;

    // As the viewer prepares it.
    Curve c;
    c.npts = npts;
    const double t0 = t[0];
    double sum = 0.0;
    for (std::size_t i = 0; i < npts; i++)
        sum += y[i];
    const double m = sum / npts;
    for (std::size_t i = 0; i < npts; i++) {
        if (del[i]) {
            c.deleted++;
            continue;
        }
        c.t.push_back(t[i] - t0);
        c.y.push_back(y[i] / m - 1.0);
    }
    c.span = t[npts - 1] - t0;
    return c;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double spectrum_seconds(const Curve &c, const spectrum::Grid &g, spectrum::Method m,
                        std::vector<double> &amp)
{
    spectrum::Options opt;
    opt.method = m;
    amp.assign(g.nf, 0.0);
    const auto start = std::chrono::steady_clock::now();
    spectrum::amplitude(c.t.data(), c.y.data(), c.t.size(), g, amp.data(), opt);
    return seconds_since(start);
}

long status_kib(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, std::string(key).size(), key) == 0)
            return std::atol(line.c_str() + std::string(key).size() + 1);
    return -1;
}

// Peak memory of one spectrum, in MiB above the resident set before it:
// computed in a child whose high-water mark is reset first.
double peak_mib(const Curve &c, const spectrum::Grid &g, spectrum::Method m)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1.0;
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<double> amp(g.nf, 0.0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = status_kib("VmRSS:");
        spectrum::Options opt;
        opt.method = m;
        spectrum::amplitude(c.t.data(), c.y.data(), c.t.size(), g, amp.data(), opt);
        const double mib = (status_kib("VmHWM:") - before) / 1024.0;
        if (write(fds[1], &mib, sizeof mib) != sizeof mib)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double mib = -1.0;
    if (read(fds[0], &mib, sizeof mib) != sizeof mib)
        mib = -1.0;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return mib;
}

// The literal sum at the chosen frequencies, shared among the cores.
std::vector<double> literal_at(const Curve &c, const std::vector<double> &f)
{
    std::vector<double> out(f.size());
    const unsigned nt = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> th;
    for (unsigned w = 0; w < nt; w++)
        th.emplace_back([&, w]() {
            for (std::size_t k = w; k < f.size(); k += nt)
                out[k] = literal_amplitude(c.t, c.y, {f[k]})[0];
        });
    for (auto &x : th)
        x.join();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::size_t> sizes;
    for (int a = 1; a < argc; a++) {
        const long n = std::atol(argv[a]);
        if (n < 2) {
            std::fprintf(stderr, "usage: bench_dft [samples >= 2 ...]\n");
            return 1;
        }
        sizes.push_back((std::size_t)n);
    }
    if (sizes.empty())
        sizes = {3000, 50000, 200000, 1000000};

    std::printf("threads %u; literal sum on one core, direct sums on every core, "
                "transform on one core\n", std::thread::hardware_concurrency());
    std::printf("%9s %12s %12s %12s %10s %10s %9s %9s %9s\n", "samples", "literal s",
                "direct s", "transform s", "diff dir", "diff tr", "MiB dir", "MiB tr",
                "auto");
    double lit_n = 0.0, lit_s = 0.0;   // largest literal timing, for extrapolation
    for (std::size_t npts : sizes) {
        const Curve c = make_curve(npts);
        const spectrum::Grid g = spectrum::viewer_grid(c.span, npts);
        const std::vector<double> f = spectrum::frequencies(g);

        std::vector<double> a_dir, a_tr;
        const double s_dir = spectrum_seconds(c, g, spectrum::Method::direct, a_dir);
        const double s_tr = spectrum_seconds(c, g, spectrum::Method::transform, a_tr);

        // Frequencies checked, and the literal sum there.
        std::vector<std::size_t> ks;
        double s_lit;
        bool extrapolated = false;
        std::vector<double> want;
        if (npts <= LITERAL_TIMED_MAX) {
            const auto start = std::chrono::steady_clock::now();
            want = literal_amplitude(c.t, c.y, f);
            s_lit = seconds_since(start);
            lit_n = (double)npts;
            lit_s = s_lit;
            for (std::size_t k = 0; k < npts; k++)
                ks.push_back(k);
        } else {
            s_lit = lit_s * ((double)npts / lit_n) * ((double)npts / lit_n);
            extrapolated = true;
            for (std::size_t j = 0; j < CHECKED_SPREAD; j++)
                ks.push_back(j * (npts - 1) / (CHECKED_SPREAD - 1));
            const std::size_t peak =
                (std::size_t)(std::max_element(a_tr.begin(), a_tr.end()) - a_tr.begin());
            for (std::size_t j = 0; j < CHECKED_PEAK; j++)
                if (peak + j >= CHECKED_PEAK / 2 && peak + j - CHECKED_PEAK / 2 < npts)
                    ks.push_back(peak + j - CHECKED_PEAK / 2);
            std::vector<double> fk;
            for (std::size_t k : ks)
                fk.push_back(f[k]);
            want = literal_at(c, fk);
        }
        double amax = 0.0, d_dir = 0.0, d_tr = 0.0;
        for (std::size_t j = 0; j < ks.size(); j++) {
            amax = std::max(amax, want[j]);
            d_dir = std::max(d_dir, std::fabs(a_dir[ks[j]] - want[j]));
            d_tr = std::max(d_tr, std::fabs(a_tr[ks[j]] - want[j]));
        }
        const double m_dir = peak_mib(c, g, spectrum::Method::direct);
        const double m_tr = peak_mib(c, g, spectrum::Method::transform);
        std::printf("%9zu %11.4g%s %12.4f %12.4f %10.2g %10.2g %9.1f %9.1f %9s\n", npts,
                    s_lit, extrapolated ? "*" : " ", s_dir, s_tr, d_dir / amax, d_tr / amax,
                    m_dir, m_tr,
                    spectrum::choose(c.t.size(), npts) == spectrum::Method::direct
                        ? "direct" : "transform");
        std::fflush(stdout);
    }
    std::printf("* extrapolated as N^2; diff: largest difference from the literal sum "
                "over the largest literal amplitude at the frequencies checked; MiB: peak "
                "resident memory of the spectrum above the curve's\n");
    return 0;
}

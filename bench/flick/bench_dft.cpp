// Speed and agreement of the amplitude spectrum.
//
// Run by hand after a build (not part of the test suite):
//
//     cmake -S . -B build && cmake --build build --target bench_dft
//     build/bench/flick/bench_dft [samples]      (default 50000)
//
// Generates a realistic light curve of the given number of samples:
// uneven times (10 s cadence with jitter) in three observing nights
// separated by day gaps, with short gaps inside the nights, a relative
// signal of three pulsation periods plus noise about a mean count, and a
// few deleted samples.  It computes the spectrum twice in the same run:
// with the direct per-pair sum of tests/flick/dft_literal.h, written out
// exactly as the viewer's algorithm states it (one cos and one sin per
// sample and frequency), and with the viewer's own dft().  It prints the
// time of each, their ratio, the largest amplitude difference relative to
// the largest amplitude, and whether the two frequency grids agree.  With
// 50000 samples the direct sum takes about 40 seconds on an 8-core machine.

#include "dft_literal.h"
#include "flick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Curve {
    std::vector<double> t, y;
    std::vector<int> del;
};

Curve make_curve(int npts)
{
    std::mt19937_64 rng(20240607);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Curve c;
    c.t.resize(npts);
    c.y.resize(npts);
    c.del.assign(npts, -1);

    // Times in days: Julian Dates of three nights, gaps inside them.
    const int per_night = (npts + 2) / 3;
    const double cadence = 10.0 / 86400.0;
    double time = 2460000.6;
    for (int i = 0; i < npts; i++) {
        if (i > 0 && i % per_night == 0)
            time += 0.75 + 0.1 * unit(rng);            // the day between nights
        else if (i > 0 && unit(rng) < 0.002)
            time += (60.0 + 600.0 * unit(rng)) / 86400.0;  // clouds, a refill
        else if (i > 0)
            time += cadence * (0.9 + 0.2 * unit(rng));
        c.t[i] = time;
    }
    // Counts: a mean level, three periods (minutes), photon and scintillation noise.
    const double P[3] = {0.0035, 0.0052, 0.0141};
    const double A[3] = {0.012, 0.006, 0.003};
    for (int i = 0; i < npts; i++) {
        double rel = 0.0;
        for (int p = 0; p < 3; p++)
            rel += A[p] * std::sin(6.283185307179586 * c.t[i] / P[p] + p);
        c.y[i] = 25000.0 * (1.0 + rel + 0.004 * noise(rng));
    }
    for (int k = 0; k < 12; k++)
        c.del[(int)(unit(rng) * npts)] = 1;
    return c;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int npts = argc > 1 ? std::atoi(argv[1]) : 50000;
    if (npts < 2) {
        std::fprintf(stderr, "usage: bench_dft [samples >= 2]\n");
        return 1;
    }
    const Curve c = make_curve(npts);

    // The viewer's records: one curve, selected.
    d.nr = npts;
    d.nc = 1;
    d.del = {c.del};
    d.freq.assign(std::max(npts, MAXPTS), 0.0);
    bc.select = 0;

    std::vector<double> t_ref = c.t, y_ref = c.y, f_ref(npts);
    auto start = std::chrono::steady_clock::now();
    literal_dft(t_ref.data(), y_ref.data(), npts, c.del.data(), f_ref.data());
    const double s_ref = seconds_since(start);

    std::vector<double> t_fast = c.t, y_fast = c.y;
    start = std::chrono::steady_clock::now();
    dft(t_fast.data(), y_fast.data(), npts);
    const double s_fast = seconds_since(start);

    double amax = 0.0, dmax = 0.0;
    for (int k = 0; k < npts; k++) {
        amax = std::max(amax, std::fabs(y_ref[k]));
        dmax = std::max(dmax, std::fabs(y_fast[k] - y_ref[k]));
    }
    const bool same_grid = std::equal(f_ref.begin(), f_ref.end(), d.freq.begin()) &&
                           t_ref == t_fast;

    std::printf("samples %d (%d deleted), threads %u\n", npts,
                (int)std::count(c.del.begin(), c.del.end(), 1),
                std::thread::hardware_concurrency());
    std::printf("direct sum   %10.4f s\n", s_ref);
    std::printf("dft          %10.4f s\n", s_fast);
    std::printf("ratio        %10.1f\n", s_ref / s_fast);
    std::printf("largest amplitude %.6g ppm, largest difference %.3g ppm, relative %.3g\n",
                amax, dmax, dmax / amax);
    std::printf("grid and rebased times identical: %s\n", same_grid ? "yes" : "no");
    return 0;
}

/*
 * amplitude.cpp - the one entry point for amplitude spectra: picks the
 * direct sums or the non-uniform FFT by size, and spreads batches of whole
 * spectra over the cores.
 *
 * amplitude(t, y, n, g, amp[, opt])
 *   Given  t, y  n samples: times (rebased by the caller, any unit) and
 *                values (mean removed by the caller)
 *          g     the grid of nf frequencies, cycles per unit of t
 *   Returns amp  amp[k] = (2/n) |sum_i y[i] exp(i TWOPI f_k t[i])|
 *
 * amplitude_many(jobs, count, threads)
 *   Every job's spectrum, whole spectra shared among the cores.
 */
#include "sums.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <thread>

namespace spectrum {

namespace {
/* Sample-frequency pairs above which the transform is quicker.  Measured
 * on the viewer's grid (nf = n), one core each, best of seven:
 *       n     direct    transform
 *    1000    0.35 ms      1.3 ms
 *    2000    1.6 ms       3.2 ms
 *    3000    3.6 ms       3.1 ms
 *    5000   13.7 ms       7.7 ms
 * so the two meet near n = 2500, some 6e6 pairs.  Spread over eight cores
 * the direct sums win up to a few times more pairs, but the re-read keeps
 * every core busy with whole curves, so the single-core figure decides. */
constexpr double CROSSOVER_PAIRS = 6.0e6;
} // namespace

Method choose(std::size_t n, std::size_t nf)
{
    return (double)n * (double)nf < CROSSOVER_PAIRS ? Method::direct : Method::transform;
}

void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp, const Options &opt)
{
    if (g.nf == 0)
        return;
    if (n == 0) {
        std::fill(amp, amp + g.nf, 0.0);
        return;
    }
    const std::vector<double> freq = frequencies(g);
    const Method m = opt.method == Method::automatic ? choose(n, g.nf) : opt.method;
    if (m == Method::direct)
        detail::direct_sums(t, y, n, g, freq.data(), amp, opt.threads, opt.progress);
    else
        detail::transform_sums(t, y, n, g, freq.data(), amp);
}

void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp)
{
    amplitude(t, y, n, g, amp, Options());
}

void amplitude_many(Job *jobs, std::size_t count, unsigned threads,
                    const std::function<void(int)> &progress)
{
    unsigned nthreads = std::thread::hardware_concurrency();
    if (threads != 0)
        nthreads = std::min(nthreads, threads);
    nthreads = (unsigned)std::max<std::size_t>(1, std::min<std::size_t>(nthreads, count));

    /* Each spectrum on one core when the batch fills the cores; a batch
     * smaller than that may still share its direct sums out. */
    Options one;
    one.threads = count >= nthreads && count > 1 ? 1 : threads;
    std::atomic<std::size_t> next{0}, done{0};
    auto work = [&](bool report) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        for (;;) {
            const std::size_t j = next.fetch_add(1);
            if (j >= count)
                break;
            jobs[j].ok = false;
            try {
                amplitude(jobs[j].t, jobs[j].y, jobs[j].n, jobs[j].grid, jobs[j].amp, one);
                jobs[j].ok = true;
            } catch (const std::bad_alloc &) {
            }
            const std::size_t ndone = done.fetch_add(1) + 1;
            if (report && progress) {
                const auto now = clock::now();
                if (now - last >= std::chrono::seconds(1)) {
                    progress((int)(100.0 * ndone / count));
                    last = now;
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned h = 1; h < nthreads; h++) {
        try {
            helpers.emplace_back(work, false);
        } catch (const std::exception &) {
            break;              /* fewer helpers: the same results, later */
        }
    }
    work(true);
    for (auto &th : helpers)
        th.join();
}

} // namespace spectrum

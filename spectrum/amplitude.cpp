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
#include <exception>
#include <new>
#include <thread>

namespace spectrum {

Method choose(std::size_t, std::size_t)
{
    return Method::direct;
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
    detail::direct_sums(t, y, n, g, freq.data(), amp, opt.threads, opt.progress);
}

void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp)
{
    amplitude(t, y, n, g, amp, Options());
}

void amplitude_many(const Job *jobs, std::size_t count, unsigned threads)
{
    unsigned nthreads = std::thread::hardware_concurrency();
    if (threads != 0)
        nthreads = std::min(nthreads, threads);
    nthreads = (unsigned)std::max<std::size_t>(1, std::min<std::size_t>(nthreads, count));

    /* Each spectrum on one core when the batch fills the cores; a batch of
     * one may still share its direct sums out. */
    Options one;
    one.threads = count >= nthreads && count > 1 ? 1 : threads;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> short_of_memory{false};
    auto work = [&]() {
        for (;;) {
            const std::size_t j = next.fetch_add(1);
            if (j >= count)
                break;
            try {
                amplitude(jobs[j].t, jobs[j].y, jobs[j].n, jobs[j].grid, jobs[j].amp, one);
            } catch (const std::bad_alloc &) {
                short_of_memory = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned h = 1; h < nthreads; h++) {
        try {
            helpers.emplace_back(work);
        } catch (const std::exception &) {
            break;
        }
    }
    work();
    for (auto &th : helpers)
        th.join();
    if (short_of_memory)
        throw std::bad_alloc();
}

} // namespace spectrum

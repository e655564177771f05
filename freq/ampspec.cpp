/*
 * ampspec.cpp - amplitude spectra of the freq library.
 *
 * amplitude_spectrum(s, g)
 *   Given  s  the samples (deleted ones left out), with their weights
 *          g  frequency grid, cycles per time unit
 *   Returns amp[k] = 2 |sum_i w_i (y_i - ybar) exp(i 2pi f_k t_i)| / sum w_i
 *           over the kept samples, ybar their weighted mean, t_i counted
 *           from the first sample; in the values' unit.  With equal
 *           weights, 2 |sum (y_i - ybar) exp(...)| / N.
 *
 * spread_amplitude(t, y, n, g, amp)
 *   spectrum::amplitude(t, y, n, g, amp), a long grid f0 + k df cut into
 *   pieces (by its length and n alone) that spectrum::amplitude_many
 *   spreads over the cores: the non-uniform FFT of one spectrum runs on
 *   one core.
 */
#include "kept.h"

#include <algorithm>
#include <new>

namespace freq {

namespace {
/* A piece has at least PIECE frequencies and twice as many as samples:
 * each piece spreads every sample afresh, so more pieces than that cost
 * more processor time than they save. */
constexpr std::size_t PIECE = 32768;
constexpr std::size_t FREQUENCIES_PER_SAMPLE = 2;
constexpr std::size_t MAX_PIECES = 4;
}

void spread_amplitude(const double *t, const double *y, std::size_t n, const spectrum::Grid &g,
                      double *amp)
{
    const std::size_t pieces =
        std::min(MAX_PIECES, g.nf / std::max(PIECE, FREQUENCIES_PER_SAMPLE * n));
    if (g.accumulated || pieces < 2 || n == 0) {
        spectrum::amplitude(t, y, n, g, amp);
        return;
    }
    std::vector<spectrum::Job> jobs(pieces);
    for (std::size_t p = 0; p < pieces; p++) {
        const std::size_t first = p * g.nf / pieces, last = (p + 1) * g.nf / pieces;
        spectrum::Job &job = jobs[p];
        job.t = t;
        job.y = y;
        job.n = n;
        job.grid.f0 = g.f0 + (double)first * g.df;
        job.grid.df = g.df;
        job.grid.nf = last - first;
        job.amp = amp + first;
    }
    spectrum::amplitude_many(jobs.data(), jobs.size());
    for (const spectrum::Job &job : jobs)
        if (!job.ok)
            throw std::bad_alloc();
}

std::vector<double> amplitude_spectrum(const Series &s, const spectrum::Grid &g)
{
    Kept k = kept_samples(s);
    const double mean = weighted_mean(k);
    /* spectrum::amplitude scales by 2/N: w_i N / sum w makes it 2/sum w */
    const double scale = (double)k.y.size() / k.sum_w;
    for (std::size_t i = 0; i < k.y.size(); i++)
        k.y[i] = (k.y[i] - mean) * (s.sigma ? k.w[i] * scale : 1.0);
    std::vector<double> amp(g.nf);
    spread_amplitude(k.t.data(), k.y.data(), k.t.size(), g, amp.data());
    return amp;
}

} // namespace freq

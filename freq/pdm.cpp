/*
 * pdm.cpp - phase_dispersion(s, freqs, nf, opt)
 *   Given  s      the samples (deleted ones left out), any time order
 *          freqs  nf trial frequencies, cycles per time unit, > 0
 *          opt    bins Nb and covers Nc, cores
 *   Returns Theta per frequency and the frequency of the least.
 *
 * Stellingwerf (1978, ApJ 224, 953): the samples folded at a trial
 * frequency fall into Nb bins of phase 1/Nb wide, in each of Nc covers
 * offset from one another by 1/(Nb Nc), so M = Nb Nc overlapping bins;
 * with n_j samples and variance s_j^2 in bin j,
 *     s^2 = sum (n_j - 1) s_j^2 / (sum n_j - M),
 *     Theta = s^2 / sigma^2,  sigma^2 = sum (y - ybar)^2 / (N - 1),
 * the sums over the bins with at least two samples (a bin of one adds
 * nothing to either sum; an empty one, which Stellingwerf's sums do not
 * foresee, is left out too).  Theta is near 1 at frequencies without a signal and falls
 * towards 0 at the signal's.  Each frequency bins the samples into the M
 * narrow sub-bins of 1/M, and every bin of a cover is Nc consecutive
 * sub-bins (round the end of the cycle too): one pass over the samples.
 * The values are taken less their mean so that the sums of squares keep
 * their digits.  The least Theta is refined at REFINE_FREQS steps between
 * the best grid frequency's neighbours.
 */
#include "freq/periods.h"
#include "kept.h"
#include "sweep.h"

#include <algorithm>
#include <cmath>

namespace freq {

namespace {

constexpr int MAX_SUB_BINS = 1000000;
constexpr int REFINE_FREQS = 20;         /* steps between the best one's neighbours */

struct Moments {
    double n = 0.0, sum = 0.0, sum2 = 0.0;
};

/* Theta at frequency f; sub is work space for the M sub-bins. */
double theta_at(const std::vector<double> &t, const std::vector<double> &y, double var,
                double f, int bins, int covers, std::vector<Moments> &sub)
{
    const std::size_t M = (std::size_t)bins * covers;
    sub.assign(M, Moments{});
    for (std::size_t i = 0; i < t.size(); i++) {
        double x = f * t[i];
        x -= (double)(long long)x;       /* t >= 0: the phase */
        Moments &m = sub[std::min((std::size_t)(x * M), M - 1)];
        m.n += 1.0;
        m.sum += y[i];
        m.sum2 += y[i] * y[i];
    }
    double within = 0.0, dof = 0.0;
    for (std::size_t j = 0; j < M; j++) {
        Moments b;
        for (int c = 0; c < covers; c++) {
            const Moments &m = sub[(j + c) % M];
            b.n += m.n, b.sum += m.sum, b.sum2 += m.sum2;
        }
        if (b.n < 2.0)
            continue;
        within += std::max(0.0, b.sum2 - b.sum * b.sum / b.n);
        dof += b.n - 1.0;
    }
    return dof > 0.0 ? within / dof / var : 1.0;
}

} // namespace

Pdm phase_dispersion(const Series &s, const double *freqs, std::size_t nf,
                     const PdmOptions &opt)
{
    if (opt.bins < 2 || opt.covers < 1 || (double)opt.bins * opt.covers > MAX_SUB_BINS)
        throw Error("phase dispersion needs 2 bins or more and 1 cover or more");
    Kept k = kept_samples(s);
    if (k.t.size() < (std::size_t)opt.bins)
        throw Error("fewer samples than bins");
    if (nf == 0)
        throw Error("no trial frequencies");
    for (std::size_t j = 0; j < nf; j++)
        if (!(freqs[j] > 0.0 && std::isfinite(freqs[j])))
            throw Error("a trial frequency is not a positive number");
    const double earliest = *std::min_element(k.t.begin(), k.t.end());
    double mean = 0.0, var = 0.0;
    for (double v : k.y)
        mean += v;
    mean /= k.y.size();
    for (std::size_t i = 0; i < k.t.size(); i++) {
        k.t[i] -= earliest;
        k.y[i] -= mean;
        var += k.y[i] * k.y[i];
    }
    var /= k.y.size() - 1;
    if (!(var > 0.0))
        throw Error("the values are all equal");

    Pdm out;
    out.theta.assign(nf, 1.0);
    sweep(nf, opt.threads, [&](std::size_t begin, std::size_t end) {
        std::vector<Moments> sub;
        for (std::size_t j = begin; j < end; j++)
            out.theta[j] = theta_at(k.t, k.y, var, freqs[j], opt.bins, opt.covers, sub);
    });
    const std::size_t best = std::min_element(out.theta.begin(), out.theta.end()) -
                             out.theta.begin();
    /* the least Theta refined between the best frequency's neighbours */
    const double lo = freqs[best > 0 ? best - 1 : best];
    const double hi = freqs[best + 1 < nf ? best + 1 : best];
    std::vector<Moments> sub;
    out.frequency = freqs[best];
    out.theta_min = out.theta[best];
    for (int j = 0; j <= REFINE_FREQS; j++) {
        const double f = lo + (hi - lo) * j / REFINE_FREQS;
        const double th = theta_at(k.t, k.y, var, f, opt.bins, opt.covers, sub);
        if (th < out.theta_min)
            out.theta_min = th, out.frequency = f;
    }
    out.period = 1.0 / out.frequency;
    return out;
}

} // namespace freq

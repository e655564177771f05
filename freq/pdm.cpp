/*
 * pdm.cpp - phase_dispersion(s, freqs, nf, opt)
 *   Given  s      the samples (deleted ones left out), any time order
 *          freqs  nf trial frequencies, cycles per time unit, > 0
 *          opt    bins Nb and covers Nc, cores
 *   Returns Theta per frequency, and the best frequency (see below).
 *
 * Stellingwerf (1978, ApJ 224, 953): the samples folded at a trial
 * frequency fall into Nb bins of phase 1/Nb wide, in each of Nc covers
 * offset from one another by 1/(Nb Nc), so M = Nb Nc overlapping bins;
 * with n_j samples and variance s_j^2 in bin j,
 *     s^2 = sum (n_j - 1) s_j^2 / (sum n_j - M),
 *     Theta = s^2 / sigma^2,  sigma^2 = sum (y - ybar)^2 / (N - 1),
 * the sums over the bins with at least two samples (a bin of one adds
 * nothing to either sum; an empty one, which Stellingwerf's sums do not
 * foresee, is left out too).  Theta is near 1 at frequencies without a
 * signal and falls towards 0 at the signal's.  Each frequency bins the
 * samples into the M narrow sub-bins of 1/M, and every bin of a cover is
 * Nc consecutive sub-bins (round the end of the cycle too): one pass over
 * the samples.  The values are taken less their mean so that the sums of
 * squares keep their digits.
 *
 * The best frequency: the least Theta, refined at REFINE_FREQS steps
 * between the best grid frequency's neighbours; then halved (the period
 * doubled, once, not below the lowest trial frequency) when the fold at
 * half that frequency separates the alternate cycles significantly
 * better: an F test at the DOUBLING_LEVEL of the two folds
 * with one cover and as many fine bins as give PER_FINE_BIN samples to
 * each at the longer period (the bins of the shorter period split in two,
 * so the fits are nested, and too narrow for the light curve's own slope
 * within them to count much).  For a light curve with two different
 * minima a cycle (an eclipsing binary) Nb bins otherwise favour half the
 * period, whose bins are shorter in time.
 */
#include "freq/periods.h"
#include "kept.h"
#include "sweep.h"

#include <algorithm>
#include <cmath>

namespace freq {

namespace {

constexpr int MAX_SUB_BINS = 1000000;
constexpr std::size_t LANES = 4;
constexpr int REFINE_FREQS = 20;         /* steps between the best one's neighbours */
constexpr int MAX_DOUBLINGS = 1;        /* more would split the steps of a box */
constexpr double DOUBLING_Z = 3.09;      /* the DOUBLING_LEVEL, 99.9%, of a normal */
constexpr int PER_FINE_BIN = 10;

struct Moments {
    double n = 0.0, sum = 0.0, sum2 = 0.0;
};

/* The sum of squares within the bins and its degrees of freedom. */
struct Within {
    double sum = 0.0, dof = 0.0;
};

struct Folding {
    std::vector<double> t, y;            /* times from the earliest, values less the mean */
    double var = 0.0;                    /* sigma^2 */
};

/* The bins' sums at frequency f; sub is work space for the M sub-bins. */
Within within_at(const Folding &d, double f, int bins, int covers, std::vector<Moments> &sub)
{
    const std::size_t M = (std::size_t)bins * covers;
    /* LANES interleaved copies of the sub-bins, added up after: consecutive
     * samples, often in one sub-bin, do not wait on each other's sums */
    sub.assign(LANES * M, Moments{});
    for (std::size_t i = 0; i < d.t.size(); i++) {
        double x = f * d.t[i];
        x -= (double)(long long)x;       /* t >= 0: the phase */
        Moments &m = sub[(i % LANES) * M + std::min((std::size_t)(x * M), M - 1)];
        m.n += 1.0;
        m.sum += d.y[i];
        m.sum2 += d.y[i] * d.y[i];
    }
    for (std::size_t l = 1; l < LANES; l++)
        for (std::size_t j = 0; j < M; j++) {
            sub[j].n += sub[l * M + j].n;
            sub[j].sum += sub[l * M + j].sum;
            sub[j].sum2 += sub[l * M + j].sum2;
        }
    Within w;
    for (std::size_t j = 0; j < M; j++) {
        Moments b;
        for (int c = 0; c < covers; c++) {
            const Moments &m = sub[(j + c) % M];
            b.n += m.n, b.sum += m.sum, b.sum2 += m.sum2;
        }
        if (b.n < 2.0)
            continue;
        w.sum += std::max(0.0, b.sum2 - b.sum * b.sum / b.n);
        w.dof += b.n - 1.0;
    }
    return w;
}

double theta(const Within &w, double var)
{
    return w.dof > 0.0 ? w.sum / w.dof / var : 1.0;
}

/* The upper DOUBLING_LEVEL point of F(df1, infinity) = chi2(df1)/df1,
 * by Wilson & Hilferty (1931, PNAS 17, 684). */
double f_critical(double df1)
{
    const double a = 2.0 / (9.0 * df1);
    return std::pow(1.0 - a + DOUBLING_Z * std::sqrt(a), 3.0);
}

/* Whether the fold at f/2 explains significantly more than the fold at
 * f: both with fine bins of PER_FINE_BIN samples on average at f/2, one
 * cover, so that the bins' widths leave little of the light curve's own
 * slope inside them and the sums are those of nested least squares. */
bool doubles(const Folding &d, double f, const PdmOptions &opt, std::vector<Moments> &sub)
{
    const int fine = std::max(opt.bins, (int)(d.t.size() / (2 * PER_FINE_BIN)));
    const Within one = within_at(d, f, fine, 1, sub);
    const Within two = within_at(d, 0.5 * f, 2 * fine, 1, sub);
    const double extra = one.dof - two.dof;
    if (!(extra > 0.0 && two.dof > 0.0 && two.sum > 0.0))
        return false;
    const double F = ((one.sum - two.sum) / extra) / (two.sum / two.dof);
    return F > f_critical(extra);
}

Folding prepare(const Series &s, const PdmOptions &opt)
{
    if (opt.bins < 2 || opt.covers < 1 || 2.0 * opt.bins * opt.covers > MAX_SUB_BINS)
        throw Error("phase dispersion needs 2 bins or more and 1 cover or more");
    Kept k = kept_samples(s);
    if (k.t.size() < (std::size_t)opt.bins)
        throw Error("fewer samples than bins");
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
    return {std::move(k.t), std::move(k.y), var};
}

} // namespace

Pdm phase_dispersion(const Series &s, const double *freqs, std::size_t nf,
                     const PdmOptions &opt)
{
    const Folding d = prepare(s, opt);
    if (nf == 0)
        throw Error("no trial frequencies");
    for (std::size_t j = 0; j < nf; j++)
        if (!(freqs[j] > 0.0 && std::isfinite(freqs[j])))
            throw Error("a trial frequency is not a positive number");

    Pdm out;
    out.theta.assign(nf, 1.0);
    sweep(nf, opt.threads, [&](std::size_t begin, std::size_t end) {
        std::vector<Moments> sub;
        for (std::size_t j = begin; j < end; j++)
            out.theta[j] = theta(within_at(d, freqs[j], opt.bins, opt.covers, sub), d.var);
    });
    const std::size_t best = std::min_element(out.theta.begin(), out.theta.end()) -
                             out.theta.begin();
    const double lo = freqs[best > 0 ? best - 1 : best];
    const double hi = freqs[best + 1 < nf ? best + 1 : best];
    std::vector<Moments> sub;
    out.frequency = freqs[best];
    out.theta_min = out.theta[best];
    for (int j = 0; j <= REFINE_FREQS; j++) {
        const double f = lo + (hi - lo) * j / REFINE_FREQS;
        const double th = theta(within_at(d, f, opt.bins, opt.covers, sub), d.var);
        if (th < out.theta_min)
            out.theta_min = th, out.frequency = f;
    }
    const double lowest = *std::min_element(freqs, freqs + nf);
    for (int k = 0; k < MAX_DOUBLINGS && 0.5 * out.frequency >= lowest &&
                    doubles(d, out.frequency, opt, sub);
         k++) {
        out.frequency *= 0.5;
        out.theta_min = theta(within_at(d, out.frequency, opt.bins, opt.covers, sub), d.var);
    }
    out.period = 1.0 / out.frequency;
    return out;
}

} // namespace freq

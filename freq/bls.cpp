/*
 * bls.cpp - box_least_squares(s, freqs, nf, opt)
 *   Given  s      the samples (deleted ones left out), any time order
 *          freqs  nf trial frequencies, cycles per time unit, > 0
 *          opt    box durations (time unit; none: fractions of the period)
 *                 and cores
 *   Returns the signal residue per frequency and the best box (see Bls).
 *
 * Kovacs, Zucker & Mazeh (2002, A&A 391, 369): with the values less their
 * mean and equal weights 1/N, a box of phases holding the share r of the
 * samples, s the sum of their weighted values, fits best with the level
 * s/r in it and -s/(1-r) outside, and lowers the weighted sum of squares
 * by s^2 / (r (1 - r)); the signal residue
 * SR = max sqrt(s^2 / (r (1 - r))) over the boxes.  At each frequency the
 * phases are binned (nb bins, BINS_PER_BOX to the shortest box) and every
 * box of a whole number of bins, at every starting bin (round the end of
 * the cycle too), is tried from running sums.  Boxes with fewer than
 * MIN_IN_BOX samples in or out are left out.
 *
 * About the frequency of the highest SR the boxes are tried again with
 * REFINE times as many bins, at REFINE_FREQS steps between its neighbours
 * on the grid; the best one's frequency, duration, mid-time and the
 * depth (mean out less mean in, with its error from the scatter about the
 * two levels) are computed from the samples themselves.  The signal
 * detection efficiency is SDE = (SR_best - mean SR) / std SR over the
 * frequencies.
 */
#include "freq/periods.h"
#include "kept.h"
#include "sweep.h"

#include <algorithm>
#include <cmath>

namespace freq {

const std::vector<double> DEFAULT_FRACTIONS = {0.01, 0.016, 0.025, 0.04, 0.063, 0.1};

namespace {

constexpr std::size_t MIN_BLS_SAMPLES = 10;
constexpr std::size_t MIN_IN_BOX = 3;
constexpr double BINS_PER_BOX = 3.0;
constexpr double MAX_BINS = 1e5;
constexpr double MAX_FRACTION = 0.5;     /* a box no longer than half the period */
constexpr std::size_t LANES = 4;
constexpr int REFINE = 8;               /* finer bins at the best frequency */
constexpr int REFINE_FREQS = 20;         /* and as many steps between its neighbours */

struct Box {
    double sr2 = 0.0;                    /* SR squared */
    std::size_t start = 0, width = 0, nb = 1;
};

/* The samples: times from the earliest, values less their mean. */
struct Folded {
    std::vector<double> t, y;
    double origin = 0.0;                 /* the earliest time */
};

/* The box fractions of the period at frequency f. */
void fractions_at(const BlsOptions &opt, double f, std::vector<double> &q)
{
    q = opt.durations.empty() ? DEFAULT_FRACTIONS : opt.durations;
    if (!opt.durations.empty())
        for (double &x : q)
            x *= f;
    for (double x : q)
        if (!(x < MAX_FRACTION))
            throw Error("a box duration is not shorter than half the period");
}

/* cnt[b + 1] and sum[b + 1]: the samples in phase bin b of nb at
 * frequency f, and the sum of their values; both hold 2 nb + 1 values
 * after, the rest zero.  The samples go to LANES interleaved copies of
 * the bins, added up at the end: consecutive samples, often in one bin,
 * then do not wait on each other's sums. */
void bin_phases(const Folded &d, double f, std::size_t nb, std::vector<double> &cnt,
                std::vector<double> &sum)
{
    cnt.assign(2 * LANES * nb + 1, 0.0);    /* the copies, pairs (count, sum) */
    double *acc = cnt.data();
    for (std::size_t i = 0; i < d.t.size(); i++) {
        double x = f * d.t[i];
        x -= (double)(long long)x;       /* t >= 0: the phase */
        const std::size_t b = std::min((std::size_t)(x * nb), nb - 1);
        double *a = acc + 2 * ((i % LANES) * nb + b);
        a[0] += 1.0;
        a[1] += d.y[i];
    }
    sum.assign(2 * nb + 1, 0.0);
    std::vector<double> c(2 * nb + 1, 0.0);
    for (std::size_t l = 0; l < LANES; l++)
        for (std::size_t b = 0; b < nb; b++) {
            c[b + 1] += acc[2 * (l * nb + b)];
            sum[b + 1] += acc[2 * (l * nb + b) + 1];
        }
    cnt.swap(c);
}

/* The best box at frequency f; cnt and sum are work space. */
Box best_box(const Folded &d, double f, const std::vector<double> &q, double bins_per_box,
             std::vector<double> &cnt, std::vector<double> &sum)
{
    const double qmin = *std::min_element(q.begin(), q.end());
    const std::size_t nb = (std::size_t)std::min(MAX_BINS, std::ceil(bins_per_box / qmin));
    const std::size_t n = d.t.size();
    bin_phases(d, f, nb, cnt, sum);
    /* running sums over two cycles: the box [b, b + m) for any start b < nb */
    for (std::size_t b = nb + 1; b <= 2 * nb; b++)
        cnt[b] = cnt[b - nb], sum[b] = sum[b - nb];
    for (std::size_t b = 1; b <= 2 * nb; b++)
        cnt[b] += cnt[b - 1], sum[b] += sum[b - 1];
    Box best;
    best.nb = nb;
    for (double qj : q) {
        const std::size_t m = std::max<std::size_t>(1, (std::size_t)std::lround(qj * nb));
        for (std::size_t b = 0; b < nb; b++) {
            const double c = cnt[b + m] - cnt[b];
            if (c < MIN_IN_BOX || c > n - MIN_IN_BOX)
                continue;
            const double r = c / n, s = (sum[b + m] - sum[b]) / n;
            const double sr2 = s * s / (r * (1.0 - r));
            if (sr2 > best.sr2)
                best = {sr2, b, m, nb};
        }
    }
    return best;
}

/* Duration, epoch and depth of the box from the samples. */
void describe(const Folded &d, double origin, double f, const Box &box, Bls &out)
{
    const double start = (double)box.start / box.nb, q = (double)box.width / box.nb;
    double in = 0.0, all = 0.0;
    std::size_t n_in = 0;
    for (std::size_t i = 0; i < d.t.size(); i++) {
        double x = f * d.t[i] - start;
        if (x - std::floor(x) < q)
            in += d.y[i], n_in++;
        all += d.y[i];
    }
    const std::size_t n = d.t.size(), n_out = n - n_in;
    const double mean_in = in / n_in, mean_out = (all - in) / n_out;
    double rss = 0.0;
    for (std::size_t i = 0; i < n; i++) {
        double x = f * d.t[i] - start;
        const double level = x - std::floor(x) < q ? mean_in : mean_out;
        rss += (d.y[i] - level) * (d.y[i] - level);
    }
    const double mid = start + 0.5 * q;
    out.frequency = f;
    out.period = 1.0 / f;
    out.duration = q / f;
    out.epoch = origin + (mid - std::floor(mid)) / f;
    out.depth = mean_out - mean_in;
    out.sigma_depth = std::sqrt(rss / (n - 2) * (1.0 / n_in + 1.0 / n_out));
    out.in_box = n_in;
}

Folded fold_ready(const Series &s)
{
    Kept k = kept_samples(s);
    const double earliest = *std::min_element(k.t.begin(), k.t.end());
    for (double &t : k.t)
        t -= earliest;
    if (k.t.size() < MIN_BLS_SAMPLES)
        throw Error("fewer than " + std::to_string(MIN_BLS_SAMPLES) + " samples");
    double mean = 0.0;
    for (double v : k.y)
        mean += v;
    mean /= k.y.size();
    const double first = k.y[0];
    bool flat = true;
    for (double &v : k.y)
        flat = flat && v == first, v -= mean;
    if (flat)
        throw Error("the values are all equal");
    return {std::move(k.t), std::move(k.y), s.t[0] + earliest};
}

} // namespace

Bls box_least_squares(const Series &s, const double *freqs, std::size_t nf,
                      const BlsOptions &opt)
{
    const Folded d = fold_ready(s);
    if (nf == 0)
        throw Error("no trial frequencies");
    for (std::size_t k = 0; k < nf; k++)
        if (!(freqs[k] > 0.0 && std::isfinite(freqs[k])))
            throw Error("a trial frequency is not a positive number");
    for (double x : opt.durations)
        if (!(x > 0.0 && std::isfinite(x)))
            throw Error("a box duration is not a positive number");

    Bls out;
    out.power.assign(nf, 0.0);
    std::vector<Box> boxes(nf);
    sweep(nf, opt.threads, [&](std::size_t begin, std::size_t end) {
        std::vector<double> q, cnt, sum;
        for (std::size_t k = begin; k < end; k++) {
            fractions_at(opt, freqs[k], q);
            boxes[k] = best_box(d, freqs[k], q, BINS_PER_BOX, cnt, sum);
            out.power[k] = std::sqrt(boxes[k].sr2);
        }
    });
    const std::size_t best = std::max_element(out.power.begin(), out.power.end()) -
                             out.power.begin();
    /* finer bins at frequencies between the best one's neighbours */
    const double lo = freqs[best > 0 ? best - 1 : best];
    const double hi = freqs[best + 1 < nf ? best + 1 : best];
    std::vector<double> q, cnt, sum;
    Box fine = boxes[best];
    double f_fine = freqs[best];
    for (int j = 0; j <= REFINE_FREQS; j++) {
        const double f = lo + (hi - lo) * j / REFINE_FREQS;
        fractions_at(opt, f, q);
        const Box b = best_box(d, f, q, REFINE * BINS_PER_BOX, cnt, sum);
        if (b.sr2 > fine.sr2)
            fine = b, f_fine = f;
    }
    if (!(fine.sr2 > 0.0))
        throw Error("no box holds 3 samples in and out at any trial frequency");
    describe(d, d.origin, f_fine, fine, out);

    double mean = 0.0, var = 0.0;
    for (double p : out.power)
        mean += p;
    mean /= nf;
    for (double p : out.power)
        var += (p - mean) * (p - mean);
    const double sd = nf > 1 ? std::sqrt(var / (nf - 1)) : 0.0;
    out.sr = out.power[best];
    out.sde = sd > 0.0 ? (out.sr - mean) / sd : 0.0;
    return out;
}

} // namespace freq

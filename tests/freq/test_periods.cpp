/*
 * The period searches: box least squares on a synthetic transit, phase
 * dispersion on an eclipsing binary whose amplitude spectrum peaks at the
 * first harmonic, and both statistics against sums written out.
 */
#include "freq/freq.h"
#include "freq/periods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// series() passes pointers into t and y without copying, so the Light must outlive the Series and
// stay unresized while it is in use. The null fourth member is where other tests pass per-sample
// deletion flags.
struct Light {
    std::vector<double> t, y;
    freq::Series series() const { return {t.data(), y.data(), t.size(), nullptr}; }
};

/* Nights of 8 hours over `days`, a sample every `cadence` days with
 * jitter, one night in four lost; value(t) plus noise. */
template <class F>
Light nights(double t0, int days, double cadence, double noise, unsigned seed, F value)
{
    // One generator feeds both jitter and noise in a fixed order, so the seed fixes the whole
    // curve.
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> gauss(0.0, noise);
    std::uniform_real_distribution<double> jitter(0.0, cadence);
    Light c;
    for (int d = 0; d < days; d++) {
        // Days 3, 7, 11 and so on are skipped; 40 days keep 30 nights.
        if (d % 4 == 3)
            continue;
        // Steps of one cadence over a third of a day, each moved by a jitter below one cadence.
        // Within a night a later step can therefore never fall before an earlier one, and the
        // times stay in increasing order.
        for (double x = 0.0; x < 1.0 / 3.0; x += cadence) {
            const double t = t0 + d + x + jitter(rng);
            c.t.push_back(t);
            c.y.push_back(value(t) + gauss(rng));
        }
    }
    return c;
}

struct Transit {
    double epoch = 2459100.9, period = 2.7183, duration = 0.11, depth = 0.006;
    double operator()(double t) const
    {
        // std::remainder gives the offset from the nearest epoch + k·period, in [-period/2,
        // period/2], so the box is centred on each epoch.
        const double ph = std::remainder(t - epoch, period);
        return 1.0 - (std::fabs(ph) < 0.5 * duration ? depth : 0.0);
    }
};

/* Two eclipses a cycle, 0.3 and 0.25 deep: the spectrum's highest peak is
 * at twice the orbital frequency. */
struct Eclipsing {
    // Each eclipse dips by depth · (1 - x²), with x the offset in units of 0.06 d: 0.3 at the
    // epoch and 0.25 half a period later. For example, 0.03 d from the primary's centre gives x =
    // 0.5 and a flux of 1 - 0.3 · 0.75 = 0.775.
    double epoch = 2459100.2, period = 0.8731;
    double operator()(double t) const
    {
        double f = 1.0;
        for (double at : {0.0, 0.5}) {
            const double x = std::remainder(t - epoch - at * period, period) / 0.06;
            if (std::fabs(x) < 1.0)
                f -= (at == 0.0 ? 0.3 : 0.25) * (1.0 - x * x);
        }
        return f;
    }
};

// Expands the grid description into its explicit list of frequencies.
std::vector<double> grid_of(const spectrum::Grid &g)
{
    return spectrum::frequencies(g);
}

TEST(BoxLeastSquares, RecoversPeriodDurationDepthAndEpochOfATransit)
{
    const Transit tr;
    const Light c = nights(2459100.0, 40, 0.003, 0.002, 1, tr);
    const std::vector<std::vector<double>> durations = {{}, {0.06, 0.08, 0.11, 0.15}};
    // Runs once with the default durations (the empty list) and once with four given durations.
    for (const std::vector<double> &d : durations) {
        freq::BlsOptions opt;
        opt.durations = d;
        const std::vector<double> f = grid_of(freq::bls_grid(c.series(), {}, opt));
        const freq::Bls b = freq::box_least_squares(c.series(), f.data(), f.size(), opt);
        // The number of orbits in the span; the period error times this is the drift of the
        // transits over the data.
        const double cycles = (c.t.back() - c.t.front()) / tr.period;
        /* over the span the transit drifts by less than a tenth of itself */
        EXPECT_LT(std::fabs(b.period - tr.period) * cycles, 0.1 * tr.duration) << b.period;
        EXPECT_NEAR(b.frequency, 1.0 / b.period, 1e-15);
        EXPECT_NEAR(b.duration, tr.duration, 0.2 * tr.duration);
        EXPECT_NEAR(b.depth, tr.depth, std::max(3.0 * b.sigma_depth, 0.1 * tr.depth));
        // The epoch must be a transit centre to within a quarter of the duration. It must also be
        // the first such centre at or after the first sample.
        EXPECT_LT(std::fabs(std::remainder(b.epoch - tr.epoch, tr.period)), 0.25 * tr.duration);
        EXPECT_GE(b.epoch, c.t.front());
        EXPECT_LT(b.epoch, c.t.front() + b.period);
        EXPECT_GT(b.sde, 6.0);      /* Kovacs et al.'s threshold of a detection */
        // sr must equal the largest power exactly, not merely come close to it.
        EXPECT_EQ(b.sr, *std::max_element(b.power.begin(), b.power.end()));
        EXPECT_EQ(b.power.size(), f.size());
    }
}

TEST(BoxLeastSquares, DepthOfTheBestBoxIsTheMeansOfTheSamples)
{
    const Transit tr;
    const Light c = nights(2459100.0, 30, 0.004, 0.002, 2, tr);
    freq::BlsOptions opt;
    opt.durations = {0.1};
    const std::vector<double> f = grid_of(freq::bls_grid(c.series(), {}, opt));
    const freq::Bls b = freq::box_least_squares(c.series(), f.data(), f.size(), opt);
    double in = 0, out = 0, n_in = 0, n_out = 0;
    for (std::size_t i = 0; i < c.t.size(); i++) {
        // The factor 1 - 1e-12 shrinks the box by a relative 1e-12, so a sample lying on its very
        // edge counts as outside.
        const bool inside = std::fabs(std::remainder(c.t[i] - b.epoch, b.period)) <
                            0.5 * b.duration * (1.0 - 1e-12);
        (inside ? in : out) += c.y[i];
        (inside ? n_in : n_out) += 1;
    }
    double rss = 0;
    for (std::size_t i = 0; i < c.t.size(); i++) {
        const bool inside = std::fabs(std::remainder(c.t[i] - b.epoch, b.period)) <
                            0.5 * b.duration * (1.0 - 1e-12);
        // The residuals of the two-level box model. With them, sigma_depth is the error of a
        // difference of two means with their variance pooled over N - 2 degrees of freedom.
        rss += std::pow(c.y[i] - (inside ? in / n_in : out / n_out), 2);
    }
    EXPECT_EQ(b.in_box, (std::size_t)n_in);
    EXPECT_NEAR(b.depth, out / n_out - in / n_in, 1e-12);
    EXPECT_NEAR(b.sigma_depth,
                std::sqrt(rss / (c.t.size() - 2) * (1.0 / n_in + 1.0 / n_out)), 1e-12);
}

/* SR at frequency f as periods.h defines it, box by box from the samples. */
double literal_sr(const Light &c, double f, const std::vector<double> &q)
{
    // Phase is counted from the earliest time, not the first element, because callers may pass the
    // samples in any order.
    const double t0 = *std::min_element(c.t.begin(), c.t.end());
    double mean = 0;
    for (double v : c.y)
        mean += v / c.y.size();
    const double qmin = *std::min_element(q.begin(), q.end());
    // The number of phase bins, chosen so that the narrowest box spans about three bins. For
    // example, durations 0.05 d and 0.12 d at 0.2 c/d give q = 0.01 and 0.024, so nb = 300 and the
    // boxes are lround(3) = 3 and lround(7.2) = 7 bins.
    const long nb = (long)std::ceil(3.0 / qmin);
    const double n = c.t.size();
    double best = 0.0;
    for (double qj : q) {
        const long m = std::max(1L, std::lround(qj * nb));
        // A box starts at every bin, and the modular test lets it wrap from phase 1 back to 0.
        for (long start = 0; start < nb; start++) {
            double count = 0, s = 0;
            for (std::size_t i = 0; i < c.t.size(); i++) {
                const double ph = f * (c.t[i] - t0) - std::floor(f * (c.t[i] - t0));
                const long bin = (long)(ph * nb);
                if ((bin - start + nb) % nb < m)
                    count++, s += c.y[i] - mean;
            }
            // Boxes holding fewer than 3 samples, or leaving fewer than 3 outside, are skipped.
            if (count < 3 || count > n - 3)
                continue;
            const double r = count / n;
            // s is the sum of the box's offsets from the mean and r its share of the samples. Each
            // box scores √((s/n)² / (r(1 - r))), and the best over all boxes and fractions is
            // kept.
            best = std::max(best, std::sqrt((s / n) * (s / n) / (r * (1.0 - r))));
        }
    }
    return best;
}

TEST(BoxLeastSquares, SignalResidueIsTheLargestOverTheBoxesWrittenOut)
{
    Transit tr;
    tr.epoch = 2459100.01;      /* about the first sample: the box wraps round phase 0 */
    Light c = nights(2459100.0, 12, 0.01, 0.002, 3, tr);
    std::reverse(c.t.begin(), c.t.end());      /* any time order */
    std::reverse(c.y.begin(), c.y.end());
    const std::vector<double> f = {0.2, 1.0 / tr.period, 0.5123, 1.37, 2.9};
    for (const std::vector<double> &d : {std::vector<double>{}, std::vector<double>{0.05, 0.12}}) {
        freq::BlsOptions opt;
        opt.durations = d;
        const freq::Bls b = freq::box_least_squares(c.series(), f.data(), f.size(), opt);
        for (std::size_t k = 0; k < f.size(); k++) {
            // Default fractions are phases used as they are. Given durations in days become
            // fractions by multiplying by f; for example, 0.12 d at 2.9 c/d is 0.348 of a cycle.
            std::vector<double> q = d.empty() ? freq::DEFAULT_FRACTIONS : d;
            if (!d.empty())
                for (double &x : q)
                    x *= f[k];
            EXPECT_NEAR(b.power[k], literal_sr(c, f[k], q), 1e-12) << f[k];
        }
    }
}

/* Theta at f as Stellingwerf defines it, bin by bin from the samples. */
double literal_theta(const Light &c, double f, int bins, int covers)
{
    const double t0 = *std::min_element(c.t.begin(), c.t.end());
    const std::size_t n = c.t.size();
    double mean = 0, var = 0;
    for (double v : c.y)
        mean += v / n;
    // The sample variance, divided by n - 1.
    for (double v : c.y)
        var += (v - mean) * (v - mean) / (n - 1);
    /* bin j of cover k spans the phases (j + k/covers)/bins on for 1/bins:
     * in steps of 1/M, M = bins covers, it starts at step j covers + k and
     * holds covers steps (counting steps, not comparing phases, keeps a
     * phase on a bin's edge in one bin) */
    const long M = (long)bins * covers;
    // within sums the squared deviations from each bin's own mean over all bins of all covers, and
    // dof sums (size - 1) over those bins. Theta is then within/dof divided by the total variance.
    double within = 0, dof = 0;
    for (int cover = 0; cover < covers; cover++)
        for (int j = 0; j < bins; j++) {
            std::vector<double> v;
            for (std::size_t i = 0; i < n; i++) {
                const double ph = f * (c.t[i] - t0) - std::floor(f * (c.t[i] - t0));
                const long step = (long)(ph * M);
                // With 10 bins and 2 covers, M = 20. Bin 3 of cover 1 starts at step 7 and holds
                // steps 7 and 8, phases 0.35 to 0.45; bin 9 of cover 1 holds steps 19 and 0,
                // wrapping past phase 1. The outer "+ M, % M" turns C++'s negative remainders into
                // 0..M-1.
                if (((step - (j * covers + cover)) % M + M) % M < covers)
                    v.push_back(c.y[i]);
            }
            // Bins with fewer than two samples add nothing to within or dof.
            if (v.size() < 2)
                continue;
            double m = 0;
            for (double x : v)
                m += x / v.size();
            for (double x : v)
                within += (x - m) * (x - m);
            dof += v.size() - 1;
        }
    return within / dof / var;
}

TEST(PhaseDispersion, ThetaIsStellingwerfsWrittenOut)
{
    const Eclipsing eb;
    const Light c = nights(2459100.0, 9, 0.01, 0.01, 4, eb);
    const std::vector<double> f = {0.31, 1.0 / eb.period, 2.0 / eb.period, 3.77};
    // Three bin and cover settings, one of them without overlapping covers.
    for (auto [bins, covers] : {std::pair{10, 2}, std::pair{5, 1}, std::pair{8, 3}}) {
        freq::PdmOptions opt;
        opt.bins = bins, opt.covers = covers;
        const freq::Pdm p = freq::phase_dispersion(c.series(), f.data(), f.size(), opt);
        for (std::size_t k = 0; k < f.size(); k++) {
            EXPECT_NEAR(p.theta[k], literal_theta(c, f[k], bins, covers), 1e-12)
                << f[k] << " " << bins << "x" << covers;
        }
    }
}

TEST(PhaseDispersion, FindsTheOrbitalPeriodWhereTheSpectrumPeaksAtTheHarmonic)
{
    const Eclipsing eb;
    const Light c = nights(2459100.0, 30, 0.004, 0.01, 5, eb);
    const freq::Series s = c.series();

    freq::Range r;
    r.fmax = 6.0, r.oversample = 10.0;
    const spectrum::Grid g = freq::make_grid(r, s.n, freq::time_span(s));
    const std::vector<double> amps = freq::amplitude_spectrum(s, g);
    const double peak = freq::highest_peak(s, g, amps).f;
    // Two eclipses per cycle put the strongest peak at 2/P, about 2.29 c/d; a spectrum alone would
    // therefore give half the orbital period.
    ASSERT_NEAR(peak, 2.0 / eb.period, 0.01) << "the premise: the highest peak is the harmonic";

    const std::vector<double> f = grid_of(freq::pdm_grid(s, {}, {}));
    const freq::Pdm p = freq::phase_dispersion(s, f.data(), f.size(), {});
    const double cycles = (c.t.back() - c.t.front()) / eb.period;
    // Over the span, the period error may let phases drift by at most 2 % of a period.
    EXPECT_LT(std::fabs(p.period - eb.period) * cycles, 0.02 * eb.period) << p.period;
    // Folded at the found period, the binned scatter is under half the total variance.
    EXPECT_LT(p.theta_min, 0.5);
}

TEST(PeriodSearches, ResultsDoNotDependOnTheNumberOfCores)
{
    const Light c = nights(2459100.0, 20, 0.003, 0.002, 6, Transit{});
    const std::vector<double> f = grid_of(freq::bls_grid(c.series(), {}, {}));
    freq::BlsOptions one, many;
    one.threads = 1, many.threads = 5;
    // Exact equality: each frequency's value must not depend on how the frequencies are split
    // among threads.
    EXPECT_EQ(freq::box_least_squares(c.series(), f.data(), f.size(), one).power,
              freq::box_least_squares(c.series(), f.data(), f.size(), many).power);
    freq::PdmOptions p1, p5;
    p1.threads = 1, p5.threads = 5;
    EXPECT_EQ(freq::phase_dispersion(c.series(), f.data(), f.size(), p1).theta,
              freq::phase_dispersion(c.series(), f.data(), f.size(), p5).theta);
}

TEST(PeriodSearches, RefuseInputWithoutAnAnswer)
{
    const Light c = nights(2459100.0, 5, 0.01, 0.002, 7, Transit{});
    const freq::Series s = c.series();
    // y is constant, so flat has zero variance; bad_f includes a zero frequency.
    const std::vector<double> f = {0.5, 1.0}, bad_f = {0.5, 0.0}, y(c.t.size(), 1.0);
    const freq::Series flat{c.t.data(), y.data(), y.size(), nullptr};
    // Only the first 9 samples.
    const freq::Series few{c.t.data(), c.y.data(), 9, nullptr};
    auto bls = [&](const freq::Series &x, const std::vector<double> &fr,
                   std::vector<double> d) {
        freq::BlsOptions o;
        o.durations = std::move(d);
        freq::box_least_squares(x, fr.data(), fr.size(), o);
    };
    auto pdm = [&](const freq::Series &x, const std::vector<double> &fr, int bins, int covers) {
        freq::PdmOptions o;
        o.bins = bins, o.covers = covers;
        freq::phase_dispersion(x, fr.data(), fr.size(), o);
    };
    EXPECT_THROW(bls(few, f, {}), freq::Error);
    EXPECT_THROW(bls(flat, f, {}), freq::Error);
    EXPECT_THROW(bls(s, bad_f, {}), freq::Error);
    EXPECT_THROW(bls(s, {}, {}), freq::Error);
    EXPECT_THROW(bls(s, f, {0.1, -0.1}), freq::Error);
    EXPECT_THROW(bls(s, f, {1.2}), freq::Error);       /* at 0.5 c/d: 0.6 of the period */
    const freq::Series ten{c.t.data(), c.y.data(), 10, nullptr};   /* 0.03 d: boxes of 1-2 */
    EXPECT_THROW(bls(ten, f, {0.01}), freq::Error);
    // 0.4 d at 1.0 c/d is 0.4 of the period and is accepted, unlike the 0.6 above.
    EXPECT_NO_THROW(bls(s, f, {0.4}));
    EXPECT_THROW(pdm(s, f, 1, 2), freq::Error);
    EXPECT_THROW(pdm(s, f, 10, 0), freq::Error);
    EXPECT_THROW(pdm(flat, f, 10, 2), freq::Error);
    EXPECT_THROW(pdm(s, bad_f, 10, 2), freq::Error);
    // Two bins and one cover is accepted, while a single bin or no cover is refused.
    EXPECT_NO_THROW(pdm(s, f, 2, 1));
}

} // namespace

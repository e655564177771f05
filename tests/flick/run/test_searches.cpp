/*
 * The run's timing and period searches with no screen: the times of
 * minimum (against timing::measure on the samples the test picks itself),
 * the table of minima and its saved text, the BLS and PDM periodograms
 * shown in a curve's place, and the prewhitening's significance message.
 */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

/* A run loaded from a text file as the viewer loads it: the times t and
 * one column per curve (a header row names them, so none is the sky), in
 * REDUCED mode. */
DATA load_run(const std::vector<double> &t, const std::vector<std::vector<double>> &curves)
{
    std::string text = "time";
    for (std::size_t c = 0; c < curves.size(); c++)
        text += " c" + std::to_string(c);
    text += "\n";
    for (std::size_t i = 0; i < t.size(); i++) {
        text += strf("%.17g", t[i]);
        for (const auto &v : curves)
            text += strf(" %.17g", v[i]);
        text += "\n";
    }
    DATA d;
    ReadState rs;
    SaidLog log;
    std::string fatal;
    EXPECT_TRUE(Loaddata(d, rs, scratch::write("searches.txt", text).c_str(), log, fatal))
        << fatal;
    show_version(d, REDUCED);
    return d;
}

/* An eclipse of depth 0.4 and width W about T0 in curve 1 of 400 samples
 * over 0.2 d, with noise of 0.003; sample NEAR (just after the minimum)
 * deleted with a wild value and sample NAN_AT not a number. */
constexpr double T0 = 2460000.30012, W = 0.02, DEPTH = 0.4, NOISE = 0.003;
constexpr int NR = 400, NEAR = 201, NAN_AT = 190;

DATA eclipse_run()
{
    std::mt19937 gen(25);
    std::normal_distribution<double> noise(0.0, NOISE);
    std::vector<double> t(NR);
    std::vector<std::vector<double>> y(2, std::vector<double>(NR));
    for (int i = 0; i < NR; i++) {
        t[i] = 2460000.2 + 0.0005 * i;
        const double x = (t[i] - T0) / W;
        y[1][i] = 1.0 - DEPTH * std::exp(-0.5 * x * x) + noise(gen);
        y[0][i] = 1.0 + noise(gen);
    }
    y[1][NEAR] = 5.0;
    DATA d = load_run(t, y);
    d.del[1][NEAR] = DELETED;
    d.r_red[1][NAN_AT] = NAN;
    show_version(d, REDUCED);
    return d;
}

/* timing::measure by Kwee & van Woerden on the samples of curve 1 within
 * from..to that the test keeps: present and a number. */
timing::Measurement measured_here(const DATA &d, double from, double to)
{
    std::vector<double> t, y;
    for (int i = 0; i < d.nr; i++)
        if (d.t[i] >= from && d.t[i] <= to && i != NEAR && i != NAN_AT) {
            t.push_back(d.t[i]);
            y.push_back(d.r_red[1][i]);
        }
    return timing::measure(t.data(), y.data(), t.size(), timing::Method::kvw, false);
}

TEST(RunMinimum, TimesTheEclipseOnTheKeptSamplesAsTimingDoes)
{
    const struct {
        const char *what;
        double from, to;
        bool recentre;
    } cases[] = {
        {"window from the mark", T0 - 0.06, T0 + 0.05, false},
        {"window about the cursor, centred again", T0 - 0.03, T0 + 0.07, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DATA d = eclipse_run();
        MinimaTable mt;
        SaidLog log;
        ASSERT_TRUE(add_minimum(mt, d, 1, REDUCED, MinimumWindow{c.from, c.to, c.recentre}, log));
        timing::Measurement want = measured_here(d, c.from, c.to);
        ASSERT_EQ(want.problem, nullptr);
        if (c.recentre) {
            const double half = 0.5 * (c.to - c.from);
            want = measured_here(d, want.event.time - half, want.event.time + half);
            ASSERT_EQ(want.problem, nullptr);
        }
        ASSERT_EQ(mt.events.size(), 1u);
        const timing::Event &e = mt.events[0];
        EXPECT_DOUBLE_EQ(e.time, want.event.time);
        EXPECT_DOUBLE_EQ(e.sigma, want.event.sigma);
        EXPECT_EQ(e.npts, want.event.npts);
        EXPECT_DOUBLE_EQ(e.depth, want.event.depth);
        EXPECT_NEAR(e.time, T0, 3.0 * e.sigma);
        EXPECT_EQ(mt.curve[0], 1);
        EXPECT_EQ(log.out.rfind("Minimum 1 of curve 1: t = 2460000.300", 0), 0u) << log.out;
    }
}

TEST(RunMinimum, AWindowWithoutAMinimumIsRefusedWithTheReason)
{
    DATA d = eclipse_run();
    MinimaTable mt;
    SaidLog log;
    /* the level outside the eclipse, and the eclipse's one side only */
    for (MinimumWindow w : {MinimumWindow{2460000.2, 2460000.24, false},
                            MinimumWindow{T0 - 0.05, T0 - 0.005, true}}) {
        log.out.clear();
        EXPECT_FALSE(add_minimum(mt, d, 1, REDUCED, w, log));
        EXPECT_EQ(log.out.rfind("No minimum of curve 1 in ", 0), 0u) << log.out;
        /* the reason timing gives for the same samples */
        const char *why = measured_here(d, w.from, w.to).problem;
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(log.out.substr(log.out.size() - std::string(why).size() - 1),
                  std::string(why) + "\n") << log.out;
    }
    EXPECT_TRUE(mt.events.empty());
    EXPECT_TRUE(mt.curve.empty());
}

TEST(RunMinimum, TheTableIsSavedWithTheColumnsOfMinimaAndTakenBack)
{
    DATA d = eclipse_run();
    MinimaTable mt;
    SaidLog log;
    ASSERT_TRUE(add_minimum(mt, d, 1, REDUCED, MinimumWindow{T0 - 0.06, T0 + 0.05, false}, log));
    ASSERT_TRUE(add_minimum(mt, d, 1, REDUCED, MinimumWindow{T0 - 0.05, T0 + 0.05, true}, log));
    std::string want = "# cycle time sigma o_c method npts depth\n";
    for (const timing::Event &e : mt.events) {
        char line[160];
        std::snprintf(line, sizeof line, "- %.15g %.3g - kvw %zu %.6g\n", e.time, e.sigma,
                      e.npts, e.depth);
        want += line;
    }
    EXPECT_EQ(minima_file(mt), want);

    EXPECT_TRUE(undo_minimum(mt, log));
    EXPECT_EQ(mt.events.size(), 1u);
    EXPECT_NE(log.out.find("Minimum 2 taken back; 1 in the table"), std::string::npos);
    EXPECT_TRUE(undo_minimum(mt, log));
    EXPECT_FALSE(undo_minimum(mt, log));
    EXPECT_EQ(minima_file(mt), "# cycle time sigma o_c method npts depth\n");
}

/* Curve 1: a transit of period P_TRANSIT, depth 1 %, lasting 0.08 d,
 * seen on 20 nights of 8 hours, 1500 samples with noise 0.1 % (the search
 * has more frequencies than samples); curve 0 showing an amplitude
 * spectrum. */
constexpr double P_TRANSIT = 1.7;
constexpr int NT = 1500, PER_NIGHT = 75;

DATA transit_run()
{
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<double> t(NT);
    std::vector<std::vector<double>> y(2, std::vector<double>(NT));
    for (int i = 0; i < NT; i++) {
        t[i] = 2460000.0 + i / PER_NIGHT + (i % PER_NIGHT) * (1.0 / 3.0 / PER_NIGHT);
        const double phase = std::fmod(t[i] - 2459999.9, P_TRANSIT) / P_TRANSIT;
        y[1][i] = 1.0 - (phase < 0.08 / P_TRANSIT ? 0.01 : 0.0) + noise(gen);
        y[0][i] = 1.0 + noise(gen);
    }
    DATA d = load_run(t, y);
    QuietLog quiet;
    do_dft(d, 0, quiet);                /* curve 0's spectrum */
    show_version(d, TRANSFORMED);
    EXPECT_TRUE(shows_spectrum(d, TRANSFORMED, 0));
    return d;
}

/* What every periodogram shown must hold: its points are points of the
 * grid, in rising frequency, with the periodogram's extreme among them. */
void expect_grid_points(const DATA &d, int c, const Periodogram &pg, bool highest)
{
    const std::vector<double> f = spectrum::frequencies(pg.grid);
    ASSERT_EQ(pg.value.size(), f.size());
    for (int k = 0; k < d.nr; k++) {
        const auto j = static_cast<std::size_t>(std::lround((d.freq[k] - f[0]) / pg.grid.df));
        ASSERT_LT(j, f.size());
        EXPECT_DOUBLE_EQ(d.freq[k], f[j]);
        EXPECT_EQ(d.r_ft[c][k], pg.value[j]);
        if (k > 0) {
            EXPECT_GE(d.freq[k], d.freq[k - 1]);
        }
    }
    const auto shown = std::minmax_element(d.r_ft[c].begin(), d.r_ft[c].begin() + d.nr);
    const auto all = std::minmax_element(pg.value.begin(), pg.value.end());
    EXPECT_EQ(highest ? *shown.second : *shown.first, highest ? *all.second : *all.first);
}

TEST(RunPeriodogram, BlsFindsTheTransitAndTakesTheSpectrumsPlace)
{
    DATA d = transit_run();
    Periodogram pg;
    SaidLog log;
    ASSERT_TRUE(show_periodogram(pg, d, 1, FT_OF_BLS, TRANSFORMED, log)) << log.out;
    /* the transit resolved in time over the span: a period within the
     * duration over the number of cycles */
    const double span = d.t[NT - 1] - d.t[0];
    EXPECT_NEAR(pg.bls.period, P_TRANSIT, 0.08 * P_TRANSIT / span);
    EXPECT_NEAR(pg.bls.depth, 0.01, 0.001);
    EXPECT_NEAR(pg.bls.duration, 0.08, 0.02);
    EXPECT_TRUE(shows_periodogram(d, TRANSFORMED, 1));
    EXPECT_FALSE(shows_periodogram(d, REDUCED, 1));
    expect_grid_points(d, 1, pg, true);
    EXPECT_EQ(d.r[1], d.r_ft[1]);
    /* curve 0's spectrum lay on other frequencies: it is gone, the
     * curve shows its values */
    EXPECT_FALSE(shows_spectrum(d, TRANSFORMED, 0));
    EXPECT_EQ(d.r[0], d.r_red[0]);
    EXPECT_EQ(d.transform[0], NO_SPECTRUM);
    char best[64];
    std::snprintf(best, sizeof best, "best period %.10g", pg.bls.period);
    EXPECT_EQ(log.out.rfind("BLS periodogram of curve 1: ", 0), 0u) << log.out;
    EXPECT_NE(log.out.find(best), std::string::npos) << log.out;
}

TEST(RunPeriodogram, PdmFindsThePeriodOfASawtooth)
{
    /* a sawtooth of period 0.37 d on uneven times: PDM has its least
     * Theta at the period */
    constexpr double P = 0.37;
    std::vector<double> t(800);
    std::vector<std::vector<double>> y(1, std::vector<double>(800));
    for (int i = 0; i < 800; i++) {
        t[i] = 0.013 * i + 0.002 * std::sin(1.3 * i);
        const double phase = std::fmod(t[i], P) / P;
        y[0][i] = 10.0 + phase * phase * phase;
    }
    DATA d = load_run(t, y);
    Periodogram pg;
    SaidLog log;
    ASSERT_TRUE(show_periodogram(pg, d, 0, FT_OF_PDM, REDUCED, log)) << log.out;
    EXPECT_NEAR(pg.pdm.period, P, 0.002);
    expect_grid_points(d, 0, pg, false);
    EXPECT_EQ(d.r[0], d.r_red[0]);      /* REDUCED mode shows the values still */
    EXPECT_NE(log.out.find("PDM periodogram of curve 0: best period"), std::string::npos);
}

TEST(RunPeriodogram, ACurveTheSearchRefusesChangesNothing)
{
    DATA d = transit_run();
    for (int i = 10; i < d.nr; i++)
        d.del[1][i] = DELETED;
    for (int i = 5; i < 10; i++)
        d.r_red[1][i] = NAN;            /* 5 samples left: BLS needs 10 */
    const DATA before = d;
    Periodogram pg;
    SaidLog log;
    EXPECT_FALSE(show_periodogram(pg, d, 1, FT_OF_BLS, TRANSFORMED, log));
    EXPECT_EQ(log.out.rfind("BLS periodogram of curve 1 refused: ", 0), 0u) << log.out;
    EXPECT_EQ(pg.curve, -1);
    EXPECT_EQ(d.r_ft, before.r_ft);
    EXPECT_EQ(d.ft_shown, before.ft_shown);
    EXPECT_EQ(d.ft_source, before.ft_source);
}

TEST(RunPrewhitening, TheLastFrequencyIsFlaggedByFreqfitsLimits)
{
    const struct {
        double snr, fap;
        bool flagged;
    } cases[] = {
        {6.0, 1e-5, false},
        {4.0, 1e-3, false},     /* both limits are met at equality */
        {3.9, 1e-5, true},      /* S/N too low */
        {9.0, 0.02, true},      /* S/N high, but noise would give it often */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snr);
        Prewhitening pw;
        pw.curve = 0;
        freq::Term t;
        t.f = 3.0, t.amp = 1.0, t.snr = c.snr, t.fap = c.fap;
        pw.current.fit.terms = {t};
        const std::string text = table_text(pw);
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "S/N %.2f, false-alarm probability %.3g", c.snr,
                      c.fap);
        EXPECT_EQ(text.find("not significant") != std::string::npos, c.flagged) << text;
        EXPECT_EQ(text.find(numbers) != std::string::npos, c.flagged) << text;
        EXPECT_NE(text.find("# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap "
                            "combination"), std::string::npos);
    }
}

} // namespace

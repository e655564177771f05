/*
 * minima as a pipeline runs it: a light-curve file in, the table of
 * events (and the fitted ephemeris) out, status and messages.
 */
#include "eclipses.h"
#include "program.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#ifdef MINIMA

namespace {

// MINIMA names the program under test; run_program runs it with these arguments and returns its
// status, stdout and stderr.
Outcome run(const std::string &args)
{
    return run_program(MINIMA, args);
}

std::string write_curve(const std::string &leaf, const Curve &c, bool magnitudes = false)
{
    std::ostringstream text;
    // The file opens with a comment line and a header line and separates fields with a comma, so
    // the program must skip both kinds of line and accept that separator.
    text << "# time flux\nBJD FLUX\n";
    // 15 significant digits keep times near 2460000 to about 1e-8 d.
    text.precision(15);
    for (std::size_t i = 0; i < c.t.size(); i++)
        text << c.t[i] << ", " << (magnitudes ? -2.5 * std::log10(c.y[i]) : c.y[i]) << "\n";
    return scratch::write(leaf, text.str());
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

TEST(Minima, TableWithCyclesAndTheFittedEphemeris)
{
    Binary b;
    const std::string file = write_curve("run.csv", observe(b, campaign(), 0.0015, 0.004, 1));
    char eph[128];
    // An ephemeris a little off in both t0 and period.
    std::snprintf(eph, sizeof eph, "--t0 %.10f --period %.10f", b.t0 + 0.002, b.period - 1e-4);
    for (const char *fit : {"linear", "quadratic"}) {
        const Outcome o = run(std::string(eph) + " --secondary --fit " + fit + " " + file);
        ASSERT_EQ(o.status, 0) << o.err;
        const std::vector<std::string> l = lines(o.out);
        // A header, at least seven events and the ephemeris line.
        ASSERT_GE(l.size(), 9u);
        EXPECT_EQ(l.front(), "# cycle time sigma o_c method npts depth");
        // Every line between the header and the last one is an event.
        for (std::size_t k = 1; k + 1 < l.size(); k++) {
            const std::vector<std::string> f = fields(l[k]);
            ASSERT_EQ(f.size(), 7u) << l[k];
            const double E = std::stod(f[0]), T = std::stod(f[1]), sigma = std::stod(f[2]);
            // The cycle must be a whole or half number.
            EXPECT_EQ(E * 2.0, std::round(E * 2.0));
            EXPECT_LT(std::fabs(T - b.when(E)), 3.0 * sigma) << l[k];
            // O-C against the given ephemeris, to a precision the printed digits allow.
            EXPECT_NEAR(std::stod(f[3]), T - (b.t0 + 0.002 + E * (b.period - 1e-4)), 1e-8);
            EXPECT_EQ(f[4], "kvw");
            EXPECT_GE(std::stoi(f[5]), 8);
            EXPECT_GT(std::stod(f[6]), 0.05);
        }
        const std::vector<std::string> e = fields(l.back());
        // The linear line holds "# ephemeris", t0 and its sigma, and the period and its sigma; the
        // quadratic line adds q and its sigma.
        ASSERT_EQ(e.size(), std::string(fit) == "linear" ? 6u : 8u) << l.back();
        EXPECT_EQ(e[0] + " " + e[1], "# ephemeris");
        EXPECT_LT(std::fabs(std::stod(e[2]) - b.t0), 3.0 * std::stod(e[3])) << l.back();
        EXPECT_LT(std::fabs(std::stod(e[4]) - b.period), 3.0 * std::stod(e[5])) << l.back();
        if (e.size() == 8) {
            // The true q is zero, so the fitted q must lie within three sigma of zero.
            EXPECT_LT(std::fabs(std::stod(e[6])), 3.0 * std::stod(e[7])) << l.back();
        }
        // stderr reports the windows in which no event was found.
        EXPECT_NE(o.err.find("windows without one"), std::string::npos) << o.err;
    }
}

TEST(Minima, WithoutAnEphemerisOneWindowOrEveryMinimumFound)
{
    Binary b;
    // One night covering the primary at cycle 0; the secondary at t0 + 0.357 lies outside it.
    const Curve night = observe(b, {{b.t0 - 0.12, b.t0 + 0.14}}, 0.001, 0.004, 3);
    const Outcome one = run("--method poly " + write_curve("night.txt", night));
    ASSERT_EQ(one.status, 0) << one.err;
    const std::vector<std::string> l = lines(one.out);
    // The header and exactly one event.
    ASSERT_EQ(l.size(), 2u) << one.out;
    // Without an ephemeris there are no cycle or O-C columns.
    EXPECT_EQ(l[0], "# time sigma method npts depth");
    const std::vector<std::string> f = fields(l[1]);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_LT(std::fabs(std::stod(f[0]) - b.t0), 3.0 * std::stod(f[1]));
    EXPECT_EQ(f[2], "poly");

    // With --window and no ephemeris, the whole campaign is searched.
    const Outcome all = run("--window 0.15 " + write_curve("run.txt",
                                                           observe(b, campaign(), 0.0015, 0.004, 4)));
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_GE(lines(all.out).size(), 8u) << all.out;
    for (std::size_t k = 1; k < lines(all.out).size(); k++)
        EXPECT_EQ(fields(lines(all.out)[k]).size(), 5u);
}

TEST(Minima, MaximaOfMagnitudesAreTheMinimaOfFlux)
{
    Binary b;
    const Curve c = observe(b, campaign(), 0.0015, 0.004, 5);
    // The exact ephemeris of the model.
    const std::string eph = "--t0 2460000.3 --period 0.71373 ";
    const Outcome flux = run(eph + write_curve("flux.txt", c));
    // The same curve in magnitudes, searched for maxima.
    const Outcome mag = run(eph + "--maxima " + write_curve("mag.txt", c, true));
    ASSERT_EQ(flux.status, 0);
    ASSERT_EQ(mag.status, 0);
    const std::vector<std::string> a = lines(flux.out), m = lines(mag.out);
    ASSERT_EQ(a.size(), m.size());
    ASSERT_GE(a.size(), 4u);
    for (std::size_t k = 1; k < a.size(); k++) {
        const std::vector<std::string> fa = fields(a[k]), fm = fields(m[k]);
        EXPECT_EQ(fa[0], fm[0]);
        // Times must agree within the flux event's sigma.
        EXPECT_LT(std::fabs(std::stod(fa[1]) - std::stod(fm[1])), std::stod(fa[2]));
    }
    // stderr must mention that maxima were searched for.
    EXPECT_NE(mag.err.find("maxima"), std::string::npos);
}

TEST(Minima, CommandLineAndInputErrors)
{
    Binary b;
    const std::string good = write_curve("good.txt", observe(b, campaign(), 0.0015, 0.004, 6));
    // The third line's value is not a number.
    const std::string bad = scratch::write("bad.txt", "1 2\n2 3\n3 x\n4 5\n");
    // Only two samples.
    const std::string short_file = scratch::write("short.txt", "# t y\n1 2\n2 3\n");
    // One night holds only the primary at cycle 0, too few events for an ephemeris fit.
    const std::string one_night = write_curve(
        "one.txt", observe(b, {{b.t0 - 0.1, b.t0 + 0.1}}, 0.0015, 0.004, 7));
    struct Case {
        std::string args;
        int status;
        const char *message;
    };
    // Status 2 is for command-line errors and 1 for input errors; "--period" with no argument is
    // reported as a missing positive number.
    const Case cases[] = {
        {"", 2, "no data file"},
        {good + " " + good, 2, "one data file"},
        {"--bogus " + good, 2, "unknown option --bogus"},
        {"--t0 2460000.3 " + good, 2, "--t0 and --period go together"},
        {"--period 0.7 " + good, 2, "--t0 and --period go together"},
        {"--t0 1 --period 0 " + good, 2, "--period needs a positive number"},
        {"--t0 1 --period -2 " + good, 2, "--period needs a positive number"},
        {"--t0 nan --period 1 " + good, 2, "--t0 needs a number"},
        {"--window 0 " + good, 2, "--window needs a positive number"},
        {"--method fourier " + good, 2, "--method needs kvw or poly"},
        {"--fit cubic --t0 1 --period 1 " + good, 2, "--fit needs linear or quadratic"},
        {"--fit linear " + good, 2, "need --t0 and --period"},
        {"--secondary " + good, 2, "need --t0 and --period"},
        {"--q 1e-9 " + good, 2, "need --t0 and --period"},
        {"--period", 2, "--period needs a positive number"},
        {scratch::path("missing.txt"), 1, "missing.txt: No such file"},
        {bad, 1, "bad.txt:3: expected a time and a value"},
        {short_file, 1, "fewer than 3 samples"},
        {"--t0 2460000.3 --period 0.71373 --fit linear " + one_night, 1,
         "too few events for the ephemeris"},
    };
    for (const Case &c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
        // Nothing is written to stdout on failure.
        EXPECT_EQ(o.out, "") << c.args;
        // Command-line errors also print the usage.
        if (c.status == 2) {
            EXPECT_NE(o.err.find("usage: minima"), std::string::npos);
        }
    }
    // --help prints the usage to stdout and exits with status 0.
    const Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: minima"), std::string::npos);
}

} // namespace

#endif

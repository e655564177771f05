/*
 * freqfit --session: the table of a viewer-like computation on the same
 * data (the division, the sky and the deletions by time applied by hand,
 * then the viewer's steps of the prewhitening), also after the file was
 * rewritten; the session's settings, the command line's precedence and
 * the refusals.
 */
#include "scratch.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef FREQFIT

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome freqfit(const std::string &args)
{
    const std::string out = scratch::path("stdout"), err = scratch::path("stderr");
    const int rc = std::system((std::string(FREQFIT) + " " + args + " >" + out + " 2>" + err +
                                " </dev/null").c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, scratch::slurp(out), scratch::slurp(err)};
}

/* A night of four curves: a pulsating target, two comparisons sharing its
 * transparency changes, the sky last; each line as text and as read. */
struct Night {
    std::vector<std::string> lines;
    std::vector<double> t;
    std::vector<std::vector<double>> v;     /* v[k][i] */

    explicit Night(int n)
    {
        std::mt19937_64 rng(26);
        std::normal_distribution<double> noise(0.0, 1.0);
        const double two_pi = 2.0 * M_PI;
        char buf[160];
        for (int i = 0; i < n; i++) {
            const double x = i * 0.00713 + (i / 150) * 0.6;     /* gaps by day */
            const double sky_glass = 1.0 + 0.05 * std::sin(two_pi * 0.4 * x);
            const double star = 1.0 + 0.02 * std::sin(two_pi * (9.3 * x + 0.2)) +
                                0.01 * std::sin(two_pi * (14.1 * x + 0.7));
            std::snprintf(buf, sizeof buf, "%.6f %.4f %.4f %.4f %.4f", 2459000.3 + x,
                          1500.0 * star * sky_glass + 2 * noise(rng),
                          1000.0 * sky_glass + 2 * noise(rng),
                          700.0 * sky_glass + 2 * noise(rng), 40.0 + noise(rng));
            lines.push_back(buf);
        }
        parse();
    }

    void parse()
    {
        t.clear();
        v.assign(4, {});
        for (const std::string &l : lines) {
            if (l[0] == '#')
                continue;
            const char *p = l.c_str();
            char *end = nullptr;
            t.push_back(std::strtod(p, &end));
            for (auto &curve : v)
                curve.push_back(std::strtod(p = end, &end));
        }
    }

    std::string write(const std::string &leaf) const
    {
        std::string text = "time target comp1 comp2 sky\n";
        for (const std::string &l : lines)
            text += l + "\n";
        return scratch::write(leaf, text);
    }
};

/* What the viewer does with the same choices, written out by hand: the
 * target divided by comparisons 1 and 2, the sky added, the samples of the
 * listed times left out, then `n` pressed `steps` times. */
std::vector<freq::Term> by_hand(const Night &d, bool divided, bool sky_added,
                                const std::vector<double> &deleted_times,
                                const freq::Range &range, int steps)
{
    const std::size_t n = d.t.size();
    std::vector<double> y = d.v[0];
    if (divided) {
        double total = 0.0;
        for (std::size_t i = 0; i < n; i++) {
            y[i] = y[i] / (d.v[1][i] + d.v[2][i]);
            total += d.v[1][i];
            total += d.v[2][i];
        }
        const double mean = total / static_cast<double>(n) / 2.0;
        for (double &x : y)
            x = x * mean;
    }
    if (sky_added)
        for (std::size_t i = 0; i < n; i++)
            y[i] = y[i] + d.v[3][i];
    std::vector<unsigned char> del(n, 0);
    for (std::size_t i = 0; i < n; i++)
        for (double x : deleted_times)
            del[i] = del[i] || d.t[i] == x;
    const freq::Series s{d.t.data(), y.data(), n, del.data()};
    freq::Result r = freq::analyse(s, {}, range);
    for (int k = 0; k < steps; k++)
        r = freq::prewhiten_step(s, r);
    return r.fit.terms;
}

/* Text of x as the table prints it. */
std::string printed(const char *format, double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

/* freqfit's table is the viewer's: refitted from the viewer's values, the
 * frequencies, amplitudes and phases move by far less than a millionth of
 * their errors (the fit stops where the sum of squares no longer changes
 * in the 15th digit); the errors and S/N, printed to 3 and 4 digits, read
 * the same, and so do the false-alarm probabilities. */
void expect_table(const std::string &out, const std::vector<freq::Term> &viewer)
{
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap "
                    "combination");
    for (const freq::Term &v : viewer) {
        ASSERT_TRUE(std::getline(in, line)) << "too few lines in\n" << out;
        std::istringstream row(line);
        int n;
        double f, amp, phase;
        std::string sf, sa, sp, snr, fap, combination;
        row >> n >> f >> sf >> amp >> sa >> phase >> sp >> snr >> fap >> combination;
        EXPECT_NEAR(f, v.f, 1e-6 * v.sigma_f) << line;
        EXPECT_NEAR(amp, v.amp, 1e-6 * v.sigma_amp) << line;
        EXPECT_NEAR(phase, v.phase, 1e-6 * v.sigma_phase) << line;
        EXPECT_EQ(sf, printed("%.3g", v.sigma_f)) << line;
        EXPECT_EQ(sa, printed("%.3g", v.sigma_amp)) << line;
        EXPECT_EQ(sp, printed("%.3g", v.sigma_phase)) << line;
        EXPECT_EQ(snr, printed("%.4g", v.snr)) << line;
        EXPECT_EQ(fap, printed("%.3g", v.fap)) << line;
        EXPECT_EQ(combination, "-") << line;
    }
    EXPECT_FALSE(std::getline(in, line)) << "too many lines in\n" << out;
}

struct Choice {
    const char *name;
    bool divided, sky_added;
    freq::Range range;
};

class FreqfitSession : public ::testing::TestWithParam<Choice> {};

TEST_P(FreqfitSession, GivesTheTableOfTheViewersStepsBeforeAndAfterARewrite)
{
    const Choice &c = GetParam();
    Night night(600);
    const std::string data = night.write("night.dat");
    /* deleted: the first sample (the phases' zero stays), a few more, and
     * the one whose line is commented out below */
    const std::vector<double> times{night.t[0], night.t[41], night.t[42], night.t[300],
                                    night.t[301]};
    const std::vector<freq::Term> viewer = by_hand(night, c.divided, c.sky_added, times,
                                                   c.range, 2);
    session::Session s;
    s.deletions[0] = times;
    if (c.divided)
        s.divisions = {{0, {1, 2}}};
    s.sky = c.sky_added ? session::Sky::Added : session::Sky::AsRead;
    s.sky_curve = 3;
    s.frequencies.curve = 0;
    s.frequencies.terms = viewer;
    s.frequencies.options.range = c.range;
    s.frequencies.options.max_terms = 2;
    const std::string path = session::path_for(data);
    ASSERT_EQ(session::write(path, s), "");

    Outcome o = freqfit("--session " + path + " " + data);
    ASSERT_EQ(o.status, 0) << o.err;
    expect_table(o.out, viewer);
    EXPECT_NE(o.err.find("curve 0, 5 deletion(s)"), std::string::npos) << o.err;

    /* line 300 commented out, twenty lines appended: the same deletions
     * by time, one of them reported gone */
    Night grown(620);
    grown.lines[300] = "# " + grown.lines[300];
    grown.parse();
    grown.write("night.dat");
    const std::vector<freq::Term> after = by_hand(grown, c.divided, c.sky_added, times,
                                                  c.range, 2);
    o = freqfit("--session " + path + " " + data);
    ASSERT_EQ(o.status, 0) << o.err;
    expect_table(o.out, after);
    EXPECT_NE(o.err.find("curve 0, 4 deletion(s)"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("1 deleted time(s) no longer in the data"), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Choices, FreqfitSession,
                         ::testing::Values(Choice{"divided", true, false, {}},
                                           Choice{"sky", false, true, {2.0, 30.0, 10.0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FreqfitSessionSettings, TheSessionsAreTakenWhereTheCommandLineGivesNone)
{
    Night night(600);
    const std::string data = night.write("night.dat");
    session::Session s;
    s.frequencies.options.max_terms = 1;
    s.frequencies.options.snr_stop = 0.0;
    s.frequencies.options.fap_stop = 1.0;
    const std::string path = scratch::path("s.session.json");
    ASSERT_EQ(session::write(path, s), "");
    const std::vector<freq::Term> one = by_hand(night, false, false, {}, {}, 1);
    const std::vector<freq::Term> three = by_hand(night, false, false, {}, {}, 3);
    expect_table(freqfit("--session " + path + " " + data).out, one);
    expect_table(freqfit("--session " + path + " --max 3 " + data).out, three);
    /* without a session, --curve picks a column */
    expect_table(freqfit("--curve 0 --max 1 " + data).out, one);

    /* with --mag the session's table is taken in mmag too: the start
     * refitted, nothing added */
    s.frequencies.curve = 0;
    s.frequencies.terms = one;
    ASSERT_EQ(session::write(path, s), "");
    std::istringstream rows(freqfit("--session " + path + " --mag " + data).out);
    std::string header;
    int n = 0;
    double f = 0.0, amp = 0.0;
    std::string sigma_f;
    std::getline(rows, header);
    rows >> n >> f >> sigma_f >> amp;
    EXPECT_NEAR(f, one[0].f, 1e-6 * one[0].sigma_f);
    EXPECT_NEAR(amp, 1000.0 * one[0].amp, 1e-6 * 1000.0 * one[0].sigma_amp);
}

struct Misuse {
    const char *session_text;   /* nullptr: no session file */
    const char *args;
    int status;
    const char *says;
};

TEST(FreqfitSessionSettings, RefusalsSayWhyAndLeaveTheSessionAsItIs)
{
    Night night(60);
    const std::string data = night.write("night.dat");
    for (const Misuse &m :
         {Misuse{"{\"version\": 9}", "", 1, "newer program (version 9)"},
          Misuse{"{\"version\": 1,", "", 1, "not JSON"},
          Misuse{nullptr, "", 1, "no such file"},
          Misuse{"{\"version\": 1}", "--curve 4", 1, "no curve 4 (4 curves)"},
          Misuse{"{\"version\": 1}", "--curve x", 2, "--curve needs a curve number"},
          Misuse{"{\"version\": 1}", "--weights", 2, "--weights cannot go with --session"}}) {
        const std::string path = scratch::path("m.session.json");
        std::remove(path.c_str());
        if (m.session_text)
            scratch::write("m.session.json", m.session_text);
        const Outcome o = freqfit(std::string("--session ") + path + " " + m.args + " " + data);
        EXPECT_EQ(o.status, m.status) << m.args << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(m.says), std::string::npos) << o.err;
        if (m.session_text) {
            EXPECT_EQ(scratch::slurp(path), m.session_text);
        }
    }
}

} // namespace

#endif

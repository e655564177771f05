/*
 * The session on arrays: deletions found by time in a rewritten file, the
 * divisions and the sky with the viewer's arithmetic.
 */
#include "session/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using session::Session;

struct Marking {
    std::vector<double> t, listed;
    std::vector<unsigned char> expect;
    std::vector<double> missing;
};

class MarkDeleted : public ::testing::TestWithParam<Marking> {};

TEST_P(MarkDeleted, MarksByExactTimeAndReportsTheRest)
{
    const Marking &m = GetParam();
    std::vector<unsigned char> del(m.t.size(), 0);
    const std::vector<double> missing =
        session::mark_deleted(m.t.data(), m.t.size(), m.listed, del.data());
    EXPECT_EQ(del, m.expect);
    EXPECT_EQ(missing, m.missing);
    EXPECT_EQ(session::deleted_times(m.t.data(), m.t.size(), del.data()).size(),
              m.listed.size() - m.missing.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDeleted,
    ::testing::Values(
        /* a time shared by two samples: listed once, the first one only */
        Marking{{1, 2, 3, 2}, {2}, {0, 1, 0, 0}, {}},
        /* listed three times, two samples: both, one left over */
        Marking{{1, 2, 3, 2}, {2, 2, 2}, {0, 1, 0, 1}, {2}},
        /* any order; a time not in the data is not applied elsewhere */
        Marking{{3, 1, 2}, {5, 1, 2.0000000000000004}, {0, 1, 0}, {2.0000000000000004, 5}},
        /* zero of either sign is the same time */
        Marking{{-1, 0.0, 1}, {-0.0}, {0, 1, 0}, {}},
        Marking{{1, 2}, {}, {0, 0}, {}}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(Deletions, NaNMatchesNothingAndOtherMarksStay)
{
    const std::vector<double> t{1, 2, 3};
    std::vector<unsigned char> del{0, 0, 1};
    const std::vector<double> missing =
        session::mark_deleted(t.data(), t.size(), {NAN, 1.0}, del.data());
    EXPECT_EQ(del, (std::vector<unsigned char>{1, 0, 1}));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(std::isnan(missing[0]));
}

/* The times of data lines as a reader gets them: text, then strtod. */
std::vector<double> times_of(const std::vector<std::string> &lines)
{
    std::vector<double> t;
    for (const std::string &l : lines)
        if (l[0] != '#')
            t.push_back(std::strtod(l.c_str(), nullptr));
    return t;
}

TEST(Deletions, StayOnTheirSamplesWhenALineIsCommentedAndLinesAreAdded)
{
    std::vector<std::string> lines;
    char buf[64];
    for (int i = 0; i < 40; i++) {
        std::snprintf(buf, sizeof buf, "%.6f 1000 900", 2459000.0 + i * 0.0123457);
        lines.push_back(buf);
    }
    std::vector<double> t = times_of(lines);
    std::vector<unsigned char> del(t.size(), 0);
    for (int i : {0, 7, 8, 20})
        del[i] = 1;
    Session s;
    s.deletions[1] = session::deleted_times(t.data(), t.size(), del.data());
    const Session back = session::from_text(session::to_text(s));

    /* the file rewritten: line 8 a comment, the night goes on */
    lines[8] = "# " + lines[8];
    for (int i = 40; i < 50; i++) {
        std::snprintf(buf, sizeof buf, "%.6f 1000 900", 2459000.0 + i * 0.0123457);
        lines.push_back(buf);
    }
    t = times_of(lines);
    std::vector<unsigned char> now(t.size(), 0);
    const std::vector<double> missing =
        session::mark_deleted(t.data(), t.size(), back.deletions.at(1), now.data());
    std::vector<unsigned char> expect(t.size(), 0);
    for (int i : {0, 7, 19})    /* samples 0, 7 and 20 of before */
        expect[i] = 1;
    EXPECT_EQ(now, expect);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], std::strtod(lines[8].c_str() + 2, nullptr));
}

/* Four curves of three samples, the sky last. */
struct Fixture {
    std::vector<std::vector<double>> v{
        {10, 20, 30}, {1, 2, 4}, {3, 2, 4}, {0.5, 0.25, 1}};
    session::Counts counts() const
    {
        session::Counts c;
        c.n = 3;
        for (const auto &curve : v)
            c.counts.push_back(curve.data());
        return c;
    }
};

struct Reducing {
    const char *name;
    session::Sky sky;
    int sky_curve;
    bool in_counts;
    std::vector<session::Division> divisions;
    std::vector<std::vector<double>> expect;
    const char *note;           /* "" none */
};

/* The viewer's reductions of the four curves, worked out by hand: the
 * stars sky-free (the counts less the sky when they hold it), the
 * division by the sky-free comparison sum S at the level M (the mean of S
 * per comparison, or the one recorded), the sky as the state says; a star
 * the reduction leaves alone keeps its counts. */
const double M = 16.0 / 3.0 / 2.0;                  /* S = 4, 4, 8 */
const double MS = ((1 - 0.5) + (3 - 0.5) + (2 - 0.25) + (2 - 0.25) + (4 - 1.0) + (4 - 1.0)) /
                  3.0 / 2.0;                        /* S sky-free = 3, 3.5, 6 */
const Reducing REDUCING[] = {
    {"divided then sky added", session::Sky::Added, 3, false, {{0, {2, 1}}},
     {{10.0 / 4.0 * M + 0.5, 20.0 / 4.0 * M + 0.25, 30.0 / 8.0 * M + 1.0},
      {1.5, 2.25, 5}, {3.5, 2.25, 5}, {0.5, 0.25, 1}}, ""},
    {"another sky taken away", session::Sky::Subtracted, 1, false, {},
     {{9, 18, 26}, {1, 2, 4}, {2, 0, 0}, {-0.5, -1.75, -3}}, ""},
    {"sky in the counts, divided", session::Sky::AsRead, 3, true, {{0, {1, 2}}},
     {{(10 - 0.5) / 3.0 * MS + 0.5, (20 - 0.25) / 3.5 * MS + 0.25, (30 - 1.0) / 6.0 * MS + 1.0},
      {1, 2, 4}, {3, 2, 4}, {0.5, 0.25, 1}}, ""},
    {"sky in the counts, taken away", session::Sky::Subtracted, 3, true, {},
     {{9.5, 19.75, 29}, {0.5, 1.75, 3}, {2.5, 1.75, 3}, {0.5, 0.25, 1}}, ""},
    {"sky in the counts, as read", session::Sky::AsRead, 3, true, {},
     {{10, 20, 30}, {1, 2, 4}, {3, 2, 4}, {0.5, 0.25, 1}}, ""},
    {"the level recorded", session::Sky::AsRead, 3, false, {{0, {1, 2}, 2.5}},
     {{10.0 / 4.0 * 2.5, 20.0 / 4.0 * 2.5, 30.0 / 8.0 * 2.5},
      {1, 2, 4}, {3, 2, 4}, {0.5, 0.25, 1}}, ""},
    {"no sky channel", session::Sky::Added, session::NO_SKY, false, {},
     {{10, 20, 30}, {1, 2, 4}, {3, 2, 4}, {0.5, 0.25, 1}}, "sky: no sky channel"},
};

TEST(Reduction, EverySkyStateWithAndWithoutADivisionAsTheViewerComputesThem)
{
    const Fixture f;
    for (const Reducing &c : REDUCING) {
        Session s;
        s.sky = c.sky;
        s.sky_curve = c.sky_curve;
        s.sky_in_counts = c.in_counts;
        s.divisions = c.divisions;
        const session::Reduced r = session::reduce(s, f.counts());
        EXPECT_EQ(r.values, c.expect) << c.name;
        ASSERT_EQ(r.notes.size(), *c.note ? 1u : 0u) << c.name;
        if (*c.note) {
            EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << r.notes[0];
        }
    }
}

TEST(Reduction, TheDivisionsArithmeticToTheBit)
{
    /* values / S first, times the mean second, the mean summed sample by
     * sample: another order gives other last bits */
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(1.0, 1e5);
    const std::size_t n = 500;
    std::vector<std::vector<double>> v(4, std::vector<double>(n));
    for (auto &curve : v)
        for (double &x : curve)
            x = u(rng);
    session::Counts c;
    c.n = n;
    for (const auto &curve : v)
        c.counts.push_back(curve.data());
    Session s;
    s.divisions = {{3, {0, 2}}};
    const std::vector<double> got = session::reduce(s, c).values[3];
    double total = 0.0;
    std::vector<double> expect(n);
    for (std::size_t i = 0; i < n; i++) {
        expect[i] = v[3][i] / (v[0][i] + v[2][i]);
        total += v[0][i];
        total += v[2][i];
    }
    const double mean = total / static_cast<double>(n) / 2.0;
    for (std::size_t i = 0; i < n; i++)
        ASSERT_EQ(got[i], expect[i] * mean) << i;
}

struct Refused {
    session::Division d;
    const char *says;
};

TEST(Reduction, ARefusedDivisionLeavesTheCountsAndSaysWhy)
{
    Fixture f;
    f.v[2] = {-1, 0, 5};   /* curves 1 and 2 sum to 0 in sample 0 */
    for (const Refused &r : {Refused{{0, {}}, "division of curve 0: no comparison curve"},
                             Refused{{0, {1, 2}}, "sum to 0 in sample 0"},
                             Refused{{0, {7}}, "no curve 7 (4 curves)"},
                             Refused{{9, {1}}, "division of curve 9: no such curve"}}) {
        Session s;
        s.divisions = {r.d};
        const session::Reduced red = session::reduce(s, f.counts());
        ASSERT_EQ(red.notes.size(), 1u);
        EXPECT_NE(red.notes[0].find(r.says), std::string::npos) << red.notes[0];
        EXPECT_EQ(red.values, f.v);
    }
}

TEST(Reduction, ApplyMarksEveryCurveAndNamesWhatItCannotApply)
{
    const Fixture f;
    const std::vector<double> t{5.0, 6.0, 7.0};
    Session s;
    s.deletions[0] = {6.0, 8.5};
    s.deletions[2] = {5.0};
    s.deletions[6] = {7.0};
    s.sky_curve = 9;
    s.sky = session::Sky::Added;
    const session::Applied a = session::apply(s, t.data(), f.counts());
    EXPECT_EQ(a.values, f.v);
    EXPECT_EQ(a.deleted, (std::vector<std::vector<unsigned char>>{
                             {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
    ASSERT_EQ(a.notes.size(), 3u);
    EXPECT_NE(a.notes[0].find("sky: no curve 9"), std::string::npos) << a.notes[0];
    EXPECT_NE(a.notes[1].find("curve 0: 1 deleted time(s) no longer in the data, not "
                              "applied: 8.5"),
              std::string::npos)
        << a.notes[1];
    EXPECT_NE(a.notes[2].find("curve 6: not in the data"), std::string::npos) << a.notes[2];
}

} // namespace

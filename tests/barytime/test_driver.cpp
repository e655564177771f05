// Reading and writing of the filter, the built-in target and the
// correction of one time.

#include "barvel.h"
#include "btcorr.h"
#include "btio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Concatenates the chunks in their stored order, so a test can index pairs without caring where
// one chunk ends and the next begins.
std::vector<Pair> pairs_of(const PairStore &store)
{
    std::vector<Pair> v;
    for (const auto &chunk : store.chunks)
        v.insert(v.end(), chunk.begin(), chunk.end());
    return v;
}

// Starts from an empty string because put_fixed appends, so the result is exactly the one field.
std::string fixed(double v, int w, int d)
{
    std::string s;
    put_fixed(s, v, w, d);
    return s;
}

} // namespace

TEST(ParseNumber, AcceptsFortranNumbers)
{
    // D and d count as exponent letters like E. A number too small for a double, such as 1e-400,
    // reads as 0; a number too large is refused in the next test.
    const struct {
        const char *tok;
        double v;
    } cases[] = {
        {"1", 1.0},          {"-1.5", -1.5},      {"+2.", 2.0},        {".5", 0.5},
        {"-.25", -0.25},     {"007", 7.0},        {"1e3", 1000.0},     {"1E3", 1000.0},
        {"1D3", 1000.0},     {"2.5d-1", 0.25},    {"2.5E+01", 25.0},   {"-3.D0", -3.0},
        {"2451545.1234567", 2451545.1234567},     {"1e-400", 0.0},     {"1.5e308", 1.5e308},
    };
    for (const auto &c : cases) {
        // Starts at -99, which no case expects, so a parse that leaves v unwritten fails the value
        // check.
        double v = -99;
        EXPECT_EQ(parse_number(c.tok, v), textio::Read::Number) << c.tok;
        EXPECT_EQ(v, c.v) << c.tok;
    }
}

// Tokens that are not numbers, and numbers beyond a double (which would
// otherwise read as infinity or, from some converters, as 0).
TEST(ParseNumber, RejectsOtherTokensAndOverflow)
{
    using textio::Read;
    const std::string digits309(309, '9');   // 1e309
    const struct {
        std::string tok;
        Read why;
    } cases[] = {
        {"", Read::NotANumber},     {"+", Read::NotANumber},      {"-", Read::NotANumber},
        {".", Read::NotANumber},    {"-.", Read::NotANumber},     {"e5", Read::NotANumber},
        {"1e", Read::NotANumber},   {"1e+", Read::NotANumber},    {"1.2.3", Read::NotANumber},
        {"1x", Read::NotANumber},   {"x1", Read::NotANumber},     {"0x10", Read::NotANumber},
        {"inf", Read::NotANumber},  {"nan", Read::NotANumber},    {"1f3", Read::NotANumber},
        {"1e3.5", Read::NotANumber}, {"1-2", Read::NotANumber},   {"++1", Read::NotANumber},
        {"1;", Read::NotANumber},   {"1/2", Read::NotANumber},    {"D3", Read::NotANumber},
        {"1e400", Read::TooLarge},  {"-1e400", Read::TooLarge},   {"1D400", Read::TooLarge},
        {"2459000.5e400", Read::TooLarge}, {digits309, Read::TooLarge},
    };
    for (const auto &c : cases) {
        // The preset 42 must survive each refusal: a rejected token may not write to the output.
        double v = 42.0;
        EXPECT_EQ(parse_number(c.tok, v), c.why) << '"' << c.tok << '"';
        EXPECT_EQ(v, 42.0) << c.tok;
    }
}

TEST(ReadPairs, LineStructureDoesNotMatter)
{
    // Commas, tabs, CR and newlines all separate tokens. A trailing number without a partner is
    // dropped without an error, as the "1 2 3 4 5" and "1 2\n3" cases show.
    const struct {
        const char *text;
        std::vector<double> numbers;   // time, value, time, value...
    } cases[] = {
        {"", {}},
        {"\n\n  \t\n", {}},
        {"2451545.5 1.5\n", {2451545.5, 1.5}},
        {"2451545.5\n1.5\n", {2451545.5, 1.5}},
        {"2451545.5,1.5", {2451545.5, 1.5}},
        {"2451545.5 ,\t1.5\r\n", {2451545.5, 1.5}},
        {"1 2 3 4 5", {1, 2, 3, 4}},          // the fifth is dropped
        {"1 2\n3", {1, 2}},
        {"1D1 2d0 3E-1 4e+0", {10, 2, 0.3, 4}},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.text);
        PairStore store;
        std::string msg;
        ASSERT_TRUE(read_pairs(in, store, msg)) << c.text;
        const std::vector<Pair> got = pairs_of(store);
        // This is an ASSERT so that the loop's reads of c.numbers at 2*i+1 stay in range.
        ASSERT_EQ(got.size() * 2, c.numbers.size()) << c.text;
        EXPECT_EQ(store.count, got.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].t, c.numbers[2 * i]) << c.text;
            EXPECT_EQ(got[i].y, c.numbers[2 * i + 1]) << c.text;
        }
    }
}

TEST(ReadPairs, BadTokenNamesTokenAndLine)
{
    const struct {
        const char *text;
        const char *want;
    } cases[] = {
        {"abc 1\n", "line 1: not a number: \"abc\""},
        {"1 2\n3 4x\n5 6\n", "line 2: not a number: \"4x\""},
        {"1 2\n\n\n3 4 1..2", "line 4: not a number: \"1..2\""},
        {"1 2\n3 4/", "line 2: not a number: \"4/\""},
        {"1 \"q\"\n", "line 1: not a number: \"\\x22q\\x22\""},
        {"1\x01 2\n", "line 1: not a number: \"1\\x01\""},
        {"1 2\n1e400 1\n", "line 2: number out of range: \"1e400\""},
        {"1 2\n3 -1D999", "line 2: number out of range: \"-1D999\""},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.text);
        PairStore store;
        std::string msg;
        EXPECT_FALSE(read_pairs(in, store, msg)) << c.text;
        EXPECT_NE(msg.find(c.want), std::string::npos) << msg;
        // The message must stay on one line even when the token holds control bytes.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
    // A long token is shortened in the message.
    std::istringstream in("1 " + std::string(5000, 'z'));
    PairStore store;
    std::string msg;
    EXPECT_FALSE(read_pairs(in, store, msg));
    // With a 5000-character token, this bound shows that only part of the token appears in the
    // message.
    EXPECT_LT(msg.size(), 120u);
}

// Many pairs: storage grows past one chunk, tokens straddle the read
// blocks, and every pair comes back in order.
TEST(ReadPairs, ManyPairsKeepTheirOrder)
{
    // With 123 pairs past two full chunks, the third chunk is needed; this gives the count of 3
    // checked below.
    const std::size_t n = 2 * pair_chunk + 123;
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += std::to_string(2450000 + i) + ".25 " + std::to_string(i) + "\n";
    std::istringstream in(text);
    PairStore store;
    std::string msg;
    ASSERT_TRUE(read_pairs(in, store, msg));
    ASSERT_EQ(store.count, n);
    EXPECT_EQ(store.chunks.size(), 3u);
    std::size_t i = 0;
    for (const auto &chunk : store.chunks) {
        // A chunk's capacity must stay within pair_chunk, so no chunk is reallocated past that
        // size.
        EXPECT_LE(chunk.capacity(), pair_chunk);
        for (const Pair &p : chunk) {
            // ASSERT stops at the first mismatch, not one failure for each of thousands of later
            // pairs.
            ASSERT_EQ(p.t, 2450000.25 + static_cast<double>(i));
            ASSERT_EQ(p.y, static_cast<double>(i));
            ++i;
        }
    }
}

TEST(PutFixed, FortranFields)
{
    // A value that does not fit in w columns, an infinity or NaN fills the field with asterisks.
    // For example, 99999999.999999 at d=6 needs 8+1+6 = 15 columns and fits, while 100000000.0
    // needs 16. A minus sign takes a column too. Rounding can push a value over: 9999999.99999996
    // at d=7 becomes 10000000.0000000, 16 columns. -1e-9 keeps its minus sign after rounding to
    // zero.
    const struct {
        double v;
        int w, d;
        const char *want;
    } cases[] = {
        {2451545.1234567, 15, 7, "2451545.1234567"},
        {2460000.5, 15, 7, "2460000.5000000"},
        {1.5, 15, 6, "       1.500000"},
        {-3.25, 15, 6, "      -3.250000"},
        {0.0, 15, 7, "      0.0000000"},
        {0.12345678, 15, 7, "      0.1234568"},
        {0.00390625, 15, 7, "      0.0039062"},   // exact ties go to even, as in printf
        {0.01171875, 15, 7, "      0.0117188"},
        {-1e-9, 15, 7, "     -0.0000000"},
        {99999999.999999, 15, 6, "99999999.999999"},
        {100000000.0, 15, 6, "***************"},
        {-9999999.999999, 15, 6, "-9999999.999999"},
        {-10000000.0, 15, 6, "***************"},
        {9999999.9999999, 15, 7, "9999999.9999999"},
        {9999999.99999996, 15, 7, "***************"},   // rounds to 8 digits
        {10000000.0, 15, 7, "***************"},
        {-999999.9999999, 15, 7, "-999999.9999999"},
        {-1000000.0, 15, 7, "***************"},
        {1e300, 15, 7, "***************"},
        {HUGE_VAL, 15, 6, "***************"},
        {-HUGE_VAL, 15, 6, "***************"},
        {NAN, 15, 7, "***************"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fixed(c.v, c.w, c.d), c.want) << c.v;
    std::string line;
    // The time is written in 15.7 and the value in 15.6, with no separator between them and one
    // newline at the end.
    put_line(line, 2451545.1234567, 1.5);
    EXPECT_EQ(line, "2451545.1234567        1.500000\n");
}

TEST(Target, DirectionFromSexagesimal)
{
    // 16 h 47 m 18 s is 16.78833 h, times 15 gives 251.825 degrees, which is 4.3951754 rad.
    EXPECT_NEAR(hms_to_rad(16, 47, 18), 4.395175388834731, 1e-15);
    EXPECT_NEAR(dms_to_rad(32, 28, 25), 0.5667714339011043, 1e-15);
    // The degrees-to-radians factor is built from this 2π value rather than M_PI, and with a 1e-15
    // tolerance the expected radians depend on that choice. Worked case: -5 30 36 gives 5 + 30/60
    // + 36/3600 = 5.51 degrees, and the sign then applies to all of it.
    const double rad_per_deg = 6.2831853071796 / 360.0;
    const struct {
        double d, m, s, deg;
    } cases[] = {
        {-5, 30, 36, -5.51},   // sign on the degrees
        {0, -30, 36, -0.51},   // sign on the minutes when the degrees are zero
        {0, 30, 36, 0.51},
        {5, 30, 36, 5.51},
        {0, 0, 36, 0.01},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(dms_to_rad(c.d, c.m, c.s), c.deg * rad_per_deg, 1e-15) << c.d << ' ' << c.m;
}

TEST(Target, PrecessedOnce)
{
    const Target tg = target_setup();
    // The expected values differ from the hms/dms results above by about 6.9e-5 rad in ra and
    // 1.3e-5 rad in dec.
    EXPECT_NEAR(tg.ra, 4.3952440336, 5e-11);
    EXPECT_NEAR(tg.dec, 0.5667588147, 5e-11);
    EXPECT_NEAR(tg.ra * 24 / (2 * M_PI), 16.7885955, 5e-8);
    EXPECT_NEAR(tg.dec * 360 / (2 * M_PI), 32.4728881, 5e-8);
}

// Over a year the correction swings with either sign through the light
// time of the Earth's orbit seen from the target's ecliptic latitude.
TEST(BaryTime, CorrectionOverOneYear)
{
    const Target tg = target_setup();
    // The offset is 62.184 s expressed in days. It is subtracted along with jd, so dt is the
    // remainder of the correction, in seconds.
    const double offset = 62.184 / 86400.0;
    // The starting values lie far outside any dt, so the first sample sets both lo and hi.
    double lo = 1e9, hi = -1e9, eps = 0;
    // Quarter-day steps over 366 days give 1464 samples covering a full year.
    for (double jd = 2460310.5; jd < 2460310.5 + 366; jd += 0.25) {
        const double dt = (bary_time(jd, tg) - (jd + offset)) * 86400.0;
        lo = std::min(lo, dt);
        hi = std::max(hi, dt);
        double vh[3], vb[3];
        // barcor takes no time argument, so it is called right after barvel1 for the same jd. The
        // eps written here is also used after the loop.
        barvel1(jd, 0.0, vh, vb, &eps);
        // Same sign as the projection of the barycentric position.
        double ph[3], pb[3];
        barcor(ph, pb);
        const double proj = pb[0] * std::cos(tg.ra) * std::cos(tg.dec)
                          + pb[1] * (std::sin(tg.ra) * std::cos(tg.dec) + std::tan(eps) * std::sin(tg.dec));
        // Samples whose projection is near zero are skipped, since there the sign comparison could
        // flip on rounding.
        if (std::fabs(proj) > 1e-6) {
            EXPECT_EQ(dt > 0, proj > 0) << jd;
        }
    }
    // This is the sine of the target's ecliptic latitude, computed from ra, dec and the last eps
    // of the loop.
    const double sinbeta = std::sin(tg.dec) * std::cos(eps) - std::cos(tg.dec) * std::sin(eps) * std::sin(tg.ra);
    // The expected amplitude shrinks with the cosine of the ecliptic latitude.
    const double amp = 499.012 * std::sqrt(1 - sinbeta * sinbeta);
    // Both extremes must lie within 1.7% plus 6 s of that amplitude, one on each side of zero.
    EXPECT_GT(hi, 0.983 * amp - 6.0);
    EXPECT_LT(hi, 1.017 * amp + 6.0);
    EXPECT_LT(lo, -(0.983 * amp - 6.0));
    EXPECT_GT(lo, -(1.017 * amp + 6.0));
}

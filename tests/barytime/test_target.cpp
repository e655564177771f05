// barytime's target mode: the command line, the text in and out, and the
// program as a user runs it.  Times are checked against bjd_direct, the
// per-time ERFA evaluation.

#include "bjd.h"
#include "btopts.h"
#include "bttarget.h"
#include "eop.h"
#include "eop_fixture.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const star = "--ra 18:36:56.336 --dec +38:47:01.28";
const bjd::Target star_tg{(18 + 36 / 60.0 + 56.336 / 3600.0) * 15.0, 38 + 47 / 60.0 + 1.28 / 3600.0, 0, 0, 2000};

// A printed BJD_TDB against the direct value of the time (jd1, jd2):
// the printed number, in units of the 12th decimal, lies within half a unit
// (plus the 1 ns the fast path may differ) of the direct sum.
void expect_printed(const std::string &field, const bjd::Target &tg, const bjd::Site *site,
                    bjd::Scale scale, double jd1, double jd2, const bjd::Model &model = bjd::Model())
{
    const std::size_t point = field.find('.');
    ASSERT_NE(point, std::string::npos) << field;
    ASSERT_EQ(field.size() - point - 1, 12u) << field;
    double b1, b2;
    bjd::bjd_direct(tg, site, scale, jd1, jd2, b1, b2, nullptr, model);
    // The printed number is +-(whole + units 1e-12).
    const bool negative = field[0] == '-';
    const double whole = std::stod(field.substr(negative, point - negative));
    const double units = std::stod(field.substr(point + 1));
    const double want = negative ? -(b1 + whole) * 1e12 - b2 * 1e12 : (b1 - whole) * 1e12 + b2 * 1e12;
    EXPECT_NEAR(units, want, 0.5 + 0.02) << field;
}

std::vector<std::string> lines_of(const std::string &s)
{
    std::vector<std::string> v;
    std::size_t from = 0;
    while (from < s.size()) {
        const std::size_t nl = s.find('\n', from);
        v.push_back(s.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
    return v;
}

} // namespace

TEST(TargetOptions, SexagesimalAndDecimalPlaces)
{
    const struct {
        const char *text;
        bool ra;
        double deg;
    } cases[] = {
        {"16:47:18", true, 251.825},      {"00:00:00.36", true, 0.0015},
        {"23:59:59.999", true, 359.9999958333333}, {"251.825", true, 251.825},
        {"05:30", true, 82.5},            {"+32:28:25", false, 32.47361111111111},
        {"-00:30:00", false, -0.5},       {"-89:59:59.9", false, -89.99997222222222},
        {"-12.25", false, -12.25},        {"90", false, 90.0},
    };
    for (const auto &c : cases) {
        double deg = -999;
        EXPECT_TRUE(c.ra ? parse_ra(c.text, deg) : parse_dec(c.text, deg)) << c.text;
        EXPECT_NEAR(deg, c.deg, 1e-12) << c.text;
    }
}

// Every refusal: status 2, the reason and the usage on standard error,
// nothing on standard output, the input left unread.
TEST(TargetOptions, RefusalsExitTwoWithUsage)
{
    const char *cases[] = {
        "--ra",
        "--ra 1",
        "--dec 1",
        "--ra 24:00:00 --dec 0",
        "--ra 360 --dec 0",
        "--ra -1 --dec 0",
        "--ra 12:60:00 --dec 0",
        "--ra -01:00:00 --dec 0",
        "--ra 1h --dec 0",
        "--ra 1 --dec 90.5",
        "--ra 1 --dec -90:00:01",
        "--ra 1 --dec 1:2:3:4",
        "--ra 1 --dec nan",
        "--ra 1 --dec 2 --bogus",
        "--ra 1 --dec 2 -x",
        "--ra 1 --dec 2 times.txt",
        "--ra 1 --dec 2 --pm 1",
        "--ra 1 --dec 2 --pm 1 x",
        "--ra 1 --dec 2 --epoch",
        "--ra 1 --dec 2 --epoch 2016.0x",
        "--ra 1 --dec 2 --site 10 50",
        "--ra 1 --dec 2 --site 10 95 0",
        "--ra 1 --dec 2 --site 10 50 inf",
        "--ra 1 --dec 2 --scale tai",
        "--ra 1 --dec 2 --scale",
        "--ra 1 --dec 90 --pm 5 0",
        "--ra 1 --dec 2 --pm 1e12 0",
        "--ra 1 --dec 2 --eop",
        "--ra 1 --dec 2 --eop finals2000A.all",
        "--ra 1 --dec 2 --shapiro 1",
        "-x",
    };
    for (const char *args : cases) {
        const ProgramRun r = run("2460000.5 1\n", args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("barytime: ", 0), 0u) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
    }
}

TEST(TargetOptions, HelpOnStandardOutput)
{
    for (const char *args : {"--help", "-h", "--ra 1 --dec 2 -h", "--bogus --help"}) {
        const ProgramRun r = run("", args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_EQ(r.out, usage_text()) << args;
    }
    EXPECT_NE(std::string(usage_text()).find("--site LON LAT HEIGHT"), std::string::npos);
}

// Pairs: the time as BJD_TDB with 12 decimals, the value exactly as written.
TEST(TargetProgram, PairsKeepTheValueVerbatim)
{
    const char *values[] = {"1.500000000000000000001", "-0.0", "+7", "1D3", "12.30", "6.02e23"};
    std::string in;
    for (int i = 0; i < 6; ++i)
        in += "2460000." + std::to_string(100 + i) + (i % 2 ? ",\t" : "  ") + values[i] + (i == 3 ? " " : "\n");
    const ProgramRun r = run(in, std::string(star) + " --site -17.8792 28.7606 2326 --scale tt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(out.size(), 6u);
    const bjd::Site site{-17.8792, 28.7606, 2326};
    for (int i = 0; i < 6; ++i) {
        const std::size_t blank = out[i].find(' ');
        expect_printed(out[i].substr(0, blank), star_tg, &site, bjd::Scale::TT, 2460000.0, (100 + i) / 1000.0);
        EXPECT_EQ(out[i].substr(blank + 1), values[i]);
    }
}

// A time as written, integer part and fraction read apart, against the
// direct value of the same two parts: two times 1e-12 day apart are one
// double, yet each prints as its own BJD_TDB to the 12th decimal; a
// negative time's fraction carries its sign.
TEST(TargetProgram, TimesReadAsWrittenToTheTwelfthDecimal)
{
    ASSERT_EQ(std::strtod("2459000.500000000001", nullptr), std::strtod("2459000.500000000002", nullptr));
    const struct {
        const char *text;
        double jd1, jd2;
    } cases[] = {
        {"2459000.500000000001", 2459000.0, 0.500000000001},
        {"2459000.500000000002", 2459000.0, 0.500000000002},
        {"2459000.5000000000015", 2459000.0, 0.5000000000015},
        {"+2459000.25", 2459000.0, 0.25},
        {"-0.25", 0.0, -0.25},
        {"-10.5", -10.0, -0.5},
    };
    std::string in;
    for (const auto &c : cases)
        in += std::string(c.text) + " 1\n";
    const ProgramRun r = run(in, "--ra 270 --dec 66.56 --scale tdb");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(out.size(), std::size(cases));
    const bjd::Target pole{270, 66.56, 0, 0, 2000};
    for (std::size_t i = 0; i < out.size(); ++i)
        expect_printed(out[i].substr(0, out[i].find(' ')), pole, nullptr, bjd::Scale::TDB, cases[i].jd1,
                       cases[i].jd2);
    const double u0 = std::stod(out[0].substr(8, 12)), u1 = std::stod(out[1].substr(8, 12));
    EXPECT_EQ(u1 - u0, 1.0);
}

// --lines: the first field replaced, every other byte kept: comments,
// blank lines, the header row, commas, tabs, CR LF, trailing blanks and a
// last line without its line end.
TEST(TargetProgram, LinesKeptByteForByte)
{
    const std::vector<std::string> in = {
        "# run of 2023 Feb 24, V band",
        "JD, mag, err",
        "",
        "2460000.51234 12.345 0.003",
        "  2460000.52,12.350,0.004\r",
        "\t2460000.53\t12.360\t0.004  ",
        "   ",
        "2460000.54",
        "# end",
        "2460000.55 12.4 x",
    };
    std::string text;
    for (std::size_t i = 0; i < in.size(); ++i)
        text += in[i] + (i + 1 < in.size() ? "\n" : "");
    const ProgramRun r = run(text, std::string(star) + " --pm 200.94 286.23 --lines");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_NE(r.out.back(), '\n');
    bjd::Target moving = star_tg;
    moving.pmra = 200.94;
    moving.pmdec = 286.23;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::size_t start = in[i].find("246");
        if (start == std::string::npos || in[i][0] == '#') {
            EXPECT_EQ(out[i], in[i]) << i;
            continue;
        }
        const std::size_t end = in[i].find_first_of(" \t,\r", start);
        const std::string tail = end == std::string::npos ? "" : in[i].substr(end);
        EXPECT_EQ(out[i].substr(0, start), in[i].substr(0, start)) << i;
        ASSERT_GE(out[i].size(), tail.size());
        EXPECT_EQ(out[i].substr(out[i].size() - tail.size()), tail) << i;
        const std::string field = out[i].substr(start, out[i].size() - tail.size() - start);
        const std::string t = in[i].substr(start, end - start);
        expect_printed(field, moving, nullptr, bjd::Scale::UTC, 2460000.0, std::stod(t.substr(7)));
    }
}

// A token that is not a number, a time too large (for a double, too), or a
// last time without its value stops the run with status 1; the message
// names its line and what went before is written.  A second header row is
// such a token.
TEST(TargetProgram, BadTokenStopsAtItsLine)
{
    const std::string digits309(309, '9');   // 1e309
    const std::string shown309 = digits309.substr(0, 40) + "...";
    const struct {
        std::string input, args;
        std::size_t lines_before;
        std::string message;
    } cases[] = {
        {"2460000.5 1\n2460000.6 2\n2460000.7 two\n", "", 2, "barytime: line 3: not a number: \"two\"\n"},
        {"2460000.5 1\n\n2460000.6x 2\n", "", 1, "barytime: line 3: not a number: \"2460000.6x\"\n"},
        {"JD mag\n2460000.5 1\nJD mag\n", " --lines", 2, "barytime: line 3: not a number: \"JD\"\n"},
        {"2460000.5 1\n2460000.6e 1\n", " --lines", 1, "barytime: line 2: not a number: \"2460000.6e\"\n"},
        {"2460000.5 1\n1e9 1\n", " --lines", 1, "barytime: line 2: time out of range: \"1e9\"\n"},
        {"1e400 1\n", "", 0, "barytime: line 1: time out of range: \"1e400\"\n"},
        {"2460000.5 1\n" + digits309 + " 1\n", "", 1, "barytime: line 2: time out of range: \"" + shown309 + "\"\n"},
        {"-1e400 1\n", " --lines", 0, "barytime: line 1: time out of range: \"-1e400\"\n"},
        {"2459000.5e400 1\n", " --lines", 0, "barytime: line 1: time out of range: \"2459000.5e400\"\n"},
        {"2460000.5 1\n2460000.6\n", "", 1, "barytime: line 2: time without a value: \"2460000.6\"\n"},
        {"2460000.5 1 2460000.6", "", 1, "barytime: line 1: time without a value: \"2460000.6\"\n"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = run(c.input, std::string(star) + c.args);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.err, c.message) << c.input;
        EXPECT_EQ(lines_of(r.out).size(), c.lines_before) << c.input;
    }
}

// --shapiro and --eop reach the model: each line as bjd_direct gives it
// with the same options, in pairs and with --lines.
TEST(TargetProgram, ShapiroDelayAndEarthOrientation)
{
    const std::string table = scratch::write("c04.txt", c04_header + c04_days);
    const bjd::Eop eop = bjd::parse_eop(c04_header + c04_days, table);
    const bjd::Site site{-17.8792, 28.7606, 2326};
    const std::string at_site = " --site -17.8792 28.7606 2326";
    const struct {
        std::string args;
        bjd::Model model;
        bool has_site;
    } cases[] = {
        {" --shapiro", {true, nullptr}, false},
        {at_site + " --eop " + table, {false, &eop}, true},
        {at_site + " --shapiro --eop " + table + " --lines", {true, &eop}, true},
    };
    // UTC across the leap second, to the table's last day at 0 h.
    const struct {
        const char *text;
        double jd2;   // from JD 2457752.0
    } times[] = {{"2457752.6", 0.6}, {"2457753.4", 1.4}, {"2457754.0", 2.0}, {"2457754.75", 2.75},
                 {"2457755.5", 3.5}};
    std::string in;
    for (const auto &t : times)
        in += std::string(t.text) + " 1\n";
    for (const auto &c : cases) {
        const ProgramRun r = run(in, std::string(star) + c.args);
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.args;
        const std::vector<std::string> out = lines_of(r.out);
        ASSERT_EQ(out.size(), std::size(times)) << c.args;
        for (std::size_t i = 0; i < out.size(); ++i)
            expect_printed(out[i].substr(0, out[i].find(' ')), star_tg, c.has_site ? &site : nullptr,
                           bjd::Scale::UTC, 2457752.0, times[i].jd2, c.model);
    }
}

// A table that cannot be read, or is no table, stops the run before any
// line; a time beyond the table stops it at its line.
TEST(TargetProgram, EarthOrientationErrors)
{
    const std::string good = scratch::write("c04.txt", c04_header + c04_days);
    const std::string bad = scratch::write("bad.txt", c04_days.substr(0, c04_days.find('\n') + 1) + "what\n");
    const std::string missing = scratch::path("none.txt");
    const std::string at_site = std::string(star) + " --site -17.8792 28.7606 2326 --eop ";
    const struct {
        std::string args, input, message;
        std::size_t lines_before;
    } cases[] = {
        {at_site + missing, "2457753.5 1\n", "barytime: " + missing + ": No such file or directory\n", 0},
        {at_site + bad, "2457753.5 1\n",
         "barytime: " + bad + ": line 2: neither a day of the table's format (EOP C04 or finals2000A) "
                              "nor a header before the first day\n", 0},
        {at_site + good, "2457753.5 1\n2457756.6 2\n",
         "barytime: line 2: time outside the Earth orientation table " + good + " (MJD 57752 to 57755)\n", 1},
    };
    for (const auto &c : cases) {
        const ProgramRun r = run(c.input, c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
        EXPECT_EQ(lines_of(r.out).size(), c.lines_before) << c.args;
    }
}

// Dates outside the leap-second table: one warning, not one per line,
// and the output is still written.
TEST(TargetProgram, OneWarningOutsideTheLeapSecondTable)
{
    std::string in;
    for (int i = 0; i < 50; ++i)
        in += std::to_string(2433282 + i) + ".5 " + std::to_string(i) + "\n";   // 1950
    const ProgramRun r = run(in, star);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out).size(), 50u);
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("line 1: UTC outside the leap-second table"), std::string::npos) << r.err;
}

TEST(TargetText, PrintedFractionRoundsAlone)
{
    const struct {
        double b1, b2;
        const char *text;
    } cases[] = {
        {2460000.0, 0.9999999999996, "2460001.000000000000"},
        {2460000.0, 0.0, "2460000.000000000000"},
        {2460000.0, 0.123456789012345, "2460000.123456789012"},
        {-5.0, 0.25, "-4.750000000000"},
        {-1.0, 0.9999999999999, "0.000000000000"},   // no negative zero
    };
    for (const auto &c : cases) {
        std::string s;
        put_jd(s, c.b1, c.b2);
        EXPECT_EQ(s, c.text) << c.b1 << " + " << c.b2;
    }
}

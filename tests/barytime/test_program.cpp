// The built barytime program, run with input on its standard input.

#include "btcorr.h"
#include "btio.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BARYTIME_TESTS_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BARYTIME_TESTS_ASAN)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif

std::string expected(double t, double y)
{
    static const Target tg = target_setup();
    std::string s;
    put_line(s, bary_time(t, tg), y);
    return s;
}

} // namespace

TEST(Program, PairsInAndLinesOut)
{
    const struct {
        const char *input;
        std::string out;
    } cases[] = {
        {"", ""},
        {"2460310.5 1.5\n", expected(2460310.5, 1.5)},
        {"2460310.5\n1.5\n", expected(2460310.5, 1.5)},
        {"2460310.5, 1.5\n2460500.25 -7 2460600", expected(2460310.5, 1.5) + expected(2460500.25, -7)},
        {"2460310.5 1e8\n", expected(2460310.5, 1e8)},
    };
    for (const auto &c : cases) {
        const ProgramRun r = run(c.input);
        EXPECT_EQ(r.status, 0) << c.input;
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
    }
}

// A value too wide for F15.6 is written as asterisks, the format's way.
TEST(Program, OutputLayout)
{
    const ProgramRun r = run("2460310.5 1.5\n2460310.5 100000000\n");
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string l1, l2;
    std::getline(lines, l1);
    std::getline(lines, l2);
    ASSERT_EQ(l1.size(), 31u);
    EXPECT_EQ(l1.substr(0, 8), "2460310.");
    EXPECT_EQ(l1.substr(15), "        1.500000");
    EXPECT_EQ(l2.substr(15), " ***************");
}

// A time whose corrected value does not fit F15.7 would be lost as
// asterisks: it is refused before anything is written, and the corrected
// value itself decides at the field's ends.
TEST(Program, TimesThatDoNotFitTheirFieldAreRefused)
{
    static const Target tg = target_setup();
    const double top = 9999999.9999999;
    const double shift = bary_time(top, tg) - top;   // the correction there
    char fits[32], beyond[32];
    std::snprintf(fits, sizeof fits, "%.7f", top - shift - 2e-7);
    std::snprintf(beyond, sizeof beyond, "%.7f", top - shift + 2e-7);
    const struct {
        std::string input, message;
    } cases[] = {
        {"10000001 0\n", "barytime: line 1: time does not fit the output field (F15.7): \"10000001\"\n"},
        {"2460310.5 1\n-1000000 2\n", "barytime: line 2: time does not fit the output field (F15.7): \"-1000000\"\n"},
        {std::string(fits) + " 1\n" + beyond + " 2\n",
         "barytime: line 2: time does not fit the output field (F15.7): \"" + std::string(beyond) + "\"\n"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = run(c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, "") << c.input;
        EXPECT_EQ(r.err, c.message) << c.input;
    }
    const ProgramRun r = run(std::string(fits) + " 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected(std::strtod(fits, nullptr), 1));
    EXPECT_EQ(r.out.substr(0, 13), "9999999.99999");
}

// A token that is not a number, or one too large for a double, stops the
// run before anything is written.
TEST(Program, BadTokenStopsWithoutOutput)
{
    const struct {
        const char *input, *message;
    } cases[] = {
        {"2460310.5 1\n2460310.6 2\n2460310.7 two\n", "barytime: line 3: not a number: \"two\"\n"},
        {"1e400 1\n", "barytime: line 1: number out of range: \"1e400\"\n"},
        {"2460310.5 1\n2460310.6 -1d400\n", "barytime: line 2: number out of range: \"-1d400\"\n"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = run(c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, "") << c.input;
        EXPECT_EQ(r.err, c.message) << c.input;
    }
}

// More pairs than the historical 10000: all corrected, in input order.
TEST(Program, ManyPairsInOrder)
{
    const int n = 10001;
    std::string in, want;
    for (int i = 0; i < n; ++i) {
        const double t = 2459000.5 + 0.125 * i;
        in += std::to_string(t) + " " + std::to_string(i) + "\n";
        want += expected(t, i);
    }
    const ProgramRun r = run(in);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == want) << "output differs";
}

// An input that cannot be read is an error, not an empty run.
TEST(Program, ReadFailureIsReported)
{
    const std::string out_path = scratch::path("out"), err_path = scratch::path("err");
    // A directory on standard input fails at the first read.
    const std::string cmd = std::string("'") + BARYTIME_EXE + "' < " + scratch::path(".") + " > "
                          + out_path + " 2> " + err_path;
    const int rc = std::system(cmd.c_str());
    const std::string out = slurp(out_path), err = slurp(err_path);
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "barytime: error reading standard input\n");
}

// Memory running out is a message and status 1, not an abort: the plain
// mode keeping two million pairs, and --lines keeping a 50 MB line, in an
// address space of 24 MB.  (The sanitizers' allocator aborts instead of
// throwing, so there the test has nothing to look at.)
TEST(Program, OutOfMemoryIsReported)
{
    if (under_address_sanitizer)
        GTEST_SKIP() << "the sanitizer's allocator aborts by design";
    const struct {
        const char *input, *args;
    } cases[] = {
        {"yes '2459000.5 1' | head -n 2000000", ""},
        {"head -c 50000000 /dev/zero | tr '\\0' 5", "--ra 1 --dec 2 --lines"},
    };
    for (const auto &c : cases) {
        const std::string err_path = scratch::path("err");
        const std::string cmd = std::string(c.input) + " | sh -c \"ulimit -v 24000; exec '" + BARYTIME_EXE
                              + "' " + c.args + "\" > /dev/null 2> " + err_path;
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << c.args;
        EXPECT_EQ(WEXITSTATUS(rc), 1) << c.args;
        EXPECT_EQ(slurp(err_path), "barytime: out of memory\n") << c.args;
    }
}

// A full disk is an error, not a silent success.
TEST(Program, WriteFailureIsReported)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const std::string cmd = std::string("printf '2460310.5 1\\n' | '") + BARYTIME_EXE
                          + "' > /dev/full 2> /dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}

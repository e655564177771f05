/* Fields, numbers and kinds of line of the kit's text files. */
#include <gtest/gtest.h>

#include "textio/textio.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One row of the table: the line as read, the kind classify() must give it, and the fields split()
// must cut from it.
struct LineCase {
    const char *line;
    textio::Kind kind;
    std::vector<std::string> fields;
};

// For each case, three calls on the same text must agree: classify(), split() (both the count it
// returns and the views it writes) and count_fields().
TEST(Textio, SplitsAndClassifiesTheCommonForms)
{
    using K = textio::Kind;
    // The rows cover blanks, commas and tabs as separators, carriage returns, and a line feed that
    // ends the line early. They also cover kinds: a field not wholly a number makes a header, a
    // leading # makes a comment, and separators alone make an empty line.
    const LineCase cases[] = {
        {"1 2 3", K::Sample, {"1", "2", "3"}},
        {"   1   2  ", K::Sample, {"1", "2"}},
        {"1,2,3", K::Sample, {"1", "2", "3"}},                 /* CSV */
        {"1, 2 ,3", K::Sample, {"1", "2", "3"}},               /* CSV with blanks */
        {"1\t2\t3", K::Sample, {"1", "2", "3"}},               /* tab-separated */
        {"1 \t 100 \t 200", K::Sample, {"1", "100", "200"}},   /* a tab alone is no field */
        {"1 2 3 \r", K::Sample, {"1", "2", "3"}},              /* CR of CR LF */
        {"1 \r 2", K::Sample, {"1", "2"}},
        {"1 2\n3 4", K::Sample, {"1", "2"}},                   /* ends at the line feed */
        {"time,flux,sky", K::Header, {"time", "flux", "sky"}},
        {"BJD\tSAP_FLUX\r", K::Header, {"BJD", "SAP_FLUX"}},
        {"12abc 5", K::Header, {"12abc", "5"}},                /* not wholly a number */
        {"# t f", K::Comment, {"#", "t", "f"}},
        {"  #t f", K::Comment, {"#t", "f"}},
        {"", K::Empty, {}},
        {" \t,\r", K::Empty, {}},
        {"-1.5e3 +2", K::Sample, {"-1.5e3", "+2"}},
        {"nan 1", K::Sample, {"nan", "1"}},
    };
    // Reused across cases; split() fills it with views into c.line, so they are valid only while
    // that literal is.
    std::vector<std::string_view> fields;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(textio::classify(c.line), c.kind);
        // ASSERT rather than EXPECT, because a wrong count would make the loop below index past
        // the end of c.fields.
        ASSERT_EQ(textio::split(c.line, fields), c.fields.size());
        EXPECT_EQ(textio::count_fields(c.line), c.fields.size());
        for (std::size_t i = 0; i < fields.size(); i++)
            EXPECT_EQ(std::string(fields[i]), c.fields[i]);
    }
}

TEST(Textio, ReadsNumbersAsStrtodDoes)
{
    /* Beyond the range of a double: overflowing ones must not read as 0,
     * whatever their exponent's sign, and say so; underflowing ones read
     * as 0 or a subnormal. */
    const std::string zeros(400, '0');
    // The cases include overflow of either sign and underflow to zero or a subnormal. They include
    // 401-digit mantissas whose exponent brings them back into range, values just above and below
    // the largest double, and strings only partly numeric or not numeric at all.
    const std::vector<std::string> texts = {
        "0", "1", "-1", "+2.5", "2460000.5123456", "1e-5", "-3.25E+2", ".5", "5.", "1e400",
        "-1e400", "1e-400", "-1e-400", "1e-310", "2459000.5e400", "1" + zeros, "-1" + zeros + ".5",
        "1" + zeros + "e-50", "0.0000000001e320", "0." + zeros + "1e-5", "1.8e308", "1.7e308",
        "12abc", "+-3", "abc", "+", "-", "", "0x10", "1.5.5"};
    for (const std::string &s : texts) {
        SCOPED_TRACE(s.substr(0, 30));
        char *end = nullptr;
        // errno is reset so that an ERANGE seen below comes from this strtod call.
        errno = 0;
        double expect = std::strtod(s.c_str(), &end);
        // ERANGE also marks underflow, so only an infinite result counts as too large; "1e-400"
        // may set ERANGE yet still expects Number.
        const bool too_large = errno == ERANGE && std::isinf(expect);
        /* a hexadecimal number reads as its leading 0 */
        if (s == "0x10")
            expect = 0.0, end = const_cast<char *>(s.c_str()) + 1;
        EXPECT_EQ(textio::leading_double(s), expect);
        double v = -7.0;
        // Because end was moved to just after the 0, "0x10" is not whole, so to_double and
        // read_double must refuse it.
        const bool whole = !s.empty() && *end == '\0';
        EXPECT_EQ(textio::to_double(s, v), whole);
        if (whole)
            EXPECT_EQ(v, expect);
        else
            EXPECT_EQ(v, -7.0) << "left alone when not a number";
        // r starts negative, so for "-1e-400" the signbit check below tells -0.0 apart from +0.0,
        // which EXPECT_EQ on values would not.
        double r = -7.0;
        const textio::Read want = !whole ? textio::Read::NotANumber
                                : too_large ? textio::Read::TooLarge : textio::Read::Number;
        EXPECT_EQ(textio::read_double(s, r), want);
        EXPECT_EQ(std::signbit(r), std::signbit(whole ? expect : -7.0));
    }
    // nan and inf are read by leading_double just as strtod reads them.
    EXPECT_TRUE(std::isnan(textio::leading_double("nan")));
    EXPECT_EQ(textio::leading_double("-inf"), -HUGE_VAL);
}

// Only lines ended by a line feed come out, without the feed; any carriage return stays part of
// the line, and a trailing piece with no feed is held back.
TEST(Textio, NextLineGivesCompleteLinesOnly)
{
    struct {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a"}},            /* the last line is still being written */
        {"a\r\n\nb\n", {"a\r", "", "b"}},
        {"", {}},
        {"no line feed", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view buf(c.text);
        // pos is the cursor that next_line advances through buf, starting at its beginning.
        std::size_t pos = 0;
        std::string_view line;
        std::vector<std::string> got;
        while (textio::next_line(buf, pos, line))
            got.emplace_back(line);
        EXPECT_EQ(got, c.lines);
    }
}

} // namespace

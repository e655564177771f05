// Earth orientation tables: the IERS formats read, refused when they are
// not what they claim, and interpolated across a leap second.  The days
// are IERS values as published (EOP 14 C04 and finals2000A lines).

#include "eop.h"
#include "eop_fixture.h"

#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Day {
    double x, y, dut1, tai_utc;   // arcsec, arcsec, s, s
};

} // namespace

// Each format gives the published values: UT1 - TAI is UT1 - UTC less the
// leap seconds of the day, the pole in radians; finals takes Bulletin B
// where it is filled and Bulletin A elsewhere.
TEST(Eop, ReadsTheIersFormats)
{
    const std::vector<Day> leap = {{0.082873, 0.263556, -0.4069175, 36},
                                   {0.081284, 0.263013, -0.4077492, 36},
                                   {0.080406, 0.263110, 0.5912977, 37},
                                   {0.080234, 0.263612, 0.5901980, 37}};
    const struct {
        const char *what;
        std::string text;
        double first_mjd;
        std::vector<Day> days;
    } cases[] = {
        {"14 C04", c04_header + c04_days, 57752, leap},
        {"20 C04", c04_20_days, 57752, leap},
        {"finals2000A", finals_days, 57447,
         {{-0.024254, 0.352863, -0.0186952, 36}, {-0.024918, 0.354451, -0.0203678, 36},
          {-0.024651, 0.355942, -0.0219780, 36}}},
    };
    for (const auto &c : cases) {
        const bjd::Eop eop = bjd::parse_eop(c.text, c.what);
        EXPECT_EQ(eop.first_mjd, c.first_mjd) << c.what;
        ASSERT_EQ(eop.ut1_tai.size(), c.days.size()) << c.what;
        for (std::size_t i = 0; i < c.days.size(); ++i) {
            EXPECT_NEAR(eop.ut1_tai[i], c.days[i].dut1 - c.days[i].tai_utc, 1e-12) << c.what << " " << i;
            EXPECT_NEAR(eop.xp[i], c.days[i].x * ERFA_DAS2R, 1e-18) << c.what << " " << i;
            EXPECT_NEAR(eop.yp[i], c.days[i].y * ERFA_DAS2R, 1e-18) << c.what << " " << i;
        }
    }
}

// Linear between the days; across the leap second UT1 - UTC jumps by a
// second and UT1 - TAI runs on.  Outside the table: an error naming it.
TEST(Eop, InterpolatesAcrossALeapSecond)
{
    const bjd::Eop eop = bjd::parse_eop(c04_header + c04_days, "c04");
    double ut1_tai, xp, yp;
    bjd::eop_at(eop, 2457754.0, 0.0, ut1_tai, xp, yp);   // 2016 Dec 31, 12 h UTC
    EXPECT_NEAR(ut1_tai, ((-0.4077492 - 36) + (0.5912977 - 37)) / 2, 1e-12);
    EXPECT_NEAR(xp, (0.081284 + 0.080406) / 2 * ERFA_DAS2R, 1e-18);
    EXPECT_NEAR(yp, (0.263013 + 0.263110) / 2 * ERFA_DAS2R, 1e-18);
    bjd::eop_at(eop, 2457755.0, 0.5, ut1_tai, xp, yp);   // the last day, 0 h
    EXPECT_NEAR(ut1_tai, 0.5901980 - 37, 1e-12);
    for (double jd : {2457752.4999, 2457755.5001}) {
        try {
            bjd::eop_at(eop, jd, 0.0, ut1_tai, xp, yp);
            ADD_FAILURE() << jd;
        } catch (const std::domain_error &e) {
            EXPECT_STREQ(e.what(), "time outside the Earth orientation table c04 (MJD 57752 to 57755)");
        }
    }
}

// What is not such a table is refused at its first faulty line.
TEST(Eop, RefusesWhatIsNotATable)
{
    const std::string day0 = c04_days.substr(0, c04_days.find('\n') + 1);
    const std::string day1 = c04_days.substr(day0.size(), c04_days.find('\n', day0.size()) + 1 - day0.size());
    const std::string day2 = c04_days.substr(day0.size() + day1.size(), day1.size());
    auto changed = [](std::string line, const std::string &from, const std::string &to) {
        return line.replace(line.find(from), from.size(), to);
    };
    const struct {
        std::string text, message;
    } cases[] = {
        {"", "t: not an Earth orientation table of two days or more (EOP C04 or finals2000A)"},
        {c04_header, "t: not an Earth orientation table of two days or more (EOP C04 or finals2000A)"},
        {day0 + "garbage here\n" + day1, "t: line 2: neither a day of the table's format (EOP C04 or "
                                         "finals2000A) nor a header before the first day"},
        {day0 + changed(day1, "57753", "57754"), "t: line 2: MJD 57754 is not that of its date"},
        {day0 + day2, "t: line 2: MJD 57754 does not follow the day before: the table must be daily"},
        {day0 + changed(day1, "0.081284", "1.081284"), "t: line 2: polar motion of 1\" or more"},
        {day0 + changed(day1, "-0.4077492", "-1.4077492"), "t: line 2: UT1-UTC of 1 s or more"},
        {day0 + changed(day1, "0.263013", "0.26x013"), "t: line 2: MJD, x, y or UT1-UTC is not a number"},
        {day0 + "2016  12  31  57753\n", "t: line 2: too few fields for an EOP C04 line"},
        {c04_20_days.substr(0, c04_20_days.find("2016  12  31")) + "2016  12  31  12  57753.50    0.081284    0.263013  -0.4077492\n",
         "t: line 3: a value at 12 h: the table must be daily at 0 h"},
        {day0 + finals_days, "t: line 2: neither a day of the table's format (EOP C04 or finals2000A) "
                             "nor a header before the first day"},
        {finals_days + finals_days.substr(0, 200), "t: line 5: values after a day without them"},
        {changed(finals_days, "I-0.0203703", "I-0.02O3703"),
         "t: line 2: Bulletin A x (columns 19-27), y (38-46) or UT1-UTC (59-68) is not a number"},
    };
    for (const auto &c : cases) {
        try {
            bjd::parse_eop(c.text, "t");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(bjd::read_eop("/nonexistent/finals2000A.all"), std::runtime_error);
}

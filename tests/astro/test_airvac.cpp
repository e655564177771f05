// Air to vacuum wavelengths: astlvc_.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "astro.h"

namespace {

// Runs astlvc_ over the whole vector and returns a fresh output, which the tests use as the
// reference result for any list of air wavelengths.
std::vector<double> convert(const std::vector<double> &air)
{
    // Filled with -1 so that an element the routine leaves unwritten shows up as a negative value,
    // never as a plausible wavelength.
    std::vector<double> vac(air.size(), -1.0);
    const int32_t n = static_cast<int32_t>(air.size());
    astlvc_(air.data(), vac.data(), &n);
    return vac;
}

}  // namespace

TEST(AirToVacuum, Wavelengths)
{
    struct Case {
        double air, vacuum, index;
    } cases[] = {
        {5000.0, 5001.39480, 1.00027895973},
        {10000.0, 10002.74156, 1.00027415610},
        {6562.8, 6564.61290, 0.0},  // H alpha; index not checked
    };
    std::vector<double> air;
    for (const Case &c : cases)
        air.push_back(c.air);
    const std::vector<double> vac = convert(air);
    for (size_t i = 0; i < air.size(); ++i) {
        EXPECT_NEAR(vac[i], cases[i].vacuum, 5e-6) << cases[i].air;
        // An index of 0.0 marks a case whose ratio is not checked, as for H alpha.
        if (cases[i].index != 0.0) {
            // The ratio vacuum/air is the refractive index; for example, 5001.3948/5000 is about
            // 1.000279.
            EXPECT_NEAR(vac[i] / air[i], cases[i].index, 1e-11) << cases[i].air;
        }
    }
}

TEST(AirToVacuum, CountZeroOrNegativeTouchesNothing)
{
    // No count of zero or below may write to either array.
    for (int32_t n : {0, -1, -1000}) {
        std::vector<double> air = {5000.0, 6000.0};
        std::vector<double> vac = {-7.0, -8.0};
        astlvc_(air.data(), vac.data(), &n);
        EXPECT_EQ(air, (std::vector<double>{5000.0, 6000.0})) << n;
        EXPECT_EQ(vac, (std::vector<double>{-7.0, -8.0})) << n;
    }
}

TEST(AirToVacuum, CountLimitsTheElements)
{
    const std::vector<double> air = {5000.0, 6000.0, 7000.0};
    // vac[2] starts at -3 so the test can show the third element stays untouched when n is 2.
    std::vector<double> vac = {0.0, 0.0, -3.0};
    const int32_t n = 2;
    astlvc_(air.data(), vac.data(), &n);
    const std::vector<double> full = convert(air);
    EXPECT_EQ(vac[0], full[0]);
    EXPECT_EQ(vac[1], full[1]);
    EXPECT_EQ(vac[2], -3.0);
}

TEST(AirToVacuum, InPlace)
{
    const std::vector<double> air = {3000.0, 4861.3, 5000.0, 6562.8, 10000.0, 22000.0};
    const std::vector<double> expect = convert(air);
    std::vector<double> buf = air;
    const int32_t n = static_cast<int32_t>(buf.size());
    // With one buffer as both input and output, the result must equal the separate-buffer
    // conversion bit for bit.
    astlvc_(buf.data(), buf.data(), &n);
    EXPECT_EQ(buf, expect);
    // Each converted value must exceed its air wavelength.
    for (size_t i = 0; i < air.size(); ++i)
        EXPECT_GT(buf[i], air[i]);
}

// eopat.cpp - eop_at: Earth orientation at one UTC from a daily table.
//
// Given:   eop          the table (eop.h)
//          utc1, utc2   UTC as a two-part Julian Date
// Returns: ut1_tai      UT1 - TAI, s
//          xp, yp       polar motion, radians
// Throws std::domain_error when the time lies outside the table.
//
// Linear between the rows, as the IERS tabulates them: UT1 - UTC changes
// by about 2 ms a day, and the error of a line over a day, about 0.1 ms,
// moves the site by 5 cm (0.2 ns of light time).  The pole moves by
// about 1 mas a day.

#include "eop.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bjd {

namespace {

constexpr double mjd_zero = 2400000.5;   // JD of MJD 0

} // namespace

void eop_at(const Eop &eop, double utc1, double utc2, double &ut1_tai, double &xp, double &yp)
{
    const double x = ((utc1 - mjd_zero) - eop.first_mjd) + utc2;   // days from the first row
    const double last = static_cast<double>(eop.ut1_tai.size() - 1);
    if (!(x >= 0.0 && x <= last)) {
        char range[96];
        std::snprintf(range, sizeof range, " (MJD %.0f to %.0f)", eop.first_mjd, eop.first_mjd + last);
        throw std::domain_error("time outside the Earth orientation table " + eop.name + range);
    }
    const std::size_t i = std::min(static_cast<std::size_t>(x), eop.ut1_tai.size() - 2);
    const double f = x - static_cast<double>(i);
    auto line = [&](const std::vector<double> &v) { return v[i] + f * (v[i + 1] - v[i]); };
    ut1_tai = line(eop.ut1_tai);
    xp = line(eop.xp);
    yp = line(eop.yp);
}

} // namespace bjd

// eop.h - Earth orientation (UT1 - UTC and polar motion) from an IERS
// table, for the site term of BJD_TDB.
//
// Without a table the site's position takes UT1 = UTC and no polar
// motion: |UT1 - UTC| < 0.9 s turns the site by up to 0.42 km (1.4 us of
// light time), the pole's wander of about 0.5" moves it by some 15 m
// (50 ns).  A table of the IERS gives both, daily.
//
// Two text formats of the IERS are read, told apart line by line:
//   - EOP C04 (eopc04_IAU2000.62-now and the like): after a header of text,
//     one line a day, fields separated by blanks: year, month, day, MJD,
//     x ("), y ("), UT1-UTC (s), and more columns that are not used.  The
//     20 C04 layout, with the hour (0) before the MJD, is read as well.
//   - finals2000A (finals2000A.all, .data, .daily): fixed columns, one
//     line a day: MJD in 8-15, Bulletin A x in 19-27, y in 38-46, UT1-UTC
//     in 59-68; Bulletin B x, y and UT1-UTC in 135-144, 145-154, 155-165,
//     taken where they are filled.  The lines past the predictions, which
//     hold only the date, end the table.
// Each line's MJD is checked against its calendar date, the days must
// follow one another, and the values must be those of the Earth
// (|x|, |y| below 1", |UT1 - UTC| below 1 s).
#ifndef BARYTIME_EOP_H
#define BARYTIME_EOP_H

#include <string>
#include <string_view>
#include <vector>

namespace bjd {

// A daily table, its first row at 0 h UTC of MJD first_mjd.
struct Eop {
    std::string name;              // the file, for messages
    double first_mjd = 0.0;        // integral
    std::vector<double> ut1_tai;   // UT1 - TAI, s (UT1 - UTC less the leap seconds)
    std::vector<double> xp, yp;    // polar motion, radians
};

// The table in text, one of the formats above.  Throws
// std::invalid_argument naming the line and what is wrong with it.
Eop parse_eop(std::string_view text, const std::string &name);

// The same from a file; throws std::runtime_error when it cannot be read.
Eop read_eop(const std::string &path);

// Earth orientation at the UTC Julian Date (utc1 + utc2), linear between
// the rows as the IERS tabulates them: UT1 - TAI (s) and the pole (rad).
// UT1 - TAI is interpolated rather than UT1 - UTC, which jumps by a whole
// second at a leap second.  Throws std::domain_error outside the table.
void eop_at(const Eop &eop, double utc1, double utc2, double &ut1_tai, double &xp, double &yp);

} // namespace bjd

#endif

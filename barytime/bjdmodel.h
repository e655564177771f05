// bjdmodel.h - pieces of the BJD_TDB model shared by the direct and the
// fast evaluation (private to barytime/).
#ifndef BARYTIME_BJDMODEL_H
#define BARYTIME_BJDMODEL_H

#include "bjd.h"

namespace bjd {
namespace model {

// The site on the WGS84 ellipsoid: terrestrial position (metres), distance
// from the spin axis and north of the equator (km), east longitude (rad).
struct SiteGeometry {
    double itrs[3];
    double u_km, v_km, elong;
};

SiteGeometry site_geometry(const Site &site);

// True when the target has a proper motion.
bool moves(const Target &tg);

// Unit vector towards the target at TDB (tdb1, tdb2), ICRS axes.
void target_direction(const Target &tg, double tdb1, double tdb2, double n[3]);

// From TAI and UTC of one instant: without a table UT1 = UTC and no polar
// motion; with one, UT1 = TAI + (UT1 - TAI) and the pole from it at UTC.
// Throws std::domain_error outside the table.
Orientation orientation(const Eop *eop, double tai1, double tai2, double utc1, double utc2);

// The same from TT; returns eraTaiutc's status (negative: outside the
// calendar, o then unset).
int orientation_from_tt(const Eop *eop, double tt1, double tt2, Orientation &o);

// The term added to the time for the Sun's Shapiro delay, seconds, for the
// unit direction n and the Sun seen from the observer (AU); shapiro.cpp.
double shapiro(const double n[3], const double sun[3]);

// Fraction of the UT1 day counted from midnight, as eraDtdb takes it: the
// site then leads the Earth's orbital motion at 6 h local solar time.
double ut_fraction(double u1, double u2);

// (b1, b2) = TDB + the delays of the Earth and of the site and the
// Shapiro term (seconds), normalized; parts, when given, receives the
// pieces.
void finish(double tdb1, double tdb2, double tdb_tt, double delay_earth,
            double delay_site, double shapiro, double &b1, double &b2, Parts *parts);

} // namespace model
} // namespace bjd

#endif

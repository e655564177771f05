// bjddirect.cpp - bjd_direct: BJD_TDB of one time, every part of the model
// evaluated by ERFA for that time.
//
// Given:   tg          target (ICRS place, proper motion, epoch)
//          site        observatory, or null for the geocentre
//          scale       time scale of (jd1, jd2)
//          jd1, jd2    Julian Date, two parts (any split)
// Returns: b1, b2      BJD_TDB, b1 integral and 0 <= b2 < 1
//          parts       (optional) TDB, TDB - TT and the delay, seconds
//          status bits OUTSIDE_LEAP_TABLE, OUTSIDE_EPHEMERIS
// Throws std::invalid_argument for a bad target or site, std::domain_error
// for a date ERFA refuses.
//
// This is the reference the fast Corrector is held to.

#include "bjdmodel.h"

#include <erfa.h>
#include <erfam.h>

#include <stdexcept>

namespace bjd {

int bjd_direct(const Target &tg, const Site *site, Scale scale, double jd1, double jd2,
               double &b1, double &b2, Parts *parts)
{
    check(tg);
    model::SiteGeometry geo{{0, 0, 0}, 0.0, 0.0, 0.0};
    if (site)
        geo = model::site_geometry(*site);
    normalize(jd1, jd2);

    int status = 0;
    double tt1 = jd1, tt2 = jd2, u1 = jd1, u2 = jd2, tdb1 = jd1, tdb2 = jd2;
    double dtdb = 0.0;
    switch (scale) {
    case Scale::UTC: {
        double tai1, tai2;
        const int j = eraUtctai(jd1, jd2, &tai1, &tai2);
        if (j < 0)
            throw std::domain_error("date outside the calendar");
        if (j == 1)
            status |= OUTSIDE_LEAP_TABLE;
        eraTaitt(tai1, tai2, &tt1, &tt2);
        break;
    }
    case Scale::TT:
        if (model::ut1_from_tt(tt1, tt2, u1, u2) < 0)
            throw std::domain_error("date outside the calendar");
        break;
    case Scale::TDB: {
        // UT1 from the geocentric TT; the topocentric term (2 us) would move
        // the Earth's rotation by a millimetre.
        const double dt0 = eraDtdb(jd1, jd2, 0.0, 0.0, 0.0, 0.0);
        if (model::ut1_from_tt(jd1, jd2 - dt0 / ERFA_DAYSEC, u1, u2) < 0)
            throw std::domain_error("date outside the calendar");
        dtdb = eraDtdb(jd1, jd2, model::ut_fraction(u1, u2), geo.elong, geo.u_km, geo.v_km);
        tt2 = jd2 - dtdb / ERFA_DAYSEC;
        break;
    }
    }
    if (scale != Scale::TDB) {
        dtdb = eraDtdb(tt1, tt2, model::ut_fraction(u1, u2), geo.elong, geo.u_km, geo.v_km);
        tdb1 = tt1;
        tdb2 = tt2 + dtdb / ERFA_DAYSEC;
    }

    double pvh[2][3], pvb[2][3];
    if (eraEpv00(tdb1, tdb2, pvh, pvb) != 0)
        status |= OUTSIDE_EPHEMERIS;
    double n[3];
    model::target_direction(tg, tdb1, tdb2, n);
    const double delay_earth = eraPdp(pvb[0], n) * ERFA_AULT;

    double delay_site = 0.0;
    if (site) {
        double rc2t[3][3], g[3];
        eraC2t06a(tt1, tt2, u1, u2, 0.0, 0.0, rc2t);
        eraTrxp(rc2t, geo.itrs, g);
        delay_site = eraPdp(g, n) / ERFA_CMPS;
    }
    model::finish(tdb1, tdb2, dtdb, delay_earth, delay_site, b1, b2, parts);
    return status;
}

} // namespace bjd

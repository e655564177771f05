// bjddirect.cpp - bjd_direct: BJD_TDB of one time, every part of the model
// evaluated by ERFA for that time.
//
// Given:   tg          target (ICRS place, proper motion, epoch)
//          site        observatory, or null for the geocentre
//          scale       time scale of (jd1, jd2)
//          jd1, jd2    Julian Date, two parts (any split)
//          model       Shapiro delay or not, Earth orientation table or none
// Returns: b1, b2      BJD_TDB, b1 integral and 0 <= b2 < 1
//          parts       (optional) TDB, TDB - TT and the delays, seconds
//          status bits OUTSIDE_LEAP_TABLE, OUTSIDE_EPHEMERIS
// Throws std::invalid_argument for a bad target, site or model,
// std::domain_error for a date ERFA refuses or one outside the table.
//
// This is the reference the fast Corrector is held to.

#include "bjdmodel.h"

#include <erfa.h>
#include <erfam.h>

#include <stdexcept>

namespace bjd {

namespace {

// TT, TDB - TT and the Earth's orientation of a time in any scale.
struct Times {
    double tt1, tt2, tdb1, tdb2, dtdb;
    Orientation o;
};

Times times_of(Scale scale, double jd1, double jd2, const model::SiteGeometry &geo, const Eop *eop,
               int &status)
{
    Times t{jd1, jd2, jd1, jd2, 0.0, {jd1, jd2}};
    auto from_tt = [&](double a1, double a2) {
        if (model::orientation_from_tt(eop, a1, a2, t.o) < 0)
            throw std::domain_error("date outside the calendar");
    };
    switch (scale) {
    case Scale::UTC: {
        double tai1, tai2;
        const int j = eraUtctai(jd1, jd2, &tai1, &tai2);
        if (j < 0)
            throw std::domain_error("date outside the calendar");
        if (j == 1)
            status |= OUTSIDE_LEAP_TABLE;
        eraTaitt(tai1, tai2, &t.tt1, &t.tt2);
        t.o = model::orientation(eop, tai1, tai2, jd1, jd2);
        break;
    }
    case Scale::TT:
        from_tt(jd1, jd2);
        break;
    case Scale::TDB:
        // UT1 from the geocentric TT; the topocentric term (2 us) would move
        // the Earth's rotation by a millimetre.
        from_tt(jd1, jd2 - eraDtdb(jd1, jd2, 0.0, 0.0, 0.0, 0.0) / ERFA_DAYSEC);
        t.dtdb = eraDtdb(jd1, jd2, model::ut_fraction(t.o.u1, t.o.u2), geo.elong, geo.u_km, geo.v_km);
        t.tt2 = jd2 - t.dtdb / ERFA_DAYSEC;
        return t;
    }
    t.dtdb = eraDtdb(t.tt1, t.tt2, model::ut_fraction(t.o.u1, t.o.u2), geo.elong, geo.u_km, geo.v_km);
    t.tdb2 = t.tt2 + t.dtdb / ERFA_DAYSEC;
    return t;
}

} // namespace

int bjd_direct(const Target &tg, const Site *site, Scale scale, double jd1, double jd2,
               double &b1, double &b2, Parts *parts, const Model &model)
{
    check(tg);
    check(model, site);
    model::SiteGeometry geo{{0, 0, 0}, 0.0, 0.0, 0.0};
    if (site)
        geo = model::site_geometry(*site);
    normalize(jd1, jd2);

    int status = 0;
    const Times t = times_of(scale, jd1, jd2, geo, model.eop, status);

    double pvh[2][3], pvb[2][3];
    if (eraEpv00(t.tdb1, t.tdb2, pvh, pvb) != 0)
        status |= OUTSIDE_EPHEMERIS;
    double n[3];
    model::target_direction(tg, t.tdb1, t.tdb2, n);
    const double delay_earth = eraPdp(pvb[0], n) * ERFA_AULT;

    double g[3] = {0.0, 0.0, 0.0};   // the site in the GCRS, metres
    if (site) {
        double rc2t[3][3];
        eraC2t06a(t.tt1, t.tt2, t.o.u1, t.o.u2, t.o.xp, t.o.yp, rc2t);
        eraTrxp(rc2t, geo.itrs, g);
    }
    const double delay_site = eraPdp(g, n) / ERFA_CMPS;

    double shapiro = 0.0;
    if (model.shapiro) {
        double sun[3];   // the Sun from the site, AU
        for (int i = 0; i < 3; ++i)
            sun[i] = -pvh[0][i] - g[i] / ERFA_DAU;
        shapiro = model::shapiro(n, sun);
    }
    model::finish(t.tdb1, t.tdb2, t.dtdb, delay_earth, delay_site, shapiro, b1, b2, parts);
    return status;
}

} // namespace bjd

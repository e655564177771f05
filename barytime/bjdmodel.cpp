// bjdmodel.cpp - pieces of the BJD_TDB model: site geometry, the target's
// direction, the Earth's orientation (UT1 and the pole), and the checks of
// the inputs.
//
// The proper motion is applied with eraPmsafe, which takes the rate in
// right ascension itself: mu_alpha = mu_alpha* / cos(dec).

#include "bjdmodel.h"

#include "eop.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace bjd {

namespace {

// Within this many radians of a pole, mu_alpha* / cos(dec) is meaningless.
constexpr double pole_margin = 1e-9;
// The fastest proper motion accepted, mas/yr: 100"/yr.  The fastest known
// star (Barnard's) moves 10.4"/yr; one at the distance of the nearest
// stars (1.3 pc) moving at the Galaxy's escape speed (about 550 km/s)
// would move 89"/yr.  Anything faster is a unit mistake, and beyond some
// 1e7 mas/yr eraPmsafe would slow it down or stop it without a word.
constexpr double fastest_proper_motion = 1e5;
// Heights accepted for a site, metres: the deepest trench to low orbit.
constexpr double lowest_site = -11000.0, highest_site = 100000.0;

void need(bool ok, const std::string &what)
{
    if (!ok)
        throw std::invalid_argument(what);
}

} // namespace

void check(const Target &tg)
{
    need(std::isfinite(tg.ra) && tg.ra >= 0.0 && tg.ra < 360.0,
         "right ascension outside 0-360 degrees (0-24 h)");
    need(std::isfinite(tg.dec) && std::fabs(tg.dec) <= 90.0, "declination outside -90..+90 degrees");
    need(std::isfinite(tg.pmra) && std::isfinite(tg.pmdec), "proper motion not finite");
    need(std::hypot(tg.pmra, tg.pmdec) <= fastest_proper_motion,
         "proper motion above 100000 mas/yr (100\"/yr): no star moves that fast");
    need(std::isfinite(tg.epoch) && std::fabs(tg.epoch - 2000.0) <= 1000.0,
         "epoch outside 1000-3000");
    need(tg.pmra == 0.0 || std::cos(tg.dec * ERFA_DD2R) > pole_margin,
         "proper motion in right ascension at a pole");
}

void check(const Site &site)
{
    need(std::isfinite(site.lon) && std::fabs(site.lon) <= 360.0, "longitude outside -360..360 degrees");
    need(std::isfinite(site.lat) && std::fabs(site.lat) <= 90.0, "latitude outside -90..+90 degrees");
    need(std::isfinite(site.height) && site.height >= lowest_site && site.height <= highest_site,
         "height outside -11000..100000 m");
}

void check(const Model &model, const Site *site)
{
    need(model.eop == nullptr || site != nullptr,
         "an Earth orientation table without a site: it moves only the site");
}

void normalize(double &jd1, double &jd2)
{
    const double i1 = std::floor(jd1);
    jd2 += jd1 - i1;
    jd1 = i1;
    const double i2 = std::floor(jd2);
    jd1 += i2;
    jd2 -= i2;
}

namespace model {

SiteGeometry site_geometry(const Site &site)
{
    check(site);
    SiteGeometry g;
    g.elong = site.lon * ERFA_DD2R;
    if (eraGd2gc(ERFA_WGS84, g.elong, site.lat * ERFA_DD2R, site.height, g.itrs) != 0)
        throw std::invalid_argument("site not on the WGS84 ellipsoid");
    g.u_km = std::hypot(g.itrs[0], g.itrs[1]) / 1000.0;
    g.v_km = g.itrs[2] / 1000.0;
    return g;
}

bool moves(const Target &tg)
{
    return tg.pmra != 0.0 || tg.pmdec != 0.0;
}

void target_direction(const Target &tg, double tdb1, double tdb2, double n[3])
{
    const double ra = tg.ra * ERFA_DD2R, dec = tg.dec * ERFA_DD2R;
    if (!moves(tg)) {
        eraS2c(ra, dec, n);
        return;
    }
    double ep1, ep2;
    eraEpj2jd(tg.epoch, &ep1, &ep2);
    const double pmr = tg.pmra * ERFA_DMAS2R / std::cos(dec);
    const double pmd = tg.pmdec * ERFA_DMAS2R;
    double ra2, dec2, pmr2, pmd2, px2, rv2;
    if (eraPmsafe(ra, dec, pmr, pmd, 0.0, 0.0, ep1, ep2, tdb1, tdb2, &ra2, &dec2, &pmr2, &pmd2,
                  &px2, &rv2) < 0)
        throw std::runtime_error("proper motion could not be applied");
    eraS2c(ra2, dec2, n);
}

Orientation orientation(const Eop *eop, double tai1, double tai2, double utc1, double utc2)
{
    Orientation o{utc1, utc2};
    if (eop) {
        double ut1_tai;
        eop_at(*eop, utc1, utc2, ut1_tai, o.xp, o.yp);
        o.u1 = tai1;
        o.u2 = tai2 + ut1_tai / ERFA_DAYSEC;
    }
    return o;
}

int orientation_from_tt(const Eop *eop, double tt1, double tt2, Orientation &o)
{
    double tai1, tai2, utc1, utc2;
    eraTttai(tt1, tt2, &tai1, &tai2);
    const int j = eraTaiutc(tai1, tai2, &utc1, &utc2);
    if (j >= 0)
        o = orientation(eop, tai1, tai2, utc1, utc2);
    return j;
}

double ut_fraction(double u1, double u2)
{
    const double f = std::fmod(u1 - 0.5, 1.0) + std::fmod(u2, 1.0);
    return f - std::floor(f);
}

void finish(double tdb1, double tdb2, double tdb_tt, double delay_earth,
            double delay_site, double shapiro, double &b1, double &b2, Parts *parts)
{
    const double delay = delay_earth + delay_site + shapiro;
    b1 = tdb1;
    b2 = tdb2 + delay / ERFA_DAYSEC;
    normalize(b1, b2);
    if (parts) {
        parts->tdb1 = tdb1;
        parts->tdb2 = tdb2;
        parts->tdb_tt = tdb_tt;
        parts->delay = delay;
        parts->delay_site = delay_site;
        parts->shapiro = shapiro;
    }
}

} // namespace model
} // namespace bjd

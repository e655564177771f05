// bjdfast.cpp - Corrector: BJD_TDB of many times, the model of bjd_direct
// evaluated at nodes and interpolated.
//
// Given:   tg, site, scale   as for bjd_direct (site may be null)
//          model             as for bjd_direct
//          jd1, jd2          Julian Date, two parts, in that scale
// Returns: b1, b2            BJD_TDB, b1 integral and 0 <= b2 < 1
//          parts, status     as bjd_direct gives them
//
// Nodes lie 1/16 day apart on a grid counted from JD 2451545.  At each
// node ERFA gives the Earth's barycentric position, TDB - TT at the
// geocentre and the coefficients of its topocentric term, the GCRS to CIRS
// matrix, the TIO locator, the target's direction and the Sun's geocentric
// position.  A time takes these from the four nodes around it by cubic
// Lagrange interpolation; the Earth's rotation angle, which turns once a
// day, is evaluated per time, and so are UT1 and the pole from a table.
//
// Error of the cubic on a step h: about (9/16)/24 h^4 |f''''|.  The
// Earth's position (an orbit plus the 27.3-day monthly wobble about the
// Earth-Moon barycentre) has |x''''| below 2e-7 AU/day^4, which with
// h = 1/16 day gives under 1e-13 AU, 0.05 ns of light time.
//
// The topocentric term of TDB - TT is linear in the site's distances from
// the spin axis (u) and from the equator (v), and in u it is a sum of
// sines of the local solar time plus a slowly moving phase:
//     u (P sin tsol + Q cos tsol) + v R,
// with P, Q, R slowly varying; eraDtdb itself gives them at each node.
//
// UTC to TAI uses TAI - UTC of the day, taken once per day from eraDat;
// on the days next to a change of it (and for the drifting pre-1972 UTC)
// every time goes through eraUtctai / eraTaiutc.

#include "bjdmodel.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <stdexcept>

namespace bjd {

namespace {

constexpr double grid_origin = 2451545.0;   // JD of node 0 (integral)
constexpr double nodes_per_day = 16.0;      // h = 1/16 day, exact in binary
constexpr std::int64_t cache_slots = 16;    // power of two, holds 4 neighbours

// Four-point Lagrange weights for nodes -1, 0, 1, 2 at offset f from node 0.
void lagrange4(double f, double w[4])
{
    const double fm1 = f - 1.0, fm2 = f - 2.0, fp1 = f + 1.0;
    w[0] = -f * fm1 * fm2 / 6.0;
    w[1] = fp1 * fm1 * fm2 / 2.0;
    w[2] = -fp1 * f * fm2 / 2.0;
    w[3] = fp1 * f * fm1 / 6.0;
}

// Abscissa of a time on the grid, in nodes.
double grid_x(double t1, double t2)
{
    return ((t1 - grid_origin) + t2) * nodes_per_day;
}

using Node = Corrector::Node;
using Stencil = const Node *const[4];

// A node quantity at the weights w.
double interp(Stencil nd, const double Node::*m, const double w[4])
{
    return w[0] * (nd[0]->*m) + w[1] * (nd[1]->*m) + w[2] * (nd[2]->*m) + w[3] * (nd[3]->*m);
}

} // namespace

Corrector::Corrector(const Target &tg, const Site *site, Scale scale, const Model &model)
    : tg_(tg), scale_(scale), model_(model), slots_(static_cast<std::size_t>(cache_slots))
{
    check(tg);
    check(model, site);
    if (site) {
        const model::SiteGeometry g = model::site_geometry(*site);
        has_site_ = true;
        for (int i = 0; i < 3; ++i)
            site_itrs_[i] = g.itrs[i];
        u_km_ = g.u_km;
        v_km_ = g.v_km;
        elong_ = g.elong;
    }
    moving_ = model::moves(tg);
    if (!moving_)
        model::target_direction(tg, grid_origin, 0.0, dir0_);
}

const Corrector::Node &Corrector::node(std::int64_t k, int &status)
{
    Slot &s = slots_[static_cast<std::size_t>(k & (cache_slots - 1))];
    if (!s.valid || s.k != k) {
        Node &n = s.n;
        const double t1 = grid_origin, t2 = static_cast<double>(k) / nodes_per_day;
        double pvh[2][3], pvb[2][3];
        n.status = eraEpv00(t1, t2, pvh, pvb) != 0 ? OUTSIDE_EPHEMERIS : 0;
        for (int i = 0; i < 3; ++i) {
            n.pos[i] = pvb[0][i];
            n.sun[i] = -pvh[0][i];
        }
        n.dtdb = eraDtdb(t1, t2, 0.0, 0.0, 0.0, 0.0);
        if (has_site_) {
            // tsol = ut * 2 pi + elong: pi/2 picks out P, 0 picks out Q.
            n.p = eraDtdb(t1, t2, 0.0, ERFA_DPI / 2.0, 1.0, 0.0) - n.dtdb;
            n.q = eraDtdb(t1, t2, 0.0, 0.0, 1.0, 0.0) - n.dtdb;
            n.r = eraDtdb(t1, t2, 0.0, 0.0, 0.0, 1.0) - n.dtdb;
            eraC2i06a(t1, t2, n.c2i);
            n.sp = eraSp00(t1, t2);
        }
        if (moving_)
            model::target_direction(tg_, t1, t2, n.dir);
        s.k = k;
        s.valid = true;
    }
    status |= s.n.status;
    return s.n;
}

int Corrector::day_info(double day, double &dat)
{
    if (day != day_) {
        // The day is plain when TAI - UTC is the same at 0 h of it and of
        // the day before and the two after: a time assigned to the wrong
        // side of a midnight by rounding then still gets the right offset.
        // Before 1972 TAI - UTC drifted through every day, so its values at
        // 0 h differ from day to day and no such day is plain.
        day_ = day;
        day_plain_ = true;
        day_status_ = 0;
        double first = 0.0;
        for (int off = -1; off <= 2; ++off) {
            int iy, im, id;
            double fd, d0;
            if (eraJd2cal(day + off + 0.5, 0.0, &iy, &im, &id, &fd) != 0) {
                day_plain_ = false;
                break;
            }
            const int j0 = eraDat(iy, im, id, 0.0, &d0);
            if (j0 < 0) {
                day_plain_ = false;
                break;
            }
            if (off == 0 && j0 == 1)
                day_status_ = OUTSIDE_LEAP_TABLE;
            if (off == -1)
                first = d0;
            if (d0 != first)
                day_plain_ = false;
        }
        day_dat_ = first;
    }
    dat = day_dat_;
    return day_plain_ ? 1 : 0;
}

void Corrector::utc_to_tai(double jd1, double jd2, double &tai1, double &tai2, int &status)
{
    double dat;
    if (day_info(std::floor((jd1 - 0.5) + jd2), dat)) {
        tai1 = jd1;
        tai2 = jd2 + dat / ERFA_DAYSEC;
        status |= day_status_;
        return;
    }
    const int j = eraUtctai(jd1, jd2, &tai1, &tai2);
    if (j < 0)
        throw std::domain_error("date outside the calendar");
    if (j == 1)
        status |= OUTSIDE_LEAP_TABLE;
}

// UT1 and the pole from a TT; the same day cache serves TAI days.
Orientation Corrector::orientation_from_tt(double tt1, double tt2)
{
    double tai1, tai2, u1, u2, dat;
    eraTttai(tt1, tt2, &tai1, &tai2);
    if (day_info(std::floor((tai1 - 0.5) + tai2), dat)) {
        u1 = tai1;
        u2 = tai2 - dat / ERFA_DAYSEC;
    } else if (eraTaiutc(tai1, tai2, &u1, &u2) < 0) {
        throw std::domain_error("date outside the calendar");
    }
    return model::orientation(model_.eop, tai1, tai2, u1, u2);
}

// The topocentric part of TDB - TT.
double Corrector::topocentric(Stencil nd, const double w[4], const Orientation &o) const
{
    const double tsol = model::ut_fraction(o.u1, o.u2) * ERFA_D2PI + elong_;
    return u_km_ * (interp(nd, &Node::p, w) * std::sin(tsol) + interp(nd, &Node::q, w) * std::cos(tsol))
         + v_km_ * interp(nd, &Node::r, w);
}

// The site in the GCRS, metres: C2I^T Rz(-theta) W^T ITRS, theta = ERA +
// s', W the polar motion of the table (none without one).
void Corrector::site_gcrs(Stencil nd, const double wt[4], const Orientation &o, double g[3]) const
{
    double tirs[3] = {site_itrs_[0], site_itrs_[1], site_itrs_[2]};
    if (model_.eop) {
        double w[3][3];
        eraPom00(o.xp, o.yp, 0.0, w);
        eraTrxp(w, tirs, tirs);   // ERFA allows the same array in and out
    }
    const double theta = eraEra00(o.u1, o.u2) + interp(nd, &Node::sp, wt);
    const double c = std::cos(theta), s = std::sin(theta);
    const double r[3] = {c * tirs[0] - s * tirs[1], s * tirs[0] + c * tirs[1], tirs[2]};
    for (int j = 0; j < 3; ++j) {
        double m[3];
        for (int i = 0; i < 3; ++i)
            m[i] = wt[0] * nd[0]->c2i[i][j] + wt[1] * nd[1]->c2i[i][j] + wt[2] * nd[2]->c2i[i][j]
                 + wt[3] * nd[3]->c2i[i][j];
        g[j] = m[0] * r[0] + m[1] * r[1] + m[2] * r[2];
    }
}

int Corrector::correct(double jd1, double jd2, double &b1, double &b2, Parts *parts)
{
    normalize(jd1, jd2);
    int status = 0;
    double tt1 = jd1, tt2 = jd2;
    Orientation o{jd1, jd2};
    if (scale_ == Scale::UTC) {
        double tai1, tai2;
        utc_to_tai(jd1, jd2, tai1, tai2, status);
        eraTaitt(tai1, tai2, &tt1, &tt2);
        if (has_site_ && model_.eop)   // else UT1 = UTC, as o stands
            o = model::orientation(model_.eop, tai1, tai2, jd1, jd2);
    }

    // The stencil: four nodes around the time, TT (or TDB when given): UTC
    // is a minute off, in which TDB - TT moves by 20 ns.
    const double x = grid_x(tt1, tt2);
    const double kf = std::floor(x);
    const std::int64_t k = static_cast<std::int64_t>(kf);
    const Node *nd[4];
    for (int i = 0; i < 4; ++i)
        nd[i] = &node(k - 1 + i, status);
    double w[4];
    lagrange4(x - kf, w);

    // TDB - TT: geocentric part and topocentric term.  They move so slowly
    // that TT and TDB are the same abscissa for them.
    double dtdb = interp(nd, &Node::dtdb, w);
    if (has_site_) {
        if (scale_ != Scale::UTC)
            o = orientation_from_tt(jd1, scale_ == Scale::TT ? jd2 : jd2 - dtdb / ERFA_DAYSEC);
        dtdb += topocentric(nd, w, o);
    }
    double tdb1 = jd1, tdb2 = jd2;
    if (scale_ == Scale::TDB) {
        tt2 = jd2 - dtdb / ERFA_DAYSEC;
    } else {
        tdb1 = tt1;
        tdb2 = tt2 + dtdb / ERFA_DAYSEC;
    }

    // The Earth, the Sun and the target, at TDB.
    double wb[4], pos[3], n[3];
    lagrange4(grid_x(tdb1, tdb2) - kf, wb);
    for (int i = 0; i < 3; ++i) {
        pos[i] = wb[0] * nd[0]->pos[i] + wb[1] * nd[1]->pos[i] + wb[2] * nd[2]->pos[i] + wb[3] * nd[3]->pos[i];
        n[i] = moving_ ? wb[0] * nd[0]->dir[i] + wb[1] * nd[1]->dir[i] + wb[2] * nd[2]->dir[i]
                             + wb[3] * nd[3]->dir[i]
                       : dir0_[i];
    }
    const double delay_earth = (pos[0] * n[0] + pos[1] * n[1] + pos[2] * n[2]) * ERFA_AULT;

    double g[3] = {0.0, 0.0, 0.0};
    if (has_site_) {
        double wt[4];
        lagrange4(grid_x(tt1, tt2) - kf, wt);
        site_gcrs(nd, wt, o, g);
    }
    const double delay_site = (g[0] * n[0] + g[1] * n[1] + g[2] * n[2]) / ERFA_CMPS;

    double shapiro = 0.0;
    if (model_.shapiro) {
        double sun[3];   // from the site
        for (int i = 0; i < 3; ++i)
            sun[i] = wb[0] * nd[0]->sun[i] + wb[1] * nd[1]->sun[i] + wb[2] * nd[2]->sun[i]
                   + wb[3] * nd[3]->sun[i] - g[i] / ERFA_DAU;
        shapiro = model::shapiro(n, sun);
    }
    model::finish(tdb1, tdb2, dtdb, delay_earth, delay_site, shapiro, b1, b2, parts);
    return status;
}

} // namespace bjd

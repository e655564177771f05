// bjd.h - Barycentric Julian Dates (BJD_TDB) for any target and site.
//
// Times go in and come out as two-part Julian Dates: jd1 holds the integer
// day, jd2 the fraction.  A double holds a whole Julian Date only to about
// 40 microseconds; the two parts together keep it to well below a
// nanosecond.
//
// The model, for one time t given in UTC, TT or TDB (ERFA throughout):
//   - UTC -> TAI -> TT with the leap-second table (eraUtctai, eraTaitt);
//     UT1 is taken equal to UTC (|UT1 - UTC| < 0.9 s moves the site by at
//     most 0.42 km, 1.4 us in the delay) unless an Earth orientation table
//     is given (eop.h), which also gives the polar motion;
//   - TDB = TT + eraDtdb, with the site's topocentric term when a site
//     is given;
//   - the Earth's barycentric position from eraEpv00 at TDB;
//   - the site's geocentric position: WGS84 (eraGd2gc) turned into the
//     GCRS by eraC2t06a, with the table's polar motion when given;
//   - the target's direction at TDB from its ICRS place, proper motion
//     and epoch with eraPmsafe (zero parallax and radial velocity);
//   - BJD_TDB = TDB + (r_earth + r_site) . n / c, the Roemer delay;
//   - when asked, minus the Sun's Shapiro delay (shapiro.cpp):
//     BJD_TDB += 2 G M_sun / c^3 ln(1 - cos theta), theta the angle
//     between the target and the Sun seen from the site.
//
// Corrector evaluates the same model fast: the slowly varying parts are
// computed at nodes 1/16 day apart and interpolated (four-point Lagrange);
// only the Earth's rotation angle (and the table's UT1 and polar motion)
// is evaluated for each time.  It stays within 0.2 ns of bjd_direct
// (0.04 ns measured over 1975-2045).  A result depends on the time alone,
// not on the times corrected before it: any Corrector, in any order or
// thread, gives the same bits.  Dense input is fast (nodes are reused); a
// sparse one pays for four nodes a time.
//
// Thread safety: bjd_direct may be called from several threads; one
// Corrector belongs to one thread.
#ifndef BARYTIME_BJD_H
#define BARYTIME_BJD_H

#include <cstdint>
#include <vector>

namespace bjd {

struct Eop;

enum class Scale { UTC, TT, TDB };

// The target: ICRS place at the Julian epoch `epoch`, proper motion with
// mu_alpha* = mu_alpha cos(dec) first, as catalogues give it; in all at
// most 100000 mas/yr (ten times the fastest star's).
struct Target {
    double ra = 0.0;        // right ascension, degrees, 0 <= ra < 360
    double dec = 0.0;       // declination, degrees, -90..90
    double pmra = 0.0;      // mu_alpha*, mas/yr
    double pmdec = 0.0;     // mu_delta, mas/yr
    double epoch = 2000.0;  // Julian year of the place (Gaia DR3: 2016.0)
};

// An observatory on the WGS84 ellipsoid.
struct Site {
    double lon = 0.0;     // east longitude, degrees
    double lat = 0.0;     // geodetic latitude, degrees, -90..90
    double height = 0.0;  // metres above the ellipsoid
};

// Status bits returned with each time.
constexpr int OUTSIDE_LEAP_TABLE = 1;  // UTC before 1960 or beyond the table's reach
constexpr int OUTSIDE_EPHEMERIS = 2;   // TDB outside 1900-2100 (eraEpv00's range)

// What the model takes in beyond the Roemer delay; both off by default,
// so that results compare with astropy's light_travel_time.
struct Model {
    bool shapiro = false;       // subtract the Sun's Shapiro delay
    const Eop *eop = nullptr;   // UT1 and polar motion from this table (the
                                // caller keeps it alive); needs a site
};

// The Earth's orientation at one time: UT1 (two parts) and the pole (rad).
struct Orientation {
    double u1, u2;
    double xp = 0.0, yp = 0.0;
};

// Parts of one result, for checks and diagnostics.
struct Parts {
    double tdb1 = 0.0, tdb2 = 0.0;  // TDB of the time, two parts
    double tdb_tt = 0.0;            // TDB - TT, seconds (with the topocentric term)
    double delay = 0.0;             // BJD_TDB - TDB, seconds
    double delay_site = 0.0;        // its share from the site's offset, seconds
    double shapiro = 0.0;           // its share from the Shapiro delay, seconds
                                    // (negative within 90 deg of the Sun)
};

// Throws std::invalid_argument when a value is out of range or not finite,
// or (for a model) when a table is given without a site.
void check(const Target &tg);
void check(const Site &site);
void check(const Model &model, const Site *site);

// Brings (jd1, jd2) to jd1 integral and 0 <= jd2 < 1, with the same sum.
void normalize(double &jd1, double &jd2);

// One time by direct per-time evaluation of the model.  site may be null
// (the geocentre).  Writes BJD_TDB as (b1 integral, 0 <= b2 < 1) and
// returns the status bits; parts, when given, receives the pieces.
// Throws std::domain_error for a time outside the calendar or outside the
// Earth orientation table.
int bjd_direct(const Target &tg, const Site *site, Scale scale, double jd1,
               double jd2, double &b1, double &b2, Parts *parts = nullptr,
               const Model &model = Model());

// The same model, fast for times that lie close together.
class Corrector {
public:
    Corrector(const Target &tg, const Site *site, Scale scale, const Model &model = Model());
    int correct(double jd1, double jd2, double &b1, double &b2, Parts *parts = nullptr);

    // The slowly varying quantities at one node.
    struct Node {
        double pos[3];     // Earth, barycentric, AU (at TDB = node)
        double dtdb;       // TDB - TT at the geocentre, s (at TT = node)
        double p, q, r;    // topocentric coefficients of TDB - TT, s/km
        double c2i[3][3];  // GCRS to CIRS matrix
        double sp;         // TIO locator, rad
        double dir[3];     // target direction (at TDB = node)
        double sun[3];     // the Sun from the geocentre, AU (at TDB = node)
        int status;
    };

private:
    struct Slot {
        std::int64_t k = 0;
        bool valid = false;
        Node n;
    };
    const Node &node(std::int64_t k, int &status);
    void utc_to_tai(double jd1, double jd2, double &tai1, double &tai2, int &status);
    Orientation orientation_from_tt(double tt1, double tt2);
    double topocentric(const Node *const nd[4], const double w[4], const Orientation &o) const;
    void site_gcrs(const Node *const nd[4], const double wt[4], const Orientation &o, double g[3]) const;

    Target tg_;
    Scale scale_;
    Model model_;
    bool has_site_ = false;
    double site_itrs_[3] = {0, 0, 0};  // metres
    double u_km_ = 0.0, v_km_ = 0.0, elong_ = 0.0;
    bool moving_ = false;              // proper motion given
    double dir0_[3] = {0, 0, 1};       // direction when it does not move
    std::vector<Slot> slots_;
    // UTC day cache: TAI - UTC on a day far from any change of it.
    double day_ = -1e300;
    bool day_plain_ = false;
    double day_dat_ = 0.0;
    int day_status_ = 0;
    int day_info(double day, double &dat);
};

} // namespace bjd

#endif

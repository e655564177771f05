// bvel1.cpp - barvel1: Earth velocity from Stumpff's series (1980).
//
// Given:  dje    instant, Julian Date
//         deq    epoch of the equator and equinox wanted, years
//                (|deq| < 1: mean equator and equinox of the instant)
// Returns: dvelh  heliocentric velocity of the Earth, AU/s
//          dvelb  barycentric velocity of the Earth, AU/s
//          deps   mean obliquity of the ecliptic of date, radians
// Side effect: rewrites barxyz, from which barcor takes the positions.
//
// The Earth-Moon barycentre moves on a perturbed Keplerian orbit; the Moon
// displaces the Earth from it, and Jupiter, Saturn, Uranus and Neptune
// displace the Sun from the solar-system barycentre.
//
// Tables are stored column by column: tab[k][i] is value i+1 of row k+1.
// The "cc" tables were published as single-precision constants; their
// float literals keep exactly the double that the float gives.

#include "barvel.h"
#include "barxyz.h"
#include "btconst.h"

#include <cmath>
#include <cstdint>

Barxyz barxyz;

namespace {

using btconst::dc2pi;
const double dct0 = 2415020.0;
const double dcjul = 36525.0;
const double dcbes = 0.313;
const double dctrop = 365.24219572;
const double ccsec3 = -7.75702e-08f;
const double dcsld = 1.990987e-07;
const double ccsgd = 1.990969e-07f;
const double cckm = 3.12214e-05f;
const double ccmld = 2.661699e-06f;
const double ccfdi = 2.399485e-07f;

// Constant, rate per Julian century, rate per century^2 of the mean
// longitude and anomaly of the barycentre, the Moon's mean longitude and
// argument of latitude, and the mean longitudes of Jupiter..Neptune.
const double dcfel[8][3] = {
    {1.7400353, 6.2833195099091e+02, 5.2796e-06},
    {6.2565836, 6.2830194572674e+02, -2.6180e-06},
    {4.7199666, 8.3997091449254e+03, -1.9780e-05},
    {1.9636505e-01, 8.4334662911720e+03, -5.6044e-05},
    {4.1547339, 5.2993466764997e+01, 5.8845e-06},
    {4.6524223, 2.1354275911213e+01, 5.6797e-06},
    {4.2620486, 7.5025342197656e+00, 5.5317e-06},
    {1.4740694, 3.8377331909193e+00, 5.6093e-06},
};

const double dceps[3] = {4.093198e-01, -2.271110e-04, -2.860401e-08};

// Slow elements: eccentricity of the barycentre orbit; perihelia, nodes,
// eccentricities and inclinations of Jupiter..Neptune.
const double ccsel[17][3] = {
    {1.675104e-02f, -4.179579e-05f, -1.260516e-07f},
    {2.220221e-01f, 2.809917e-02f, 1.852532e-05f},
    {1.589963e+00f, 3.418075e-02f, 1.430200e-05f},
    {2.994089e+00f, 2.590824e-02f, 4.155840e-06f},
    {8.155457e-01f, 2.486352e-02f, 6.836840e-06f},
    {1.735614e+00f, 1.763719e-02f, 6.370440e-06f},
    {1.968564e+00f, 1.524020e-02f, -2.517152e-06f},
    {1.282417e+00f, 8.703393e-03f, 2.289292e-05f},
    {2.280820e+00f, 1.918010e-02f, 4.484520e-06f},
    {4.833473e-02f, 1.641773e-04f, -4.654200e-07f},
    {5.589232e-02f, -3.455092e-04f, -7.388560e-07f},
    {4.634443e-02f, -2.658234e-05f, 7.757000e-08f},
    {8.997041e-03f, 6.329728e-06f, -1.939256e-09f},
    {2.284178e-02f, -9.941590e-05f, 6.787400e-08f},
    {4.350267e-02f, -6.839749e-05f, -2.714956e-07f},
    {1.348204e-02f, 1.091504e-05f, 6.903760e-07f},
    {3.106570e-02f, -1.665665e-04f, -1.590188e-07f},
};

// Phase and rate per Julian century of the planetary perturbations.
const double dcargs[15][2] = {
    {5.0974222, -7.8604195454652e+02},
    {3.9584962, -5.7533848094674e+02},
    {1.6338070, -1.1506769618935e+03},
    {2.5487111, -3.9302097727326e+02},
    {4.9255514, -5.8849265665348e+02},
    {1.3363463, -5.5076098609303e+02},
    {1.6072053, -5.2237501616674e+02},
    {1.3629480, -1.1790629318198e+03},
    {5.5657014, -1.0977134971135e+03},
    {5.0708205, -1.5774000881978e+02},
    {3.9318944, 5.2963464780000e+01},
    {4.8989497, 3.9809289073258e+01},
    {1.3097446, 7.7540959633708e+01},
    {3.5147141, 7.9618578146517e+01},
    {3.5413158, -5.4868336758022e+02},
};

// Cos and sin amplitudes in longitude, in radius, and the rate (rad/s)
// of each argument for the derivative terms (none for the last five).
const double ccamps[15][5] = {
    {-2.279594e-05f, 1.407414e-05f, 8.273188e-06f, 1.340565e-05f, -2.490817e-07f},
    {-3.494537e-05f, 2.860401e-07f, 1.289448e-07f, 1.627237e-05f, -1.823138e-07f},
    {6.593466e-07f, 1.322572e-05f, 9.258695e-06f, -4.674248e-07f, -3.646275e-07f},
    {1.140767e-05f, -2.049792e-05f, -4.747930e-06f, -2.638763e-06f, -1.245408e-07f},
    {9.516893e-06f, -2.748894e-06f, -1.319381e-06f, -4.549908e-06f, -1.864821e-07f},
    {7.310990e-06f, -1.924710e-06f, -8.772849e-07f, -3.334143e-06f, -1.745256e-07f},
    {-2.603449e-06f, 7.359472e-06f, 3.168357e-06f, 1.119056e-06f, -1.655307e-07f},
    {-3.228859e-06f, 1.308997e-07f, 1.013137e-07f, 2.403899e-06f, -3.736225e-07f},
    {3.442177e-07f, 2.671323e-06f, 1.832858e-06f, -2.394688e-07f, -3.478444e-07f},
    {8.702406e-06f, -8.421214e-06f, -1.372341e-06f, -1.455234e-06f, -4.998479e-08f},
    {-1.488378e-06f, -1.251789e-05f, 5.226868e-07f, -2.049301e-07f, 0.0f},
    {-8.043059e-06f, -2.991300e-06f, 1.473654e-07f, -3.154542e-07f, 0.0f},
    {3.699128e-06f, -3.316126e-06f, 2.901257e-07f, 3.407826e-07f, 0.0f},
    {2.550120e-06f, -1.241123e-06f, 9.901116e-08f, 2.210482e-07f, 0.0f},
    {-6.351059e-07f, 2.341650e-06f, 1.061492e-06f, 2.878231e-07f, 0.0f},
};

// Amplitude, phase and rate per century of the secular perturbations.
const double ccsec[4][3] = {
    {1.289600e-06f, 5.550147e-01f, 2.076942e+00f},
    {3.102810e-05f, 4.035027e+00f, 3.525565e-01f},
    {9.124190e-06f, 9.990265e-01f, 2.622706e+00f},
    {9.793240e-07f, 5.508259e+00f, 1.559103e+01f},
};

// Phase and rate per century of the lunar arguments.
const double dcargm[3][2] = {
    {5.1679830, 8.3286911095275e+03},
    {5.4913150, -7.2140632838100e+03},
    {5.9598530, 1.5542754389685e+04},
};

// Amplitude in longitude, longitude rate, relative inverse distance and
// its rate, for each lunar argument.
const double ccampm[3][4] = {
    {1.097594e-01f, 2.896773e-07f, 5.450474e-02f, 1.438491e-07f},
    {-2.223581e-02f, 5.083103e-08f, 1.002548e-02f, -2.291823e-08f},
    {1.148966e-02f, 5.658888e-08f, 8.249439e-03f, 4.063015e-08f},
};

// Mass ratio times mean orbital speed (AU/s) of Jupiter..Neptune.
const double ccpamv[4] = {8.326827e-11f, 1.843484e-11f, 1.988712e-12f,
                          1.881276e-12f};

// Truncation toward zero into 32 bits; epochs beyond that range (and NaN)
// still ask for a precession rather than overflowing the conversion.
std::int32_t epoch_flag(double deq)
{
    if (std::fabs(deq) < 2147483648.0)
        return static_cast<std::int32_t>(deq);
    return deq < 0 ? INT32_MIN : INT32_MAX;
}

} // namespace

void barvel1(double dje, double deq, double dvelh[3], double dvelb[3],
             double *deps)
{
    Barxyz &s = barxyz;
    s.emfac = 0.99999696;
    s.eqflag = epoch_flag(deq);

    const double t = (dje - dct0) / dcjul;
    const double tsq = t * t;

    double dml = 0.0;   // mean longitude of the barycentre
    for (int k = 0; k < 8; ++k) {
        const double a = std::fmod((dcfel[k][1] * t + dcfel[k][0]) + dcfel[k][2] * tsq, dc2pi);
        if (k == 0)
            dml = a;
        else
            s.orbel1[k - 1] = a;
    }
    const double eps = std::fmod((dceps[1] * t + dceps[0]) + dceps[2] * tsq, dc2pi);
    for (int k = 0; k < 17; ++k)
        s.orbel2[k] = std::fmod((ccsel[k][1] * t + ccsel[k][0]) + ccsel[k][2] * tsq, dc2pi);

    // Secular perturbation in longitude; the third amplitude drifts.
    double sn[4];
    for (int k = 0; k < 4; ++k)
        sn[k] = std::sin(std::fmod(ccsec[k][2] * t + ccsec[k][1], dc2pi));
    double pertl = ccsec[0][0] * sn[0] + ccsec[1][0] * sn[1]
                 + (ccsec[2][0] + t * ccsec3) * sn[2] + ccsec[3][0] * sn[3];

    // Planetary perturbations of the barycentre orbit.
    double pertld = 0.0, pertr = 0.0, pertrd = 0.0;
    for (int k = 0; k < 15; ++k) {
        const double a = std::fmod(dcargs[k][1] * t + dcargs[k][0], dc2pi);
        const double c = std::cos(a);
        const double sa = std::sin(a);
        pertl = (ccamps[k][0] * c + pertl) + ccamps[k][1] * sa;
        pertr = (ccamps[k][2] * c + pertr) + ccamps[k][3] * sa;
        if (k < 10) {
            pertld += (ccamps[k][1] * c - ccamps[k][0] * sa) * ccamps[k][4];
            pertrd += (ccamps[k][3] * c - ccamps[k][2] * sa) * ccamps[k][4];
        }
    }

    // Elliptic motion: equation of the centre to third order in e.
    const double e = s.orbel2[0];
    const double g = s.orbel1[0];
    const double esq = e * e;
    const double dparam = 1.0 - esq;
    const double g2 = g + g;
    const double phi = (std::sin(g + g2) * (esq * static_cast<double>(0.5416667f))
                        + ((1.0 - esq * 0.125) * std::sin(g) + std::sin(g2) * (e * 0.625)))
                     * (e + e);
    const double f = g + phi;
    const double sinf = std::sin(f);
    const double cosf = std::cos(f);
    s.radell = dparam / (e * cosf + 1.0);
    const double phid = ((1.0 + esq * 1.5) * cosf + (1.25 - sinf * sinf * 0.5) * e)
                      * ((e + e) * ccsgd);
    const double psid = e * ccsgd * sinf / std::sqrt(dparam);

    // Perturbed heliocentric motion of the barycentre.
    s.radpert = 1.0 + pertr;
    const double drd = s.radpert * (s.radell * pertrd + psid);
    const double drld = ((dcsld + phid) + pertld) * (s.radpert * s.radell);
    const double lon = std::fmod((dml + phi) + pertl, dc2pi);
    s.sinlon = std::sin(lon);
    s.coslon = std::cos(lon);
    double vx = s.coslon * drd - s.sinlon * drld;
    double vy = s.sinlon * drd + s.coslon * drld;

    // The Moon's pull on the Earth about the barycentre of the pair.
    double pertm = 0.0, pertmd = 0.0, pertp = 0.0, pertpd = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double a = std::fmod(dcargm[k][1] * t + dcargm[k][0], dc2pi);
        const double sa = std::sin(a);
        const double c = std::cos(a);
        pertm += ccampm[k][0] * sa;
        pertmd += ccampm[k][1] * c;
        pertp += ccampm[k][2] * c;
        pertpd -= ccampm[k][3] * sa;
    }
    const double mlon = s.orbel1[1] + pertm;
    s.sinmlon = std::sin(mlon);
    s.cosmlon = std::cos(mlon);
    s.embdist = cckm / (pertp + 1.0);
    const double am = s.embdist * (ccmld + pertmd);
    const double bm = s.embdist * pertpd;
    vx = (s.sinmlon * am + vx) + s.cosmlon * bm;
    vy = (vy - s.cosmlon * am) + s.sinmlon * bm;
    const double vz = -(s.embdist * ccfdi * std::cos(s.orbel1[2]));

    // The Sun's motion about the solar-system barycentre.
    double bx = s.emfac * vx;
    double by = s.emfac * vy;
    double bz = s.emfac * vz;
    for (int k = 0; k < 4; ++k) {
        const double pl = s.orbel1[k + 3];
        const double po = s.orbel2[k + 1];
        const double pe = s.orbel2[k + 9];
        const double tl = std::fmod(std::sin(pl - po) * (pe + pe) + pl, dc2pi);
        s.sinplon[k] = std::sin(tl);
        s.cosplon[k] = std::cos(tl);
        bx += (std::sin(po) * pe + s.sinplon[k]) * ccpamv[k];
        by -= (std::cos(po) * pe + s.cosplon[k]) * ccpamv[k];
        bz -= (ccpamv[k] * s.orbel2[k + 13]) * std::cos(pl - s.orbel2[k + 5]);
    }

    // Ecliptic to mean equator of date; then, when asked, precession from
    // the Besselian epoch of the instant to the epoch wanted.
    s.cosobl = std::cos(eps);
    s.sinobl = std::sin(eps);
    *deps = eps;
    if (s.eqflag != 0) {
        const double bep = ((dje - dct0) - dcbes) / dctrop + 1900.0;
        gpre(bep, deq, s.precmat);
    }
    ecliptic_to_equator(s, vx, vy, vz, dvelh);
    ecliptic_to_equator(s, bx, by, bz, dvelb);
}

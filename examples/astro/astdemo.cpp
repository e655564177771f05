// astdemo - try the astronomical routines from the command line.
//
//   astdemo RA DEC [EQUINOX [JD LAT LON ALT]]
//
// RA in hours, DEC in degrees, EQUINOX in years (default 2000.0).  With an
// observation time (Julian Date, UT1) and an observatory (geodetic latitude
// in degrees, longitude in degrees east, altitude in metres) the Earth's
// rotation term is printed as well.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro.h"

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: astdemo RA DEC [EQUINOX [JD LAT LON ALT]]\n"
                 "  RA hours, DEC degrees, EQUINOX years (default 2000.0),\n"
                 "  JD Julian Date (UT1), LAT degrees, LON degrees east,"
                 " ALT metres\n");
}

// Whole argument must be a finite number.
bool parse(const char *s, double &v)
{
    char *end = nullptr;
    errno = 0;
    v = std::strtod(s, &end);
    return end != s && *end == '\0' && errno == 0 && std::isfinite(v);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4 && argc != 8) {
        usage();
        return 1;
    }
    double v[7] = {0.0, 0.0, 2000.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i < argc; ++i) {
        if (!parse(argv[i], v[i - 1])) {
            std::fprintf(stderr, "astdemo: not a number: %s\n", argv[i]);
            usage();
            return 1;
        }
    }
    const double ra = v[0], dec = v[1], equinox = v[2];

    double glon = 0.0, glat = 0.0;
    astgac_(&ra, &dec, &equinox, &glon, &glat);
    std::printf("position        RA %.6f h  Dec %+.6f deg  equinox %.1f\n",
                ra, dec, equinox);
    std::printf("galactic        l %.6f deg  b %+.6f deg\n", glon, glat);

    double back_ra = 0.0, back_dec = 0.0;
    astgaq_(&glon, &glat, &back_ra, &back_dec, &equinox);
    std::printf("and back        RA %.6f h  Dec %+.6f deg\n", back_ra, back_dec);

    double vsun = 0.0;
    astvsn_(&ra, &dec, &equinox, &vsun);
    std::printf("solar motion    %+.4f km/s  (minus the Sun's velocity towards"
                " the object)\n", vsun);

    if (argc == 8) {
        const double jd = v[3], lat = v[4], lon = v[5], alt = v[6];
        double vrot = 0.0;
        astvre_(&ra, &dec, &jd, &lat, &lon, &alt, &vrot);
        std::printf("sidereal time   %.6f h\n", astmst_(&jd, &lon));
        std::printf("Earth rotation  %+.4f km/s  (observer's velocity towards"
                    " the object)\n", vrot);
    }
    return 0;
}

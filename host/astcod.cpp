// astcod_ - rotation of spherical coordinates into a new system.
//
// Given (all radians, in the old system):
//          ao, bo  longitude and latitude of the origin of the new system
//                  (its longitude 0, latitude 0)
//          ap, bp  longitude and latitude of the north pole of the new system
//          a1, b1  the point to convert
// Returned: a2, b2 longitude and latitude of the point in the new system,
//                  radians; a2 from -pi to pi
//
// The pole fixes the new equator; the zero of longitude is the foot, on
// that equator, of the great circle from the pole through the given
// origin, so an origin a little off the equator (rounded coordinates)
// still gives an exact rotation.  The origin must not lie at the pole.
// The outputs may be the same variables as the inputs.
#include <cmath>

#include "astro.h"

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 unit_vector(double lon, double lat)
{
    return {std::cos(lon) * std::cos(lat), std::sin(lon) * std::cos(lat),
            std::sin(lat)};
}

double dot(const Vec3 &u, const Vec3 &v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

Vec3 cross(const Vec3 &u, const Vec3 &v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z,
            u.x * v.y - u.y * v.x};
}

}  // namespace

extern "C" int astcod_(const double *ao, const double *bo, const double *ap,
                       const double *bp, const double *a1, const double *b1,
                       double *a2, double *b2)
{
    const Vec3 pole = unit_vector(*ap, *bp);
    const Vec3 origin = unit_vector(*ao, *bo);
    const Vec3 p = unit_vector(*a1, *b1);

    // New x axis: the origin with its component along the pole removed.
    const double op = dot(origin, pole);
    Vec3 ex = {origin.x - op * pole.x, origin.y - op * pole.y,
               origin.z - op * pole.z};
    const double n = std::sqrt(dot(ex, ex));
    ex = {ex.x / n, ex.y / n, ex.z / n};
    const Vec3 ey = cross(pole, ex);

    const double x = dot(p, ex);
    const double y = dot(p, ey);
    const double z = dot(p, pole);
    *a2 = std::atan2(y, x);
    *b2 = std::atan2(z, std::hypot(x, y));
    return 0;
}

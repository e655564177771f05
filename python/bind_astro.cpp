// bind_astro.cpp - the six astronomical routines and the host routines
// (precession, coordinate rotation, sidereal time), elementwise over numpy
// arrays.  Units as in astro.h: right ascension in hours, other angles in
// degrees (astcod: radians), equinoxes in years, velocities in km/s.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "astro.h"
#include "bind.h"

namespace photkit_py {

namespace {

using In2 = std::array<const double *, 2>;
using In3 = std::array<const double *, 3>;
using In4 = std::array<const double *, 4>;
using In5 = std::array<const double *, 5>;
using In6 = std::array<const double *, 6>;
using Out1 = std::array<double *, 1>;
using Out2 = std::array<double *, 2>;

// Runs astgac_ once per broadcast element i. Each input and output pointer is offset by i, so the
// routine reads and writes that one element in place. The two width-1 outputs come back as a
// tuple, each a float for scalar inputs or an array of the broadcast shape.
py::object astgac(py::object ra, py::object dec, py::object equinox)
{
    return elementwise<3, 2>({ra, dec, equinox}, {"ra", "dec", "equinox"}, {1, 1},
                             [](std::size_t i, const In3 &in, const Out2 &out) {
                                 astgac_(in[0] + i, in[1] + i, in[2] + i,
                                         out[0] + i, out[1] + i);
                             });
}

// The equinox pointer goes last, after the two outputs, so this argument order differs from
// astgac's.
py::object astgaq(py::object glon, py::object glat, py::object equinox)
{
    return elementwise<3, 2>({glon, glat, equinox}, {"glon", "glat", "equinox"}, {1, 1},
                             [](std::size_t i, const In3 &in, const Out2 &out) {
                                 astgaq_(in[0] + i, in[1] + i, out[0] + i, out[1] + i,
                                         in[2] + i);
                             });
}

py::object astvre(py::object ra, py::object dec, py::object jd, py::object lat,
                  py::object lon, py::object alt)
{
    // With a single output, elementwise returns that value directly, not a one-element tuple.
    return elementwise<6, 1>({ra, dec, jd, lat, lon, alt},
                             {"ra", "dec", "jd", "lat", "lon", "alt"}, {1},
                             [](std::size_t i, const In6 &in, const Out1 &out) {
                                 astvre_(in[0] + i, in[1] + i, in[2] + i, in[3] + i,
                                         in[4] + i, in[5] + i, out[0] + i);
                             });
}

py::object astvsn(py::object ra, py::object dec, py::object equinox)
{
    return elementwise<3, 1>({ra, dec, equinox}, {"ra", "dec", "equinox"}, {1},
                             [](std::size_t i, const In3 &in, const Out1 &out) {
                                 astvsn_(in[0] + i, in[1] + i, in[2] + i, out[0] + i);
                             });
}

py::object astvr(py::object ra1, py::object dec1, py::object speed, py::object ra2,
                 py::object dec2)
{
    // The five inputs broadcast together, so a scalar speed applies to every pair of directions.
    return elementwise<5, 1>({ra1, dec1, speed, ra2, dec2},
                             {"ra1", "dec1", "speed", "ra2", "dec2"}, {1},
                             [](std::size_t i, const In5 &in, const Out1 &out) {
                                 astvr_(in[0] + i, in[1] + i, in[2] + i, in[3] + i,
                                        in[4] + i, out[0] + i);
                             });
}

// Air to vacuum wavelengths.  With out given (a C-contiguous float64 array
// of air's shape, which may be air itself) the results go there and no
// array is allocated.
py::object astlvc(py::object air, py::object out)
{
    // There is no broadcasting here: air alone fixes the shape. It becomes a contiguous float64
    // array, which may be a converted copy.
    darray a = as_darray(air, "air");
    darray v;
    if (out.is_none()) {
        v = new_array(std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim()));
    } else {
        // out is checked before the cast so that v shares out's own memory. Results written into a
        // converted copy would never reach the caller.
        if (!py::isinstance<darray>(out) ||
            !(py::array(out).flags() & py::array::c_style) ||
            !py::array(out).writeable())
            throw py::value_error("out: a writeable C-contiguous float64 array is needed");
        v = out.cast<darray>();
        // The shape must match air's exactly; out is never broadcast.
        if (v.ndim() != a.ndim() ||
            !std::equal(a.shape(), a.shape() + a.ndim(), v.shape()))
            throw py::value_error("out: shape differs from air's");
    }
    const double *src = a.data();
    double *dst = v.mutable_data();
    // This counts the elements not yet converted. It is signed, like numpy sizes, so the loop ends
    // once it reaches zero.
    py::ssize_t left = a.size();
    {
        py::gil_scoped_release unlocked;
        std::lock_guard<std::mutex> hold(static_routines_lock());
        // The routine counts in 32 bits: hand it the array in pieces.
        while (left > 0) {
            // Each piece is at most INT32_MAX elements. For example, 5,000,000,000 elements go as
            // 2147483647, 2147483647 and then 705032706.
            const auto piece = static_cast<std::int32_t>(
                std::min<py::ssize_t>(left, std::numeric_limits<std::int32_t>::max()));
            astlvc_(src, dst, &piece);
            // Both pointers advance by the piece just done, so the next call continues at the
            // first unconverted element.
            src += piece;
            dst += piece;
            left -= piece;
        }
    }
    // When out was given, out itself is returned, even when it is 0-d. Otherwise a 0-d result
    // becomes a Python float.
    return out.is_none() ? scalar_or_array(v) : out;
}

py::object astprs(py::object ra, py::object dec, py::object eq1, py::object eq2)
{
    // astprs_ takes (ra1, dec1, equinox1, ra2, dec2, equinox2), so equinox2 is passed after the
    // outputs. Where the two equinoxes are equal, ra and dec come back unchanged.
    return elementwise<4, 2>({ra, dec, eq1, eq2}, {"ra", "dec", "equinox1", "equinox2"},
                             {1, 1}, [](std::size_t i, const In4 &in, const Out2 &out) {
                                 astprs_(in[0] + i, in[1] + i, in[2] + i, out[0] + i,
                                         out[1] + i, in[3] + i);
                             });
}

py::object astcod(py::object ao, py::object bo, py::object ap, py::object bp,
                  py::object a1, py::object b1)
{
    // All angles are in radians, and a2 comes back from -pi to pi. Each origin must not coincide
    // with its pole, since astcod_ divides by the length of the origin's component off the pole.
    return elementwise<6, 2>({ao, bo, ap, bp, a1, b1}, {"ao", "bo", "ap", "bp", "a1", "b1"},
                             {1, 1}, [](std::size_t i, const In6 &in, const Out2 &out) {
                                 astcod_(in[0] + i, in[1] + i, in[2] + i, in[3] + i,
                                         in[4] + i, in[5] + i, out[0] + i, out[1] + i);
                             });
}

py::object astmst(py::object jd, py::object lon)
{
    return elementwise<2, 1>({jd, lon}, {"jd", "lon"}, {1},
                             [](std::size_t i, const In2 &in, const Out1 &out) {
                                 // astmst_ returns the time as its function value instead of
                                 // writing through a pointer, so the lambda stores it into
                                 // out[0][i].
                                 out[0][i] = astmst_(in[0] + i, in[1] + i);
                             });
}

}  // namespace

void bind_astro(py::module_ &m)
{
    using namespace pybind11::literals;
    // The equinox defaults to 2000.0 here and in astgaq and astvsn. Every other argument is
    // required.
    m.def("astgac", &astgac, "ra"_a, "dec"_a, "equinox"_a = 2000.0,
          "Equatorial (ra hours, dec degrees, equinox years) to galactic\n"
          "(glon 0..360, glat) in degrees.  Returns (glon, glat).");
    m.def("astgaq", &astgaq, "glon"_a, "glat"_a, "equinox"_a = 2000.0,
          "Galactic (glon, glat degrees) to equatorial of the equinox.\n"
          "Returns (ra hours, dec degrees).");
    m.def("astvre", &astvre, "ra"_a, "dec"_a, "jd"_a, "lat"_a, "lon"_a, "alt"_a,
          "Observer's velocity towards (ra hours, dec degrees) due to the\n"
          "Earth's rotation, km/s, at Julian Date jd (UT1), geodetic latitude\n"
          "lat and east longitude lon (degrees), altitude alt (metres).");
    m.def("astvsn", &astvsn, "ra"_a, "dec"_a, "equinox"_a = 2000.0,
          "Line-of-sight velocity (km/s) due to the Sun's motion of 20 km/s\n"
          "towards the solar apex, for (ra hours, dec degrees, equinox).");
    m.def("astvr", &astvr, "ra1"_a, "dec1"_a, "speed"_a, "ra2"_a, "dec2"_a,
          "Component along (ra2, dec2) of a velocity of the given speed\n"
          "towards (ra1, dec1); ra in hours, dec in degrees.");
    // Because of kw_only, out can only be passed by name; a second positional argument is
    // rejected.
    m.def("astlvc", &astlvc, "air"_a, py::kw_only(), "out"_a = py::none(),
          "Air wavelengths (angstrom) to vacuum wavelengths.  With out (a\n"
          "C-contiguous float64 array of the same shape, air itself allowed)\n"
          "the results are written there and out is returned.");
    // Equinoxes before 1984.0 are read as Besselian years and later ones as Julian years, so
    // 1950.0 and 2000.0 mean B1950.0 and J2000.0.
    m.def("astprs", &astprs, "ra"_a, "dec"_a, "equinox1"_a, "equinox2"_a,
          "Precession of (ra hours, dec degrees) from equinox1 to equinox2\n"
          "(years).  Returns (ra, dec).");
    m.def("astcod", &astcod, "ao"_a, "bo"_a, "ap"_a, "bp"_a, "a1"_a, "b1"_a,
          "Rotation of spherical coordinates (radians): (ao, bo) is the new\n"
          "system's origin and (ap, bp) its north pole, both in the old one;\n"
          "returns (a2, b2), the new coordinates of (a1, b1).");
    // The result is wrapped into 0 to 24 hours; a value rounding to exactly 24 is returned as 0.
    m.def("astmst", &astmst, "jd"_a, "lon"_a,
          "Local mean sidereal time (hours) at Julian Date jd (UT1) and east\n"
          "longitude lon (degrees).");
}

}  // namespace photkit_py

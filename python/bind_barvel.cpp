// bind_barvel.cpp - the Earth velocity and position series (barvel.h),
// elementwise over numpy arrays of instants.  Units as in barvel.h:
// Julian Dates, epochs in years, angles in radians, AU/s and AU.
#include "barvel.h"
#include "bind.h"

namespace photkit_py {

namespace {

using In2 = std::array<const double *, 2>;
using In4 = std::array<const double *, 4>;
using Out2 = std::array<double *, 2>;
using Out3 = std::array<double *, 3>;

py::object py_barvel1(py::object dje, py::object deq)
{
    return elementwise<2, 3>({dje, deq}, {"dje", "deq"}, {3, 3, 1},
                             [](std::size_t i, const In2 &in, const Out3 &out) {
                                 barvel1(in[0][i], in[1][i], out[0] + 3 * i,
                                         out[1] + 3 * i, out[2] + i);
                             });
}

// barcor reads the state barvel1 leaves, so each instant runs both, under
// the one lock.
py::object py_barcor(py::object dje, py::object deq)
{
    return elementwise<2, 2>({dje, deq}, {"dje", "deq"}, {3, 3},
                             [](std::size_t i, const In2 &in, const Out2 &out) {
                                 double vh[3], vb[3], eps;
                                 barvel1(in[0][i], in[1][i], vh, vb, &eps);
                                 barcor(out[0] + 3 * i, out[1] + 3 * i);
                             });
}

// The matrix as rows and columns: m[r, c] is row r, column c.
darray py_gpre(double e1, double e2)
{
    double p[9];
    {
        py::gil_scoped_release unlocked;
        std::lock_guard<std::mutex> hold(static_routines_lock());
        gpre(e1, e2, p);
    }
    darray m = new_array({3, 3});
    auto w = m.mutable_unchecked<2>();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            w(r, c) = p[r + 3 * c];
    return m;
}

py::object py_preces(py::object ra, py::object dec, py::object e1, py::object e2)
{
    return elementwise<4, 2>({ra, dec, e1, e2}, {"ra", "dec", "e1", "e2"}, {1, 1},
                             [](std::size_t i, const In4 &in, const Out2 &out) {
                                 preces(in[0][i], in[1][i], out[0] + i, out[1] + i,
                                        in[2][i], in[3][i]);
                             });
}

}  // namespace

void bind_barvel(py::module_ &m)
{
    using namespace pybind11::literals;
    m.def("barvel1", &py_barvel1, "dje"_a, "deq"_a,
          "Earth's heliocentric and barycentric velocity (AU/s) at Julian\n"
          "Date dje, referred to the mean equator and equinox of epoch deq\n"
          "(years; |deq| < 1: of the instant itself).  Returns (velh, velb,\n"
          "eps): velocities with a trailing axis of 3, and the mean obliquity\n"
          "of date in radians.");
    m.def("barcor", &py_barcor, "dje"_a, "deq"_a,
          "Earth's heliocentric and barycentric position (AU) at Julian Date\n"
          "dje, referred as in barvel1.  Returns (posh, posb), each with a\n"
          "trailing axis of 3.");
    m.def("gpre", &py_gpre, "e1"_a, "e2"_a,
          "Matrix (3x3) of general precession from epoch e1 to e2 (years).");
    m.def("preces", &py_preces, "ra"_a, "dec"_a, "e1"_a, "e2"_a,
          "Precesses (ra, dec) in radians from the mean equator and equinox\n"
          "of epoch e1 to those of e2 (years).  Returns (ra, dec).");
}

}  // namespace photkit_py

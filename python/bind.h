// bind.h - pieces shared by the files of the photkit Python module.
//
// Each bind_*.cpp adds one library's functions to the module.  Arrays come
// in as numpy arrays of float64; where an input already is a contiguous
// float64 array the library reads it in place, and results are written
// straight into the numpy arrays that are returned.
#ifndef PHOTKIT_PYTHON_BIND_H
#define PHOTKIT_PYTHON_BIND_H

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "freq/freq.h"

namespace photkit_py {

namespace py = pybind11;

// Contiguous float64 array, in C order.  forcecast converts other dtypes
// (a copy); an array that already fits is taken as it is.
using darray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// obj as a contiguous float64 array; ValueError naming the argument if it
// is not numeric.
darray as_darray(const py::handle &obj, const char *name);

// obj as a one-dimensional contiguous float64 array.
darray as_vector(const py::handle &obj, const char *name);

// ValueError unless every element is finite.
void require_finite(const darray &a, const char *name);

// An optional bound: None is "not given" (0 to the libraries); a given one
// must be a positive finite number (ValueError naming it).
double optional_positive(const py::object &v, const char *name);

// A frequency grid's bounds from fmin, fmax and oversample, each optional
// as above.
freq::Range range_of(const py::object &fmin, const py::object &fmax,
                     const py::object &oversample);

// A new float64 array of the given shape, to be filled by the caller.
darray new_array(const std::vector<py::ssize_t> &shape);

// A 0-d result as a Python float, any other as the array.
py::object scalar_or_array(const darray &a);

// The routines of astro/, host/ and barvel keep work values in static
// storage: every call into them holds this lock (the GIL is released).
std::mutex &static_routines_lock();

// Elementwise call over inputs broadcast against each other by numpy's
// rules.  f(i, in, out) reads in[k][i] and writes out[k][i * width[k]
// .. + width[k]-1]; an output of width 3 gets a trailing axis of 3.  The
// loop runs without the GIL and under static_routines_lock().
template <std::size_t NI, std::size_t NO, class F>
py::object elementwise(const std::array<py::object, NI> &inputs,
                       const std::array<const char *, NI> &names,
                       const std::array<int, NO> &width, F f)
{
    using namespace pybind11::literals;
    py::module_ np = py::module_::import("numpy");
    py::tuple conv(NI);
    for (std::size_t k = 0; k < NI; ++k)
        conv[k] = as_darray(inputs[k], names[k]);
    py::sequence bc;
    try {
        bc = np.attr("broadcast_arrays")(*conv);
    } catch (py::error_already_set &e) {
        throw py::value_error(std::string("arguments of different shapes: ") +
                              std::string(py::str(e.value())));
    }
    std::array<darray, NI> in;
    std::array<const double *, NI> ip{};
    for (std::size_t k = 0; k < NI; ++k) {
        // asarray keeps a 0-d array 0-d (ascontiguousarray would not).
        in[k] = darray::ensure(np.attr("asarray")(bc[k], "order"_a = "C"));
        ip[k] = in[k].data();
    }
    const py::ssize_t n = in[0].size();
    std::vector<py::ssize_t> shape(in[0].shape(), in[0].shape() + in[0].ndim());
    std::array<darray, NO> out;
    std::array<double *, NO> op{};
    for (std::size_t k = 0; k < NO; ++k) {
        std::vector<py::ssize_t> s = shape;
        if (width[k] != 1)
            s.push_back(width[k]);
        out[k] = new_array(s);
        op[k] = out[k].mutable_data();
    }
    {
        py::gil_scoped_release unlocked;
        std::lock_guard<std::mutex> hold(static_routines_lock());
        for (py::ssize_t i = 0; i < n; ++i)
            f(static_cast<std::size_t>(i), ip, op);
    }
    if (NO == 1)
        return scalar_or_array(out[0]);
    py::tuple res(NO);
    for (std::size_t k = 0; k < NO; ++k)
        res[k] = width[k] == 1 ? scalar_or_array(out[k]) : py::object(out[k]);
    return std::move(res);
}

// bind_freq.cpp: the raw result of a prewhitening as photkit.Prewhitening
// takes it (photkit/__init__.py): the table and its combinations, the
// residuals as they are to be returned, the fit's numbers, the grid and
// the spectrum searched, the box and why it stopped; dropped: the samples
// left out for a NaN.
py::dict prewhitening_dict(freq::Result &&res, std::vector<double> &&residuals,
                           std::size_t dropped);

void bind_astro(py::module_ &m);
void bind_barvel(py::module_ &m);
void bind_bjd(py::module_ &m);
void bind_freq(py::module_ &m);
void bind_session(py::module_ &m);
void bind_timing(py::module_ &m);

}  // namespace photkit_py

#endif

// module.cpp - the Python module photkit._photkit and the helpers that its
// binding files share.
#include <cmath>
#include <string>

#include "bind.h"

namespace photkit_py {

// None is refused by name first; darray::ensure converts anything array-like, and on failure it
// returns a null array with a Python error pending, which is cleared so that only this ValueError
// is raised.
darray as_darray(const py::handle &obj, const char *name)
{
    if (obj.is_none())
        throw py::value_error(std::string(name) + ": None is not a number");
    darray a = darray::ensure(obj);
    if (!a) {
        PyErr_Clear();
        throw py::value_error(std::string(name) + ": not an array of numbers");
    }
    return a;
}

darray as_vector(const py::handle &obj, const char *name)
{
    darray a = as_darray(obj, name);
    // A 0-d scalar or a 2-d array is refused with its dimension count.
    if (a.ndim() != 1)
        throw py::value_error(std::string(name) + ": a one-dimensional array is needed, got " +
                              std::to_string(a.ndim()) + " dimensions");
    return a;
}

// Stops at the first non-finite element and names its index.
void require_finite(const darray &a, const char *name)
{
    const double *p = a.data();
    for (py::ssize_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(p[i]))
            throw py::value_error(std::string(name) + ": element " + std::to_string(i) +
                                  " is not finite");
}

// None gives 0, which callers treat as not given; a NaN fails the negated comparison, so only
// positive finite values pass.
double optional_positive(const py::object &v, const char *name)
{
    if (v.is_none())
        return 0.0;
    const double x = v.cast<double>();
    if (!(x > 0.0) || !std::isfinite(x))
        throw py::value_error(std::string(name) + " must be a positive finite number");
    return x;
}

freq::Range range_of(const py::object &fmin, const py::object &fmax,
                     const py::object &oversample)
{
    freq::Range r;
    r.fmin = optional_positive(fmin, "fmin");
    r.fmax = optional_positive(fmax, "fmax");
    r.oversample = optional_positive(oversample, "oversample");
    return r;
}

darray new_array(const std::vector<py::ssize_t> &shape)
{
    return darray(shape);
}

py::object scalar_or_array(const darray &a)
{
    // A 0-d array comes back as a Python float, so scalar input gives a scalar result.
    if (a.ndim() == 0)
        return py::float_(*a.data());
    return a;
}

// The function-local static is created on first use, and every caller gets the same mutex.
std::mutex &static_routines_lock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace photkit_py

// Each bind function adds its own functions and classes to the one module.
PYBIND11_MODULE(_photkit, m)
{
    m.doc() = "Bindings over the photometry kit's C++ libraries.";
    photkit_py::bind_astro(m);
    photkit_py::bind_barvel(m);
    photkit_py::bind_bjd(m);
    photkit_py::bind_freq(m);
    photkit_py::bind_session(m);
    photkit_py::bind_timing(m);
}

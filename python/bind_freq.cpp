// bind_freq.cpp - amplitude spectra and prewhitening of one light curve
// (the freq library, on the spectrum library) over numpy arrays.
//
// t and y are read in place when they are one-dimensional contiguous
// float64 arrays; the arrays returned hand over the library's own vectors
// (no copy of the spectrum or the residuals).
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bind.h"
#include "freq/freq.h"

namespace photkit_py {

namespace {

// A numpy array that owns the vector's storage: no copy.
darray adopt(std::vector<double> &&v)
{
    auto *owner = new std::vector<double>(std::move(v));
    py::capsule free_it(owner, [](void *p) { delete static_cast<std::vector<double> *>(p); });
    return darray(static_cast<py::ssize_t>(owner->size()), owner->data(), free_it);
}

struct Curve {
    darray t, y;
    freq::Series series() const
    {
        return {t.data(), y.data(), static_cast<std::size_t>(t.size()), nullptr};
    }
};

// The samples, checked: equal lengths, finite, times not decreasing.
Curve curve(const py::object &t_obj, const py::object &y_obj)
{
    Curve c{as_vector(t_obj, "t"), as_vector(y_obj, "y")};
    if (c.t.size() != c.y.size())
        throw py::value_error("t and y differ in length: " + std::to_string(c.t.size()) +
                              " and " + std::to_string(c.y.size()));
    require_finite(c.t, "t");
    require_finite(c.y, "y");
    const double *t = c.t.data();
    for (py::ssize_t i = 1; i < c.t.size(); ++i)
        if (t[i] < t[i - 1])
            throw py::value_error("t: times must not decrease (element " + std::to_string(i) +
                                  ")");
    return c;
}

// An optional bound: None is "not given" (0 to the library); a given one
// must be positive.
double bound(const py::object &v, const char *name)
{
    if (v.is_none())
        return 0.0;
    const double x = v.cast<double>();
    if (!(x > 0.0) || !std::isfinite(x))
        throw py::value_error(std::string(name) + " must be a positive finite number");
    return x;
}

freq::Range range(const py::object &fmin, const py::object &fmax, const py::object &oversample)
{
    freq::Range r;
    r.fmin = bound(fmin, "fmin");
    r.fmax = bound(fmax, "fmax");
    r.oversample = bound(oversample, "oversample");
    return r;
}

py::tuple amplitude_spectrum(py::object t, py::object y, py::object fmin, py::object fmax,
                             py::object oversample)
{
    const Curve c = curve(t, y);
    const freq::Range r = range(fmin, fmax, oversample);
    std::vector<double> f, amp;
    {
        py::gil_scoped_release unlocked;
        const freq::Series s = c.series();
        const spectrum::Grid g = freq::make_grid(r, s.n, freq::time_span(s));
        f = spectrum::frequencies(g);
        amp = freq::amplitude_spectrum(s, g);
    }
    return py::make_tuple(adopt(std::move(f)), adopt(std::move(amp)));
}

py::object prewhiten(py::object t, py::object y, double snr, py::object max_n, py::object fmin,
                     py::object fmax, py::object oversample, py::object box, bool full)
{
    const Curve c = curve(t, y);
    freq::Options opt;
    opt.range = range(fmin, fmax, oversample);
    if (!(snr >= 0.0) || !std::isfinite(snr))
        throw py::value_error("snr must be a finite number, not negative");
    opt.snr_stop = snr;
    if (!max_n.is_none()) {
        const long n = max_n.cast<long>();
        if (n < 0 || n > 1000000)
            throw py::value_error("max_n must be a whole number from 0 to 1000000");
        opt.max_terms = static_cast<int>(n);
    }
    opt.box = bound(box, "box");

    freq::Result res;
    {
        py::gil_scoped_release unlocked;
        res = freq::prewhiten(c.series(), opt);
    }
    const auto &terms = res.fit.terms;
    py::array_t<freq::Term> table(static_cast<py::ssize_t>(terms.size()), terms.data());
    darray residuals = adopt(std::move(res.fit.residuals));
    if (!full)
        return py::make_tuple(table, residuals);
    py::dict d;
    d["table"] = table;
    d["residuals"] = residuals;
    d["zero"] = res.fit.zero;
    d["sigma_zero"] = res.fit.sigma_zero;
    d["rms"] = res.fit.rms;
    d["used"] = res.fit.used;
    d["freq"] = adopt(spectrum::frequencies(res.grid));
    d["spectrum"] = adopt(std::move(res.spectrum));
    d["box"] = res.box;
    d["stop"] = res.stop;
    return std::move(d);
}

}  // namespace

void bind_freq(py::module_ &m)
{
    using namespace pybind11::literals;
    // The rows of the frequency table: the library's Term as it is.
    PYBIND11_NUMPY_DTYPE(freq::Term, f, sigma_f, amp, sigma_amp, phase, sigma_phase, snr);
    // Input without a meaningful answer (too few samples, no time span...).
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const freq::Error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    m.def("amplitude_spectrum", &amplitude_spectrum, "t"_a, "y"_a, "fmin"_a = py::none(),
          "fmax"_a = py::none(), "oversample"_a = py::none(),
          R"(Amplitude spectrum of one light curve: (freq, amp).

amp = 2 |sum (y_i - mean) exp(i 2 pi f t_i)| / N, in y's unit, at
frequencies in cycles per unit of t (times need not be even, must not
decrease).  With no bound given the grid is the viewer's, (k+1)/(2T) for
k = 0..N-1 over the span T; otherwise steps of 1/(oversample T)
(oversample 2) from fmin (one step) to fmax (N/(2T)).)");
    m.def("prewhiten", &prewhiten, "t"_a, "y"_a, "snr"_a = 4.0, "max_n"_a = py::none(),
          py::kw_only(), "fmin"_a = py::none(), "fmax"_a = py::none(),
          "oversample"_a = py::none(), "box"_a = py::none(), "full"_a = false,
          R"(Prewhitening: frequencies found one at a time (the highest peak of
the residuals' spectrum, refined, all fitted together by least squares)
until the next one's S/N is below snr or max_n are found (default 50).

Returns (table, residuals): table is a structured array with the fields
f, sigma_f (cycles per unit of t), amp, sigma_amp (y's unit), phase,
sigma_phase (cycles of A sin(2 pi (f (t - t[0]) + phase))) and snr;
residuals are y less the fit, per sample.  fmin, fmax, oversample as for
amplitude_spectrum; box is the width of the noise box (default 2 c/d for
Julian Dates, else 1/20 of the frequency range).  full=True returns a
dict with also zero, sigma_zero, rms, used, freq, spectrum (of the last
residuals), box and stop (why it ended).)");
}

}  // namespace photkit_py

// bind_freq.cpp - amplitude spectra and prewhitening of one light curve
// (the freq library, on the spectrum library) over numpy arrays.
//
// t, y and dy are read in place when they are one-dimensional contiguous
// float64 arrays, in time order, without NaN; otherwise the samples kept
// are copied in time order (a stable sort, as freqfit does).  The arrays
// returned hand over the library's own vectors (no copy of the spectrum
// or the residuals).  photkit/__init__.py wraps _prewhiten into the
// Prewhitening result.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "bind.h"
#include "freq/freq.h"

namespace photkit_py {

namespace {

constexpr double MMAG_PER_MAG = 1000.0;
constexpr long MAX_TERMS = 1000000;

// A numpy array that owns the vector's storage: no copy.
darray adopt(std::vector<double> &&v)
{
    auto *owner = new std::vector<double>(std::move(v));
    py::capsule free_it(owner, [](void *p) { delete static_cast<std::vector<double> *>(p); });
    return darray(static_cast<py::ssize_t>(owner->size()), owner->data(), free_it);
}

// obj as a 1-d float64 array; complex numbers are refused, not cut to
// their real part.
darray real_vector(const py::object &obj, const char *name)
{
    const bool complex = py::isinstance<py::array>(obj)
                             ? py::array(obj).dtype().kind() == 'c'
                             : !obj.is_none() && py::module_::import("numpy")
                                                     .attr("iscomplexobj")(obj)
                                                     .cast<bool>();
    if (complex)
        throw py::value_error(std::string(name) + ": complex numbers are not accepted");
    return as_vector(obj, name);
}

// The samples as the library takes them.  When every sample is kept in
// the given order, t, y, dy point into the arrays; otherwise into the
// copies, and index[k] is the position in the arrays of sample k.
struct Curve {
    darray t_in, y_in, dy_in;
    std::vector<double> t_own, y_own, dy_own;
    std::vector<std::size_t> index;
    const double *t = nullptr, *y = nullptr, *dy = nullptr;
    std::size_t n = 0, given = 0, dropped = 0;
    bool has_dy = false;

    freq::Series series() const { return {t, y, n, nullptr, dy}; }
};

// Whether sample i of the arrays has a NaN; ValueError on an infinity or
// an error that is not positive.
bool has_nan(const Curve &c, std::size_t i)
{
    const double t = c.t_in.data()[i], y = c.y_in.data()[i];
    const double e = c.has_dy ? c.dy_in.data()[i] : 1.0;
    if (std::isnan(t) || std::isnan(y) || std::isnan(e))
        return true;
    if (!std::isfinite(t) || !std::isfinite(y) || !std::isfinite(e))
        throw py::value_error("element " + std::to_string(i) + " is infinite");
    if (!(e > 0.0))
        throw py::value_error("dy: element " + std::to_string(i) + " is not positive");
    return false;
}

// The kept samples in time order, copied, with their positions.
void copy_kept(Curve &c, const std::vector<std::size_t> &kept, double scale)
{
    c.index = kept;
    const double *t = c.t_in.data();
    std::stable_sort(c.index.begin(), c.index.end(),
                     [t](std::size_t a, std::size_t b) { return t[a] < t[b]; });
    for (std::size_t i : c.index) {
        c.t_own.push_back(t[i]);
        c.y_own.push_back(c.y_in.data()[i] * scale);
        if (c.has_dy)
            c.dy_own.push_back(c.dy_in.data()[i] * scale);
    }
    c.t = c.t_own.data();
    c.y = c.y_own.data();
    c.dy = c.has_dy ? c.dy_own.data() : nullptr;
}

Curve curve(const py::object &t_obj, const py::object &y_obj, const py::object &dy_obj,
            const std::string &nan_policy, bool mag)
{
    if (nan_policy != "omit" && nan_policy != "raise")
        throw py::value_error("nan_policy: '" + nan_policy + "' is neither 'omit' nor 'raise'");
    Curve c;
    c.t_in = real_vector(t_obj, "t");
    c.y_in = real_vector(y_obj, "y");
    c.has_dy = !dy_obj.is_none();
    if (c.has_dy)
        c.dy_in = real_vector(dy_obj, "dy");
    c.given = static_cast<std::size_t>(c.t_in.size());
    if (static_cast<std::size_t>(c.y_in.size()) != c.given ||
        (c.has_dy && static_cast<std::size_t>(c.dy_in.size()) != c.given))
        throw py::value_error("t, y and dy differ in length");
    std::vector<std::size_t> kept;
    kept.reserve(c.given);
    bool sorted = true;
    for (std::size_t i = 0; i < c.given; i++) {
        if (has_nan(c, i)) {
            if (nan_policy == "raise")
                throw py::value_error("element " + std::to_string(i) + " is NaN");
            continue;
        }
        sorted = sorted && (kept.empty() || c.t_in.data()[kept.back()] <= c.t_in.data()[i]);
        kept.push_back(i);
    }
    c.n = kept.size();
    c.dropped = c.given - c.n;
    if (c.dropped || !sorted || mag) {
        copy_kept(c, kept, mag ? MMAG_PER_MAG : 1.0);
    } else {
        c.t = c.t_in.data();
        c.y = c.y_in.data();
        c.dy = c.has_dy ? c.dy_in.data() : nullptr;
    }
    return c;
}

// The residuals in the order of the arrays given, NaN where dropped.
std::vector<double> in_given_order(const Curve &c, std::vector<double> &&r)
{
    if (c.index.empty() && c.dropped == 0)
        return std::move(r);
    std::vector<double> out(c.given, std::nan(""));
    for (std::size_t k = 0; k < c.index.size(); k++)
        out[c.index[k]] = r[k];
    return out;
}

// max_n: None (the library's 50) or a whole number 0..MAX_TERMS.
int max_terms(const py::object &v)
{
    if (v.is_none())
        return freq::Options().max_terms;
    const bool whole = !py::isinstance<py::bool_>(v) && PyIndex_Check(v.ptr());
    const long n = whole ? v.cast<long>() : -1;
    if (n < 0 || n > MAX_TERMS)
        throw py::value_error("max_n must be a whole number from 0 to 1000000");
    return static_cast<int>(n);
}

void warn_dropped(std::size_t dropped)
{
    if (dropped == 0)
        return;
    const std::string msg = std::to_string(dropped) + " samples with NaN left out";
    if (PyErr_WarnEx(PyExc_RuntimeWarning, msg.c_str(), 1) != 0)
        throw py::error_already_set();
}

py::tuple amplitude_spectrum(py::object t, py::object y, py::object dy, py::object fmin,
                             py::object fmax, py::object oversample,
                             const std::string &nan_policy)
{
    const Curve c = curve(t, y, dy, nan_policy, false);
    const freq::Range r = range_of(fmin, fmax, oversample);
    std::vector<double> f, amp;
    {
        py::gil_scoped_release unlocked;
        const freq::Series s = c.series();
        const spectrum::Grid g = freq::make_grid(r, s.n, freq::time_span(s));
        f = spectrum::frequencies(g);
        amp = freq::amplitude_spectrum(s, g);
    }
    warn_dropped(c.dropped);
    return py::make_tuple(adopt(std::move(f)), adopt(std::move(amp)));
}

py::dict prewhiten(py::object t, py::object y, py::object dy, double snr, double fap,
                   py::object max_n, py::object fmin, py::object fmax, py::object oversample,
                   py::object box, const std::string &nan_policy, bool mag, unsigned threads)
{
    const Curve c = curve(t, y, dy, nan_policy, mag);
    freq::Options opt;
    opt.range = range_of(fmin, fmax, oversample);
    if (!(snr >= 0.0) || !std::isfinite(snr))
        throw py::value_error("snr must be a finite number, not negative");
    if (!(fap > 0.0 && fap <= 1.0))
        throw py::value_error("fap must be a probability above 0, at most 1");
    opt.snr_stop = snr;
    opt.fap_stop = fap;
    opt.max_terms = max_terms(max_n);
    opt.box = optional_positive(box, "box");
    opt.threads = threads;

    freq::Result res;
    {
        py::gil_scoped_release unlocked;
        res = freq::prewhiten(c.series(), opt);
    }
    std::vector<double> residuals = in_given_order(c, std::move(res.fit.residuals));
    return prewhitening_dict(std::move(res), std::move(residuals), c.dropped);
}

}  // namespace

py::dict prewhitening_dict(freq::Result &&res, std::vector<double> &&residuals,
                           std::size_t dropped)
{
    const auto &terms = res.fit.terms;
    py::dict d;
    d["table"] = py::array_t<freq::Term>(static_cast<py::ssize_t>(terms.size()), terms.data());
    py::list names;
    for (std::size_t j = 0; j < terms.size(); j++)
        names.append(freq::combination(terms, j, res.fit.span));
    d["combination"] = names;
    d["residuals"] = adopt(std::move(residuals));
    d["zero"] = res.fit.zero;
    d["sigma_zero"] = res.fit.sigma_zero;
    d["rms"] = res.fit.rms;
    d["chi2"] = res.fit.chi2;
    d["used"] = res.fit.used;
    d["dropped"] = dropped;
    d["freq"] = adopt(spectrum::frequencies(res.grid));
    d["spectrum"] = adopt(std::move(res.spectrum));
    d["box"] = res.box;
    d["stop"] = res.stop;
    return d;
}

void bind_freq(py::module_ &m)
{
    using namespace pybind11::literals;
    // The rows of the frequency table: the library's Term as it is.
    PYBIND11_NUMPY_DTYPE(freq::Term, f, sigma_f, amp, sigma_amp, phase, sigma_phase, snr, fap);
    // Input without a meaningful answer (too few samples, no time span...);
    // a grid beyond the memory is a MemoryError.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const freq::GridTooLarge &e) {
            PyErr_SetString(PyExc_MemoryError, e.what());
        } catch (const freq::Error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    m.def("amplitude_spectrum", &amplitude_spectrum, "t"_a, "y"_a, "dy"_a = py::none(),
          py::kw_only(), "fmin"_a = py::none(), "fmax"_a = py::none(),
          "oversample"_a = py::none(), "nan_policy"_a = "omit",
          R"(Amplitude spectrum of one light curve: (freq, amp).

amp = 2 |sum w_i (y_i - mean) exp(i 2 pi f t_i)| / sum w_i, in y's unit,
at frequencies in cycles per unit of t; w_i = 1/dy_i^2 with errors dy
given, else 1.  Times need not be even nor in order (they are sorted);
samples with NaN are left out with a RuntimeWarning (nan_policy="raise":
ValueError).  With no bound given the grid is the viewer's, (k+1)/(2T)
for k = 0..N-1 over the span T; otherwise steps of 1/(oversample T)
(oversample 10) from fmin (one step) to fmax (N/(2T)).  A grid beyond
the memory available raises MemoryError.)");
    m.def("_prewhiten", &prewhiten, "t"_a, "y"_a, "dy"_a, "snr"_a, "fap"_a, "max_n"_a,
          "fmin"_a, "fmax"_a, "oversample"_a, "box"_a, "nan_policy"_a, "mag"_a, "threads"_a,
          "The prewhitening behind photkit.prewhiten, as a dict.");
}

}  // namespace photkit_py

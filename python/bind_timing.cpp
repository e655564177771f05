// bind_timing.cpp - times of minimum, O-C and ephemeris fits (the timing
// library) and the period searches beside the spectrum (box least squares
// and phase dispersion of the freq library) over numpy arrays.
//
// Each call returns a small result object whose fields are documented
// with their units; the arrays in it are numpy arrays.  The computations
// run without the GIL.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "bind.h"
#include "freq/periods.h"
#include "timing/timing.h"

namespace photkit_py {

namespace {

using namespace pybind11::literals;

// Copies a library result vector into a new one-dimensional numpy array of the same length, so an
// empty vector gives an empty array; bls and pdm use it for their per-trial power and Theta.
darray from_vector(const std::vector<double> &v)
{
    darray a(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

// Equal-length finite t and y, as vectors in time order (a stable sort).
std::pair<std::vector<double>, std::vector<double>> samples(const py::object &t_obj,
                                                            const py::object &y_obj)
{
    const darray t = as_vector(t_obj, "t"), y = as_vector(y_obj, "y");
    if (t.size() != y.size())
        throw py::value_error("t and y differ in length: " + std::to_string(t.size()) + " and " +
                              std::to_string(y.size()));
    // Finiteness is checked before the sort, so a NaN never reaches the comparison, where it would
    // break the strict ordering that stable_sort needs.
    require_finite(t, "t");
    require_finite(y, "y");
    // The indices are sorted rather than the values, so each y stays with its t; the stable sort
    // keeps samples of equal time in their input order, e.g. t = [3, 1, 1] gives order [1, 2, 0].
    std::vector<std::size_t> order(static_cast<std::size_t>(t.size()));
    std::iota(order.begin(), order.end(), 0);
    const double *tp = t.data(), *yp = y.data();
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tp[a] < tp[b]; });
    std::pair<std::vector<double>, std::vector<double>> s;
    for (std::size_t i : order)
        s.first.push_back(tp[i]), s.second.push_back(yp[i]);
    return s;
}


// The cast raises pybind11's cast error for a value that is not a number; NaN and infinities raise
// a ValueError naming the argument.
double finite(const py::object &v, const char *name)
{
    const double x = v.cast<double>();
    if (!std::isfinite(x))
        throw py::value_error(std::string(name) + " must be a finite number");
    return x;
}

// Parallel arrays with one entry per event found, all of the same length; npts holds integers, the
// others doubles, and method is the name of the method actually used.
struct Minima {
    darray time, sigma, cycle, o_c, depth;
    py::array_t<long> npts;
    std::string method;
};

// Filled only in oc, from the library's fit; the zero defaults are never seen by Python.
struct Ephemeris {
    double t0 = 0, sigma_t0 = 0, period = 0, sigma_period = 0, q = 0, sigma_q = 0, chi2 = 0;
    std::size_t n = 0;
    bool quadratic = false;
};

// ephemeris stays None unless oc was asked for a fit.
struct OC {
    darray cycle, o_c;
    py::object ephemeris;
};

// The scalars describe the best trial; periods and power run parallel over every trial frequency
// searched.
struct Bls {
    double period = 0, frequency = 0, duration = 0, epoch = 0, depth = 0, sigma_depth = 0;
    double sr = 0, sde = 0;
    std::size_t in_box = 0;
    darray periods, power;
};

struct Pdm {
    double period = 0, frequency = 0, theta = 0;
    darray periods, thetas;
};

// The name is checked before it is mapped, so an unknown name raises a ValueError instead of
// quietly giving kvw.
timing::Method method_of(const std::string &m)
{
    if (m != "kvw" && m != "poly")
        throw py::value_error("method must be \"kvw\" or \"poly\", not \"" + m + "\"");
    return m == "poly" ? timing::Method::poly : timing::Method::kvw;
}

Minima minima(py::object t, py::object y, py::object t0, py::object period, py::object window,
              const std::string &method, double q, bool maxima, bool secondary)
{
    const auto s = samples(t, y);
    timing::Search search;
    search.method = method_of(method);
    search.maxima = maxima;
    search.secondary = secondary;
    search.window = optional_positive(window, "window");
    // t0 and period must both be given or both be None; t0 alone is refused.
    if (t0.is_none() != period.is_none())
        throw py::value_error("t0 and period go together");
    search.use_ephemeris = !t0.is_none();
    // With an ephemeris, period is not None here, so optional_positive returns a positive period
    // or throws; without one, a nonzero q or secondary=True has nothing to apply to and is
    // refused.
    if (search.use_ephemeris)
        search.ephemeris = {finite(t0, "t0"), optional_positive(period, "period"), q};
    else if (q != 0.0 || secondary)
        throw py::value_error("q and secondary need t0 and period");
    timing::Found found;
    {
        // The search runs without the GIL; it reads only the vectors in s, which belong to this
        // frame and outlive the call.
        py::gil_scoped_release unlocked;
        found = timing::find_minima(s.first.data(), s.second.data(), s.first.size(), search);
    }
    const auto n = static_cast<py::ssize_t>(found.events.size());
    // The result arrays are made after the GIL is taken back, since creating numpy arrays needs
    // it.
    Minima r{darray(n), darray(n), darray(n), darray(n), darray(n), py::array_t<long>(n),
             timing::method_name(search.method)};
    for (py::ssize_t k = 0; k < n; ++k) {
        const timing::Event &e = found.events[static_cast<std::size_t>(k)];
        r.time.mutable_data()[k] = e.time;
        r.sigma.mutable_data()[k] = e.sigma;
        r.cycle.mutable_data()[k] = e.cycle;
        r.o_c.mutable_data()[k] = e.o_c;
        r.depth.mutable_data()[k] = e.depth;
        r.npts.mutable_data()[k] = static_cast<long>(e.npts);
    }
    return r;
}

OC oc(py::object time_obj, double t0, double period, double q, py::object sigma_obj,
      py::object fit, bool secondary)
{
    const darray time = as_vector(time_obj, "time");
    require_finite(time, "time");
    // The negated comparison also rejects a NaN period, which would pass a plain period <= 0 test.
    if (!std::isfinite(t0) || !(period > 0.0) || !std::isfinite(period) || !std::isfinite(q))
        throw py::value_error("t0 and q must be finite numbers, period positive");
    const auto n = static_cast<std::size_t>(time.size());
    OC r{darray(time.size()), darray(time.size()), py::none()};
    const timing::Ephemeris e{t0, period, q};
    // The cycle step passed is 0.5 with secondary=True and 1.0 otherwise; cycle and o_c are
    // written straight into the result arrays, one value per time.
    timing::o_minus_c(e, time.data(), n, secondary ? 0.5 : 1.0, r.cycle.mutable_data(),
                      r.o_c.mutable_data());
    // Without a fit, sigma is not looked at at all.
    if (fit.is_none())
        return r;
    // A fit argument that is not a string raises pybind11's cast error before the name is checked.
    const std::string kind = fit.cast<std::string>();
    if (kind != "linear" && kind != "quadratic")
        throw py::value_error("fit must be \"linear\" or \"quadratic\"");
    if (sigma_obj.is_none())
        throw py::value_error("a fit needs sigma, the times' errors");
    const darray sigma = as_vector(sigma_obj, "sigma");
    if (sigma.size() != time.size())
        throw py::value_error("time and sigma differ in length");
    timing::EphemerisFit f;
    {
        py::gil_scoped_release unlocked;
        // The fit reads the cycle numbers that o_minus_c wrote above, so that call must come
        // first.
        f = timing::fit_ephemeris(r.cycle.data(), time.data(), sigma.data(), n,
                                  kind == "quadratic");
    }
    // Casting to a Python object needs the Ephemeris class that bind_results registers.
    r.ephemeris = py::cast(Ephemeris{f.ephemeris.t0, f.sigma_t0, f.ephemeris.period,
                                     f.sigma_period, f.ephemeris.q, f.sigma_q, f.chi2, f.n,
                                     f.quadratic});
    return r;
}

// The trial frequencies: 1/periods when given, else the default grid.
template <class Grid>
std::vector<double> trial_frequencies(const py::object &periods, Grid default_grid)
{
    // The default grid is only built when no periods are given, so its cost is not paid otherwise.
    if (periods.is_none())
        return spectrum::frequencies(default_grid());
    const darray p = as_vector(periods, "periods");
    std::vector<double> f(static_cast<std::size_t>(p.size()));
    for (py::ssize_t k = 0; k < p.size(); ++k) {
        // The negated comparison rejects NaN as well as zero and negative values; e.g. periods [2,
        // 0] fails at element 1.
        if (!(p.data()[k] > 0.0) || !std::isfinite(p.data()[k]))
            throw py::value_error("periods: element " + std::to_string(k) +
                                  " is not a positive finite number");
        // A period of 2 becomes the trial frequency 0.5.
        f[static_cast<std::size_t>(k)] = 1.0 / p.data()[k];
    }
    return f;
}

// Inverts the trial frequencies back to periods in the same order, so frequency 0.5 gives period
// 2, and the result lines up element for element with the power or Theta array.
darray periods_of(const std::vector<double> &f)
{
    darray p(static_cast<py::ssize_t>(f.size()));
    for (std::size_t k = 0; k < f.size(); ++k)
        p.mutable_data()[k] = 1.0 / f[k];
    return p;
}


Bls bls(py::object t, py::object y, py::object periods, py::object durations, py::object fmin,
        py::object fmax, py::object oversample, unsigned threads)
{
    const auto s = samples(t, y);
    // series points into the vectors of s, so s must outlive it and the search below.
    const freq::Series series{s.first.data(), s.second.data(), s.first.size(), nullptr};
    freq::BlsOptions opt;
    opt.threads = threads;
    if (!durations.is_none()) {
        const darray d = as_vector(durations, "durations");
        opt.durations.assign(d.data(), d.data() + d.size());
    }
    // Each of fmin, fmax and oversample that is None becomes 0; a given one must be positive and
    // finite.
    const freq::Range r = range_of(fmin, fmax, oversample);
    const std::vector<double> f =
        trial_frequencies(periods, [&] { return freq::bls_grid(series, r, opt); });
    freq::Bls b;
    {
        py::gil_scoped_release unlocked;
        b = freq::box_least_squares(series, f.data(), f.size(), opt);
    }
    // The periods are recomputed from f, not taken from the library, so they always match the
    // power array entry for entry.
    return {b.period, b.frequency, b.duration, b.epoch, b.depth, b.sigma_depth, b.sr, b.sde,
            b.in_box, periods_of(f), from_vector(b.power)};
}

Pdm pdm(py::object t, py::object y, py::object periods, py::object bins, int covers,
        py::object fmin, py::object fmax, py::object oversample, unsigned threads)
{
    const auto s = samples(t, y);
    const freq::Series series{s.first.data(), s.second.data(), s.first.size(), nullptr};
    freq::PdmOptions opt;
    opt.threads = threads;
    opt.covers = covers;
    if (!bins.is_none())
        opt.bins = bins.cast<int>();
    const freq::Range r = range_of(fmin, fmax, oversample);
    const std::vector<double> f =
        trial_frequencies(periods, [&] { return freq::pdm_grid(series, r, opt); });
    freq::Pdm p;
    {
        py::gil_scoped_release unlocked;
        p = freq::phase_dispersion(series, f.data(), f.size(), opt);
    }
    // The library's theta array becomes thetas and its minimum becomes theta.
    return {p.period, p.frequency, p.theta_min, periods_of(f), from_vector(p.theta)};
}

// Registers the four result classes; it runs before the functions are defined, and every field is
// read-only from Python.
void bind_results(py::module_ &m)
{
    py::class_<Minima>(m, "Minima", "Times of minimum (or maximum) found by photkit.minima().")
        .def_readonly("time", &Minima::time, "times of the events, in t's unit")
        .def_readonly("sigma", &Minima::sigma, "their 1-sigma errors, in t's unit")
        .def_readonly("cycle", &Minima::cycle,
                      "cycle numbers E of the ephemeris (NaN without one); x.5 for "
                      "secondary minima")
        .def_readonly("o_c", &Minima::o_c, "time - T(E), in t's unit (NaN without an ephemeris)")
        .def_readonly("depth", &Minima::depth,
                      "level away from each minimum less the level at it, in y's unit "
                      "(for maxima: the height)")
        .def_readonly("npts", &Minima::npts, "samples each time rests on")
        .def_readonly("method", &Minima::method, "\"kvw\" or \"poly\"")
        .def("__len__", [](const Minima &r) { return r.time.size(); })
        .def("__repr__", [](const Minima &r) {
            // The count comes from the time array, which has the same length as every other array.
            return "<photkit.Minima: " + std::to_string(r.time.size()) + " events, " +
                   r.method + ">";
        });
    py::class_<Ephemeris>(m, "Ephemeris",
                          "An ephemeris T(E) = t0 + period E + q E^2 fitted by photkit.oc().")
        .def_readonly("t0", &Ephemeris::t0, "T(0), in the times' unit")
        .def_readonly("sigma_t0", &Ephemeris::sigma_t0, "its 1-sigma error")
        .def_readonly("period", &Ephemeris::period, "in the times' unit")
        .def_readonly("sigma_period", &Ephemeris::sigma_period, "its 1-sigma error")
        .def_readonly("q", &Ephemeris::q, "quadratic term, times' unit per cycle^2 (0: linear)")
        .def_readonly("sigma_q", &Ephemeris::sigma_q, "its 1-sigma error (0: linear)")
        .def_readonly("chi2", &Ephemeris::chi2, "sum of ((O - C) / sigma)^2")
        .def_readonly("n", &Ephemeris::n, "events fitted")
        .def_readonly("quadratic", &Ephemeris::quadratic, "whether q was fitted")
        .def("__repr__", [](const Ephemeris &e) {
            // snprintf truncates rather than overflows if the formatted text ever exceeds the
            // buffer.
            char s[200];
            std::snprintf(s, sizeof s, "<photkit.Ephemeris t0=%.10g+-%.2g period=%.12g+-%.2g%s>",
                          e.t0, e.sigma_t0, e.period, e.sigma_period,
                          e.quadratic ? " q fitted" : "");
            return std::string(s);
        });
    py::class_<OC>(m, "OC", "Cycle numbers and O-C from photkit.oc().")
        .def_readonly("cycle", &OC::cycle, "cycle number E of each time")
        .def_readonly("o_c", &OC::o_c, "time - T(E), in the times' unit")
        .def_readonly("ephemeris", &OC::ephemeris, "the fitted Ephemeris, or None without fit");
    py::class_<Bls>(m, "BLS", "The box least-squares search of photkit.bls().")
        .def_readonly("period", &Bls::period, "best period, in t's unit")
        .def_readonly("frequency", &Bls::frequency, "1/period")
        .def_readonly("duration", &Bls::duration, "of the best box, in t's unit")
        .def_readonly("epoch", &Bls::epoch,
                      "mid-time of the box, the first at or after the earliest sample")
        .def_readonly("depth", &Bls::depth, "mean out of the box less mean in it, y's unit")
        .def_readonly("sigma_depth", &Bls::sigma_depth, "its 1-sigma error")
        .def_readonly("sr", &Bls::sr, "the highest signal residue, y's unit")
        .def_readonly("sde", &Bls::sde, "signal detection efficiency of that peak")
        .def_readonly("in_box", &Bls::in_box, "samples in the best box")
        .def_readonly("periods", &Bls::periods, "the trial periods, t's unit")
        .def_readonly("power", &Bls::power, "signal residue SR at each, y's unit");
    py::class_<Pdm>(m, "PDM", "The phase-dispersion search of photkit.pdm().")
        .def_readonly("period", &Pdm::period, "best period, in t's unit")
        .def_readonly("frequency", &Pdm::frequency, "1/period")
        .def_readonly("theta", &Pdm::theta, "Theta at the best period (1: no signal)")
        .def_readonly("periods", &Pdm::periods, "the trial periods, t's unit")
        .def_readonly("thetas", &Pdm::thetas, "Theta at each");
}

}  // namespace

void bind_timing(py::module_ &m)
{
    // Turns the timing library's errors into ValueError; any other exception leaves the lambda and
    // is handled by pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // A null pointer means there is nothing to translate.
            if (p)
                std::rethrow_exception(p);
        } catch (const timing::Error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    bind_results(m);
    // py::kw_only puts q, maxima and secondary after the keyword-only marker, so they cannot be
    // given by position.
    m.def("minima", &minima, "t"_a, "y"_a, "t0"_a = py::none(), "period"_a = py::none(),
          "window"_a = py::none(), "method"_a = "kvw", py::kw_only(), "q"_a = 0.0,
          "maxima"_a = false, "secondary"_a = false,
          R"(Times of minimum of one light curve, as the program minima finds them.

With t0 and period (and q): a window of width `window` (default period/10)
about each T(E) = t0 + period E + q E^2 within the data (and E + 1/2 with
secondary=True), each event with its cycle E and O-C.  Without them, with
window: a window about each minimum found in the curve.  With neither: the
whole curve as one window.  method "kvw" (Kwee & van Woerden 1956) or
"poly" (symmetric polynomial, bootstrap error); maxima=True for maxima
(a light curve in magnitudes).  t need not be in order.  Returns Minima.)");
    // Only sigma, fit and secondary are keyword-only; q may still be given by position.
    m.def("oc", &oc, "time"_a, "t0"_a, "period"_a, "q"_a = 0.0, py::kw_only(),
          "sigma"_a = py::none(), "fit"_a = py::none(), "secondary"_a = false,
          R"(Cycle numbers and O-C of times against T(E) = t0 + period E + q E^2.

Returns OC (cycle, o_c).  fit="linear" or "quadratic" with sigma (the
times' errors) also fits a new ephemeris to the times at those cycles,
weights 1/sigma^2 (errors scaled by chi2/(n - p) when above 1): OC.ephemeris.
secondary=True counts half cycles too.)");
    m.def("bls", &bls, "t"_a, "y"_a, "periods"_a = py::none(), "durations"_a = py::none(),
          py::kw_only(), "fmin"_a = py::none(), "fmax"_a = py::none(),
          "oversample"_a = py::none(), "threads"_a = 0,
          R"(Box least-squares period search (Kovacs, Zucker & Mazeh 2002).

periods: the trial periods (default: freqfit --method bls's grid, steps of
1/(oversample T) in frequency from fmin to fmax); durations: box lengths in
t's unit (default: 0.01 to 0.1 of each period).  A box is a dip or a rise
(depth < 0).  Returns BLS; periods and power are on the default grid in
order of increasing frequency.)");
    m.def("pdm", &pdm, "t"_a, "y"_a, "periods"_a = py::none(), "bins"_a = py::none(),
          py::kw_only(), "covers"_a = 2, "fmin"_a = py::none(), "fmax"_a = py::none(),
          "oversample"_a = py::none(), "threads"_a = 0,
          R"(Phase dispersion minimisation (Stellingwerf 1978).

bins (default 10) and covers (default 2) are Stellingwerf's Nb and Nc;
periods as for bls (default grid: freqfit --method pdm's).  The best
period is that of least Theta, doubled when alternate cycles differ
significantly (an eclipsing binary's two minima).  Returns PDM.)");
}

}  // namespace photkit_py

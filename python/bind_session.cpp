// bind_session.cpp - photkit.Session: the session file of a light-curve
// file (the session library) read, changed, written and applied to numpy
// arrays.
//
// The fields are properties that convert on each access: a list or an
// array read from one is a copy, and changing the copy changes nothing
// until it is assigned back.  The view and the unknown keys travel as
// Python dicts through the session's own JSON text, so they are checked
// as a file's are.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "bind.h"
#include "session/session.h"

namespace photkit_py {

namespace {

using session::Session;

constexpr int MAX_TERMS = 1000000;  /* as freqfit --max */

// The samples given to apply() and prewhiten(): times and the counts of
// each curve, (curves, samples) or one curve as a 1-D array.
struct Samples {
    // t is the sample times and counts the caller's array of counts; view() takes row k to begin
    // k*n elements after counts.data(), so the rows are read as they lie one after another.
    darray t, counts;
    // nc is the number of curves (1 for a 1-D counts array) and n the number of samples per curve,
    // which is the length of t.
    std::size_t nc = 0, n = 0;
    // The Counts built here holds pointers into counts and copies no values, so it is usable only
    // while this Samples, and so the array, is alive.
    session::Counts view() const
    {
        session::Counts c;
        c.n = n;
        for (std::size_t k = 0; k < nc; ++k)
            c.counts.push_back(counts.data() + k * n);
        return c;
    }
};

// Example: t of 500 samples with counts of shape (3, 500) gives nc 3, n 500; shape (500,) gives nc
// 1; shape (500, 3), a 0-d or a 3-D array falls through to the ValueError below.
Samples samples(const py::object &t_obj, const py::object &counts_obj)
{
    Samples s{as_vector(t_obj, "t"), as_darray(counts_obj, "counts")};
    s.n = static_cast<std::size_t>(s.t.size());
    if (s.counts.ndim() == 1 || s.counts.ndim() == 2) {
        s.nc = s.counts.ndim() == 1 ? 1 : static_cast<std::size_t>(s.counts.shape(0));
        if (static_cast<std::size_t>(s.counts.shape(s.counts.ndim() - 1)) == s.n)
            return s;
    }
    throw py::value_error("counts: an array of shape (curves, " + std::to_string(s.n) +
                          ") or (" + std::to_string(s.n) + ",) is needed, as many samples as t");
}

// Python's module cache makes the import on each call a lookup after the first.
py::object json_module() { return py::module_::import("json"); }

// One key of the session's JSON text as a Python object (None if absent).
py::object section(const Session &s, const char *key)
{
    // The whole session is written to JSON text and parsed again on each read, so the object
    // returned is new and changing it does not reach the session.
    py::dict doc = json_module().attr("loads")(session::to_text(s));
    return doc.contains(key) ? py::object(doc[key]) : py::none();
}

// The session with one key of its JSON text replaced (None: removed).
void set_section(Session &s, const char *key, const py::object &value)
{
    // The key is replaced in a parsed copy of the text, and from_text then rebuilds the session
    // from it. If from_text refuses the text, it throws before the assignment, so s is left as it
    // was.
    py::dict doc = json_module().attr("loads")(session::to_text(s));
    if (value.is_none())
        doc.attr("pop")(key, py::none());
    else
        doc[key] = value;
    s = session::from_text(json_module().attr("dumps")(doc).cast<std::string>());
}

Session read(const std::string &path)
{
    Session s;
    std::string why;
    // Read returns the session. Missing raises FileNotFoundError built with ENOENT, a message and
    // the path, so the exception carries the path as its filename. Refused breaks out to the
    // ValueError carrying the library's reason.
    switch (session::read(path, s, why)) {
    case session::Found::Read:
        return s;
    case session::Found::Missing: {
        py::object error = py::module_::import("builtins").attr("FileNotFoundError");
        PyErr_SetObject(error.ptr(), py::make_tuple(ENOENT, "No such session file", path).ptr());
        throw py::error_already_set();
    }
    case session::Found::Refused:
        break;
    }
    throw py::value_error(why);
}

// OSError with the library's reason, when it gives one.
void check(const std::string &error)
{
    // An empty string is how the library reports success.
    if (error.empty())
        return;
    PyErr_SetString(PyExc_OSError, error.c_str());
    throw py::error_already_set();
}

// s changed by f, then checked as a file would be (ValueError if not).
template <class F>
void change(Session &s, F f)
{
    // The change is made on a copy and then passed through to_text and from_text, so it is checked
    // as a file would be. If that check throws, s keeps its old contents, because s is only
    // assigned after from_text returns.
    Session c = s;
    f(c);
    s = session::from_text(session::to_text(c));
}

// A field as a read-write property, checked on assignment.
template <class Get, class Set>
void field(py::class_<Session> &cls, const char *name, Get get, Set set, const char *doc)
{
    // The getter is registered unchanged. Every assignment runs the setter inside change(), so a
    // value that fails the session's checks raises and leaves the session untouched.
    cls.def_property(
        name, get,
        [set](Session &s, const py::object &v) { change(s, [&](Session &c) { set(c, v); }); },
        doc);
}

py::tuple apply(const Session &s, const py::object &t_obj, const py::object &counts_obj)
{
    const Samples in = samples(t_obj, counts_obj);
    const Session own = s;      /* another thread may change s meanwhile */
    session::Applied a;
    {
        // The GIL is released while the work reads only the copy own and the arrays held by in,
        // with no Python objects.
        py::gil_scoped_release unlocked;
        a = session::apply(own, in.t.data(), in.view());
    }
    // The outputs are always two-dimensional. Example: counts of shape (500,) comes back as arrays
    // of shape (1, 500).
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(in.nc),
                                         static_cast<py::ssize_t>(in.n)};
    darray values = new_array(shape);
    py::array_t<bool> deleted(shape);
    // Row k of the library's values and deletion marks is copied into row k of the new arrays.
    // This needs each a.values[k] and a.deleted[k] to hold n entries.
    for (std::size_t k = 0; k < in.nc; ++k) {
        std::copy(a.values[k].begin(), a.values[k].end(), values.mutable_data() + k * in.n);
        std::copy(a.deleted[k].begin(), a.deleted[k].end(), deleted.mutable_data() + k * in.n);
    }
    // notes reaches Python as a list through the pybind11/stl.h conversion.
    return py::make_tuple(values, deleted, a.notes);
}

// An optional setting: None keeps the session's.
template <class T>
void setting(const py::object &v, T &out)
{
    // Only a value that is given replaces the session's setting.
    if (!v.is_none())
        out = v.cast<T>();
}

py::dict prewhiten(const Session &s, const py::object &t_obj, const py::object &counts_obj,
                   py::object curve_obj, py::object snr, py::object fap, py::object max_n)
{
    const Samples in = samples(t_obj, counts_obj);
    const double *t = in.t.data();
    // Equal times are allowed and only a decrease is refused. Example: [0, 1, 1, 2] passes, while
    // [0, 2, 1] is refused at element 2.
    for (std::size_t i = 1; i < in.n; ++i)
        if (t[i] < t[i - 1])
            throw py::value_error("t: times must not decrease (element " + std::to_string(i) + ")");
    // The curve defaults to the session's curve when one is set (0 or more), and to 0 otherwise. A
    // curve argument overrides either.
    int curve = s.frequencies.curve >= 0 ? s.frequencies.curve : 0;
    setting(curve_obj, curve);
    if (curve < 0 || static_cast<std::size_t>(curve) >= in.nc)
        throw py::value_error("curve " + std::to_string(curve) + ": no such curve (" +
                              std::to_string(in.nc) + " curves)");
    // The options start as the session's. snr, fap and max_n replace theirs only when given, and
    // the checks below apply to whichever values result, including ones read from the session.
    freq::Options opt = s.frequencies.options;
    setting(snr, opt.snr_stop);
    setting(fap, opt.fap_stop);
    setting(max_n, opt.max_terms);
    if (!(opt.snr_stop >= 0.0) || !std::isfinite(opt.snr_stop))
        throw py::value_error("snr must be a finite number, not negative");
    if (!(opt.fap_stop > 0.0 && opt.fap_stop <= 1.0))
        throw py::value_error("fap must be a probability above 0, at most 1");
    if (opt.max_terms < 0 || opt.max_terms > MAX_TERMS)
        throw py::value_error("max_n must be a whole number from 0 to 1000000");
    // The session's terms seed the search only when they belong to the curve analysed now.
    // Example: a session on curve 2 with 5 terms, called with curve=1, starts from no terms.
    const std::vector<freq::Term> start =
        s.frequencies.curve == curve ? s.frequencies.terms : std::vector<freq::Term>{};
    const Session own = s;      /* another thread may change s meanwhile */
    session::Applied a;
    freq::Result res;
    {
        py::gil_scoped_release unlocked;
        // The whole session is applied to every curve, though only curve c is used. That curve's
        // deletion marks go into the Series field that bind_freq leaves null, and no errors are
        // passed.
        a = session::apply(own, t, in.view());
        const std::size_t c = static_cast<std::size_t>(curve);
        const freq::Series series{t, a.values[c].data(), in.n, a.deleted[c].data()};
        res = freq::prewhiten(series, opt, start);
    }
    std::vector<double> residuals = std::move(res.fit.residuals);
    // No samples are left out here, so the dropped count is 0 and the residuals stay in the order
    // of the given arrays.
    py::dict d = prewhitening_dict(std::move(res), std::move(residuals), 0);
    // The notes of the applied session are added beside the prewhitening results.
    d["notes"] = a.notes;
    return d;
}


// The rows of a table: a structured array (or anything indexed by the
// column names) with the columns of freq::Term.
std::vector<freq::Term> terms_of(const py::object &v)
{
    // This order must match the positional initialiser of freq::Term below and the dtype fields
    // registered in bind_freq.
    static const char *const names[] = {"f",     "sigma_f",     "amp", "sigma_amp",
                                        "phase", "sigma_phase", "snr", "fap"};
    std::vector<darray> cols;
    for (const char *name : names) {
        py::object col;
        try {
            // Any Python exception from indexing, such as a KeyError or an IndexError, becomes a
            // ValueError naming the missing column.
            col = v[py::str(name)];
        } catch (py::error_already_set &) {
            throw py::value_error(std::string("table: no column ") + name +
                                  " (a structured array as Prewhitening.to_table() gives)");
        }
        // Each column is compared against the first column's length. Fields other than these eight
        // are never read.
        cols.push_back(as_vector(col, name));
        if (cols.back().size() != cols.front().size())
            throw py::value_error("table: columns of different lengths");
    }
    // A table of zero rows gives an empty term list.
    std::vector<freq::Term> terms(static_cast<std::size_t>(cols.front().size()));
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const auto at = [&](std::size_t k) { return cols[k].data()[i]; };
        terms[i] = {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
    }
    return terms;
}

// The deletions, the sky and the divisions.
void bind_reduction(py::class_<Session> &cls)
{
    field(cls, "deletions",
          [](const Session &s) {
              py::dict d;
              for (const auto &[curve, times] : s.deletions)
                  d[py::int_(curve)] = darray(static_cast<py::ssize_t>(times.size()), times.data());
              return d;
          },
          [](Session &s, const py::object &v) {
              // The map is cleared and rebuilt on the copy that change() works on. Keys are cast
              // to int, and a time may appear more than once.
              s.deletions.clear();
              for (const auto &[curve, times] : v.cast<py::dict>()) {
                  const darray a = as_vector(times, "deletions");
                  s.deletions[curve.cast<int>()].assign(a.data(), a.data() + a.size());
              }
          },
          "{curve: times of its deleted samples}; a time listed k times deletes k samples.");
    // The getter indexes SKY_NAMES by the enum's value. The setter looks for the name among the
    // three entries and raises if none matches.
    field(cls, "sky", [](const Session &s) { return session::SKY_NAMES[static_cast<int>(s.sky)]; },
          [](Session &s, const py::object &v) {
              const std::string name = v.cast<std::string>();
              for (int k = 0; k < 3; ++k)
                  if (name == session::SKY_NAMES[k])
                      return void(s.sky = static_cast<session::Sky>(k));
              throw py::value_error("sky: \"as read\", \"added\" or \"subtracted\"");
          },
          "The sky channel: \"as read\", \"added\" to or \"subtracted\" from the stars.");
    field(cls, "sky_curve", [](const Session &s) { return s.sky_curve; },
          [](Session &s, const py::object &v) { s.sky_curve = v.cast<int>(); },
          "The sky channel's curve; -1: none.");
    field(cls, "sky_in_counts", [](const Session &s) { return s.sky_in_counts; },
          [](Session &s, const py::object &v) { s.sky_in_counts = v.cast<bool>(); },
          "Whether the stars' counts still hold the sky (flick -withsky).");
    // Each division is shown as a tuple (curve, comparison curves, level).
    field(cls, "divisions",
          [](const Session &s) {
              py::list l;
              for (const session::Division &d : s.divisions)
                  l.append(py::make_tuple(d.curve, d.by, d.level));
              return l;
          },
          [](Session &s, const py::object &v) {
              s.divisions.clear();
              for (const auto &item : v.cast<py::list>()) {
                  const py::tuple t = item.cast<py::tuple>();
                  // Example: (3, [1, 2]) becomes curve 3 divided by curves 1 and 2 with level 0.0.
                  // A third item, when present, sets the level.
                  if (t.size() != 2 && t.size() != 3)
                      throw py::value_error("divisions: (curve, [comparisons][, level]) each");
                  s.divisions.push_back({t[0].cast<int>(), t[1].cast<std::vector<int>>(),
                                         t.size() == 3 ? t[2].cast<double>() : 0.0});
              }
          },
          "[(curve, [comparison curves], level)]: each curve divided by the sum of its\n"
          "comparisons and rescaled to level (0: the mean comparison of the data); an\n"
          "assignment may leave the level out.");
}

// A number of the frequency options as a property.
template <class T>
void option(py::class_<Session> &cls, const char *name, T freq::Options::*member,
            const char *doc)
{
    // The member pointer selects the option, and T follows from its type, so an assignment casts
    // to that type.
    field(cls, name, [member](const Session &s) { return s.frequencies.options.*member; },
          [member](Session &s, const py::object &v) {
              s.frequencies.options.*member = v.cast<T>();
          },
          doc);
}

// A number of the grid as a property.
void range(py::class_<Session> &cls, const char *name, double freq::Range::*member,
           const char *doc)
{
    // This works like option() for the double fields of the grid Range nested inside the options.
    field(cls, name, [member](const Session &s) { return s.frequencies.options.range.*member; },
          [member](Session &s, const py::object &v) {
              s.frequencies.options.range.*member = v.cast<double>();
          },
          doc);
}

// The frequencies, their settings and the phase diagram.
void bind_frequencies(py::class_<Session> &cls)
{
    field(cls, "curve", [](const Session &s) { return s.frequencies.curve; },
          [](Session &s, const py::object &v) { s.frequencies.curve = v.cast<int>(); },
          "The curve analysed; -1: none.");
    field(cls, "table",
          [](const Session &s) {
              const auto &t = s.frequencies.terms;
              // The array is built from a size and a pointer with no base object, so the table
              // returned is a copy of the terms.
              return py::array_t<freq::Term>(static_cast<py::ssize_t>(t.size()), t.data());
          },
          [](Session &s, const py::object &v) { s.frequencies.terms = terms_of(v); },
          "The frequencies found, one row each: a structured array with the fields of\n"
          "Prewhitening.to_table() (f, sigma_f, amp, sigma_amp, phase, sigma_phase, snr,\n"
          "fap; others ignored).");
    range(cls, "fmin", &freq::Range::fmin, "Lowest frequency of the grid; 0: not given.");
    range(cls, "fmax", &freq::Range::fmax, "Highest frequency of the grid; 0: not given.");
    range(cls, "oversample", &freq::Range::oversample, "Grid points per 1/T; 0: not given.");
    option(cls, "snr", &freq::Options::snr_stop, "S/N below which the search stops.");
    option(cls, "fap", &freq::Options::fap_stop,
           "False-alarm probability above which the search stops.");
    option(cls, "max_n", &freq::Options::max_terms, "Most frequencies found.");
    option(cls, "box", &freq::Options::box, "Width of the noise box; 0: the default.");
    field(cls, "fold",
          [](const Session &s) {
              return py::make_tuple(s.fold.curve, s.fold.frequency, s.fold.bins);
          },
          [](Session &s, const py::object &v) {
              // A 2-tuple takes its bins from a default-constructed Fold. Any length other than 2
              // or 3 is refused.
              const py::tuple t = v.cast<py::tuple>();
              if (t.size() != 2 && t.size() != 3)
                  throw py::value_error("fold: (curve, frequency[, bins])");
              s.fold = {t[0].cast<int>(), t[1].cast<double>(),
                        t.size() == 3 ? t[2].cast<int>() : session::Fold().bins};
          },
          "The phase diagram: (curve, frequency, bins of its means); curve -1: none.");
}

// The view, the interval and the keys this version does not know.
void bind_fields(py::class_<Session> &cls)
{
    // Each group of properties is registered on the same class object.
    bind_reduction(cls);
    bind_frequencies(cls);
    field(cls, "data", [](const Session &s) { return s.data; },
          [](Session &s, const py::object &v) { s.data = v.cast<std::string>(); },
          "The data file's name.");
    field(cls, "interval", [](const Session &s) { return s.interval; },
          [](Session &s, const py::object &v) { s.interval = v.cast<long>(); },
          "The re-read interval, seconds; 0: not recorded.");
    // view and spectra go through section and set_section, so assigning None removes the key and
    // any other value is checked as part of the file's JSON.
    cls.def_property("view", [](const Session &s) { return section(s, "view"); },
                     [](Session &s, const py::object &v) { set_section(s, "view", v); },
                     "The view as a dict (None: none recorded); its keys as in the file.");
    cls.def_property("spectra", [](const Session &s) { return section(s, "spectra"); },
                     [](Session &s, const py::object &v) { set_section(s, "spectra", v); },
                     "The spectra shown, as a dict: follow (bool) and curves\n"
                     "({\"curve\": \"data\", \"residuals\" or \"window\"}).");
    // The getter parses the stored JSON text into a new object. The setter serialises the value
    // with json.dumps inside change(), so a value json cannot encode raises from json.dumps before
    // any check.
    cls.def_property("extra",
                     [](const Session &s) { return json_module().attr("loads")(s.extra); },
                     [](Session &s, const py::object &v) {
                         change(s, [&](Session &c) {
                             c.extra = json_module().attr("dumps")(v).cast<std::string>();
                         });
                     },
                     "The keys of the file that this version does not know, as a dict.");
    cls.def("__repr__", [](const Session &s) {
        // The number of deletions is summed over every curve's list of times.
        std::size_t deleted = 0;
        for (const auto &d : s.deletions)
            deleted += d.second.size();
        return "<Session: " + std::to_string(deleted) + " deletions, " +
               std::to_string(s.divisions.size()) + " divisions, " +
               std::to_string(s.frequencies.terms.size()) + " frequencies>";
    });
}

}  // namespace

void bind_session(py::module_ &m)
{
    using namespace pybind11::literals;
    // Only session::Error is turned into a ValueError here. Any other exception leaves this
    // lambda, so pybind11 passes it on to the other registered translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const session::Error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    py::class_<Session> cls(m, "Session", R"(The session of a light-curve file: the deletions,
the sky state and divisions, the frequencies found with their grid and stop
settings, the phase diagram, the view and the re-read interval, as the
viewer keeps them in NAME.session.json beside the data.

Session() is empty; Session.read(path) reads a file (FileNotFoundError
when there is none, ValueError naming the fault when it is refused) and
write(path) writes one atomically (OSError on failure).  Every field is a
property: what it returns is a copy, and an assignment is checked as a
file's contents are (ValueError).  apply() and prewhiten() use the session
on the arrays of a data file; prewhiten() returns a photkit.Prewhitening.)");
    // fresh_start and write hand the library's error string to check(), so a non-empty reason
    // raises OSError.
    cls.def(py::init<>())
        .def_static("read", &read, "path"_a, "The session file at path.")
        .def_static("from_text", [](const std::string &text) { return session::from_text(text); },
                    "text"_a, "The session of a file's text.")
        .def_static("path_for", &session::path_for, "data_path"_a,
                    "The session file of a data file: its name with .session.json.")
        .def_static(
            "fresh_start", [](const std::string &path) { check(session::fresh_start(path)); },
            "path"_a, "Moves the session file aside to path + '.bak'.")
        .def(
            "write",
            [](const Session &s, const std::string &path) { check(session::write(path, s)); },
            "path"_a, "Writes the session atomically (a new file renamed over the old).")
        .def("to_text", [](const Session &s) { return session::to_text(s); },
             "The session as the file's JSON text.")
        .def_property_readonly("version", [](const Session &s) { return s.version; },
                               "The version of the file it was read from.")
        .def("apply", &apply, "t"_a, "counts"_a, R"(The session on a data file's arrays.

t: the sample times; counts: the counts of every curve, shape (curves,
samples) (the file's columns after the time), or one curve.  Returns
(values, deleted, notes): the reduced values (divisions, then the sky, with
the viewer's arithmetic), the deletion marks (bool, by exact time), both of
shape (curves, samples), and what could not be applied (list of str).)")
        .def("_prewhiten", &prewhiten, "t"_a, "counts"_a, "curve"_a, "snr"_a, "fap"_a,
             "max_n"_a, "The prewhitening behind photkit.Session.prewhiten, as a dict.");
    // The property fields are added after the constructor and methods, on the same class.
    bind_fields(cls);
}

}  // namespace photkit_py

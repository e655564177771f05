// bind_bjd.cpp - BJD_TDB for a target and an optional site over numpy
// arrays of two-part Julian Dates (the barytime target mode's core).
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <thread>

#include "bind.h"
#include "bjd.h"
#include "eop.h"

namespace photkit_py {

namespace {

bjd::Scale parse_scale(const std::string &s)
{
    std::string l = s;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    if (l == "utc")
        return bjd::Scale::UTC;
    if (l == "tt")
        return bjd::Scale::TT;
    if (l == "tdb")
        return bjd::Scale::TDB;
    throw py::value_error("scale: '" + s + "' is none of utc, tt, tdb");
}

// A pair of numbers from a sequence (pm) or three (site).
std::vector<double> numbers(const py::handle &obj, std::size_t count, const char *name)
{
    darray a = as_darray(obj, name);
    if (a.ndim() != 1 || static_cast<std::size_t>(a.size()) != count)
        throw py::value_error(std::string(name) + ": " + std::to_string(count) +
                              " numbers are needed");
    return std::vector<double>(a.data(), a.data() + count);
}

// The Earth orientation table at path (str or os.PathLike), read through
// Python so that a missing file raises its own OSError.
bjd::Eop eop_table(const py::object &path)
{
    py::object file = py::module_::import("pathlib").attr("Path")(path);
    const std::string text = py::bytes(file.attr("read_bytes")());
    return bjd::parse_eop(text, py::str(file));
}

// Fewest times worth a thread of their own.
constexpr std::size_t MIN_PIECE = 20000;

bjd::Target target_of(double ra, double dec, const py::object &pm, double epoch)
{
    bjd::Target tg;
    tg.ra = ra;
    tg.dec = dec;
    tg.epoch = epoch;
    if (!pm.is_none()) {
        const auto v = numbers(pm, 2, "pm");
        tg.pmra = v[0];
        tg.pmdec = v[1];
    }
    bjd::check(tg);
    return tg;
}

// The site given (lon, lat, height); false for None (the geocentre).
bool site_of(const py::object &site, bjd::Site &st)
{
    if (site.is_none())
        return false;
    const auto v = numbers(site, 3, "site");
    st.lon = v[0];
    st.lat = v[1];
    st.height = v[2];
    bjd::check(st);
    return true;
}

// One array of whole Julian Dates into j1, or a tuple (jd1, jd2) of parts
// that broadcast against each other into j1 and j2 (true).
bool julian_dates(const py::object &jd, darray &j1, darray &j2)
{
    if (!py::isinstance<py::tuple>(jd)) {
        j1 = as_darray(jd, "jd");
        require_finite(j1, "jd");
        return false;
    }
    py::tuple parts = jd;
    if (parts.size() != 2)
        throw py::value_error("jd: a tuple must hold two parts (jd1, jd2)");
    py::module_ np = py::module_::import("numpy");
    py::sequence bc;
    try {
        bc = np.attr("broadcast_arrays")(as_darray(parts[0], "jd1"),
                                         as_darray(parts[1], "jd2"));
    } catch (py::error_already_set &e) {
        throw py::value_error(std::string("jd: parts of different shapes: ") +
                              std::string(py::str(e.value())));
    }
    using namespace pybind11::literals;
    j1 = darray::ensure(np.attr("asarray")(bc[0], "order"_a = "C"));
    j2 = darray::ensure(np.attr("asarray")(bc[1], "order"_a = "C"));
    require_finite(j1, "jd1");
    require_finite(j2, "jd2");
    return true;
}

// The n times p1[i] (+ p2[i] when p2 is given) corrected into o1, o2 with
// their status in os, in consecutive pieces on the cores, one Corrector
// each (a Corrector belongs to one thread; each interpolates on its own
// nodes).  Returns the statuses or'ed together.  Called without the GIL.
int correct_all(const bjd::Target &tg, const bjd::Site *st, bjd::Scale scale,
                const bjd::Model &model, unsigned threads, std::size_t n,
                const double *p1, const double *p2, double *o1, double *o2, int *os)
{
    const unsigned cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pieces = std::max<std::size_t>(1, std::min<std::size_t>(cores, n / MIN_PIECE));
    std::vector<int> flags(pieces, 0);
    std::vector<std::exception_ptr> errors(pieces);
    auto run = [&](std::size_t k) {
        try {
            bjd::Corrector corr(tg, st, scale, model);
            const std::size_t lo = n * k / pieces, hi = n * (k + 1) / pieces;
            int seen = 0;
            for (std::size_t i = lo; i < hi; ++i) {
                double a = p1[i], b = p2 ? p2[i] : 0.0;
                if (!p2) {
                    // One Julian Date split exactly: the day and the rest.
                    a = std::floor(p1[i]);
                    b = p1[i] - a;
                }
                os[i] = corr.correct(a, b, o1[i], o2[i]);
                seen |= os[i];
            }
            flags[k] = seen;
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t k = 1; k < pieces; ++k)
        pool.emplace_back(run, k);
    run(0);
    for (auto &th : pool)
        th.join();
    int any = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
        if (errors[k])
            std::rethrow_exception(errors[k]);
        any |= flags[k];
    }
    return any;
}

// A RuntimeWarning naming what the statuses in any say; a warning turned
// into an error by the filters raises it.
void warn_inaccurate(int any)
{
    if (!any)
        return;
    std::string what;
    if (any & bjd::OUTSIDE_LEAP_TABLE)
        what += "UTC outside the leap-second table";
    if (any & bjd::OUTSIDE_EPHEMERIS)
        what += std::string(what.empty() ? "" : "; ") + "TDB outside 1900-2100";
    if (PyErr_WarnEx(PyExc_RuntimeWarning,
                     ("bjd_tdb: some times less accurate: " + what +
                      " (status=True tells which)").c_str(), 1) < 0)
        throw py::error_already_set();
}

py::tuple bjd_tdb(py::object jd, double ra, double dec, py::object pm, double epoch,
                  py::object site, const std::string &scale_name, bool with_status,
                  unsigned threads, bool shapiro, py::object eop_path)
{
    const bjd::Scale scale = parse_scale(scale_name);
    const bjd::Target tg = target_of(ra, dec, pm, epoch);
    bjd::Site st;
    const bool has_site = site_of(site, st);
    bjd::Model model;
    model.shapiro = shapiro;
    bjd::Eop eop;
    if (!eop_path.is_none()) {
        if (!has_site)
            throw py::value_error("eop needs a site: the Earth's orientation moves only the site");
        eop = eop_table(eop_path);
        model.eop = &eop;
    }
    darray j1, j2;
    const bool two_parts = julian_dates(jd, j1, j2);

    const std::vector<py::ssize_t> shape(j1.shape(), j1.shape() + j1.ndim());
    darray b1 = new_array(shape), b2 = new_array(shape);
    py::array_t<int> status(shape);
    int *os = status.mutable_data();
    int any = 0;
    {
        py::gil_scoped_release unlocked;
        any = correct_all(tg, has_site ? &st : nullptr, scale, model, threads,
                          static_cast<std::size_t>(j1.size()), j1.data(),
                          two_parts ? j2.data() : nullptr, b1.mutable_data(),
                          b2.mutable_data(), os);
    }
    if (with_status)
        return py::make_tuple(scalar_or_array(b1), scalar_or_array(b2),
                              shape.empty() ? py::object(py::int_(*os)) : py::object(status));
    warn_inaccurate(any);
    return py::make_tuple(scalar_or_array(b1), scalar_or_array(b2));
}

}  // namespace

void bind_bjd(py::module_ &m)
{
    using namespace pybind11::literals;
    m.def("bjd_tdb", &bjd_tdb, "jd"_a, "ra"_a, "dec"_a, py::kw_only(), "pm"_a = py::none(),
          "epoch"_a = 2000.0, "site"_a = py::none(), "scale"_a = "utc",
          "status"_a = false, "threads"_a = 0, "shapiro"_a = false, "eop"_a = py::none(),
          R"(Barycentric Julian Dates (BJD_TDB) of times observed from the Earth.

jd      Julian Dates: one array, or a tuple (jd1, jd2) of two parts whose
        sum is the date (jd1 the day, jd2 the fraction keep it to well
        below a nanosecond; one double holds it to about 40 us)
ra, dec ICRS place of the target, degrees
pm      (pmra, pmdec), mas/yr, pmra = mu_alpha cos(dec), at most 100000
        mas/yr in all (ten times the fastest star's); default none
epoch   Julian year of the place (default 2000.0)
site    (east longitude deg, geodetic latitude deg, height m), WGS84;
        default the geocentre
scale   time scale of jd: "utc" (default), "tt" or "tdb"
status  also return the status bits of each time (1: UTC outside the
        leap-second table, 2: TDB outside 1900-2100)
threads cores to use for long arrays (0: all)
shapiro also take off the Sun's Shapiro delay, 2GM/c^3 ln(1 - cos theta)
        with theta the target's distance from the Sun (-20 us at 30 deg,
        +6.8 us opposite); off by default, as in astropy
eop     path of an IERS Earth orientation table (EOP C04 or finals2000A):
        UT1 - UTC and polar motion for the site (needs site); without it
        UT1 = UTC and no polar motion (up to 1.4 us).  Times outside the
        table raise ValueError

Returns (b1, b2): BJD_TDB in two parts, b1 integral and 0 <= b2 < 1, of
jd's shape.  Times outside the tables give a RuntimeWarning.)");
}

}  // namespace photkit_py

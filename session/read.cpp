/*
 * read.cpp - the known keys of a session document, checked one by one
 * (json.h: read_known, whole, number).
 *
 * A missing key keeps the default of session.h; a key of the wrong type,
 * a number out of its range or an unknown name where a fixed set is
 * expected (a mode, a sky state) refuses the whole file.
 */
#include "session/json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

namespace session {

namespace {

// These three bounds are the upper limits given to whole() for interval, frequencies.stop.max and
// fold.bins; a value one above the bound refuses the file rather than being clipped.
constexpr long long MAX_INTERVAL = 86400;   /* s, as the viewer's Control c */
constexpr long long MAX_TERMS = 1000000;    /* as freqfit --max */
constexpr long long MAX_BINS = 1000;        /* as the viewer's key b */

// Each message is the place, a colon and the complaint, e.g. "view.xmag: expected a magnification
// above 0"; [[noreturn]] lets one_of end on it with no return.
[[noreturn]] void refuse(const std::string &where, const std::string &what)
{
    throw Error(where + ": " + what);
}

/* The member key of obj, or nullptr. */
const json *member(const json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Returns v itself so a check can start a chain, as object(v, "deletions").begin() does.
const json &object(const json &v, const std::string &where)
{
    if (!v.is_object())
        refuse(where, "expected an object");
    return v;
}

const json &array(const json &v, const std::string &where)
{
    if (!v.is_array())
        refuse(where, "expected an array");
    return v;
}

bool boolean(const json &v, const std::string &where)
{
    if (!v.is_boolean())
        refuse(where, "expected true or false");
    return v.get<bool>();
}

std::string text(const json &v, const std::string &where)
{
    if (!v.is_string())
        refuse(where, "expected a string");
    return v.get<std::string>();
}

/* A curve number, or -1 ("none") where none_ok. */
int curve(const json &v, const std::string &where, bool none_ok = false)
{
    // The upper bound INT_MAX keeps the cast to int exact; the lower bound admits -1 only where
    // none_ok.
    return static_cast<int>(whole(v, where, none_ok ? -1 : 0, INT_MAX));
}

/* A magnification, above 0. */
double magnification(const json &v, const std::string &where)
{
    const double m = number(v, where, false);
    // number() has already refused negatives and non-finite values, so this test only adds the
    // refusal of 0 (and -0, which passes number()).
    if (!(m > 0.0))
        refuse(where, "expected a magnification above 0");
    return m;
}

/* A probability, 0 to 1. */
double probability(const json &v, const std::string &where)
{
    const double p = number(v, where, false);
    // Negatives and non-finite values are already refused by number(), so only values above 1
    // remain; both 0 and 1 are accepted.
    if (p > 1.0)
        refuse(where, "expected a probability, 0 to 1");
    return p;
}

/* One of the names; its index. */
std::size_t one_of(const json &v, const std::string &where,
                   std::initializer_list<const char *> names)
{
    // The index is the position in names, and callers cast it to Sky or Source, so SKY_NAMES and
    // SOURCE_NAMES must list the names in enum order.
    const std::string got = text(v, where);
    std::size_t k = 0;
    for (const char *n : names) {
        if (got == n)
            return k;
        k++;
    }
    std::string list;
    for (const char *n : names)
        list += std::string(list.empty() ? "" : ", ") + "\"" + n + "\"";
    refuse(where, "\"" + got + "\" is none of " + list);
}

/* Sets out from obj's member key when there is one. */
template <class T, class Read>
void optional(const json &obj, const char *key, const std::string &where, T &out, Read read)
{
    // where must already end in "." (or be "" at the top level) so that "sky." + "curve" gives
    // "sky.curve"; a missing key leaves out at its default.
    if (const json *v = member(obj, key))
        out = read(*v, where + key);
}

/* A key that is a curve number ("0", "12"). */
int curve_key(const std::string &key, const std::string &where)
{
    // Parsed with exceptions off, so bad text is discarded instead of thrown; requiring dump() to
    // give the key back refuses other spellings, e.g. " 1" reads as 1 but dumps as "1", so each
    // curve has a single key.
    const json k = json::parse(key, nullptr, false);
    if (k.is_discarded() || k.dump() != key)
        refuse(where, "expected a curve number as the key");
    return curve(k, where);
}

void read_deletions(const json &v, Session &s)
{
    for (auto it = object(v, "deletions").begin(); it != v.end(); ++it) {
        const std::string where = "deletions." + it.key();
        // operator[] creates the entry, so a curve listed with an empty array still gets one;
        // times are appended unsorted and duplicates kept, since a time listed k times deletes k
        // samples.
        std::vector<double> &times = s.deletions[curve_key(it.key(), where)];
        for (const json &t : array(*it, where))
            times.push_back(number(t, where, true));
    }
}

void read_sky(const json &v, Session &s)
{
    // Called only for its check; the return value is not needed.
    object(v, "sky");
    optional(v, "state", "sky.", s.sky, [](const json &x, const std::string &w) {
        return static_cast<Sky>(one_of(x, w, {SKY_NAMES[0], SKY_NAMES[1], SKY_NAMES[2]}));
    });
    optional(v, "curve", "sky.", s.sky_curve,
             [](const json &x, const std::string &w) { return curve(x, w, true); });
    optional(v, "in_counts", "sky.", s.sky_in_counts, boolean);
}

Division division(const json &v, const std::string &where)
{
    Division d;
    object(v, where);
    optional(v, "curve", where + ".", d.curve,
             [](const json &x, const std::string &w) { return curve(x, w); });
    optional(v, "level", where + ".", d.level,
             [](const json &x, const std::string &w) { return number(x, w, false); });
    // seen starts with d.curve, read before "by" whatever the key order, so {"curve": 2, "by": [3,
    // 2]} is refused as "curve 2 divides itself" and [3, 3] as "curve 3 given twice".
    std::set<int> seen{d.curve};
    if (const json *by = member(v, "by"))
        for (const json &c : array(*by, where + ".by")) {
            d.by.push_back(curve(c, where + ".by"));
            if (!seen.insert(d.by.back()).second)
                refuse(where + ".by", "curve " + std::to_string(d.by.back()) +
                                          (d.by.back() == d.curve ? " divides itself"
                                                                  : " given twice"));
        }
    return d;
}

void read_divisions(const json &v, Session &s)
{
    std::set<int> divided;
    for (const json &d : array(v, "divisions")) {
        // The index in where is the division's position in the array, as s.divisions grows by one
        // per element.
        const std::string where = "divisions[" + std::to_string(s.divisions.size()) + "]";
        s.divisions.push_back(division(d, where));
        // A curve may be the subject of only one division in the whole list.
        if (!divided.insert(s.divisions.back().curve).second)
            refuse(where, "curve " + std::to_string(s.divisions.back().curve) +
                              " is divided twice");
    }
}

freq::Term term(const json &v, const std::string &where)
{
    freq::Term t;
    object(v, where);
    // Every term value may be negative; only fap is held to 0 to 1.
    const auto num = [](const json &x, const std::string &w) { return number(x, w, true); };
    const std::string at = where + ".";
    optional(v, "f", at, t.f, num);
    optional(v, "sigma_f", at, t.sigma_f, num);
    optional(v, "amp", at, t.amp, num);
    optional(v, "sigma_amp", at, t.sigma_amp, num);
    optional(v, "phase", at, t.phase, num);
    optional(v, "sigma_phase", at, t.sigma_phase, num);
    optional(v, "snr", at, t.snr, num);
    optional(v, "fap", at, t.fap, probability);
    return t;
}

void read_frequencies(const json &v, Frequencies &fr)
{
    const auto not_negative = [](const json &x, const std::string &w) {
        return number(x, w, false);
    };
    object(v, "frequencies");
    optional(v, "curve", "frequencies.", fr.curve,
             [](const json &x, const std::string &w) { return curve(x, w, true); });
    freq::Options &o = fr.options;
    // grid and stop are optional objects; each absent key keeps its freq::Options default.
    if (const json *g = member(v, "grid")) {
        object(*g, "frequencies.grid");
        optional(*g, "fmin", "frequencies.grid.", o.range.fmin, not_negative);
        optional(*g, "fmax", "frequencies.grid.", o.range.fmax, not_negative);
        optional(*g, "oversample", "frequencies.grid.", o.range.oversample, not_negative);
    }
    if (const json *st = member(v, "stop")) {
        object(*st, "frequencies.stop");
        optional(*st, "snr", "frequencies.stop.", o.snr_stop, not_negative);
        optional(*st, "fap", "frequencies.stop.", o.fap_stop, probability);
        // The bound MAX_TERMS lies well under INT_MAX, so the cast to int is exact.
        optional(*st, "max", "frequencies.stop.", o.max_terms,
                 [](const json &x, const std::string &w) {
                     return static_cast<int>(whole(x, w, 0, MAX_TERMS));
                 });
    }
    optional(v, "box", "frequencies.", o.box, not_negative);
    // Terms are appended in file order, which Frequencies keeps as the order found.
    if (const json *table = member(v, "table"))
        for (const json &t : array(*table, "frequencies.table"))
            fr.terms.push_back(
                term(t, "frequencies.table[" + std::to_string(fr.terms.size()) + "]"));
}

void read_fold(const json &v, Fold &f)
{
    object(v, "fold");
    optional(v, "curve", "fold.", f.curve,
             [](const json &x, const std::string &w) { return curve(x, w, true); });
    optional(v, "frequency", "fold.", f.frequency,
             [](const json &x, const std::string &w) { return number(x, w, false); });
    optional(v, "bins", "fold.", f.bins, [](const json &x, const std::string &w) {
        // 0 is allowed: it means no bin means.
        return static_cast<int>(whole(x, w, 0, MAX_BINS));
    });
}

void read_spectra(const json &v, Spectra &sp)
{
    object(v, "spectra");
    optional(v, "follow", "spectra.", sp.follow, boolean);
    if (const json *curves = member(v, "curves"))
        for (auto it = object(*curves, "spectra.curves").begin(); it != curves->end(); ++it) {
            const std::string where = "spectra.curves." + it.key();
            // Because curve_key admits one spelling per curve, no two keys here can name the same
            // curve.
            sp.curves[curve_key(it.key(), where)] = static_cast<Source>(
                one_of(*it, where, {SOURCE_NAMES[0], SOURCE_NAMES[1], SOURCE_NAMES[2]}));
        }
}

CurveView curve_view(const json &v, const std::string &where)
{
    CurveView c;
    object(v, where);
    optional(v, "shown", where + ".", c.shown, boolean);
    optional(v, "ymag", where + ".", c.ymag, magnification);
    optional(v, "yroll", where + ".", c.yroll, [](const json &x, const std::string &w) {
        // The full int range is accepted, negative offsets included.
        return static_cast<int>(whole(x, w, INT_MIN, INT_MAX));
    });
    optional(v, "mags", where + ".", c.mags, boolean);
    return c;
}

void read_view(const json &v, View &view)
{
    // xoff, cursor and mark share this check: 0 to INT_MAX.
    const auto index = [](const json &x, const std::string &w) {
        return static_cast<int>(whole(x, w, 0, INT_MAX));
    };
    // Set as soon as the key exists; a later refusal throws, so a half-read view is never
    // returned.
    view.present = true;
    object(v, "view");
    optional(v, "mode", "view.", view.mode, text);
    // Checks the value after optional(), so a missing mode checks the default "raw"; the index is
    // not used, only the refusal.
    one_of(json(view.mode), "view.mode", {"raw", "reduced", "transformed"});
    optional(v, "select", "view.", view.select,
             [](const json &x, const std::string &w) { return curve(x, w, true); });
    optional(v, "xoff", "view.", view.xoff, index);
    optional(v, "xmag", "view.", view.xmag, magnification);
    optional(v, "tv0", "view.", view.tv0,
             [](const json &x, const std::string &w) { return number(x, w, true); });
    optional(v, "tspan", "view.", view.tspan,
             [](const json &x, const std::string &w) { return number(x, w, false); });
    optional(v, "cursor", "view.", view.cursor, index);
    optional(v, "mark", "view.", view.mark, index);
    optional(v, "axis", "view.", view.axis, text);
    // The same check for axis, whose default "time" passes.
    one_of(json(view.axis), "view.axis", {"time", "sample"});
    optional(v, "axes", "view.", view.axes, boolean);
    optional(v, "bands", "view.", view.bands, boolean);
    optional(v, "lines", "view.", view.lines, boolean);
    optional(v, "follow", "view.", view.follow, boolean);
    optional(v, "crosses", "view.", view.crosses, boolean);
    if (const json *curves = member(v, "curves"))
        for (const json &c : array(*curves, "view.curves"))
            view.curves.push_back(
                curve_view(c, "view.curves[" + std::to_string(view.curves.size()) + "]"));
}

} // namespace

long long whole(const json &v, const std::string &where, long long lo, long long hi)
{
    const std::string range = "expected a whole number from " + std::to_string(lo) + " to " +
                              std::to_string(hi);
    // The parser stores non-negative integers as unsigned; comparing in uint64 keeps a value above
    // INT64_MAX, e.g. 18446744073709551615, from wrapping to a negative number that might pass the
    // range.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo)
            refuse(where, range);
        return static_cast<long long>(u);
    }
    // A float is refused even when whole, e.g. 3.0, because is_number_integer() is false for it.
    if (!v.is_number_integer())
        refuse(where, range);
    const std::int64_t i = v.get<std::int64_t>();
    if (i < lo || i > hi)
        refuse(where, range);
    return i;
}

double number(const json &v, const std::string &where, bool negative_ok)
{
    if (!v.is_number())
        refuse(where, "expected a number");
    const double x = v.get<double>();
    if (!std::isfinite(x))
        refuse(where, "expected a finite number");
    // -0.0 < 0.0 is false, so -0 passes as not negative.
    if (x < 0.0 && !negative_ok)
        refuse(where, "expected a number, not negative");
    return x;
}

// Keys are read in this fixed order and the first refusal throws, so s may already hold the keys
// read before it.
void read_known(const json &doc, Session &s)
{
    // Top-level keys get the place "" + key, so messages read e.g. "data: expected a string".
    optional(doc, "data", "", s.data, text);
    if (const json *v = member(doc, "deletions"))
        read_deletions(*v, s);
    if (const json *v = member(doc, "sky"))
        read_sky(*v, s);
    if (const json *v = member(doc, "divisions"))
        read_divisions(*v, s);
    if (const json *v = member(doc, "frequencies"))
        read_frequencies(*v, s.frequencies);
    if (const json *v = member(doc, "spectra"))
        read_spectra(*v, s.spectra);
    if (const json *v = member(doc, "fold"))
        read_fold(*v, s.fold);
    // read_view runs only when the key exists, so view.present stays false otherwise.
    if (const json *v = member(doc, "view"))
        read_view(*v, s.view);
    optional(doc, "interval", "", s.interval, [](const json &x, const std::string &w) {
        // 0 is allowed: it means no interval recorded.
        return static_cast<long>(whole(x, w, 0, MAX_INTERVAL));
    });
}

} // namespace session

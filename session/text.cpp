/*
 * text.cpp - the session as JSON text and back (session.h: to_text,
 * from_text), through the JSON library of nlohmann-json3.
 *
 * Every known key is optional on reading (a missing one keeps its
 * default) except "version".  Keys are written in a fixed order.  Unknown
 * keys are kept: after reading, the document less every known key (known
 * objects are descended into, so an unknown key inside "view" stays too)
 * becomes Session::extra; writing merges the known keys into it.  The
 * elements of arrays are wholly known: an unknown key inside one of them
 * is not kept.
 */
#include "session/session.h"
#include "session/json.h"

#include <cmath>
#include <string>

namespace session {

namespace {

/* Deeper nesting is refused: the writer of the kept keys recurses. */
constexpr int MAX_DEPTH = 64;

/* x, which JSON can hold only when finite. */
double finite(double x, const char *where)
{
    if (!std::isfinite(x))
        throw Error(std::string(where) + ": not a finite number, cannot be written");
    return x;
}

json term_json(const freq::Term &t)
{
    const char *at = "frequencies.table";
    return json{{"f", finite(t.f, at)},
                {"sigma_f", finite(t.sigma_f, at)},
                {"amp", finite(t.amp, at)},
                {"sigma_amp", finite(t.sigma_amp, at)},
                {"phase", finite(t.phase, at)},
                {"sigma_phase", finite(t.sigma_phase, at)},
                {"snr", finite(t.snr, at)},
                {"fap", finite(t.fap, at)}};
}

json frequencies_json(const Frequencies &fr)
{
    const freq::Options &o = fr.options;
    json table = json::array();
    for (const freq::Term &t : fr.terms)
        table.push_back(term_json(t));
    return json{{"curve", fr.curve},
                {"grid", {{"fmin", finite(o.range.fmin, "frequencies.grid")},
                          {"fmax", finite(o.range.fmax, "frequencies.grid")},
                          {"oversample", finite(o.range.oversample, "frequencies.grid")}}},
                {"stop", {{"snr", finite(o.snr_stop, "frequencies.stop")},
                          {"fap", finite(o.fap_stop, "frequencies.stop")},
                          {"max", o.max_terms}}},
                {"box", finite(o.box, "frequencies.box")},
                {"table", std::move(table)}};
}

json view_json(const View &v)
{
    json curves = json::array();
    for (const CurveView &c : v.curves)
        curves.push_back({{"shown", c.shown},
                          {"ymag", finite(c.ymag, "view.curves")},
                          {"yroll", c.yroll},
                          {"mags", c.mags}});
    return json{{"mode", v.mode},
                {"select", v.select},
                {"xoff", v.xoff},
                {"xmag", finite(v.xmag, "view.xmag")},
                {"tv0", finite(v.tv0, "view.tv0")},
                {"tspan", finite(v.tspan, "view.tspan")},
                {"cursor", v.cursor},
                {"mark", v.mark},
                {"axis", v.axis},
                {"axes", v.axes},
                {"bands", v.bands},
                {"lines", v.lines},
                {"follow", v.follow},
                {"crosses", v.crosses},
                {"curves", std::move(curves)}};
}

/* Every key this version knows, with its value in s. */
json known_json(const Session &s)
{
    json deletions = json::object();
    for (const auto &[curve, times] : s.deletions) {
        json &list = deletions[std::to_string(curve)] = json::array();
        for (double t : times)
            if (std::isfinite(t))
                list.push_back(t);
    }
    json divisions = json::array();
    for (const Division &d : s.divisions)
        divisions.push_back(
            {{"curve", d.curve}, {"by", d.by}, {"level", finite(d.level, "divisions.level")}});
    json spectra = json::object();
    for (const auto &[curve, source] : s.spectra.curves)
        spectra[std::to_string(curve)] = SOURCE_NAMES[static_cast<int>(source)];
    json doc{{"version", VERSION},
             {"data", s.data},
             {"deletions", std::move(deletions)},
             {"sky", {{"state", SKY_NAMES[static_cast<int>(s.sky)]},
                      {"curve", s.sky_curve},
                      {"in_counts", s.sky_in_counts}}},
             {"divisions", std::move(divisions)},
             {"frequencies", frequencies_json(s.frequencies)},
             {"spectra", {{"follow", s.spectra.follow}, {"curves", std::move(spectra)}}},
             {"fold", {{"curve", s.fold.curve},
                       {"frequency", finite(s.fold.frequency, "fold.frequency")},
                       {"bins", s.fold.bins}}}};
    if (s.view.present)
        doc["view"] = view_json(s.view);
    doc["interval"] = s.interval;
    return doc;
}

/* The known keys put into doc, objects merged key by key. */
void merge(json &doc, const json &known)
{
    for (auto it = known.begin(); it != known.end(); ++it) {
        json &slot = doc[it.key()];
        if (slot.is_object() && it->is_object())
            merge(slot, *it);
        else
            slot = *it;
    }
}

/* The known keys taken out of doc, known objects descended into; an
 * object left empty goes too. */
void strip(json &doc, const json &known)
{
    for (auto it = known.begin(); it != known.end(); ++it) {
        auto found = doc.find(it.key());
        if (found == doc.end())
            continue;
        if (found->is_object() && it->is_object() && !it->empty()) {
            strip(*found, *it);
            if (!found->empty())
                continue;
        }
        doc.erase(found);
    }
}

json parse_document(std::string_view text)
{
    const json::parser_callback_t depth_guard = [](int depth, json::parse_event_t, json &) {
        if (depth > MAX_DEPTH)
            throw Error("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), depth_guard);
    } catch (const json::exception &e) {
        /* a syntax error, or a number beyond a double: the library's
         * message without its "[json.exception...] " tag */
        const std::string what = e.what();
        const std::size_t tag = what.find("] ");
        throw Error("not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
}

void check_version(const json &doc, Session &s)
{
    if (!doc.is_object())
        throw Error("not a session: the text is not a JSON object");
    auto v = doc.find("version");
    if (v == doc.end())
        throw Error("not a session: no \"version\"");
    s.version = static_cast<int>(whole(*v, "version", 1, 1000000));
    if (s.version > VERSION)
        throw Error("written by a newer program (version " + std::to_string(s.version) +
                    "); this one reads version " + std::to_string(VERSION) + " and older");
}

} // namespace

std::string to_text(const Session &s)
{
    json doc;
    try {
        doc = json::parse(s.extra);
    } catch (const json::parse_error &) {
        throw Error("extra: not JSON text");
    }
    if (!doc.is_object())
        throw Error("extra: not a JSON object");
    /* the known keys first, in their order, then the kept ones */
    json out = known_json(s);
    merge(doc, out);
    merge(out, doc);
    if (!s.view.present)
        out.erase("view");
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Session from_text(std::string_view text)
{
    json doc = parse_document(text);
    Session s;
    check_version(doc, s);
    read_known(doc, s);
    strip(doc, known_json(s));
    s.extra = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    return s;
}

} // namespace session

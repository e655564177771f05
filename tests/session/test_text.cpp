/*
 * The session file's text: every field back as it was written, doubles to
 * the bit; unknown keys kept; faulty and future files refused, untouched.
 */
#include "scratch.h"
#include "session/session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using session::Session;

// Compares the raw bytes rather than using ==, so -0.0 and 0.0 count as different and a sign lost
// on the way through the file is caught; == would call them equal.
bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks element by element and in order, so a list must come back with the same length, order and
// duplicates. The ASSERT on the sizes returns from this helper only, and the caller's remaining
// checks still run.
void expect_same_doubles(const std::vector<double> &a, const std::vector<double> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); i++)
        EXPECT_TRUE(same_bits(a[i], b[i])) << i << ": " << a[i] << " read back as " << b[i];
}

/* Finite doubles from random bits, with the hard cases of a decimal round
 * trip: subnormals, extremes, a signed zero, numbers that need 17 digits. */
std::vector<double> awkward_doubles()
{
    // The fixed hard cases come first. 5e-324 is the smallest subnormal, 2.2250738585072014e-308
    // the smallest normal double, and -0.0 tests the sign. 0.1 + 0.2 needs 17 significant digits.
    // 9007199254740993.0 lies above 2^53, so the literal itself already rounds to a neighbouring
    // double.
    std::vector<double> v{2459000.123456,
                          0.1 + 0.2,
                          5e-324,
                          2.2250738585072014e-308,
                          std::numeric_limits<double>::max(),
                          -0.0,
                          2459000.5000000005,
                          1.0 / 3.0,
                          9007199254740993.0};
    // The fixed seed gives the same list on every run, so a value that fails can be found again.
    std::mt19937_64 rng(26);
    // Random 64-bit patterns read as doubles reach every exponent and sign. Infinities and NaNs
    // are skipped because JSON numbers cannot hold them. The loop stops at 2000 values, the nine
    // fixed ones included.
    while (v.size() < 2000) {
        const std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x))
            v.push_back(x);
    }
    return v;
}

// Gives each field a value unlike its default, so a field that is dropped, swapped or left at its
// default shows up in expect_equal. The repeated and negative times on curve 3 show that deletions
// come back as a list, with duplicates and order intact.
Session every_field()
{
    Session s;
    s.data = "night 3.dat";
    s.deletions[0] = awkward_doubles();
    s.deletions[3] = {2459001.25, 2459001.25, -7.5};
    s.sky = session::Sky::Subtracted;
    s.sky_curve = 2;
    s.sky_in_counts = true;
    s.divisions = {{0, {1, 2}, 1234.5678901234567}, {4, {3}}};
    s.frequencies.curve = 4;
    s.frequencies.terms = {{12.345678901234567, 1e-5, 0.0123, 1e-4, 0.25, 3e-3, 17.5, 1e-300},
                           {0.1 + 0.2, 2e-5, 5e-324, 0.5, 0.999999999999, 0.1, 4.0, 0.75}};
    s.frequencies.options.range = {1.5, 48.25, 20.0};
    s.frequencies.options.snr_stop = 4.5;
    s.frequencies.options.fap_stop = 0.01;
    s.frequencies.options.max_terms = 7;
    s.frequencies.options.box = 2.5;
    s.spectra.follow = true;
    s.spectra.curves = {{0, session::Source::Data}, {4, session::Source::Residuals},
                        {5, session::Source::Window}};
    s.fold = {4, 12.345678901234567, 0};
    s.view.present = true;
    s.view.mode = "transformed";
    s.view.select = 4;
    s.view.xoff = 120;
    s.view.xmag = 8.0;
    s.view.tv0 = 2459000.123456;
    s.view.tspan = 0.1 + 0.2;
    s.view.cursor = 130;
    s.view.mark = 125;
    s.view.axis = "sample";
    s.view.axes = false;
    s.view.bands = false;
    s.view.lines = true;
    s.view.follow = false;
    s.view.crosses = true;
    s.view.curves = {{true, 2.0, -30, true}, {false, 0.5, 12, false}};
    s.interval = 600;
    return s;
}

// Goes field by field, with every double compared by its bits. A number printed with one digit too
// few therefore fails here, even when it is off only in the last place. The maps are compared by
// size first, then by looking up each key of a in b.
void expect_equal(const Session &a, const Session &b)
{
    EXPECT_EQ(a.data, b.data);
    ASSERT_EQ(a.deletions.size(), b.deletions.size());
    for (const auto &[curve, times] : a.deletions) {
        ASSERT_EQ(b.deletions.count(curve), 1u) << curve;
        expect_same_doubles(times, b.deletions.at(curve));
    }
    EXPECT_EQ(a.sky, b.sky);
    EXPECT_EQ(a.sky_curve, b.sky_curve);
    EXPECT_EQ(a.sky_in_counts, b.sky_in_counts);
    ASSERT_EQ(a.divisions.size(), b.divisions.size());
    for (std::size_t k = 0; k < a.divisions.size(); k++) {
        EXPECT_EQ(a.divisions[k].curve, b.divisions[k].curve);
        EXPECT_EQ(a.divisions[k].by, b.divisions[k].by);
        EXPECT_TRUE(same_bits(a.divisions[k].level, b.divisions[k].level));
    }
    const auto &fa = a.frequencies, &fb = b.frequencies;
    EXPECT_EQ(fa.curve, fb.curve);
    ASSERT_EQ(fa.terms.size(), fb.terms.size());
    for (std::size_t k = 0; k < fa.terms.size(); k++) {
        const freq::Term &x = fa.terms[k], &y = fb.terms[k];
        expect_same_doubles(
            {x.f, x.sigma_f, x.amp, x.sigma_amp, x.phase, x.sigma_phase, x.snr, x.fap},
            {y.f, y.sigma_f, y.amp, y.sigma_amp, y.phase, y.sigma_phase, y.snr, y.fap});
    }
    const freq::Options &oa = fa.options, &ob = fb.options;
    expect_same_doubles({oa.range.fmin, oa.range.fmax, oa.range.oversample, oa.snr_stop,
                         oa.fap_stop, oa.box},
                        {ob.range.fmin, ob.range.fmax, ob.range.oversample, ob.snr_stop,
                         ob.fap_stop, ob.box});
    EXPECT_EQ(oa.max_terms, ob.max_terms);
    EXPECT_EQ(a.spectra.follow, b.spectra.follow);
    EXPECT_EQ(a.spectra.curves, b.spectra.curves);
    // std::tie builds tuples of references, so several ints are checked in one expectation without
    // copying.
    EXPECT_EQ(std::tie(a.fold.curve, a.fold.bins), std::tie(b.fold.curve, b.fold.bins));
    EXPECT_TRUE(same_bits(a.fold.frequency, b.fold.frequency));
    const session::View &va = a.view, &vb = b.view;
    EXPECT_EQ(va.present, vb.present);
    EXPECT_EQ(std::tie(va.mode, va.select, va.xoff, va.cursor, va.mark, va.axis),
              std::tie(vb.mode, vb.select, vb.xoff, vb.cursor, vb.mark, vb.axis));
    expect_same_doubles({va.xmag, va.tv0, va.tspan}, {vb.xmag, vb.tv0, vb.tspan});
    EXPECT_EQ(std::tie(va.axes, va.bands, va.lines, va.follow, va.crosses),
              std::tie(vb.axes, vb.bands, vb.lines, vb.follow, vb.crosses));
    ASSERT_EQ(va.curves.size(), vb.curves.size());
    for (std::size_t k = 0; k < va.curves.size(); k++) {
        EXPECT_EQ(va.curves[k].shown, vb.curves[k].shown);
        EXPECT_TRUE(same_bits(va.curves[k].ymag, vb.curves[k].ymag));
        EXPECT_EQ(va.curves[k].yroll, vb.curves[k].yroll);
        EXPECT_EQ(va.curves[k].mags, vb.curves[k].mags);
    }
    EXPECT_EQ(a.interval, b.interval);
}

// Writes to the file, reads it back and compares; the written text must then come out again
// unchanged from to_text, so the key order and number formatting are stable.
TEST(SessionText, EveryFieldComesBackThroughTheFileBitForBit)
{
    const Session s = every_field();
    const std::string path = scratch::path("run.dat.session.json");
    ASSERT_EQ(session::write(path, s), "");
    Session back;
    std::string why;
    // An ASSERT, so that a refused or missing file stops the test before expect_equal compares
    // against a default Session.
    ASSERT_EQ(session::read(path, back, why), session::Found::Read) << why;
    expect_equal(s, back);
    EXPECT_EQ(back.version, session::VERSION);
    /* written again, the same text: nothing drifts */
    EXPECT_EQ(session::to_text(back), scratch::slurp(path));
}

// A default Session has no view present, so to_text leaves out the "view" key entirely. Both that
// text and a bare version object must read back as all defaults.
TEST(SessionText, DefaultsComeBackAndAnEmptyViewIsNotWritten)
{
    const Session s;
    const std::string text = session::to_text(s);
    EXPECT_EQ(text.find("\"view\""), std::string::npos) << text;
    const Session back = session::from_text(text);
    expect_equal(s, back);
    /* a file with the version alone is a session with every default */
    expect_equal(s, session::from_text("{\"version\": 1}"));
}

// Human-typed times must keep their short form, while 0.1 + 0.2 needs all 17 digits to come back
// to the same bits.
TEST(SessionText, TimesAreWrittenInTheirShortestExactDecimalForm)
{
    Session s;
    s.deletions[0] = {2459000.123456, 0.1 + 0.2};
    const std::string text = session::to_text(s);
    /* as a human typed the time, and 17 digits only where they are needed */
    EXPECT_NE(text.find("2459000.123456,"), std::string::npos) << text;
    EXPECT_NE(text.find("0.30000000000000004"), std::string::npos) << text;
    // rfind with position 0 is a starts-with test: the text must open with the version key on its
    // own line, indented by two spaces.
    EXPECT_EQ(text.rfind("{\n  \"version\": 1,", 0), 0u) << text;
}

// Unknown keys at the top level and inside known objects (sky, view) must pass from from_text
// through to to_text. The known keys still take the new values: 6.0 is appended after the kept
// 5.0, and mode is overwritten.
TEST(SessionText, UnknownKeysSurviveAnOlderWriter)
{
    const std::string file = R"({
  "version": 1,
  "minima": [{"time": 2459000.5, "error": 0.0001}],
  "sky": {"state": "added", "aperture": 7},
  "view": {"mode": "reduced", "zoom_history": [1, 2, 4]},
  "deletions": {"1": [5.0]}
})";
    Session s = session::from_text(file);
    EXPECT_EQ(s.sky, session::Sky::Added);
    EXPECT_EQ(s.view.mode, "reduced");
    s.deletions[1].push_back(6.0);
    s.view.mode = "raw";
    const auto doc = nlohmann::json::parse(session::to_text(s));
    EXPECT_EQ(doc["minima"], nlohmann::json::parse(R"([{"time": 2459000.5, "error": 0.0001}])"));
    EXPECT_EQ(doc["sky"]["aperture"], 7);
    EXPECT_EQ(doc["sky"]["state"], "added");
    EXPECT_EQ(doc["view"]["zoom_history"], nlohmann::json::parse("[1, 2, 4]"));
    EXPECT_EQ(doc["view"]["mode"], "raw");
    EXPECT_EQ(doc["deletions"]["1"], nlohmann::json::parse("[5.0, 6.0]"));
    /* a view dropped by the writer takes its unknown keys with it */
    s.view.present = false;
    // Unknown keys are kept under their object, so when present is false and the writer drops the
    // whole view, they go with it.
    EXPECT_FALSE(nlohmann::json::parse(session::to_text(s)).contains("view"));
}

// A NaN or HUGE_VAL among the deletion times is dropped when writing, so only 1.0 and 2.0 come
// back. A NaN in the frequency table instead makes write fail, naming the field, and the earlier
// file stays as it was.
TEST(SessionText, ANumberJsonCannotHoldIsRefusedAndATimeThatMatchesNothingLeftOut)
{
    const std::string path = scratch::path("d.session.json");
    Session s;
    s.deletions[0] = {1.0, std::nan(""), 2.0, HUGE_VAL};
    ASSERT_EQ(session::write(path, s), "");
    const std::string written = scratch::slurp(path);
    EXPECT_EQ(session::from_text(written).deletions[0], (std::vector<double>{1.0, 2.0}));
    // A default-constructed term with only its snr set to NaN is enough to make the table refuse.
    s.frequencies.terms.push_back({});
    s.frequencies.terms[0].snr = std::nan("");
    const std::string why = session::write(path, s);
    EXPECT_NE(why.find("frequencies.table: not a finite number"), std::string::npos) << why;
    EXPECT_EQ(scratch::slurp(path), written);
}

// text is the whole file; says is a piece of text that must appear in the message.
struct Refusal {
    const char *text;
    const char *says;   /* a part of the message */
};

class SessionRefused : public ::testing::TestWithParam<Refusal> {};

// On refusal, read must name the file's path in why. It must also leave the Session untouched
// (data stays "kept") and must not rewrite the file.
TEST_P(SessionRefused, WithAClearMessageAndTheFileLeftAsItIs)
{
    const Refusal &r = GetParam();
    const std::string path = scratch::write("d.session.json", r.text);
    Session s;
    s.data = "kept";
    std::string why;
    EXPECT_EQ(session::read(path, s, why), session::Found::Refused);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(r.says), std::string::npos) << why;
    EXPECT_EQ(s.data, "kept");
    EXPECT_EQ(scratch::slurp(path), r.text);
}

// The cases cover broken syntax, an empty file, a non-object, a missing, zero, string or future
// version, and curve keys that are not plain decimal numbers ("a", or "01" with a leading zero).
// They also cover wrong types, overflow, a curve dividing itself or being divided twice, values
// out of range, a curve number too large, and nesting past 64 levels. The tests are named by index
// because the texts are not valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Faults, SessionRefused,
    ::testing::Values(
        Refusal{"{\"version\": 1, \"deletions\": {\"0\": [1, 2]", "not JSON"},
        Refusal{"", "not JSON"},
        Refusal{"[1, 2]", "not a JSON object"},
        Refusal{"{\"deletions\": {}}", "no \"version\""},
        Refusal{"{\"version\": 2, \"flux\": \"new\"}", "newer program (version 2)"},
        Refusal{"{\"version\": 0}", "version: expected a whole number"},
        Refusal{"{\"version\": \"1\"}", "version: expected a whole number"},
        Refusal{"{\"version\": 1, \"deletions\": {\"a\": [1]}}", "deletions.a"},
        Refusal{"{\"version\": 1, \"deletions\": {\"01\": [1]}}", "deletions.01"},
        Refusal{"{\"version\": 1, \"deletions\": {\"0\": [1, \"x\"]}}",
                "deletions.0: expected a number"},
        Refusal{"{\"version\": 1, \"deletions\": {\"0\": [1e999]}}", "number overflow"},
        Refusal{"{\"version\": 1, \"divisions\": [{\"curve\": 0, \"by\": [1, 0]}]}",
                "divisions[0].by: curve 0 divides itself"},
        Refusal{"{\"version\": 1, \"divisions\": [{\"curve\": 1, \"by\": [0]}, "
                "{\"curve\": 1, \"by\": [2]}]}",
                "divisions[1]: curve 1 is divided twice"},
        Refusal{"{\"version\": 1, \"sky\": {\"state\": \"on\"}}", "sky.state: \"on\" is none of"},
        Refusal{"{\"version\": 1, \"frequencies\": {\"table\": [{\"f\": null}]}}",
                "frequencies.table[0].f: expected a number"},
        Refusal{"{\"version\": 1, \"frequencies\": {\"stop\": {\"max\": 2.5}}}",
                "frequencies.stop.max"},
        Refusal{"{\"version\": 1, \"frequencies\": {\"grid\": {\"fmin\": -1}}}",
                "frequencies.grid.fmin: expected a number, not negative"},
        Refusal{"{\"version\": 1, \"view\": {\"xmag\": 0}}", "view.xmag"},
        Refusal{"{\"version\": 1, \"view\": {\"mode\": \"fancy\"}}", "view.mode"},
        Refusal{"{\"version\": 1, \"view\": {\"curves\": [{\"shown\": 1}]}}",
                "view.curves[0].shown: expected true or false"},
        Refusal{"{\"version\": 1, \"interval\": 100000}", "interval"},
        Refusal{"{\"version\": 1, \"sky\": {\"in_counts\": 1}}",
                "sky.in_counts: expected true or false"},
        Refusal{"{\"version\": 1, \"divisions\": [{\"curve\": 0, \"by\": [1], \"level\": -2}]}",
                "divisions[0].level: expected a number, not negative"},
        Refusal{"{\"version\": 1, \"frequencies\": {\"stop\": {\"fap\": 2}}}",
                "frequencies.stop.fap: expected a probability"},
        Refusal{"{\"version\": 1, \"spectra\": {\"curves\": {\"0\": \"peaks\"}}}",
                "spectra.curves.0: \"peaks\" is none of"},
        Refusal{"{\"version\": 1, \"fold\": {\"bins\": 5000}}", "fold.bins"},
        Refusal{"{\"version\": 1, \"fold\": {\"curve\": 18446744073709551615}}", "fold.curve"},
        Refusal{"{\"version\": 1, \"minima\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
                "nested deeper than 64 levels"}),
    [](const auto &info) { return std::to_string(info.index); });

// A missing file gives Missing, which is kept apart from Refused. The scratch directory itself
// exists but is refused as not a regular file.
TEST(SessionText, ReadSaysWhenThereIsNoFileAndRefusesAFolder)
{
    Session s;
    std::string why;
    EXPECT_EQ(session::read(scratch::path("none.session.json"), s, why), session::Found::Missing);
    EXPECT_EQ(session::read(scratch::path("."), s, why), session::Found::Refused);
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

} // namespace

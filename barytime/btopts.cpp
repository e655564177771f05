// btopts.cpp - the command line of barytime's target mode.

#include "btopts.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// A whole plain decimal number (no sign when unsigned_only), finite.
bool plain_number(const std::string &s, double &v, bool unsigned_only = false)
{
    // The whole string must be consumed and the value must be finite, so "12abc", "inf" and "nan"
    // fail. from_chars does not take a leading plus, so a single plus is stepped over here, and
    // "+" alone or "++1" is refused.
    if (s.empty() || (unsigned_only && (s[0] == '-' || s[0] == '+')))
        return false;
    const char *b = s.data() + (s[0] == '+' ? 1 : 0);
    const char *e = s.data() + s.size();
    if (b == e || *b == '+')
        return false;
    const std::from_chars_result r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// "A:B[:C]" into its numbers; the first may carry a sign (returned apart).
bool sexagesimal(const std::string &text, double &whole, bool &negative)
{
    // The sign is taken off once before splitting and every field is then read unsigned, so
    // "-12:30" is accepted with negative set but "12:-30" is refused. Empty fields, as in "12:" or
    // "::", fail in plain_number.
    std::string s = text;
    negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = s.find(':', from);
        parts.push_back(s.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    double v[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!plain_number(parts[i], v[i], true))
            return false;
    // Minutes and seconds must be below 60; the first field is bounded by the callers. For
    // "12:30:36", whole is 12 + 30/60 + 36/3600 = 12.51.
    if (v[1] >= 60.0 || v[2] >= 60.0)
        return false;
    whole = v[0] + v[1] / 60.0 + v[2] / 3600.0;
    return true;
}

} // namespace

bool parse_ra(const std::string &text, double &deg)
{
    double v;
    if (text.find(':') != std::string::npos) {
        bool negative;
        if (!sexagesimal(text, v, negative) || negative || v >= 24.0)
            return false;
        deg = v * 15.0;
        return true;
    }
    if (!plain_number(text, v) || v < 0.0 || v >= 360.0)
        return false;
    deg = v;
    return true;
}

bool parse_dec(const std::string &text, double &deg)
{
    double v;
    if (text.find(':') != std::string::npos) {
        bool negative;
        if (!sexagesimal(text, v, negative) || v > 90.0)
            return false;
        // The sign is applied after the fields are summed, so "-00:30:00" gives -0.5 degrees even
        // though its degree field is zero. 90:00:00 is allowed; 90:00:01 is not.
        deg = negative ? -v : v;
        return true;
    }
    if (!plain_number(text, v) || std::fabs(v) > 90.0)
        return false;
    deg = v;
    return true;
}

const char *usage_text()
{
    return "usage: barytime < pairs\n"
           "         the built-in legacy target (16h47m18s +32d28'25\", 2000.0),\n"
           "         times in UTC with TT - UTC fixed at 62.184 s\n"
           "       barytime --ra RA --dec DEC [--pm PMRA PMDEC] [--epoch YEAR]\n"
           "                [--site LON LAT HEIGHT [--eop FILE]] [--shapiro]\n"
           "                [--scale utc|tt|tdb] [--lines] < input\n"
           "         BJD_TDB for the target, written with 12 decimals\n"
           "  --ra RA         ICRS right ascension: HH:MM:SS.sss in hours, or degrees\n"
           "  --dec DEC       ICRS declination: +DD:MM:SS.ss, or degrees\n"
           "  --pm PMRA PMDEC proper motion, mas/yr, PMRA = mu_alpha cos(dec),\n"
           "                  at most 100000 mas/yr in all\n"
           "  --epoch YEAR    Julian year of the position (default 2000.0)\n"
           "  --site LON LAT HEIGHT  east longitude and geodetic latitude in degrees,\n"
           "                  height in metres (WGS84); default the geocentre\n"
           "  --eop FILE      UT1 - UTC and polar motion for the site from an IERS table\n"
           "                  (EOP C04 or finals2000A); without it UT1 = UTC (to 1.4 us)\n"
           "  --shapiro       take off the Sun's Shapiro delay (up to 20 us at 30 deg\n"
           "                  from the Sun); off by default, as astropy leaves it\n"
           "  --scale S       time scale of the input Julian Dates (default utc)\n"
           "  --lines         replace the first field of each line, keep the rest\n"
           "  -h, --help      this text\n";
}

namespace {

/* The time scale named v ("utc", "tt" or "tdb"); false for another name. */
bool scale_named(const std::string &v, bjd::Scale &scale)
{
    // Matches are exact and lower-case only; when a match fails, scale keeps its previous value.
    if (v == "utc")
        scale = bjd::Scale::UTC;
    else if (v == "tt")
        scale = bjd::Scale::TT;
    else if (v == "tdb")
        scale = bjd::Scale::TDB;
    else
        return false;
    return true;
}

/* What the options read ask of each other: Run, or Error with message. */
Parsed consistent(const Options &o, bool have_ra, bool have_dec, std::string &message)
{
    // The checks run in a fixed order and only the first failure is reported: missing --ra or
    // --dec, then --eop without --site, then the ranges bjd::check enforces, whose
    // std::invalid_argument text becomes the message.
    message.clear();
    if (!have_ra || !have_dec)
        message = "the target mode needs --ra and --dec";
    else if (!o.eop_path.empty() && !o.has_site)
        message = "--eop needs --site: the Earth's orientation moves only the site";
    else
        try {
            bjd::check(o.target);
            if (o.has_site)
                bjd::check(o.site);
        } catch (const std::invalid_argument &e) {
            message = e.what();
        }
    return message.empty() ? Parsed::Run : Parsed::Error;
}

} // namespace

Parsed parse_options(int argc, const char *const *argv, Options &o, std::string &message)
{
    // Help is looked for before anything else is parsed, so -h or --help anywhere wins over any
    // error in the other arguments.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Parsed::Help;

    bool have_ra = false, have_dec = false;
    auto fail = [&](const std::string &m) {
        message = m;
        return Parsed::Error;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // values(n) is true when n more arguments follow the option; number(at, v) reads argv[at]
        // as a plain, signed number.
        auto values = [&](int n) { return i + n < argc; };
        auto number = [&](int at, double &v) { return plain_number(argv[at], v); };
        // A repeated option overwrites what the earlier one set; have_ra and have_dec only record
        // that a valid value was seen.
        if (opt == "--ra" || opt == "--dec") {
            if (!values(1))
                return fail(opt + " needs a value");
            const std::string v = argv[++i];
            if (opt == "--ra") {
                if (!parse_ra(v, o.target.ra))
                    return fail("--ra: not a right ascension in 0-24 h: \"" + v + "\"");
                have_ra = true;
            } else {
                if (!parse_dec(v, o.target.dec))
                    return fail("--dec: not a declination in -90..+90: \"" + v + "\"");
                have_dec = true;
            }
        } else if (opt == "--pm") {
            if (!values(2) || !number(i + 1, o.target.pmra) || !number(i + 2, o.target.pmdec))
                return fail("--pm needs two numbers, mas/yr");
            // Option arguments are consumed by advancing i, so the loop resumes at the next
            // option.
            i += 2;
        } else if (opt == "--epoch") {
            if (!values(1) || !number(i + 1, o.target.epoch))
                return fail("--epoch needs a Julian year");
            ++i;
        } else if (opt == "--site") {
            if (!values(3) || !number(i + 1, o.site.lon) || !number(i + 2, o.site.lat)
                || !number(i + 3, o.site.height))
                return fail("--site needs three numbers: longitude, latitude, height");
            i += 3;
            o.has_site = true;
        } else if (opt == "--scale") {
            if (!values(1))
                return fail("--scale needs utc, tt or tdb");
            const std::string v = argv[++i];
            if (!scale_named(v, o.scale))
                return fail("--scale needs utc, tt or tdb, not \"" + v + "\"");
        } else if (opt == "--lines") {
            o.lines = true;
        } else if (opt == "--shapiro") {
            o.shapiro = true;
        } else if (opt == "--eop") {
            // An empty name is refused here, so eop_path stays empty only when --eop was not
            // given, which is what consistent tests.
            if (!values(1) || argv[i + 1][0] == '\0')
                return fail("--eop needs a file (EOP C04 or finals2000A)");
            o.eop_path = argv[++i];
        } else {
            return fail("unknown option \"" + opt + "\"");
        }
    }
    // Rules between options are checked only after the last argument, so options may come in any
    // order.
    return consistent(o, have_ra, have_dec, message);
}

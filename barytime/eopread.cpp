// eopread.cpp - parse_eop, read_eop: an IERS Earth orientation table (EOP
// C04 or finals2000A text) into daily UT1 - TAI and polar motion.
//
// Given:   text, name   the file's text, and its name for messages
// Returns: the table (eop.h), UT1 - TAI in seconds, the pole in radians
// Throws std::invalid_argument naming the line at the first line that is
// neither header (before the first day) nor a day of one of the formats,
// at a day out of sequence, at a date and MJD that disagree, and at
// values no Earth shows; read_eop throws std::runtime_error when the file
// cannot be read.

#include "eop.h"

#include "textio/textio.h"

#include <erfa.h>
#include <erfam.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bjd {

namespace {

constexpr double largest_pole = 1.0;   // arcsec; the pole wanders within 0.6"
constexpr double largest_dut1 = 1.0;   // s; UTC is kept within 0.9 s of UT1
constexpr int finals_century_mjd = 51543;   // last MJD of the 1900s (finals' two-digit years)

struct Row {
    int year = 0, month = 0, day = 0;
    double mjd = 0.0, x = 0.0, y = 0.0, dut1 = 0.0;
};

enum class Kind { Blank, Header, C04, Finals, FinalsEnd };

// Columns from..to (1-based, inclusive, as the IERS documents them), with
// the blanks around them taken off; empty when the line is shorter.
std::string_view columns(std::string_view l, std::size_t from, std::size_t to)
{
    if (l.size() < from)
        return {};
    std::string_view f = l.substr(from - 1, to - from + 1);
    while (!f.empty() && (f.front() == ' ' || f.front() == '\r'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\r'))
        f.remove_suffix(1);
    return f;
}

bool number(std::string_view f, double &v)
{
    return textio::read_double(f, v) == textio::Read::Number && std::isfinite(v);
}

// A whole number of digits alone.
bool whole(std::string_view f, int &v)
{
    if (f.empty() || f.size() > 9)
        return false;
    v = 0;
    for (char c : f) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// A finals2000A line has its MJD (F8.2) in columns 8-15, after a date of
// three I2 fields and a blank.
bool looks_finals(std::string_view l)
{
    if (l.size() < 15 || l[6] != ' ' || l[12] != '.')
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (l[i] != ' ' && (l[i] < '0' || l[i] > '9'))
            return false;
    double mjd;
    return number(columns(l, 8, 15), mjd);
}

Kind kind_of(std::string_view l)
{
    textio::Fields walk(l);
    std::string_view first;
    if (!walk.next(first))
        return Kind::Blank;
    if (looks_finals(l))
        return columns(l, 59, 68).empty() ? Kind::FinalsEnd : Kind::Finals;
    int year;
    if (first.size() == 4 && whole(first, year))
        return Kind::C04;
    return Kind::Header;
}

// A C04 day: year month day [hour] MJD x y UT1-UTC ...; an empty string
// when it reads, else what is wrong.
std::string c04_row(std::string_view l, Row &r)
{
    std::vector<std::string_view> f;
    textio::split(l, f);
    // The 20 C04 layout puts the hour (0-23) where the older one has the MJD.
    int field3 = 0;
    const bool with_hour = f.size() > 4 && whole(f[3], field3) && field3 < 24;
    const int hour = with_hour ? field3 : 0;
    const std::size_t at = with_hour ? 4 : 3;
    if (f.size() < at + 4)
        return "too few fields for an EOP C04 line";
    if (!whole(f[0], r.year) || !whole(f[1], r.month) || !whole(f[2], r.day))
        return "no date (year, month, day) in the first three fields";
    if (hour != 0)
        return "a value at " + std::to_string(hour) + " h: the table must be daily at 0 h";
    if (!number(f[at], r.mjd) || !number(f[at + 1], r.x) || !number(f[at + 2], r.y)
        || !number(f[at + 3], r.dut1))
        return "MJD, x, y or UT1-UTC is not a number";
    return "";
}

// A finals2000A day (Bulletin B values where filled, else Bulletin A).
std::string finals_row(std::string_view l, Row &r)
{
    int yy, mm, dd;
    if (!whole(columns(l, 1, 2), yy) || !whole(columns(l, 3, 4), mm) || !whole(columns(l, 5, 6), dd))
        return "no date (year, month, day) in columns 1-6";
    number(columns(l, 8, 15), r.mjd);
    r.year = yy + (r.mjd <= finals_century_mjd ? 1900 : 2000);
    r.month = mm;
    r.day = dd;
    if (!number(columns(l, 19, 27), r.x) || !number(columns(l, 38, 46), r.y)
        || !number(columns(l, 59, 68), r.dut1))
        return "Bulletin A x (columns 19-27), y (38-46) or UT1-UTC (59-68) is not a number";
    const std::string_view bx = columns(l, 135, 144), by = columns(l, 145, 154), bu = columns(l, 155, 165);
    if (bx.empty() && by.empty() && bu.empty())
        return "";
    if (!number(bx, r.x) || !number(by, r.y) || !number(bu, r.dut1))
        return "Bulletin B x (columns 135-144), y (145-154) or UT1-UTC (155-165) is not a number";
    return "";
}

// An MJD as written in a message: whole days, whatever its size (a cast
// to an integer would overflow on a corrupt table).
std::string mjd_text(double mjd)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", mjd);
    return text;
}

// Checks a row against its date, the row before and the Earth; appends it.
std::string add_row(const Row &r, Eop &eop)
{
    double djm0, djm;
    if (eraCal2jd(r.year, r.month, r.day, &djm0, &djm) != 0)
        return "not a calendar date";
    if (djm != r.mjd)
        return "MJD " + mjd_text(r.mjd) + " is not that of its date";
    if (eop.ut1_tai.empty())
        eop.first_mjd = r.mjd;
    else if (r.mjd != eop.first_mjd + static_cast<double>(eop.ut1_tai.size()))
        return "MJD " + mjd_text(r.mjd) + " does not follow the day before: the table must be daily";
    if (!(std::fabs(r.x) < largest_pole && std::fabs(r.y) < largest_pole))
        return "polar motion of 1\" or more";
    if (!(std::fabs(r.dut1) < largest_dut1))
        return "UT1-UTC of 1 s or more";
    double dat;
    if (eraDat(r.year, r.month, r.day, 0.0, &dat) < 0)
        return "a date before the leap-second table";
    eop.ut1_tai.push_back(r.dut1 - dat);
    eop.xp.push_back(r.x * ERFA_DAS2R);
    eop.yp.push_back(r.y * ERFA_DAS2R);
    return "";
}

} // namespace

Eop parse_eop(std::string_view text, const std::string &name)
{
    Eop eop;
    eop.name = name;
    Kind format = Kind::Header;   // the first day's format, then every day's
    bool ended = false;           // past a finals line without values
    std::size_t pos = 0;
    long number_of_line = 0;
    auto bad = [&](const std::string &what) {
        throw std::invalid_argument(name + ": line " + std::to_string(number_of_line) + ": " + what);
    };
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view l = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++number_of_line;
        const Kind k = kind_of(l);
        if (k == Kind::Blank || (k == Kind::Header && format == Kind::Header))
            continue;
        if (k == Kind::Header || (format != Kind::Header && (k == Kind::C04) != (format == Kind::C04)))
            bad("neither a day of the table's format (EOP C04 or finals2000A) nor a header before the first day");
        if (k == Kind::FinalsEnd) {
            ended = true;
            continue;
        }
        if (ended)
            bad("values after a day without them");
        format = k;
        Row r;
        std::string why = k == Kind::C04 ? c04_row(l, r) : finals_row(l, r);
        if (why.empty())
            why = add_row(r, eop);
        if (!why.empty())
            bad(why);
    }
    if (eop.ut1_tai.size() < 2)
        throw std::invalid_argument(name + ": not an Earth orientation table of two days or more "
                                           "(EOP C04 or finals2000A)");
    return eop;
}

Eop read_eop(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    std::string text;
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, got);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed)
        throw std::runtime_error(path + ": " + std::strerror(err));
    return parse_eop(text, path);
}

} // namespace bjd

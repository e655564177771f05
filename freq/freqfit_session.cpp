/*
 * freqfit_session.cpp - freqfit's input through a session file
 * (freqfit_session.h).
 *
 * The data file is read as the viewer reads it: the time, then one value
 * per curve, curve k in field k+2 (the sky channel last); the first sample
 * line fixes the number of curves, and every sample line must hold a
 * finite number for each (a plain freqfit file is a file of one curve,
 * curve 0).  Header and comment lines are skipped.  The session is applied
 * in file order, as in the viewer (divisions, then the sky, then the
 * deletions by time), and only then are the samples put in time order.
 */
#include "freq/freqfit_session.h"
#include "session/session.h"
#include "textio/textio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace freqfit {

namespace {

constexpr std::size_t MIN_SAMPLES = 3;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;

/* The samples of every curve, in file order. */
struct Table {
    std::vector<double> t;
    std::vector<std::vector<double>> v;     /* v[k][i]: curve k, sample i */
};

/* One sample line into tab; false when it is short or not numbers. */
bool parse_line(const std::vector<std::string_view> &fields, Table &tab)
{
    double x = 0.0;
    if (fields.size() < tab.v.size() + 1)
        return false;
    for (std::size_t k = 0; k <= tab.v.size(); k++)
        if (!textio::to_double(fields[k], x) || !std::isfinite(x))
            return false;
        else
            (k == 0 ? tab.t : tab.v[k - 1]).push_back(x);
    return true;
}

Table read_table(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputError(STATUS_DATA, std::string(path) + ": " + std::strerror(errno));
    std::string buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw InputError(STATUS_DATA, std::string(path) + ": read error");
    buf.push_back('\n');        /* the last line counts without its line feed */

    Table tab;
    std::size_t pos = 0, lineno = 0;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (textio::next_line(buf, pos, line)) {
        lineno++;
        if (textio::classify(line) != textio::Kind::Sample)
            continue;
        textio::split(line, fields);
        if (tab.t.empty() && tab.v.empty())
            tab.v.resize(std::max<std::size_t>(fields.size(), 2) - 1);
        if (!parse_line(fields, tab))
            throw InputError(STATUS_DATA, std::string(path) + ":" + std::to_string(lineno) +
                                              ": expected a time and " +
                                              std::to_string(tab.v.size()) +
                                              " value(s), finite numbers");
    }
    if (tab.t.size() < MIN_SAMPLES)
        throw InputError(STATUS_DATA, std::string(path) + ": fewer than " +
                                          std::to_string(MIN_SAMPLES) + " samples");
    return tab;
}

session::Session read_session(const char *path)
{
    session::Session s;
    std::string why;
    switch (session::read(path, s, why)) {
    case session::Found::Read:
        return s;
    case session::Found::Missing:
        throw InputError(STATUS_DATA, std::string("session file ") + path + ": no such file");
    case session::Found::Refused:
        break;
    }
    throw InputError(STATUS_DATA, why);
}

bool given(int argc, char **argv, const char *option)
{
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

/* The session's grid and stop settings where the command line has none. */
void take_settings(const freq::Options &from, int argc, char **argv, freq::Options &opt)
{
    if (!given(argc, argv, "--snr"))
        opt.snr_stop = from.snr_stop;
    if (!given(argc, argv, "--box"))
        opt.box = from.box;
    if (!given(argc, argv, "--fmin"))
        opt.range.fmin = from.range.fmin;
    if (!given(argc, argv, "--fmax"))
        opt.range.fmax = from.range.fmax;
    if (!given(argc, argv, "--oversample"))
        opt.range.oversample = from.range.oversample;
    if (!given(argc, argv, "--max"))
        opt.max_terms = from.max_terms;
}

int curve_number(const char *curve_arg, const session::Session &s)
{
    if (!curve_arg)
        return s.frequencies.curve >= 0 ? s.frequencies.curve : 0;
    double c = 0.0;
    if (!textio::to_double(curve_arg, c) || !(c >= 0.0) || c != std::floor(c) || c > 1e6)
        throw InputError(STATUS_USAGE, "--curve needs a curve number, 0 or more");
    return static_cast<int>(c);
}

/* What the session brought, on standard error. */
void say_applied(const char *session_path, int curve, const session::Session &s,
                 const std::vector<unsigned char> &deleted, const std::vector<std::string> &notes)
{
    if (!session_path)
        return;
    std::string division;
    for (const session::Division &d : s.divisions)
        if (d.curve == curve)
            for (int j : d.by)
                division += (division.empty() ? ", divided by " : "+") + std::to_string(j);
    const long gone = static_cast<long>(std::count(deleted.begin(), deleted.end(), 1));
    const std::size_t start = s.frequencies.curve == curve ? s.frequencies.terms.size() : 0;
    std::fprintf(stderr,
                 "freqfit: session %s: curve %d, %ld deletion(s)%s, %zu frequency(ies) to "
                 "start from\n",
                 session_path, curve, gone, division.c_str(), start);
    for (const std::string &n : notes)
        std::fprintf(stderr, "freqfit: session: %s\n", n.c_str());
}

} // namespace

Input read_input(const char *data_path, const char *session_path, const char *curve_arg,
                 int argc, char **argv, freq::Options &opt)
{
    const session::Session s = session_path ? read_session(session_path) : session::Session{};
    const int curve = curve_number(curve_arg, s);
    const Table tab = read_table(data_path);
    session::Counts counts;
    counts.n = tab.t.size();
    for (const std::vector<double> &v : tab.v)
        counts.counts.push_back(v.data());
    if (static_cast<std::size_t>(curve) >= tab.v.size())
        throw InputError(STATUS_DATA, std::string(data_path) + ": no curve " +
                                          std::to_string(curve) + " (" +
                                          std::to_string(tab.v.size()) + " curves)");
    const session::Applied applied = session::apply(s, tab.t.data(), counts);
    const std::vector<double> &y = applied.values[static_cast<std::size_t>(curve)];
    const std::vector<unsigned char> &deleted = applied.deleted[static_cast<std::size_t>(curve)];
    say_applied(session_path, curve, s, deleted, applied.notes);
    if (session_path)
        take_settings(s.frequencies.options, argc, argv, opt);

    std::vector<std::size_t> order(tab.t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tab.t[a] < tab.t[b]; });
    Input in;
    for (std::size_t i : order) {
        in.t.push_back(tab.t[i]);
        in.y.push_back(y[i]);
        in.deleted.push_back(deleted[i]);
    }
    if (s.frequencies.curve == curve)
        in.start = s.frequencies.terms;
    return in;
}

} // namespace freqfit

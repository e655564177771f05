/*
 * freqfit_session.cpp - freqfit's input through a session file
 * (freqfit_session.h).
 *
 * The data file is read in its own order, every curve (freq/samples.h);
 * the session is applied as in the viewer (divisions, then the sky, then
 * the deletions by time), and only then are the samples put in time
 * order.
 */
#include "freq/freqfit_session.h"
#include "freq/samples.h"
#include "session/session.h"
#include "textio/textio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace freqfit {

namespace {

constexpr std::size_t MIN_SAMPLES = 3;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;
// Upper bound for --curve, so the value always fits the int it is cast to.
constexpr double MAX_CURVE = 1e6;

session::Session read_session(const char *path)
{
    session::Session s;
    std::string why;
    // A refused session throws the reason read() put in why; any value outside the three cases
    // falls through to that same throw.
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

/* The session's grid and stop settings where the command line has none. */
void take_settings(const freq::Options &from, const std::set<std::string> &given,
                   freq::Options &opt)
{
    // The session's value is taken only when the option's exact name is absent from given, so it
    // must match the text the command line recorded.
    const auto take = [&](const char *option, auto &to, const auto &value) {
        if (!given.count(option))
            to = value;
    };
    take("--snr", opt.snr_stop, from.snr_stop);
    take("--fap", opt.fap_stop, from.fap_stop);
    take("--box", opt.box, from.box);
    take("--fmin", opt.range.fmin, from.range.fmin);
    take("--fmax", opt.range.fmax, from.range.fmax);
    take("--oversample", opt.range.oversample, from.range.oversample);
    take("--max", opt.max_terms, from.max_terms);
}

int curve_number(const char *curve_arg, const session::Session &s)
{
    // Without --curve: the session's analysed curve when it names one (0 or more), else curve 0.
    if (!curve_arg)
        return s.frequencies.curve >= 0 ? s.frequencies.curve : 0;
    double c = 0.0;
    // !(c >= 0.0) also rejects NaN; "2.5" fails the whole-number test, while "3" gives curve 3.
    if (!textio::to_double(curve_arg, c) || !(c >= 0.0) || c != std::floor(c) || c > MAX_CURVE)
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
    // Only marks equal to 1 are counted as deletions.
    const long gone = static_cast<long>(std::count(deleted.begin(), deleted.end(), 1));
    // The session's table counts only when it belongs to this curve, the same test that sets
    // in.start.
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
                 const std::set<std::string> &given, freq::Options &opt)
{
    // Without a session file an empty Session is applied, so --curve alone just selects a column.
    const session::Session s = session_path ? read_session(session_path) : session::Session{};
    const int curve = curve_number(curve_arg, s);
    const freq::SampleFile file =
        freq::read_samples(data_path, {MIN_SAMPLES, freq::Columns::Curves, false});
    // Checked before any indexing: curve 3 of a two-curve file is refused here.
    if (static_cast<std::size_t>(curve) >= file.curves.size())
        throw InputError(STATUS_DATA, std::string(data_path) + ": no curve " +
                                          std::to_string(curve) + " (" +
                                          std::to_string(file.curves.size()) + " curves)");
    // counts holds pointers into file.curves, which stays alive for the apply call below.
    session::Counts counts;
    counts.n = file.t.size();
    for (const std::vector<double> &v : file.curves)
        counts.counts.push_back(v.data());
    // The session is applied in the file's own row order, so its divisions and time-based
    // deletions see the rows as the viewer does.
    const session::Applied applied = session::apply(s, file.t.data(), counts);
    const std::vector<double> &y = applied.values[static_cast<std::size_t>(curve)];
    const std::vector<unsigned char> &deleted = applied.deleted[static_cast<std::size_t>(curve)];
    say_applied(session_path, curve, s, deleted, applied.notes);
    // Settings are merged only after the data and session were read without error.
    if (session_path)
        take_settings(s.frequencies.options, given, opt);

    Input in;
    // Time, value and deletion mark are reordered by the same index, so they stay aligned; sigma
    // stays empty because this file has no error column.
    for (std::size_t i : freq::time_order(file.t)) {
        in.t.push_back(file.t[i]);
        in.y.push_back(y[i]);
        in.deleted.push_back(deleted[i]);
    }
    // A table analysed for another curve is not used, and the fit starts from no frequencies.
    if (s.frequencies.curve == curve)
        in.start = s.frequencies.terms;
    return in;
}

} // namespace freqfit

/*
 * reread.cpp - the live re-read of a file that is still being written.
 *
 * ReLoaddata(d, rs, pw, ile, mode, log)
 *   given:    ile, the data file name (as for the first load); mode, the
 *             version of the curves shown
 *   returns:  what changed: the number of samples before, the first
 *             sample whose counts are new, or the reason the file could
 *             not be read
 *   Reads the file again, parsed exactly as at the first load (reader.h),
 *   complete lines only.  When the file only grew since the last read --
 *   the same file, not shorter, with the same first and last bytes of what
 *   was read -- only the appended bytes are read and their samples added;
 *   otherwise the whole file is read again.  Either way the user's work
 *   stays: deletion marks are kept for every sample that still exists, the
 *   reduced values are made again from the counts with the divisions and
 *   the sky choice the user made, spectra are recomputed with the
 *   prewhitening in pw, and d.r is refilled from the version of the
 *   display mode.  The view is not the run's: its owner keeps it within
 *   the samples.
 *
 *   The curves are those of the first load: extra columns are ignored, and
 *   a file that has fewer keeps the others out of sight until they return.
 *   A file that holds no sample leaves the data as it was (with a note on
 *   log.warn).  A file that cannot be read (gone, unreadable, or no
 *   longer a regular file) leaves the data as it was too; Change::failure
 *   says since when and why (and log.warn at the first failure), and each
 *   later re-read tries again.
 */
#include "reader.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

/* Everything a re-read works with. */
struct Reread {
    DATA &d;
    ReadState &rs;
    Prewhitening &pw;
    const char *ile;
    int mode;
    Log &log;
    Change change;
};

/* The file cannot be read: the reason, with the time of the first
 * failure, which log.warn hears of. */
Change cannot_read(Reread &r, const std::string &why)
{
    const bool first = r.rs.failing_since == 0;
    if (first)
        r.rs.failing_since = std::time(nullptr);
    struct tm when;
    localtime_r(&r.rs.failing_since, &when);
    char since[16];
    std::strftime(since, sizeof since, "%H:%M:%S", &when);
    r.change.failure = strf("Cannot read %s since %s: %s; old data kept", r.ile, since,
                            why.c_str());
    r.change.read = false;
    if (first)
        r.log.warn(r.change.failure + "\n");
    return r.change;
}

/* Samples t and v[k] of tab stored from sample `from` on, for the curves
 * d has (missing ones read as 0).  Samples from old_nr on are new: they
 * start present, or deleted where tab marks them bad; the marks of the
 * others stay. */
void store(DATA &d, const TextTable &tab, int from, int old_nr)
{
    const int n = static_cast<int>(tab.t.size());
    make_room(d, from + n);
    std::copy(tab.t.begin(), tab.t.end(), d.t.begin() + from);
    for (int k = 0; k < d.nc; k++) {
        if (k < static_cast<int>(tab.v.size()))
            std::copy(tab.v[k].begin(), tab.v[k].end(), d.r_raw[k].begin() + from);
        else
            std::fill(d.r_raw[k].begin() + from, d.r_raw[k].begin() + from + n, 0.0);
    }
    for (std::size_t k = 0; k < d.del.size(); k++) {
        const bool has_bad = k < tab.bad.size();
        for (int j = std::max(from, old_nr); j < from + n; j++)
            d.del[k][j] = has_bad && tab.bad[k][j - from] ? DELETED : PRESENT;
    }
}

/* true when a and b are the same time, NaN included */
bool same_time(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

/* Everything derived from the counts of samples from.. made again (none
 * when from is d.nr: nothing new), and d.r refilled from the version of
 * the display mode, as at every re-read. */
Change refresh(Reread &r, int from)
{
    DATA &d = r.d;
    if (from < d.nr)
        redo_reduction(d, from, r.log);

    if (from < d.nr && d.transforming == 1) {
        std::vector<int> curves;
        for (int k = 0; k < d.nc; k++)
            if (d.transform[k] == HAS_SPECTRUM)
                curves.push_back(k);
        dft_curves(d, curves, r.log);
        /* the frequencies found, fitted to the new data */
        freq_refit(r.pw, d, r.mode, r.log);
    }
    show_version(d, r.mode);
    r.change.read = true;
    r.change.from = std::min(from, d.nr);
    return r.change;
}

/* A FITS table: the rows after the last one read when the row before
 * them is still the same, else the whole table. */
Change reread_fits(Reread &r, int nc_load)
{
    DATA &d = r.d;
    std::string why;
    TextTable tab;
    if (!read_fits(r.ile, d.nr, tab, why))
        return cannot_read(r, why);
    r.rs.failing_since = 0;
    const bool grown = tab.consumed >= static_cast<std::size_t>(d.nr)
        && (d.nr == 0 || same_time(tab.prev_time, d.t[d.nr - 1]));
    if (!grown) {
        tab = TextTable{};
        if (!read_fits(r.ile, 0, tab, why))
            return cannot_read(r, why);
        d.nr = 0;
    }
    const int from = d.nr;
    d.nc = std::min(tab.fields - 1, nc_load);
    store(d, tab, from, r.change.old_nr);
    d.nr = from + static_cast<int>(tab.t.size());
    r.rs.consumed = static_cast<off_t>(tab.consumed);
    return refresh(r, grown ? from : 0);
}

/* A text file that only grew: what was appended. */
Change reread_appended(Reread &r, int fd, int nc_load)
{
    DATA &d = r.d;
    std::string why;
    TextTable tab;
    tab.fields = r.rs.fields;
    if (!read_text(fd, r.rs.consumed, tab, d.nc, why))
        return cannot_read(r, why);
    r.rs.failing_since = 0;
    if (tab.consumed == 0)
        return refresh(r, d.nr);    /* no new complete line */
    if (tab.fields != r.rs.fields) {
        /* the first sample comes only now: its fields fix the curves */
        d.nc = std::min(tab.fields - 1, nc_load);
        tab.v.resize(d.nc);
    }
    store(d, tab, d.nr, r.change.old_nr);
    d.nr += static_cast<int>(tab.t.size());
    remember_read(r.rs, fd, r.rs.consumed + static_cast<off_t>(tab.consumed), tab.fields);
    return refresh(r, r.change.old_nr);
}

/* Any other text file: read whole again. */
Change reread_whole(Reread &r, int fd, int nc_load)
{
    DATA &d = r.d;
    std::string why;
    TextTable tab;
    if (!read_text(fd, 0, tab, nc_load, why))
        return cannot_read(r, why);
    r.rs.failing_since = 0;
    if (tab.t.empty()) {
        r.log.warn("The data file holds no sample: old data kept\n");
        r.change.from = d.nr;
        return r.change;
    }
    d.nc = std::min(tab.fields - 1, nc_load);
    d.nr = static_cast<int>(tab.t.size());
    store(d, tab, 0, r.change.old_nr);
    remember_read(r.rs, fd, static_cast<off_t>(tab.consumed), tab.fields);
    return refresh(r, 0);
}

} // namespace

Change ReLoaddata(DATA &d, ReadState &rs, Prewhitening &pw, const char *ile, int mode,
                  Log &log)
{
    rs.cnttimes++;
    log.say(strf("Ntimes = %d\n", rs.cnttimes));

    Reread r{d, rs, pw, ile, mode, log, Change{}};
    r.change.old_nr = d.nr;
    r.change.from = d.nr;
    std::string why;
    FdCloser file{open_data(ile, why)};
    if (file.fd < 0)
        return cannot_read(r, why);

    const int nc_load = static_cast<int>(d.r.size());
    if (rs.fits && is_fits(file.fd))
        return reread_fits(r, nc_load);
    if (unchanged_before(rs, file.fd))
        return reread_appended(r, file.fd, nc_load);
    return reread_whole(r, file.fd, nc_load);
}

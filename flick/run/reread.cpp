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
 *   was read -- only the appended bytes are read and their samples put
 *   after the others, which are not copied; otherwise the whole file is
 *   read again.  Either way the user's work stays: a deletion mark follows
 *   its sample, found again by its time (the n-th sample of a time keeps
 *   the mark of the n-th sample of that time before), the reduced values
 *   are brought up to date with the divisions and the sky choice the user
 *   made (from the appended samples on, when the file only grew), spectra
 *   that follow the file are recomputed with the prewhitening in pw, and
 *   d.r views the version of the display mode.  The view is not the
 *   run's: its owner keeps it within the samples.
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
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>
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

/* true when a and b are the same time, NaN included */
bool same_time(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

/* The deletion marks of the samples, each by the bits of its time and
 * its rank among the samples of that time. */
struct Marks {
    using Key = std::pair<std::uint64_t, int>;
    std::vector<std::set<Key>> curve;   /* per curve: the deleted samples */
    std::unordered_set<std::uint64_t> times;
    bool any = false;
};

std::uint64_t time_bits(double t)
{
    std::uint64_t b;
    std::memcpy(&b, &t, sizeof b);
    return b;
}

/* Calls mark(j, key) for each sample j whose time is among marks.times,
 * key being its time and rank. */
template <class F>
void each_marked_time(const DATA &d, const Marks &marks, F mark)
{
    std::unordered_map<std::uint64_t, int> rank;
    for (int j = 0; j < d.nr; j++) {
        const std::uint64_t b = time_bits(d.t[j]);
        if (marks.times.count(b))
            mark(j, Marks::Key{b, rank[b]++});
    }
}

/* The marks of the samples d holds now. */
Marks marks_of(const DATA &d)
{
    Marks m;
    m.curve.resize(d.del.size());
    for (const auto &del : d.del)
        for (int j = 0; j < d.nr && j < static_cast<int>(del.size()); j++)
            if (del[j] == DELETED)
                m.times.insert(time_bits(d.t[j]));
    m.any = !m.times.empty();
    if (m.any)
        each_marked_time(d, m, [&](int j, const Marks::Key &key) {
            for (std::size_t k = 0; k < d.del.size(); k++)
                if (j < static_cast<int>(d.del[k].size()) && d.del[k][j] == DELETED)
                    m.curve[k].insert(key);
        });
    return m;
}

/* The marks put back on the samples of the same time and rank. */
void restore_marks(DATA &d, const Marks &m)
{
    if (!m.any)
        return;
    each_marked_time(d, m, [&](int j, const Marks::Key &key) {
        for (std::size_t k = 0; k < d.del.size() && k < m.curve.size(); k++)
            if (m.curve[k].count(key))
                d.del[k][j] = DELETED;
    });
}

/* A spectrum not followed stays as it was; when the samples outgrow it,
 * its points and the grid gain zeros, so that every version of a curve
 * has a point for each sample. */
void pad_spectra(DATA &d)
{
    for (auto &ft : d.r_ft)
        if (!ft.empty() && static_cast<int>(ft.size()) < d.nr) {
            ft.resize(d.nr, 0.0);
            if (static_cast<int>(d.freq.size()) < d.nr)
                d.freq.resize(d.nr, 0.0);
        }
}

/* Everything derived from the counts of samples from.. brought up to date
 * (nothing when from is d.nr: nothing new), and d.r made to view the
 * version of the display mode, as at every re-read. */
Change refresh(Reread &r, int from)
{
    DATA &d = r.d;
    refresh_views(d);
    if (from < d.nr)
        redo_reduction(d, from, r.log);
    pad_spectra(d);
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

/* The samples of tab after the first `from` of d, for the curves of the
 * file now (at most those of the first load); a whole read (from 0)
 * carries the deletion marks over by time. */
void store(DATA &d, const TextTable &tab, int from, int nc_load)
{
    const Marks marks = from == 0 ? marks_of(d) : Marks{};
    d.nc = std::min(tab.fields - 1, nc_load);
    append_samples(d, tab, from);
    restore_marks(d, marks);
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
    }
    const int from = grown ? d.nr : 0;
    store(d, tab, from, nc_load);
    r.rs.consumed = static_cast<off_t>(tab.consumed);
    r.rs.bytes_read = tab.bytes_read;
    return refresh(r, from);
}

/* A text file that only grew: what was appended. */
Change reread_appended(Reread &r, int fd, int nc_load)
{
    DATA &d = r.d;
    std::string why;
    TextTable tab;
    tab.fields = r.rs.fields;
    tab.lines = r.rs.lines;
    if (!read_text(fd, r.rs.consumed, tab, d.nc, why))
        return cannot_read(r, why);
    r.rs.bytes_read += tab.bytes_read;
    r.rs.failing_since = 0;
    if (tab.consumed == 0)
        return refresh(r, d.nr);    /* no new complete line */
    say_range(tab, r.log);
    if (tab.fields != r.rs.fields)  /* the first sample comes only now */
        d.nc = std::min(tab.fields - 1, nc_load);
    append_samples(d, tab, d.nr);
    remember_read(r.rs, fd, r.rs.consumed + static_cast<off_t>(tab.consumed), tab.lines,
                  tab.fields);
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
    r.rs.bytes_read += tab.bytes_read;
    r.rs.failing_since = 0;
    if (tab.t.empty()) {
        r.log.warn("The data file holds no sample: old data kept\n");
        r.change.from = d.nr;
        return r.change;
    }
    say_range(tab, r.log);
    store(d, tab, 0, nc_load);
    remember_read(r.rs, fd, static_cast<off_t>(tab.consumed), tab.lines, tab.fields);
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
    rs.bytes_read = 0;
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

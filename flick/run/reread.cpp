/*
 * reread.cpp - the live re-read of a file that is still being written.
 *
 * ReLoaddata(ile)
 *   given:    ile, the data file name (as for the first load)
 *   returns:  nothing
 *   Reads the file again, parsed exactly as at the first load (reader.h),
 *   complete lines only.  When the file only grew since the last read --
 *   the same file, not shorter, with the same first and last bytes of what
 *   was read -- only the appended bytes are read and their samples added;
 *   otherwise the whole file is read again.  Either way the user's work
 *   stays: deletion marks are kept for every sample that still exists, the
 *   reduced values are made again from the counts with the divisions and
 *   the sky choice the user made, spectra are recomputed, and d.r is
 *   refilled from the version of the current display mode.  The cursor and
 *   the mark are kept within the samples.  The view and the vertical scales
 *   are left alone.
 *
 *   The curves are those of the first load: extra columns are ignored, and
 *   a file that has fewer keeps the others out of sight until they return.
 *   A file that holds no sample leaves the data as it was (with a note on
 *   standard error).  A file that cannot be read (gone, unreadable, or no
 *   longer a regular file) leaves the data as it was too; the foot strip
 *   says since when and why, and each later re-read tries again.
 */
#include "flick.h"
#include "freqcmd.h"
#include "reader.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

int cnttimes = 0;           /* re-reads so far, for the progress line */

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

/* The file cannot be read: say so, with the time of the first failure. */
void cannot_read(const char *ile, const std::string &why)
{
    const bool first = read_state.failing_since == 0;
    if (first)
        read_state.failing_since = std::time(nullptr);
    struct tm when;
    localtime_r(&read_state.failing_since, &when);
    char since[16];
    std::strftime(since, sizeof since, "%H:%M:%S", &when);
    char text[MSGLEN + 256];
    std::snprintf(text, sizeof text, "Cannot read %s since %s: %s; old data kept", ile, since,
                  why.c_str());
    write_bottom(text);
    if (first)
        std::fprintf(stderr, "%s\n", text);
}

/* Samples t and v[k] of tab stored from sample `from` on, for the curves
 * d has (missing ones read as 0).  Samples from old_nr on are new: they
 * start present, or deleted where tab marks them bad; the marks of the
 * others stay. */
void store(const TextTable &tab, int from, int old_nr)
{
    const int n = static_cast<int>(tab.t.size());
    make_room(from + n);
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
void refresh(int from)
{
    if (from < d.nr)
        redo_reduction(from);

    if (from < d.nr && d.transforming == 1) {
        bc.oselect = bc.select;
        std::vector<int> curves;
        for (int k = 0; k < d.nc; k++)
            if (d.transform[k] == HAS_SPECTRUM)
                curves.push_back(k);
        dft_curves(curves);
        bc.select = bc.oselect;
        freq_refit();       /* the frequencies found, fitted to the new data */
    }

    const std::vector<std::vector<double>> &shown =
        bc.kindofdisplay == RAW ? d.r_raw : bc.kindofdisplay == REDUCED ? d.r_red : d.r_ft;
    for (int k = 0; k < d.nc; k++)
        std::copy(shown[k].begin(), shown[k].begin() + d.nr, d.r[k].begin());

    const int last = d.nr > 0 ? d.nr - 1 : 0;
    bc.cursor = std::min(std::max(bc.cursor, 0), last);
    bc.mark = std::min(std::max(bc.mark, 0), last);
}

} // namespace

void ReLoaddata(const char *ile)
{
    cnttimes++;
    std::printf("Ntimes = %d\n", cnttimes);
    std::fflush(stdout);

    std::string why;
    FdCloser file{open_data(ile, why)};
    if (file.fd < 0) {
        cannot_read(ile, why);
        return;
    }

    const int nc_load = static_cast<int>(d.r.size());
    const int old_nr = d.nr;

    if (read_state.fits && is_fits(file.fd)) {
        /* a FITS table: the rows after the last one read when the row
         * before them is still the same, else the whole table */
        TextTable tab;
        if (!read_fits(ile, d.nr, tab, why)) {
            cannot_read(ile, why);
            return;
        }
        read_state.failing_since = 0;
        const bool grown = tab.consumed >= static_cast<std::size_t>(d.nr)
            && (d.nr == 0 || same_time(tab.prev_time, d.t[d.nr - 1]));
        if (!grown) {
            tab = TextTable{};
            if (!read_fits(ile, 0, tab, why)) {
                cannot_read(ile, why);
                return;
            }
            d.nr = 0;
        }
        const int from = d.nr;
        d.nc = std::min(tab.fields - 1, nc_load);
        store(tab, from, old_nr);
        d.nr = from + static_cast<int>(tab.t.size());
        read_state.consumed = static_cast<off_t>(tab.consumed);
        refresh(grown ? from : 0);
        return;
    }

    if (unchanged_before(file.fd)) {
        /* only what was appended */
        TextTable tab;
        tab.fields = read_state.fields;
        if (!read_text(file.fd, read_state.consumed, tab, d.nc, why)) {
            cannot_read(ile, why);
            return;
        }
        read_state.failing_since = 0;
        if (tab.consumed == 0) {
            refresh(d.nr);    /* no new complete line */
            return;
        }
        if (tab.fields != read_state.fields) {
            /* the first sample comes only now: its fields fix the curves */
            d.nc = std::min(tab.fields - 1, nc_load);
            tab.v.resize(d.nc);
        }
        store(tab, d.nr, old_nr);
        d.nr += static_cast<int>(tab.t.size());
        remember_read(file.fd, read_state.consumed + static_cast<off_t>(tab.consumed),
                      tab.fields);
        refresh(old_nr);
        return;
    }

    TextTable tab;
    if (!read_text(file.fd, 0, tab, nc_load, why)) {
        cannot_read(ile, why);
        return;
    }
    read_state.failing_since = 0;
    if (tab.t.empty()) {
        std::fprintf(stderr, "The data file holds no sample: old data kept\n");
        return;
    }
    d.nc = std::min(tab.fields - 1, nc_load);
    d.nr = static_cast<int>(tab.t.size());
    store(tab, 0, old_nr);
    remember_read(file.fd, static_cast<off_t>(tab.consumed), tab.fields);
    refresh(0);
}

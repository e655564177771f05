/*
 * load.cpp - the first load of the light-curve file (reader.h).
 *
 * Loaddata reads the whole file (text, or a FITS binary table), checks
 * that it can be shown, says its first sample line or the FITS table's
 * columns and the lines it skipped, and fills the run: every version of
 * the curves starts as the counts, each sample present but the values a
 * FITS table flags.  The curves are the arrays the reader filled, moved,
 * not copied; the reduced values view the counts and no spectrum exists
 * yet.  How the curves are first looked at (their scales, the zoom) is the
 * view's business, not the reader's.
 */
#include "reader.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <string>
#include <thread>

namespace {

/* The parsed file: text or FITS, into tab; false with the reason. */
bool read_file(int fd, const char *ile, bool fits, TextTable &tab, std::string &fatal)
{
    std::string why;
    try {
        if (fits && !read_fits(ile, 0, tab, why)) {
            fatal = strf("Cannot read the FITS table of %s: %s", ile, why.c_str());
            return false;
        }
        if (!fits && !read_text(fd, 0, tab, MAXCRV + 1, why)) {
            fatal = strf("Cannot read %s: %s", ile, why.c_str());
            return false;
        }
    } catch (const std::bad_alloc &) {
        fatal = "Cannot allocate memory";
        return false;
    }
    return true;
}

/* The number of curves tab holds, or -1 with the reason it cannot be
 * shown. */
int usable_curves(const TextTable &tab, bool fits, std::string &fatal)
{
    if (!fits && tab.consumed == 0 && tab.tail_fields == 0 && tab.bytes_read == 0) {
        fatal = "The data file is empty";
        return -1;
    }
    const int nc = (tab.fields > 0 ? tab.fields : tab.tail_fields) - 1;
    if (nc < 0) {
        fatal = strf("The data file holds no sample (%ld line%s without one)", tab.skipped,
                     tab.skipped == 1 ? "" : "s");
        return -1;
    }
    if (nc > MAXCRV) {
        fatal = strf("The data file has %d curves; at most %d can be shown (line %ld)", nc,
                     MAXCRV, tab.first_line_no);
        return -1;
    }
    if (tab.t.size() > 2147483646u) {
        fatal = "The data file has too many lines";
        return -1;
    }
    return nc;
}

/* What the load says of the file: its first line or its FITS columns,
 * and the lines it skipped. */
void describe(const TextTable &tab, bool fits, int nr, Log &log)
{
    if (fits) {
        std::string s = strf("FITS table of %d rows; curves:", nr);
        for (const auto &name : tab.names)
            s += " " + name;
        log.say(s + strf("; %ld values start deleted (NaN or QUALITY)\n\n", tab.deleted));
    } else if (tab.fields > 0) {
        log.say(tab.first_line + "\n\n");
    }
    if (tab.skipped > 0)
        log.say(strf("Skipped %ld line%s without a sample (headers, comments, blank lines)\n",
                     tab.skipped, tab.skipped == 1 ? "" : "s"));
    say_range(tab, log);
}

/* Threads for the marks of nr samples: one for a few. */
unsigned marks_threads(int nr)
{
    constexpr int FEW = 1 << 14;
    return nr < FEW ? 1 : std::max(1u, std::thread::hardware_concurrency());
}

/* The parsed columns become the counts; every other version of the
 * curves starts as a copy of them. */
void fill(DATA &d, TextTable &tab, int nc, int nr)
{
    d.t = std::move(tab.t);
    d.freq.clear();
    d.r_raw.assign(nc, {});
    d.red.assign(nc, {});
    d.r_ft.assign(nc, {});
    d.del.assign(nc, {});
    d.name.assign(nc, std::string());
    for (int k = 0; k < nc; k++) {
        if (k < static_cast<int>(tab.v.size()))
            d.r_raw[k] = std::move(tab.v[k]);
        if (k < static_cast<int>(tab.bad.size()))
            d.del[k] = std::move(tab.bad[k]);
        if (k < static_cast<int>(tab.names.size()))
            d.name[k] = tab.names[k];
    }
    /* the marks of a text are new: room taken here, their pages touched on
     * every core (a FITS table's come sized, and need no thread) */
    const std::size_t n = static_cast<std::size_t>(nr);
    bool sized = true;
    for (int k = 0; k < nc; k++) {
        std::vector<Mark> &del = d.del[k];
        sized = sized && del.size() == n && d.r_raw[k].size() == n;
        if (del.capacity() < n) {
            del.reserve(n + n / 4);  /* room to grow */
            advise_large_pages(del.data(), n);
        }
        d.r_raw[k].reserve(n);
    }
    run_tasks(nc, sized ? 1 : marks_threads(nr), [&](std::size_t k) {
        d.r_raw[k].resize(n, 0.0);
        d.del[k].resize(n, PRESENT);
    });
    d.divide.assign(nc, std::vector<int>(nc, EXCLUDED));
    d.transform.assign(nc, NO_SPECTRUM);
    d.ft_shown.assign(nc, 0);
    d.level.assign(nc, std::numeric_limits<double>::quiet_NaN());
    show_version(d, RAW);
}

} // namespace

bool Loaddata(DATA &d, ReadState &rs, const char *ile, Log &log, std::string &fatal)
{
    std::string why;
    int err = 0;
    FdCloser file{open_data(ile, why, &err)};
    if (file.fd < 0) {
        fatal = err == ENOENT ? std::string(" Cannot find file")
                              : strf("Cannot read %s: %s", ile, why.c_str());
        return false;
    }
    TextTable tab;
    const bool fits = is_fits(file.fd);
    if (!read_file(file.fd, ile, fits, tab, fatal))
        return false;
    const int nc = usable_curves(tab, fits, fatal);
    if (nc < 0)
        return false;
    const int nr = static_cast<int>(tab.t.size());
    describe(tab, fits, nr, log);

    d.nc = nc;
    d.nr = nr;
    d.reducing = 0;
    try {
        fill(d, tab, nc, nr);
    } catch (const std::bad_alloc &) {
        fatal = "Cannot allocate memory for the curves";
        return false;
    }
    rs.bytes_read = tab.bytes_read;
    remember_read(rs, file.fd, static_cast<off_t>(tab.consumed), tab.lines, tab.fields);
    rs.fits = fits;
    rs.failing_since = 0;
    return true;
}

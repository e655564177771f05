/*
 * session.h - the session of one light-curve file: what an observer did to
 * it, kept in a small JSON file beside the data so that a quit, a crash or
 * the next night's start loses nothing, and so that freqfit and Python can
 * take the same choices.
 *
 * The record Session is plain data: the deletions (by sample time, per
 * curve), the sky state and the divisions, the frequencies found with the
 * grid and stop settings, the spectra shown, the phase diagram, the view
 * and the re-read interval.  Keys of a file that this version does not know are kept in
 * `extra` and written back.  No viewer records, no X: the viewer, freqfit
 * and the Python module share it.
 *
 * The file (see README, "The session file"): a JSON object with "version"
 * (VERSION), written by to_text() and read by from_text().  Numbers are
 * written as JSON numbers in the shortest decimal form that reads back to
 * the same double (the JSON library's serializer guarantees the round
 * trip; its reader rounds correctly), so a sample time such as
 * 2459000.123456 is written as it was read from the data and matches it
 * exactly when read back.
 */
#ifndef SESSION_SESSION_H
#define SESSION_SESSION_H

#include "freq/freq.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace session {

constexpr int VERSION = 1;                      /* of the file this code writes */
constexpr const char *SUFFIX = ".session.json"; /* appended to the data file's name */
constexpr const char *BACKUP_SUFFIX = ".bak";   /* appended by fresh_start() */

/* A session file refused: malformed, of a future version, or with values
 * out of their range.  what() says which, and where. */
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/* What is done with the sky channel (the viewer's keys 0 and minus), and
 * its names in the file, in that order: the stars as the counts are, the
 * sky added to them, or taken from them. */
enum class Sky { AsRead, Added, Subtracted };
inline constexpr const char *SKY_NAMES[] = {"as read", "added", "subtracted"};
constexpr int NO_SKY = -1;              /* Session::sky_curve: no sky channel */

/* Curve `curve` divided by the sum of the curves `by` and rescaled to the
 * level of one average comparison. */
struct Division {
    int curve = 0;
    std::vector<int> by;
    double level = 0.0;     /* that level, as the division was made; 0:
                               taken from the data (the mean comparison) */
};

/* The prewhitening: the curve analysed, the table in the order found, and
 * the grid (options.range) and stop settings (snr_stop, max_terms, box). */
struct Frequencies {
    int curve = -1;                 /* -1: nothing analysed */
    std::vector<freq::Term> terms;
    freq::Options options;
};

/* The phase diagram: curve folded on frequency (cycles per time unit),
 * with the means of `bins` bins of phase over it. */
struct Fold {
    int curve = -1;                 /* -1: no diagram */
    double frequency = 0.0;
    int bins = 20;                  /* 0: no means */
};

/* What a curve's spectrum is of, and the names in the file. */
enum class Source { Data, Residuals, Window };
inline constexpr const char *SOURCE_NAMES[] = {"data", "residuals", "window"};

/* The spectra shown: per curve, what its spectrum is of; whether every
 * re-read computes them again. */
struct Spectra {
    bool follow = false;
    std::map<int, Source> curves;
};

/* The view of one curve. */
struct CurveView {
    bool shown = true;
    double ymag = 1.0;              /* vertical magnification */
    int yroll = 0;                  /* vertical offset, pixels */
    bool mags = false;              /* drawn in mmag about its median */
};

/* The view as the viewer fills it; `present` false: none recorded. */
struct View {
    bool present = false;
    std::string mode = "raw";       /* "raw", "reduced" or "transformed" */
    int select = -1;                /* selected curve, -1 none */
    int xoff = 0;                   /* first sample at the left edge */
    double xmag = 1.0;              /* horizontal magnification */
    double tv0 = 0.0;               /* x in time: the time at the left edge */
    double tspan = 0.0;             /* and across the plot; 0: the whole run */
    int cursor = 0;                 /* sample under the cursor */
    int mark = 0;                   /* start of the scatter range */
    std::string axis = "time";      /* x axis: "time" or "sample" */
    bool axes = true;               /* axes and legend */
    bool bands = true;              /* each curve in a band of its own */
    bool lines = false;             /* points joined by lines */
    bool follow = true;             /* the view follows a growing file */
    bool crosses = false;           /* deleted samples shown as crosses */
    std::vector<CurveView> curves;  /* per curve */
};

struct Session {
    int version = VERSION;          /* of the file it was read from */
    std::string data;               /* the data file's name, for the reader */
    /* deletions[c]: the times of the deleted samples of curve c; a time
     * listed k times deletes its first k samples.  A time that is not
     * finite is not written (a NaN matches no sample). */
    std::map<int, std::vector<double>> deletions;
    Sky sky = Sky::AsRead;
    int sky_curve = NO_SKY;         /* the sky channel */
    bool sky_in_counts = false;     /* the stars' counts still hold the sky */
    std::vector<Division> divisions;
    Frequencies frequencies;
    Spectra spectra;
    Fold fold;
    View view;
    long interval = 0;              /* re-read interval, s; 0: not recorded */
    std::string extra = "{}";       /* unknown keys, a JSON object's text */
};

/* text.cpp: the session as the file's text (pretty-printed JSON, keys of
 * `extra` merged in where this version has none of its own).  Throws
 * Error when a number other than a deleted time is not finite (JSON has
 * no such numbers) or `extra` is not the text of a JSON object. */
std::string to_text(const Session &s);

/* text.cpp: the session of a file's text; throws Error for text that is
 * not a JSON object, has no version or one above VERSION, or holds a
 * known key of the wrong type or out of its range. */
Session from_text(std::string_view text);

/* file.cpp: the session file of a data file: its name with SUFFIX. */
std::string path_for(const std::string &data_path);

/* file.cpp: what read() found. */
enum class Found { Missing, Read, Refused };

/* file.cpp: the session of file `path` into s.  Missing when there is no
 * such file (s untouched); Refused with the reason in why (naming the
 * file) when it cannot be read or from_text() refuses it.  The file is
 * never changed. */
Found read(const std::string &path, Session &s, std::string &why);

/* file.cpp: s written to `path` atomically: a temporary file in the same
 * folder, flushed to the disk, renamed over it (through a symbolic link:
 * over the file it names).  Returns "" when written, else the reason; the
 * old file is then as it was.  A path that names something other than a
 * regular file is refused. */
std::string write(const std::string &path, const Session &s);

/* file.cpp: the session file moved aside to path + BACKUP_SUFFIX (an older
 * backup replaced), so that the next write starts a fresh one.  Returns ""
 * when done or when there was no file, else the reason. */
std::string fresh_start(const std::string &path);

/* deletions.cpp: marks deleted[i] = 1 for the samples of times t[0..n-1]
 * whose time equals one of `times` exactly (a time listed k times: its
 * first k samples); other marks are left as they are.  Returns the times
 * that found no sample: NaN (which matches none) first, then increasing. */
std::vector<double> mark_deleted(const double *t, std::size_t n,
                                 const std::vector<double> &times,
                                 unsigned char *deleted);

/* deletions.cpp: the times of the samples marked deleted, in sample order
 * (what Session::deletions holds for one curve). */
std::vector<double> deleted_times(const double *t, std::size_t n,
                                  const unsigned char *deleted);

/* The counts of every curve at the same n sample times: counts[k][i] is
 * curve k at sample i. */
struct Counts {
    std::vector<const double *> counts;
    std::size_t n = 0;
};

/* The reduced curves and what could not be applied. */
struct Reduced {
    std::vector<std::vector<double>> values;    /* [curve][sample] */
    std::vector<std::string> notes;
};

/* reduce.cpp: the reduced values as the viewer makes them from the
 * counts: the stars taken sky-free (the counts less the sky when
 * s.sky_in_counts), each divided curve divided by the sum S(i) of its
 * comparisons' sky-free counts and rescaled to its level (the recorded
 * one, else the mean comparison sum_i S(i) / n / m, m comparisons), then
 * the sky added to or taken from the stars as s.sky says; a star neither
 * divided nor changed by the sky stays its counts.  A division that
 * cannot be made (no comparison, a curve not in c, comparisons summing to
 * 0 in some sample) leaves the curve undivided and says why in notes. */
Reduced reduce(const Session &s, const Counts &c);

/* The samples of every curve as the session makes them. */
struct Applied {
    std::vector<std::vector<double>> values;            /* reduced, [curve][sample] */
    std::vector<std::vector<unsigned char>> deleted;    /* 1: left out */
    std::vector<std::string> notes;     /* refused divisions, deleted times
                                           no longer in the data */
};

/* apply.cpp: the reduced values of every curve of c (times t) by
 * reduce(), with its deletions marked by mark_deleted(). */
Applied apply(const Session &s, const double *t, const Counts &c);

} // namespace session

#endif

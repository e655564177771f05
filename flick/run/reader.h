/*
 * reader.h - the one read path of the light-curve file: the first load
 * (Loaddata, load.cpp) and the live re-read (ReLoaddata, reread.cpp)
 * share the parser, the file access and the sizing of the curve arrays
 * declared here.  Included by run.h.
 *
 * parse_text(image, tab, max_curves) is the parser of a whole file image
 * held in memory; with Loaddata(path) and ReLoaddata(path) it is the entry
 * point of the reader's fuzz harnesses.  read_fits(path, ...) reads a FITS
 * table file the same way.
 */
#ifndef FLICK_READER_H
#define FLICK_READER_H

#include "run.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct Prewhitening;

/* What the complete lines of a text image hold. */
struct TextTable {
    int fields = 0;                 /* fields of the first sample line (time
                                       and curves); set by the caller to parse
                                       lines that follow one already read */
    int tail_fields = 0;            /* fields of an incomplete last line that
                                       is a sample, when no complete one is */
    long skipped = 0;               /* lines without a sample: headers,
                                       comments, blank lines */
    std::vector<std::string> names; /* header row before the first sample:
                                       names[k] names curve k (while no
                                       sample is read: the last header row) */
    std::string first_line;         /* the first sample line, for the echo */
    std::vector<double> t;          /* time of each sample */
    std::vector<std::vector<double>> v;  /* v[k][j]: curve k, sample j */
    std::vector<std::vector<unsigned char>> bad;  /* bad[k][j] 1: the value
                                       starts deleted (FITS only) */
    double prev_time = 0.0;         /* FITS: time of the row before */
    std::size_t consumed = 0;       /* bytes of the complete lines (each call
                                       adds those of its image) */
    std::size_t reserve = 0;        /* samples to make room for at once */
    std::size_t expect_bytes = 0;   /* size of the whole text, when parsed
                                       in pieces */
};

/*
 * parse_text(image, tab, max_curves)
 *   given:    image, the bytes of a file (or of its part after what was
 *             read before); max_curves, the most curves to keep
 *   returns:  tab filled with the samples of every complete line
 *   A line whose first field is a number is a sample: the time, then one
 *   value per curve.  The first sample line fixes the curves (its fields
 *   less one, at most max_curves kept); a later line with fewer fields gets
 *   0 for the missing values, and a field that does not begin with a number
 *   reads as 0.  Other lines are skipped and counted.  Parsing stops at the
 *   first sample line when it has more than MAXCRV curves and more than
 *   max_curves is allowed: the caller refuses such a file.  Called again
 *   with the text that follows tab.consumed, it goes on where it stopped.
 */
void parse_text(std::string_view image, TextTable &tab, int max_curves);

/* tok(p, n): start of field n (from 1) of line p, or the line feed or
 * terminator that ends the line when it has fewer fields.
 * ntok(p): number of fields of line p. */
char *tok(char *p, int n);
int ntok(char *p);

/* The text of fd from offset `from` to its end parsed into tab, in pieces
 * of a fixed size; false (errno text in why) on a read error. */
bool read_text(int fd, off_t from, TextTable &tab, int max_curves, std::string &why);

/* FITS binary-table light curves (fitsread.cpp). */
bool is_fits(int fd);
bool read_fits(const char *path, long first_row, TextTable &tab, std::string &why);

/* Bytes at each end of what was read that a re-read compares. */
constexpr std::size_t HASH_SPAN = 4096;

/* What the last read saw of the file, so that a re-read of a file that
 * only grew reads only what was appended. */
struct ReadState {
    bool valid = false;             /* a read has filled the fields below */
    dev_t dev = 0;
    ino_t ino = 0;
    off_t consumed = 0;             /* bytes of complete lines read */
    std::uint64_t head_hash = 0;    /* of the first HASH_SPAN bytes of them */
    std::uint64_t tail_hash = 0;    /* of the last HASH_SPAN bytes of them */
    int fields = 0;                 /* fields of the first sample line */
    bool fits = false;              /* a FITS table: consumed counts rows */
    std::time_t failing_since = 0;  /* first failed re-read, 0 when none */
    int cnttimes = 0;               /* re-reads so far, for the progress line */
};

/* Closes a file descriptor at the end of its scope. */
struct FdCloser {
    int fd;
    ~FdCloser();
};

/* The data file opened for reading: a file descriptor, or -1 with the
 * reason in why ("not a regular file" for a device, FIFO or folder) and
 * the errno of a failed open in *err when err is given. */
int open_data(const char *path, std::string &why, int *err = nullptr);

/* Notes in rs what was read of fd: its first `consumed` bytes, complete
 * lines whose first sample line has `fields` fields. */
void remember_read(ReadState &rs, int fd, off_t consumed, int fields);

/* true when fd still begins with what rs remembers: same file, not
 * shorter, and the same first and last bytes of what was read. */
bool unchanged_before(const ReadState &rs, int fd);

/* Room for nr samples in every curve array of d (nc curves at the first
 * load, the curves of the first load afterwards); new samples present. */
void make_room(DATA &d, int nr);

/*
 * Loaddata(d, rs, ile, log, fatal)
 *   given:    ile, the data file; d and rs as at start
 *   returns:  true with d filled from the file (every curve shown in all
 *             three versions as the counts, each sample present but those
 *             a FITS table flags) and rs noting what was read; false with
 *             the reason in `fatal` when the file is unusable: not there,
 *             not a regular file, empty, without any sample, or with too
 *             many curves.  The first sample line (or the FITS table's
 *             columns) and the number of lines skipped go to log.say.
 */
bool Loaddata(DATA &d, ReadState &rs, const char *ile, Log &log, std::string &fatal);

/* What a re-read changed. */
struct Change {
    bool read = false;              /* the file was read again */
    int old_nr = 0;                 /* samples before the re-read */
    int from = 0;                   /* first sample whose counts are new or
                                       changed; d.nr when none is */
    std::string failure;            /* the file cannot be read: why, and
                                       since when; "" when it could */
};

/*
 * ReLoaddata(d, rs, pw, ile, mode, log)
 *   The live re-read of ile (reread.cpp): new samples added, derived
 *   versions made again, d.r refilled from version `mode`, the
 *   prewhitening of pw refitted.  Returns what changed.
 */
Change ReLoaddata(DATA &d, ReadState &rs, Prewhitening &pw, const char *ile, int mode,
                  Log &log);

#endif

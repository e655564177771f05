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
#include <functional>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct Prewhitening;

/* The first number out of range of a double that a text held. */
struct RangeNote {
    long line = 0;                  /* its line, from 1; 0: none */
    std::string field;              /* the field as written */
    long count = 0;                 /* such numbers in all */
};

/* What the complete lines of a text image hold. */
struct TextTable {
    int fields = 0;                 /* fields of the first sample line (time
                                       and curves); set by the caller to parse
                                       lines that follow one already read */
    int tail_fields = 0;            /* fields of an incomplete last line that
                                       is a sample, when no complete one is */
    long lines = 0;                 /* complete lines before the text parsed
                                       (set by the caller), then after it */
    long first_line_no = 0;         /* line of the first sample line, from 1 */
    long skipped = 0;               /* lines without a sample: headers,
                                       comments, blank lines */
    RangeNote range;                /* numbers too large for a double: each
                                       reads as an infinity, as strtod does */
    std::vector<std::string> names; /* header row before the first sample:
                                       names[k] names curve k (while no
                                       sample is read: the last header row) */
    std::string first_line;         /* the first sample line, for the echo */
    std::vector<double> t;          /* time of each sample */
    std::vector<std::vector<double>> v;  /* v[k][j]: curve k, sample j */
    std::vector<std::vector<Mark>> bad;  /* FITS only: bad[k][j], the mark
                                       a value starts with (DELETED: NaN,
                                       null or flagged) */
    long deleted = 0;               /* FITS only: values marked DELETED */
    double prev_time = 0.0;         /* FITS: time of the row before */
    std::size_t consumed = 0;       /* bytes of the complete lines (each call
                                       adds those of its image) */
    std::size_t bytes_read = 0;     /* bytes read from the file */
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
 *   One thread; read_text parses the same way in pieces on every core.
 */
void parse_text(std::string_view image, TextTable &tab, int max_curves);

/* tok(p, n): start of field n (from 1) of line p, or the line feed or
 * terminator that ends the line when it has fewer fields.
 * ntok(p): number of fields of line p. */
char *tok(char *p, int n);
int ntok(char *p);

/* How read_text cuts a file: into pieces of about `piece` bytes (0: by
 * the file's size), parsed on `threads` threads (0: every core), each
 * read `chunk` bytes at a time (0: a size that stays in a core's cache). */
struct Split {
    unsigned threads = 0;
    std::size_t piece = 0;
    std::size_t chunk = 0;
};

/*
 * read_text(fd, from, tab, max_curves, why, split)
 *   The text of fd from offset `from` to its end (as long as it was when
 *   the read began) parsed into tab as parse_text does, the lines up to the
 *   first sample on one thread, the rest cut at line ends into pieces
 *   whose lines are counted, then parsed side by side, each into its place:
 *   the same samples, counts and line numbers as one pass.  False (errno
 *   text in why) on a read error.
 */
bool read_text(int fd, off_t from, TextTable &tab, int max_curves, std::string &why,
               const Split &split = {});

/* One stretch of complete lines that follows the first sample line
 * (textparse.cpp): where its samples go -- t[i] and v[k][i], room for one
 * a line -- and what it held.  Line numbers of `range` count from its
 * first line. */
struct Piece {
    double *t = nullptr;
    std::vector<double *> v;
    long samples = 0, lines = 0, skipped = 0;
    RangeNote range;
};
/* A piece that writes into tab's arrays from sample `at` on. */
Piece piece_at(TextTable &tab, std::size_t at);
/* The number of complete lines of text (line feeds). */
std::size_t count_lines(std::string_view text);
/* The complete lines of `text` (it ends at a line end) parsed into p, the
 * first p.v.size() values of each sample line kept. */
void parse_piece(std::string_view text, Piece &p);
/* The counts and notes of p added to tab; p's line numbers become the
 * file's. */
void join_counts(TextTable &tab, const Piece &p);

/* Bytes of a large page of memory (x86-64, and the size most systems
 * give): an array that fills them is faulted in 512 times less often. */
constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

/* The kernel asked to back the whole large pages within [from, from +
 * bytes) with large pages when they are first touched (madvise
 * MADV_HUGEPAGE; only a hint, which systems without them ignore). */
void advise_large_pages(const void *from, std::size_t bytes);

/* Every array of tab (times, values, marks) made n long, the arrays side
 * by side on up to `threads` threads, so that their new pages are first
 * touched on all of them, on large pages where they fill them; one that
 * grows gets room for a quarter more (textparse.cpp).  It is
 * reserve_table, then size_array for each array. */
void resize_table(TextTable &tab, std::size_t n, unsigned threads = 1);

/* The arrays of tab: its times, its curves and its marks. */
std::size_t table_arrays(const TextTable &tab);
/* Room for n samples in every array of tab, a quarter more for one that
 * must grow, on large pages where they fill them: memory is taken here,
 * on the caller's thread, and only touched by size_array. */
void reserve_table(TextTable &tab, std::size_t n);
/* Array a (< table_arrays) of tab made n long within its room. */
void size_array(TextTable &tab, std::size_t a, std::size_t n);

/* task(i) for i = 0..count-1 on up to `threads` threads (the caller's
 * among them), each task once (tasks.cpp). */
void run_tasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)> &task);

/* first(i) for i = 0..count-1 shared as by run_tasks, then, once all are
 * done, then(w) for w = 0..threads-1, by the same `threads` threads
 * (tasks.cpp). */
void run_two_steps(std::size_t count, unsigned threads,
                   const std::function<void(std::size_t)> &first,
                   const std::function<void(std::size_t)> &then);

/* The first number of tab too large for a double, with its line and the
 * count of such numbers, on log.warn; nothing when there is none. */
void say_range(const TextTable &tab, Log &log);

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
    long lines = 0;                 /* complete lines read */
    std::uint64_t head_hash = 0;    /* of the first HASH_SPAN bytes of them */
    std::uint64_t tail_hash = 0;    /* of the last HASH_SPAN bytes of them */
    int fields = 0;                 /* fields of the first sample line */
    bool fits = false;              /* a FITS table: consumed counts rows */
    std::time_t failing_since = 0;  /* first failed re-read, 0 when none */
    int cnttimes = 0;               /* re-reads so far, for the progress line */
    std::size_t bytes_read = 0;     /* bytes the last load or re-read read
                                       from the file (FITS: of its rows) */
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

/* Notes in rs what was read of fd: its first `consumed` bytes, `lines`
 * complete lines whose first sample line has `fields` fields. */
void remember_read(ReadState &rs, int fd, off_t consumed, long lines, int fields);

/* true when fd still begins with what rs remembers: same file, not
 * shorter, and the same first and last bytes of what was read. */
bool unchanged_before(ReadState &rs, int fd);

/* The samples of tab put after the first `from` samples of d (the curves
 * d has; missing ones read as 0): d.nr becomes from + tab's samples.  The
 * arrays grow geometrically and what stays is not copied.  New samples
 * start present, or deleted where tab marks them bad; the marks of the
 * samples before `from` stay. */
void append_samples(DATA &d, const TextTable &tab, int from);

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

/*
 * readtext.cpp - the text of the light-curve file read on every core
 * (read_text, reader.h).
 *
 * The lines up to the first sample line are read on one thread, in
 * chunks, by parse_text.  The rest of the file, as long as it was when the
 * read began, is cut into pieces of equal size.  A piece owns the lines
 * that start in it: it skips the end of a line begun in the piece before,
 * and reads on past its own end to finish its last line.  Pieces are read
 * and parsed side by side, a round of one piece a thread at a time, and
 * joined in file order after each round, each array on a thread of its
 * own; so the samples, the counts of lines and the line numbers are those
 * of one pass, and memory holds one round of pieces beside the result.
 */
#include "reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

namespace {

constexpr std::size_t HEAD_CHUNK = 1 << 16;      /* bytes a head read takes */
constexpr std::size_t MIN_PIECE = 1 << 16;       /* smaller files: one piece */
constexpr std::size_t MAX_PIECE = 4 << 20;       /* bytes of a piece at most: a
                                                    round holds a few MB a thread */
constexpr std::size_t STRADDLE = 1 << 12;        /* bytes read on past a piece */

/* One piece: its bytes, the complete lines it owns among them, where the
 * last of them ends in the file (0: it owns none), what they held and
 * what went wrong. */
struct Slice {
    std::string buf;
    std::string_view lines;
    std::size_t count = 0;      /* line feeds in `lines` */
    Piece piece;
    off_t end = 0;
    std::size_t bytes = 0;
    int err = 0;                /* errno of a failed read, ENOMEM */
};

/* A slice made ready for its next piece; its buffers keep their room. */
void reset(Slice &s)
{
    s.lines = std::string_view();
    s.count = 0;
    s.piece = Piece{};
    s.end = 0;
    s.bytes = 0;
    s.err = 0;
}

/* Bytes [off, off + len) of fd appended to buf (shorter when the file
 * is), counted in s; false on a read error. */
bool append_bytes(int fd, off_t off, std::size_t len, std::string &buf, Slice &s)
{
    const std::size_t had = buf.size();
    buf.resize(had + len);
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = pread(fd, &buf[had + got], len - got, off + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            s.err = errno;
            buf.resize(had + got);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    buf.resize(had + got);
    s.bytes += got;
    return true;
}

/* The piece [a, b) of fd, the text starting at `base` and read up to
 * `limit`, read into s: the complete lines that start in it, the last one
 * finished from what follows, and their count. */
void read_slice(int fd, off_t base, off_t a, off_t b, off_t limit, Slice &s)
{
    s.buf.clear();
    const off_t lo = a == base ? a : a - 1;     /* the byte before tells a line start */
    if (!append_bytes(fd, lo, static_cast<std::size_t>(b - lo), s.buf, s))
        return;
    std::size_t first = 0;
    if (a != base) {
        const std::size_t nl = s.buf.find('\n');
        if (nl == std::string::npos)
            return;                             /* no line starts here */
        first = nl + 1;
    }
    if (first >= s.buf.size())
        return;
    off_t at = lo + static_cast<off_t>(s.buf.size());
    while (s.buf.back() != '\n' && at < limit) {
        const std::size_t scanned = s.buf.size();
        const std::size_t want = std::min<std::size_t>(STRADDLE, static_cast<std::size_t>(limit - at));
        if (!append_bytes(fd, at, want, s.buf, s) || s.buf.size() == scanned)
            break;
        at += static_cast<off_t>(s.buf.size() - scanned);
        const std::size_t nl = s.buf.find('\n', scanned);
        if (nl != std::string::npos)
            s.buf.resize(nl + 1);
    }
    const std::size_t last = s.buf.rfind('\n');
    if (last == std::string::npos || last < first)
        return;
    s.lines = std::string_view(s.buf).substr(first, last + 1 - first);
    s.count = count_lines(s.lines);
    s.end = lo + static_cast<off_t>(last + 1);
}

/* The samples of the pieces closed up: each piece wrote from the room of
 * its lines on, and skipped lines left gaps; tab is cut to the samples. */
void close_up(TextTable &tab, std::vector<Slice> &round, std::size_t used, std::size_t base)
{
    std::size_t from = base, to = base;
    for (std::size_t i = 0; i < used; i++) {
        const std::size_t n = static_cast<std::size_t>(round[i].piece.samples);
        if (from != to && n > 0) {
            std::memmove(&tab.t[to], &tab.t[from], n * sizeof(double));
            for (auto &c : tab.v)
                std::memmove(&c[to], &c[from], n * sizeof(double));
        }
        from += round[i].count;
        to += n;
    }
    resize_table(tab, to);
}

/* Room for the samples that the rest of the file will hold, guessed from
 * the length of the first sample line, with a margin; large pages for
 * those guessed. */
void reserve_for(TextTable &tab, std::size_t bytes)
{
    const std::size_t guess = bytes / (tab.first_line.size() + 1);
    const std::size_t want = tab.t.size() + guess + guess / 4 + 16;
    auto room = [&](std::vector<double> &v) {
        v.reserve(want);
        advise_large_pages(v.data() + v.size(), guess * sizeof(double));
    };
    room(tab.t);
    for (auto &c : tab.v)
        room(c);
}

/* One round: `used` pieces from `a` on read side by side, room made for
 * their lines, their samples parsed into it side by side, then closed
 * up; `done` moves to the end of the last complete line. */
bool read_round(int fd, off_t base, off_t a, off_t limit, std::size_t piece, unsigned threads,
                std::vector<Slice> &round, std::size_t used, TextTable &tab, off_t &done)
{
    run_tasks(used, threads, [&](std::size_t i) {
        const off_t pa = a + static_cast<off_t>(i * piece);
        const off_t pb = std::min<off_t>(pa + static_cast<off_t>(piece), limit);
        try {
            read_slice(fd, base, pa, pb, limit, round[i]);
        } catch (const std::bad_alloc &) {
            round[i].err = ENOMEM;
        }
    });
    std::size_t room = tab.t.size();
    for (std::size_t i = 0; i < used; i++) {
        if (round[i].err != 0)
            return false;
        room += round[i].count;
    }
    const std::size_t at = tab.t.size();
    resize_table(tab, room, threads);
    std::size_t slot = at;
    for (std::size_t i = 0; i < used; i++) {
        round[i].piece = piece_at(tab, slot);
        slot += round[i].count;
    }
    run_tasks(used, threads, [&](std::size_t i) { parse_piece(round[i].lines, round[i].piece); });
    close_up(tab, round, used, at);
    for (std::size_t i = 0; i < used; i++) {
        join_counts(tab, round[i].piece);
        tab.bytes_read += round[i].bytes;
        done = std::max(done, round[i].end);
    }
    return true;
}

/* The lines of fd from `at` (which follow the first sample line) up to
 * `limit`, in pieces; `done` gets the end of the last complete line.
 * False with the errno text in why. */
bool read_body(int fd, off_t at, off_t limit, TextTable &tab, const Split &split, off_t &done,
               std::string &why)
{
    const std::size_t rest = static_cast<std::size_t>(limit - at);
    const unsigned threads = split.threads ? split.threads
                                           : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t piece = split.piece ? split.piece
                                          : std::clamp(rest / threads + 1, MIN_PIECE, MAX_PIECE);
    if (!tab.first_line.empty())
        reserve_for(tab, rest);
    std::vector<Slice> round(threads);
    for (off_t a = at; a < limit;) {
        std::size_t used = 0;
        for (; used < threads && a + static_cast<off_t>(used * piece) < limit; used++)
            reset(round[used]);
        try {
            if (!read_round(fd, at, a, limit, piece, threads, round, used, tab, done)) {
                for (std::size_t i = 0; i < used; i++)
                    if (round[i].err != 0)
                        why = std::strerror(round[i].err);
                return false;
            }
        } catch (const std::bad_alloc &) {
            why = std::strerror(ENOMEM);
            return false;
        }
        a += static_cast<off_t>(used * piece);
    }
    return true;
}

/* The lines of fd from *at up to and with the first sample line, read in
 * chunks by parse_text (which goes on through the rest of a chunk); *at
 * moves past the complete lines read.  False with the errno text. */
bool read_head(int fd, off_t *at, off_t limit, TextTable &tab, int max_curves, std::string &why)
{
    std::string buf;
    Slice count;                /* counts the bytes, keeps the errno */
    while (tab.fields == 0 && *at + static_cast<off_t>(buf.size()) < limit) {
        const off_t next = *at + static_cast<off_t>(buf.size());
        const std::size_t want = std::min<std::size_t>(HEAD_CHUNK, static_cast<std::size_t>(limit - next));
        const std::size_t had = buf.size();
        if (!append_bytes(fd, next, want, buf, count)) {
            why = std::strerror(count.err);
            return false;
        }
        if (buf.size() == had)
            break;              /* the file ended early */
        const std::size_t before = tab.consumed;
        parse_text(buf, tab, max_curves);
        const std::size_t used = tab.consumed - before;
        buf.erase(0, used);
        *at += static_cast<off_t>(used);
    }
    tab.bytes_read += count.bytes;
    return true;
}

} // namespace

bool read_text(int fd, off_t from, TextTable &tab, int max_curves, std::string &why,
               const Split &split)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    const off_t limit = st.st_size;
    off_t at = from;
    if (tab.fields == 0 && !read_head(fd, &at, limit, tab, max_curves, why))
        return false;
    if (tab.fields == 0 || (tab.fields - 1 > MAXCRV && max_curves > MAXCRV))
        return true;            /* no sample yet, or refused by the caller */
    if (tab.v.empty())
        tab.v.resize(std::max(0, std::min(tab.fields - 1, max_curves)));
    off_t done = at;
    if (at < limit && !read_body(fd, at, limit, tab, split, done, why))
        return false;
    tab.consumed += static_cast<std::size_t>(done - at);
    return true;
}

/*
 * readtext.cpp - the text of the light-curve file read on every core
 * (read_text, reader.h).
 *
 * The lines up to the first sample line are read on one thread, in
 * chunks, by parse_text.  The rest of the file, as long as it was when the
 * read began, is cut into pieces of equal size, a few a thread.  A piece
 * owns the lines that start in it: it skips the end of a line begun in
 * the piece before, and reads on past its own end to finish its last
 * line.  Each piece is read in chunks through a buffer small enough to
 * stay in the core's cache, twice: once to count its lines, so that every
 * piece knows where its samples go, then to parse them straight into the
 * curves.  The second read comes from the system's file cache, and costs
 * less than fresh memory for the whole text would.  A text of one chunk
 * or less is read once.  The samples of the pieces are then closed up
 * over the lines that held none; so the samples, the counts of lines and
 * the line numbers are those of one pass.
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
constexpr std::size_t CHUNK = 1 << 18;           /* bytes a piece reads at a time */
constexpr std::size_t MIN_PIECE = 1 << 20;       /* bytes of a piece at least */
constexpr unsigned PIECES_A_THREAD = 4;          /* so that busy cores share the work */

/* One piece: the lines it owns, what they held, where the last of them
 * ends in the file (0: it owns none) and what went wrong. */
struct Slice {
    std::size_t count = 0;      /* line feeds of its lines */
    Piece piece;
    off_t end = 0;
    std::size_t bytes = 0;
    int err = 0;                /* errno of a failed read, ENOMEM */
};

/* Bytes [off, off + len) of fd appended to buf (a string or a vector of
 * char; shorter when the file is), counted in s; false on a read error. */
template <class Bytes>
bool append_bytes(int fd, off_t off, std::size_t len, Bytes &buf, Slice &s)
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

/* Where the lines of a piece stand. */
struct Span {
    off_t base;                 /* a line starts here: the text's start */
    off_t a, b;                 /* the piece: its lines start in [a, b) */
    off_t limit;                /* the text's end */
    std::size_t chunk;          /* bytes read at a time */
};

/*
 * take(lines) for the complete lines of the piece, in file order, as
 * many whole lines at a time as a chunk holds, read through buf; take
 * returns false to stop.  s.end gets the end of the last line taken.
 * False on a read error (s.err).
 */
template <class Take>
bool walk_lines(int fd, const Span &sp, std::vector<char> &buf, Slice &s, Take take)
{
    buf.clear();
    off_t pos = sp.a == sp.base ? sp.a : sp.a - 1;  /* the byte before tells a line start */
    off_t next = pos;                               /* where the next read starts */
    std::size_t start = sp.a == sp.base ? 0 : SIZE_MAX;     /* first line of buf to take */
    bool ended = false;                             /* the file ended before limit */
    while (!ended && next < sp.limit) {
        const std::size_t had = buf.size();
        if (!append_bytes(fd, next, std::min<std::size_t>(sp.chunk, sp.limit - next), buf, s))
            return false;
        ended = buf.size() == had;
        next += static_cast<off_t>(buf.size() - had);
        const char *at = buf.data();
        if (start == SIZE_MAX) {                    /* the end of the line begun before */
            const void *nl = std::memchr(at, '\n', buf.size());
            if (nl == nullptr) {
                if (next >= sp.b || ended)
                    return true;                    /* it spans the whole piece */
                pos = next;
                buf.clear();
                continue;
            }
            start = static_cast<std::size_t>(static_cast<const char *>(nl) - at) + 1;
        }
        if (pos + static_cast<off_t>(start) >= sp.b)
            return true;                            /* no line of its own left */
        /* the last line of the piece is the one that holds byte b - 1 */
        const std::size_t last = static_cast<std::size_t>(sp.b - 1 - pos);
        const void *end = last < buf.size() ? std::memchr(at + last, '\n', buf.size() - last)
                                            : nullptr;
        std::size_t stop = start;
        if (end != nullptr)
            stop = static_cast<std::size_t>(static_cast<const char *>(end) - at) + 1;
        else if (buf.size() >= sp.chunk || next >= sp.limit || ended)
            for (std::size_t i = buf.size(); i > start; i--)
                if (at[i - 1] == '\n') {
                    stop = i;
                    break;
                }
        if (stop > start) {
            s.end = pos + static_cast<off_t>(stop);
            if (!take(std::string_view(at + start, stop - start)) || end != nullptr)
                return true;
            buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(stop));
            pos += static_cast<off_t>(stop);
            start = 0;
        }
    }
    return true;
}

/* The first n lines of text (all when it has fewer). */
std::string_view first_lines(std::string_view text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; i++) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos)
            return text;
        at = nl + 1;
    }
    return text.substr(0, at);
}

/* The samples of the pieces closed up: each piece wrote from the room of
 * its lines on, and skipped lines left gaps; tab is cut to the samples. */
void close_up(TextTable &tab, const std::vector<Slice> &slices, std::size_t base)
{
    std::size_t from = base, to = base;
    for (const Slice &s : slices) {
        const std::size_t n = static_cast<std::size_t>(s.piece.samples);
        if (from != to && n > 0) {
            std::memmove(&tab.t[to], &tab.t[from], n * sizeof(double));
            for (auto &c : tab.v)
                std::memmove(&c[to], &c[from], n * sizeof(double));
        }
        from += s.count;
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

/* A text of one chunk or less read once: its lines counted, room made
 * for them, and parsed into it. */
bool read_once(int fd, const Span &whole, Slice &s, TextTable &tab)
{
    std::vector<char> buf;
    const std::size_t at = tab.t.size();
    walk_lines(fd, whole, buf, s, [&](std::string_view lines) {
        s.count = count_lines(lines);
        resize_table(tab, at + s.count);
        s.piece = piece_at(tab, at);
        parse_piece(lines, s.piece);
        return true;
    });
    resize_table(tab, at + static_cast<std::size_t>(s.piece.samples));
    return s.err == 0;
}

/* The pieces of the text read twice, side by side: their lines counted,
 * room made for them, then parsed into it and closed up. */
bool read_pieces(int fd, const Span &whole, std::size_t piece, unsigned threads,
                 std::vector<Slice> &slices, TextTable &tab)
{
    auto span = [&](std::size_t i) {
        Span sp = whole;
        sp.a = whole.base + static_cast<off_t>(i * piece);
        sp.b = std::min<off_t>(sp.a + static_cast<off_t>(piece), whole.limit);
        return sp;
    };
    auto guarded = [&](std::size_t i, auto walk) {
        try {
            std::vector<char> buf;
            walk(span(i), buf, slices[i]);
        } catch (const std::bad_alloc &) {
            slices[i].err = ENOMEM;
        }
    };
    run_tasks(slices.size(), threads, [&](std::size_t i) {
        guarded(i, [&](const Span &sp, std::vector<char> &buf, Slice &s) {
            walk_lines(fd, sp, buf, s, [&s](std::string_view lines) {
                s.count += count_lines(lines);
                return true;
            });
        });
    });
    std::size_t room = tab.t.size();
    for (const Slice &s : slices) {
        if (s.err != 0)
            return false;
        room += s.count;
    }
    const std::size_t at = tab.t.size();
    resize_table(tab, room, threads);
    std::size_t slot = at;
    for (Slice &s : slices) {
        s.piece = piece_at(tab, slot);
        slot += s.count;
    }
    run_tasks(slices.size(), threads, [&](std::size_t i) {
        guarded(i, [&](const Span &sp, std::vector<char> &buf, Slice &s) {
            std::size_t left = s.count;         /* the file may have changed since */
            const off_t end = s.end;
            walk_lines(fd, sp, buf, s, [&](std::string_view lines) {
                const std::size_t n = count_lines(lines);
                parse_piece(n <= left ? lines : first_lines(lines, left), s.piece);
                left -= std::min(n, left);
                return left > 0;
            });
            s.end = end;
        });
    });
    for (const Slice &s : slices)
        if (s.err != 0)
            return false;
    close_up(tab, slices, at);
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
                                          : std::max(rest / (PIECES_A_THREAD * threads) + 1, MIN_PIECE);
    const std::size_t chunk = split.chunk ? split.chunk : CHUNK;
    if (!tab.first_line.empty())
        reserve_for(tab, rest);
    const bool once = split.piece == 0 && rest <= chunk;
    std::vector<Slice> slices(once ? 1 : (rest + piece - 1) / piece);
    bool ok = false;
    try {
        ok = once ? read_once(fd, Span{at, at, limit, limit, rest}, slices[0], tab)
                  : read_pieces(fd, Span{at, at, limit, limit, chunk}, piece, threads, slices, tab);
    } catch (const std::bad_alloc &) {
        why = std::strerror(ENOMEM);
        return false;
    }
    for (const Slice &s : slices) {
        tab.bytes_read += s.bytes;
        if (s.err != 0)
            why = std::strerror(s.err);
        else if (ok)
            join_counts(tab, s.piece);
        done = std::max(done, s.end);
    }
    return ok;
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

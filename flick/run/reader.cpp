/*
 * reader.cpp - the light-curve file and its first load.
 *
 * The file is plain text, one sample per line: the time, then one count
 * per curve (the sky channel last).  Blanks, tabs and commas separate the
 * fields, a run of them counting as one (see textio.h), so aligned tables,
 * tab-separated files and CSV all load; CR LF lines read whole.  Lines that
 * hold no sample -- a header row of column names, '#' comments, blank
 * lines -- are skipped, and their number is said once on standard output.
 * A header row just before the first sample names the curves (d.name).
 * The first sample line fixes the number of curves; a later line with
 * fewer fields gets 0 for each missing count, and extra fields are
 * ignored.  Only complete lines are samples: a last line without its line
 * feed is still being written and is left for a later read.  Lines of any
 * length are read whole, in one pass over the file held in memory.
 *
 * tok(p, n)   start of field n (from 1) of line p, or the line feed or
 *             terminator that ends the line when it has fewer fields.
 * ntok(p)     number of fields of line p.
 * A FITS file (it begins "SIMPLE  =") is read as a binary-table light
 * curve instead (fitsread.cpp); its NaN values and flagged rows start
 * deleted.
 *
 * The first load itself is in load.cpp, the re-read in reread.cpp.
 */
#include "reader.h"
#include "textio/textio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

/* FNV-1a, 64 bits: enough to tell a rewritten stretch of text apart. */
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

/* Bytes [off, off + len) of fd; shorter when the file is. */
std::string read_span(int fd, off_t off, std::size_t len)
{
    std::string buf(len, '\0');
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = pread(fd, &buf[got], len - got, off + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    buf.resize(got);
    return buf;
}

} // namespace

char *tok(char *p, int n)
{
    for (int i = 1; i < n; i++) {
        while (textio::is_separator(*p))
            p++;
        while (*p != '\n' && *p != '\0' && !textio::is_separator(*p))
            p++;
    }
    while (textio::is_separator(*p))
        p++;
    return p;
}

int ntok(char *p)
{
    return static_cast<int>(textio::count_fields(std::string_view(p, std::strlen(p))));
}

void parse_text(std::string_view image, TextTable &tab, int max_curves)
{
    std::size_t pos = 0;
    std::string_view line, f;
    tab.tail_fields = 0;
    int keep = tab.fields > 0 ? std::min(tab.fields - 1, max_curves) : 0;
    if (tab.fields > 0 && static_cast<int>(tab.v.size()) < keep)
        tab.v.resize(keep);

    while (textio::next_line(image, pos, line)) {
        textio::Fields walk(line);
        double time;
        if (!walk.next(f) || !textio::to_double(f, time)) {
            /* no sample: a header row names the curves if a sample follows */
            if (tab.fields == 0 && textio::classify(line) == textio::Kind::Header) {
                std::vector<std::string_view> row;
                textio::split(line, row);
                tab.names.assign(row.begin() + 1, row.end());
            }
            tab.skipped++;
            continue;
        }
        if (tab.fields == 0) {
            tab.fields = static_cast<int>(textio::count_fields(line));
            if (tab.fields - 1 > MAXCRV && max_curves > MAXCRV) {
                tab.consumed += pos;
                return;                     /* refused by the caller */
            }
            keep = std::min(tab.fields - 1, max_curves);
            tab.first_line = std::string(line);
            tab.v.assign(keep, {});
            /* room from the length of this line, with a margin */
            std::size_t bytes = std::max(tab.expect_bytes, image.size());
            std::size_t guess = bytes / (line.size() + 1);
            guess = std::max(guess + guess / 4 + 16, tab.reserve);
            tab.t.reserve(guess);
            for (auto &c : tab.v)
                c.reserve(guess);
            if (tab.names.size() > static_cast<std::size_t>(keep))
                tab.names.resize(keep);
        }
        tab.t.push_back(time);
        for (int k = 0; k < keep; k++)
            tab.v[k].push_back(walk.next(f) ? textio::leading_double(f) : 0.0);
    }
    tab.consumed += pos;

    if (tab.fields == 0 && pos < image.size()) {
        /* a first sample still being written tells the curves to come */
        std::string_view rest = image.substr(pos);
        if (textio::classify(rest) == textio::Kind::Sample)
            tab.tail_fields = static_cast<int>(textio::count_fields(rest));
    }
}

bool read_text(int fd, off_t from, TextTable &tab, int max_curves, std::string &why)
{
    constexpr std::size_t CHUNK = 1 << 20;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > from)
        tab.expect_bytes = static_cast<std::size_t>(st.st_size - from);
    std::string buf;
    std::size_t held = 0;               /* bytes of an unfinished line */
    off_t at = from;
    for (;;) {
        if (buf.size() < held + CHUNK)
            buf.resize(held + CHUNK);
        ssize_t n = pread(fd, &buf[held], CHUNK, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        at += n;
        const std::size_t len = held + static_cast<std::size_t>(n);
        const std::size_t before = tab.consumed;
        parse_text(std::string_view(buf.data(), len), tab, max_curves);
        const std::size_t used = tab.consumed - before;
        held = len - used;
        if (n == 0 || (tab.fields - 1 > MAXCRV && max_curves > MAXCRV))
            return true;
        std::memmove(&buf[0], &buf[used], held);
    }
}

int open_data(const char *path, std::string &why, int *err)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (err)
            *err = errno;
        why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

void remember_read(ReadState &rs, int fd, off_t consumed, int fields)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        rs.valid = false;
        return;
    }
    const std::size_t span = std::min<std::size_t>(HASH_SPAN, static_cast<std::size_t>(consumed));
    rs.valid = true;
    rs.fits = false;
    rs.dev = st.st_dev;
    rs.ino = st.st_ino;
    rs.consumed = consumed;
    rs.fields = fields;
    rs.head_hash = fnv1a(read_span(fd, 0, span));
    rs.tail_hash = fnv1a(read_span(fd, consumed - static_cast<off_t>(span), span));
}

bool unchanged_before(const ReadState &rs, int fd)
{
    struct stat st;
    if (!rs.valid || rs.consumed == 0 || fstat(fd, &st) != 0)
        return false;
    if (st.st_dev != rs.dev || st.st_ino != rs.ino
        || st.st_size < rs.consumed)
        return false;
    const std::size_t span =
        std::min<std::size_t>(HASH_SPAN, static_cast<std::size_t>(rs.consumed));
    return fnv1a(read_span(fd, 0, span)) == rs.head_hash
        && fnv1a(read_span(fd, rs.consumed - static_cast<off_t>(span), span))
               == rs.tail_hash;
}

void make_room(DATA &d, int nr)
{
    const std::size_t need = static_cast<std::size_t>(nr);
    if (need <= d.t.size())
        return;
    /* grow by half again at least, so that a file growing a line at a time
     * is not copied at every re-read */
    const std::size_t cap = std::max(need, d.t.size() + d.t.size() / 2);
    d.t.resize(cap, 0.0);
    d.freq.resize(cap, 0.0);
    for (std::size_t k = 0; k < d.r.size(); k++) {
        d.r[k].resize(cap, 0.0);
        d.r_raw[k].resize(cap, 0.0);
        d.r_red[k].resize(cap, 0.0);
        d.r_ft[k].resize(cap, 0.0);
        d.del[k].resize(cap, PRESENT);
    }
}

FdCloser::~FdCloser()
{
    if (fd >= 0)
        close(fd);
}

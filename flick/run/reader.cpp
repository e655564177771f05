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
 * length are read whole.  The lines after the first sample line are read
 * in pieces cut at line ends, on every core (textparse.cpp parses them),
 * and joined in file order.
 *
 * tok(p, n)   start of field n (from 1) of line p, or the line feed or
 *             terminator that ends the line when it has fewer fields.
 * ntok(p)     number of fields of line p.
 * A FITS file (it begins "SIMPLE  =") is read as a binary-table light
 * curve instead (fitsread.cpp); its NaN values and flagged rows start
 * deleted.
 *
 * The first load itself is in load.cpp, the re-read in reread.cpp.
 *
 * Every byte read from the file is counted (ReadState.bytes_read,
 * TextTable.bytes_read), so that what a re-read costs can be checked.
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

/* Bytes [off, off + len) of fd into buf (resized to what was read);
 * false on a read error. */
bool read_into(int fd, off_t off, std::size_t len, std::string &buf)
{
    buf.resize(len);
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = pread(fd, &buf[got], len - got, off + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            buf.resize(got);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    buf.resize(got);
    return true;
}

/* Bytes [off, off + len) of fd, counted in *bytes; shorter when the file
 * is. */
std::string read_span(int fd, off_t off, std::size_t len, std::size_t *bytes)
{
    std::string buf;
    read_into(fd, off, len, buf);
    *bytes += buf.size();
    return buf;
}

/* The hash of the HASH_SPAN bytes (fewer when fewer were read) before
 * offset `end` of fd: the tail that a re-read compares. */
std::uint64_t tail_hash(int fd, off_t end, std::size_t *bytes)
{
    const std::size_t span = std::min<std::size_t>(HASH_SPAN, static_cast<std::size_t>(end));
    return fnv1a(read_span(fd, end - static_cast<off_t>(span), span, bytes));
}

std::uint64_t head_hash(int fd, off_t end, std::size_t *bytes)
{
    const std::size_t span = std::min<std::size_t>(HASH_SPAN, static_cast<std::size_t>(end));
    return fnv1a(read_span(fd, 0, span, bytes));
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

void remember_read(ReadState &rs, int fd, off_t consumed, long lines, int fields)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        rs.valid = false;
        return;
    }
    rs.valid = true;
    rs.fits = false;
    rs.dev = st.st_dev;
    rs.ino = st.st_ino;
    rs.consumed = consumed;
    rs.lines = lines;
    rs.fields = fields;
    rs.head_hash = head_hash(fd, consumed, &rs.bytes_read);
    rs.tail_hash = tail_hash(fd, consumed, &rs.bytes_read);
}

bool unchanged_before(ReadState &rs, int fd)
{
    struct stat st;
    if (!rs.valid || rs.consumed == 0 || fstat(fd, &st) != 0)
        return false;
    if (st.st_dev != rs.dev || st.st_ino != rs.ino || st.st_size < rs.consumed)
        return false;
    return head_hash(fd, rs.consumed, &rs.bytes_read) == rs.head_hash
        && tail_hash(fd, rs.consumed, &rs.bytes_read) == rs.tail_hash;
}

void append_samples(DATA &d, const TextTable &tab, int from)
{
    const std::size_t n = tab.t.size(), keep = static_cast<std::size_t>(from);
    /* insert at the end grows a vector geometrically */
    auto put = [&](std::vector<double> &to, const std::vector<double> *src) {
        to.resize(keep);
        if (src != nullptr)
            to.insert(to.end(), src->begin(), src->end());
        else
            to.resize(keep + n, 0.0);
    };
    put(d.t, &tab.t);
    for (std::size_t k = 0; k < d.r_raw.size(); k++)
        put(d.r_raw[k], k < tab.v.size() && static_cast<int>(k) < d.nc ? &tab.v[k] : nullptr);
    for (std::size_t k = 0; k < d.del.size(); k++) {
        std::vector<Mark> &del = d.del[k];
        del.resize(keep);
        if (k < tab.bad.size())
            del.insert(del.end(), tab.bad[k].begin(), tab.bad[k].end());
        else
            del.resize(keep + n, PRESENT);
    }
    d.nr = static_cast<int>(keep + n);
}

FdCloser::~FdCloser()
{
    if (fd >= 0)
        close(fd);
}

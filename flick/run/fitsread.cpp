/*
 * fitsread.cpp - light curves from a FITS binary table, read through
 * CFITSIO.
 *
 * is_fits(fd)
 *   returns:  true when the file begins as a FITS file does ("SIMPLE  =")
 *
 * read_fits(path, first_row, tab, why)
 *   given:    path, a FITS file; first_row, the first row to read (from 0)
 *   returns:  false, with the reason in why, when the file has no table
 *             with a TIME column or cannot be read; else true, with the
 *             rows from first_row on added to tab:
 *     tab.t       TIME + BJDREFI + BJDREFF (days; the keywords count as 0
 *                 when absent, and refuse the file when they are not
 *                 finite numbers), so a TESS or Kepler time becomes the
 *                 full barycentric Julian Date
 *     tab.v       the curves: SAP_FLUX and PDCSAP_FLUX when the table has
 *                 either, else every numeric scalar column but TIME and
 *                 QUALITY; the background column (SAP_BKG or another whose
 *                 name holds BKG or BACKGROUND and is no error column), when
 *                 there is one, comes last as the sky.  At most MAXCRV.
 *     tab.bad     1 for a value that starts deleted: a NaN or null value,
 *                 a NaN time, or a row with a non-zero QUALITY; tab.deleted
 *                 counts them
 *     tab.names   the column names of the curves
 *     tab.fields  curves + 1, as for a text line of time and counts
 *     tab.consumed  the number of rows of the table: NAXIS2, or the
 *                 complete rows the file holds when it holds fewer (a
 *                 header is never trusted for more than the file has)
 *     tab.bytes_read  the bytes of the rows read
 *     tab.prev_time the time of row first_row - 1 (when first_row > 0), so
 *                 that a re-read can tell a grown table from another one
 *   The first binary table with a TIME column is used.  CFITSIO reads the
 *   headers; the rows are read as raw bytes, each core reading a run of
 *   them in blocks through a buffer that stays in its cache, and each
 *   value taken from its big-endian bytes with the column's TSCALn, TZEROn
 *   and TNULLn straight into the curves.  The same threads first size the
 *   curves (their fresh pages touched side by side): on a busy machine a
 *   thread started costs more than the rows of a small table.
 */
#include "fitscards.h"
#include "reader.h"

#include <fcntl.h>
#include <fitsio.h>
#include <unistd.h>

#include <endian.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <thread>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BLOCK_BYTES = 1 << 17;    /* bytes of rows a block reads: its
                                                   buffer stays in the core's cache */
constexpr long BLOCK_ROWS_MAX = 4096;           /* rows of a block at most */
constexpr long MIN_ROWS_A_THREAD = 8192;        /* fewer rows are not worth a thread */

struct FitsCloser {
    fitsfile *f = nullptr;
    ~FitsCloser()
    {
        int status = 0;
        if (f)
            fits_close_file(f, &status);
    }
};

std::string fits_error(int status)
{
    char text[FLEN_STATUS];
    fits_get_errstatus(status, text);
    fits_clear_errmsg();
    return text;
}

std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool numeric_scalar(fitsfile *f, int col)
{
    int type = 0, status = 0;
    long repeat = 0, width = 0;
    if (fits_get_coltype(f, col, &type, &repeat, &width, &status) != 0)
        return false;
    return repeat == 1 && type > 0 && type != TSTRING && type != TLOGICAL && type != TBIT
        && type != TCOMPLEX && type != TDBLCOMPLEX;
}

bool is_background(const std::string &name)
{
    const std::string n = upper(name);
    if (n.size() >= 4 && n.compare(n.size() - 4, 4, "_ERR") == 0)
        return false;
    return n.find("BKG") != std::string::npos || n.find("BACKGROUND") != std::string::npos;
}

/* The value of a reference keyword, 0 when absent; false when it is
 * there but no finite number. */
bool reference_key(fitsfile *f, const char *key, double &v)
{
    int status = 0;
    v = 0.0;
    if (fits_read_key(f, TDOUBLE, key, &v, nullptr, &status) != 0) {
        fits_clear_errmsg();
        v = 0.0;
        return status == KEY_NO_EXIST;
    }
    return std::isfinite(v);
}

/* Moves f to the first binary table with a TIME column; its column
 * number, or 0 when there is none. */
int find_time_table(fitsfile *f)
{
    int hdus = 0, status = 0;
    fits_get_num_hdus(f, &hdus, &status);
    int time_col = 0;
    for (int h = 2; h <= hdus && time_col == 0; h++) {
        int type = 0;
        status = 0;
        if (fits_movabs_hdu(f, h, &type, &status) != 0 || type != BINARY_TBL)
            continue;
        char name[] = "TIME";
        if (fits_get_colnum(f, CASEINSEN, name, &time_col, &status) != 0)
            time_col = 0;
    }
    fits_clear_errmsg();
    return time_col;
}

/* The names of columns 1..ncols (index 0 unused). */
std::vector<std::string> column_names(fitsfile *f, int ncols)
{
    std::vector<std::string> names(ncols + 1);
    for (int c = 1; c <= ncols; c++) {
        char key[FLEN_KEYWORD], value[FLEN_VALUE] = "";
        int st = 0;
        fits_make_keyn("TTYPE", c, key, &st);
        if (fits_read_key(f, TSTRING, key, value, nullptr, &st) != 0)
            fits_clear_errmsg();
        names[c] = value;
    }
    return names;
}

/* The columns that are curves, the background last; *quality gets the
 * QUALITY column (0 none). */
std::vector<int> choose_curves(fitsfile *f, const std::vector<std::string> &names,
                               int time_col, int *quality)
{
    const int ncols = static_cast<int>(names.size()) - 1;
    std::vector<int> curves;
    int background = 0;
    *quality = 0;
    for (int c = 1; c <= ncols; c++) {
        const std::string n = upper(names[c]);
        if (n == "QUALITY" && numeric_scalar(f, c))
            *quality = c;
        else if (background == 0 && is_background(n) && numeric_scalar(f, c))
            background = c;
    }
    for (const char *flux : {"SAP_FLUX", "PDCSAP_FLUX"})
        for (int c = 1; c <= ncols; c++)
            if (upper(names[c]) == flux && numeric_scalar(f, c))
                curves.push_back(c);
    if (curves.empty())
        for (int c = 1; c <= ncols; c++)
            if (c != time_col && c != *quality && c != background && numeric_scalar(f, c))
                curves.push_back(c);
    const std::size_t room = background ? MAXCRV - 1 : MAXCRV;
    if (curves.size() > room)
        curves.resize(room);
    if (background)
        curves.push_back(background);
    return curves;
}

/* Where a column's values stand in a row and how they read. */
struct Column {
    long offset = 0;                /* byte of the row where it starts */
    int type = 0;                   /* CFITSIO type code of the raw values */
    double scale = 1.0, zero = 0.0; /* TSCALn, TZEROn */
    bool has_null = false;          /* TNULLn given (integer columns) */
    long long null = 0;
};

/* What is known of the table before its rows are read. */
struct Table {
    fitsfile *f;
    int time_col, quality;
    std::vector<int> curves;
    double ref;                     /* BJDREFI + BJDREFF */
    LONGLONG nrows;                 /* rows the file holds */
    LONGLONG datastart, rowlength;  /* bytes */
    Column time, flags;
    std::vector<Column> values;     /* of the curves, in order */
};

Column column_of(fitsfile *f, int col)
{
    const tcolumn &tc = f->Fptr->tableptr[col - 1];
    Column c;
    c.offset = static_cast<long>(tc.tbcol);
    c.type = tc.tdatatype;
    c.scale = tc.tscale;
    c.zero = tc.tzero;
    char key[FLEN_KEYWORD];
    int status = 0;
    fits_make_keyn("TNULL", col, key, &status);
    LONGLONG null = 0;
    c.has_null = fits_read_key(f, TLONGLONG, key, &null, nullptr, &status) == 0;
    c.null = null;
    fits_clear_errmsg();
    return c;
}

/* x with the column's TSCALn and TZEROn; left as it is (a -0 too) when
 * they change nothing. */
double scaled(double x, const Column &c)
{
    return c.scale == 1.0 && c.zero == 0.0 ? x : x * c.scale + c.zero;
}

/* The value of column c in the row at `row`: NaN for a null. */
double value_at(const unsigned char *row, const Column &c)
{
    const unsigned char *p = row + c.offset;
    std::uint64_t u8;
    std::uint32_t u4;
    std::uint16_t u2;
    long long i;
    switch (c.type) {
    case TDOUBLE: {
        double x;
        std::memcpy(&u8, p, 8);
        u8 = be64toh(u8);
        std::memcpy(&x, &u8, 8);
        return scaled(x, c);
    }
    case TFLOAT: {
        float x;
        std::memcpy(&u4, p, 4);
        u4 = be32toh(u4);
        std::memcpy(&x, &u4, 4);
        return scaled(x, c);
    }
    case TLONGLONG:
        std::memcpy(&u8, p, 8);
        i = static_cast<std::int64_t>(be64toh(u8));
        break;
    case TLONG:
        std::memcpy(&u4, p, 4);
        i = static_cast<std::int32_t>(be32toh(u4));
        break;
    case TSHORT:
        std::memcpy(&u2, p, 2);
        i = static_cast<std::int16_t>(be16toh(u2));
        break;
    default:                        /* TBYTE, unsigned */
        i = p[0];
        break;
    }
    if (c.has_null && i == c.null)
        return std::numeric_limits<double>::quiet_NaN();
    return scaled(static_cast<double>(i), c);
}

/* Column c of the n rows of `rows` (len bytes each) into out. */
void convert(const unsigned char *rows, long n, long len, const Column &c, double *out)
{
    for (long j = 0; j < n; j++)
        out[j] = value_at(rows + j * len, c);
}

/* As convert, each value marked DELETED where its row is flagged or it is
 * no finite number, else PRESENT; returns the count of DELETED.  The
 * common unscaled 4-byte floats in a loop of their own, which tells a
 * NaN or an infinity by its exponent bits. */
long convert_marked(const unsigned char *rows, long n, long len, const Column &c,
                    const char *flagged, double *out, Mark *mark)
{
    constexpr std::uint32_t EXPONENT = 0x7f800000u;     /* all ones: not finite */
    long deleted = 0;
    if (c.type == TFLOAT && c.scale == 1.0 && c.zero == 0.0) {
        const unsigned char *p = rows + c.offset;
        for (long j = 0; j < n; j++, p += len) {
            std::uint32_t u4;
            float x;
            std::memcpy(&u4, p, 4);
            u4 = be32toh(u4);
            std::memcpy(&x, &u4, 4);
            out[j] = x;
            const bool bad = flagged[j] | ((u4 & EXPONENT) == EXPONENT);
            mark[j] = bad ? DELETED : PRESENT;
            deleted += bad;
        }
        return deleted;
    }
    for (long j = 0; j < n; j++) {
        out[j] = value_at(rows + j * len, c);
        const bool bad = flagged[j] || !std::isfinite(out[j]);
        mark[j] = bad ? DELETED : PRESENT;
        deleted += bad;
    }
    return deleted;
}

/* What a thread read: bytes, and values marked DELETED. */
struct Tally {
    std::size_t bytes = 0;
    long deleted = 0;
};

/* Rows [first, first + n) of the table read from fd into the arrays of
 * tab from index `at` on, column by column, through buf (room for n rows
 * at least), counted in tally; false on a read error. */
bool read_block(int fd, const Table &tb, LONGLONG first, long n, std::size_t at, TextTable &tab,
                unsigned char *buf, Tally &tally)
{
    const std::size_t len = static_cast<std::size_t>(n * tb.rowlength);
    const off_t off = static_cast<off_t>(tb.datastart + first * tb.rowlength);
    std::size_t got = 0;
    while (got < len) {
        const ssize_t r = pread(fd, buf + got, len - got, off + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    tally.bytes += got;
    const long rl = static_cast<long>(tb.rowlength);
    double *t = tab.t.data() + at;
    convert(buf, n, rl, tb.time, t);
    double q[BLOCK_ROWS_MAX];
    char flagged[BLOCK_ROWS_MAX];
    if (tb.quality)
        convert(buf, n, rl, tb.flags, q);
    for (long j = 0; j < n; j++) {
        flagged[j] = !std::isfinite(t[j]) || (tb.quality && q[j] != 0.0 && !std::isnan(q[j]));
        t[j] += tb.ref;
    }
    for (std::size_t k = 0; k < tb.values.size(); k++)
        tally.deleted += convert_marked(buf, n, rl, tb.values[k], flagged,
                                        tab.v[k].data() + at, tab.bad[k].data() + at);
    return true;
}

/* Threads for n rows: one for every MIN_ROWS_A_THREAD, up to every core. */
unsigned threads_for(long n)
{
    const long cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(n / MIN_ROWS_A_THREAD, 1L, cores));
}

/* Rows first_row.. of the table added to tab: each thread reads a run of
 * rows of its own in blocks, through one buffer that stays in its cache;
 * false with the reason. */
bool read_rows(const char *path, const Table &tb, long first_row, TextTable &tab,
               std::string &why)
{
    FdCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const long n = static_cast<long>(tb.nrows - first_row);
    const std::size_t at = tab.t.size();
    const unsigned threads = threads_for(n);
    reserve_table(tab, at + n);
    const long block = std::clamp<long>(static_cast<long>(BLOCK_BYTES / tb.rowlength), 1,
                                        BLOCK_ROWS_MAX);
    const long share = (n + threads - 1) / threads;
    std::vector<Tally> tally(threads);
    std::vector<char> ok(threads, 1);
    /* a thread's buffer is on its stack, already in memory; rows wider
     * than that get one on the heap, taken here */
    const std::size_t block_bytes = static_cast<std::size_t>(block * tb.rowlength);
    std::vector<std::vector<unsigned char>> wide(block_bytes > BLOCK_BYTES ? threads : 0);
    for (auto &w : wide)
        w.resize(block_bytes);
    /* the arrays sized (their pages first touched) and the rows read by
     * the same threads */
    auto sized = [&](std::size_t a) { size_array(tab, a, at + n); };
    run_two_steps(table_arrays(tab), threads, sized, [&](std::size_t w) {
        alignas(64) unsigned char near[BLOCK_BYTES];
        unsigned char *buf = wide.empty() ? near : wide[w].data();
        const long end = std::min(n, static_cast<long>(w + 1) * share);
        for (long j0 = static_cast<long>(w) * share; j0 < end && ok[w]; j0 += block)
            ok[w] = read_block(file.fd, tb, first_row + j0, std::min(block, end - j0), at + j0,
                               tab, buf, tally[w]);
    });
    for (const Tally &t : tally) {
        tab.bytes_read += t.bytes;
        tab.deleted += t.deleted;
    }
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
        why = "the table's rows cannot be read";
        return false;
    }
    return true;
}

/* The time of the row before first_row, so that a re-read can tell a
 * grown table from another one. */
double time_before(const char *path, const Table &tb, long first_row, TextTable &tab)
{
    FdCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    std::vector<unsigned char> row(static_cast<std::size_t>(tb.rowlength));
    const off_t off = static_cast<off_t>(tb.datastart + (first_row - 1) * tb.rowlength);
    if (file.fd < 0 || pread(file.fd, row.data(), row.size(), off) != static_cast<ssize_t>(row.size()))
        return std::numeric_limits<double>::quiet_NaN();
    tab.bytes_read += row.size();
    return value_at(row.data(), tb.time) + tb.ref;
}

/* The rows the table claims, bounded by the complete rows the file
 * holds; false (why) when its layout cannot be read. */
bool table_rows(fitsfile *f, const char *path, Table &tb, std::string &why)
{
    int status = 0;
    LONGLONG head = 0, end = 0;
    fits_get_num_rowsll(f, &tb.nrows, &status);
    fits_read_key(f, TLONGLONG, "NAXIS1", &tb.rowlength, nullptr, &status);
    fits_get_hduaddrll(f, &head, &tb.datastart, &end, &status);
    struct stat st;
    if (status != 0 || stat(path, &st) != 0) {
        why = status != 0 ? fits_error(status) : std::strerror(errno);
        return false;
    }
    if (tb.rowlength <= 0) {
        why = "the table's rows have no bytes";
        return false;
    }
    const LONGLONG held = st.st_size > tb.datastart
        ? (st.st_size - tb.datastart) / tb.rowlength : 0;
    tb.nrows = std::max<LONGLONG>(0, std::min(tb.nrows, held));
    return true;
}

/* The table's layout into tb and tab (curves, names, fields, rows);
 * false with the reason. */
bool open_table(FitsCloser &file, const char *path, long first_row, Table &tb,
                TextTable &tab, std::string &why)
{
    int status = 0;
    if (fits_open_diskfile(&file.f, path, READONLY, &status) != 0) {
        why = fits_error(status);
        return false;
    }
    tb.f = file.f;
    if (!sound_headers(file.f, path, why))
        return false;
    tb.time_col = find_time_table(file.f);
    if (tb.time_col == 0) {
        why = "no binary table with a TIME column";
        return false;
    }
    if (!numeric_scalar(file.f, tb.time_col)) {
        why = "the TIME column holds no single number a row";
        return false;
    }
    int ncols = 0;
    fits_get_num_cols(file.f, &ncols, &status);
    if (status != 0) {
        why = fits_error(status);
        return false;
    }
    if (!table_rows(file.f, path, tb, why))
        return false;
    const std::vector<std::string> names = column_names(file.f, ncols);
    tb.curves = choose_curves(file.f, names, tb.time_col, &tb.quality);
    if (tb.curves.empty()) {
        why = "no numeric column beside TIME";
        return false;
    }
    double refi = 0.0, reff = 0.0;
    if (!reference_key(file.f, "BJDREFI", refi) || !reference_key(file.f, "BJDREFF", reff)) {
        why = "BJDREFI or BJDREFF is not a finite number";
        return false;
    }
    tb.ref = refi + reff;
    tb.time = column_of(file.f, tb.time_col);
    if (tb.quality)
        tb.flags = column_of(file.f, tb.quality);
    for (int c : tb.curves)
        tb.values.push_back(column_of(file.f, c));
    const int nc = static_cast<int>(tb.curves.size());
    tab.fields = nc + 1;
    tab.consumed = static_cast<std::size_t>(tb.nrows);
    if (tab.v.size() < static_cast<std::size_t>(nc))
        tab.v.resize(nc);
    if (tab.bad.size() < static_cast<std::size_t>(nc))
        tab.bad.resize(nc);
    if (first_row == 0) {
        tab.names.clear();
        for (int c : tb.curves)
            tab.names.push_back(names[c]);
    }
    return true;
}

} // namespace

bool is_fits(int fd)
{
    char head[9];
    return pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)
        && std::memcmp(head, "SIMPLE  =", sizeof head) == 0;
}

bool read_fits(const char *path, long first_row, TextTable &tab, std::string &why)
{
    FitsCloser file;
    Table tb{};
    if (!open_table(file, path, first_row, tb, tab, why))
        return false;
    if (first_row > 0 && first_row <= tb.nrows)
        tab.prev_time = time_before(path, tb, first_row, tab);
    if (first_row >= tb.nrows)
        return true;
    return read_rows(path, tb, first_row, tab, why);
}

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
 *                 when absent), so a TESS or Kepler time becomes the full
 *                 barycentric Julian Date
 *     tab.v       the curves: SAP_FLUX and PDCSAP_FLUX when the table has
 *                 either, else every numeric scalar column but TIME and
 *                 QUALITY; the background column (SAP_BKG or another whose
 *                 name holds BKG or BACKGROUND and is no error column), when
 *                 there is one, comes last as the sky.  At most MAXCRV.
 *     tab.bad     1 for a value that starts deleted: a NaN or null value,
 *                 a NaN time, or a row with a non-zero QUALITY
 *     tab.names   the column names of the curves
 *     tab.fields  curves + 1, as for a text line of time and counts
 *     tab.consumed  the number of rows of the table
 *     tab.prev_time the time of row first_row - 1 (when first_row > 0), so
 *                 that a re-read can tell a grown table from another one
 *   The first binary table with a TIME column is used.
 */
#include "reader.h"

#include <fitsio.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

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

double key_or_zero(fitsfile *f, const char *key)
{
    int status = 0;
    double v = 0.0;
    if (fits_read_key(f, TDOUBLE, key, &v, nullptr, &status) != 0) {
        fits_clear_errmsg();
        return 0.0;
    }
    return v;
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

/* What is known of the table before its rows are read. */
struct Table {
    fitsfile *f;
    int time_col, quality;
    std::vector<int> curves;
    double ref;                     /* BJDREFI + BJDREFF */
    LONGLONG nrows;
};

/* Rows first_row.. of the table added to tab; false with the reason. */
bool read_rows(const Table &tb, long first_row, TextTable &tab, std::string &why)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const long n = static_cast<long>(tb.nrows - first_row);
    const LONGLONG row1 = first_row + 1;        /* FITS rows count from 1 */
    std::vector<double> time(n), values(n);
    std::vector<long> flags(n, 0);
    int anynul = 0, status = 0;
    double null_value = nan;
    fits_read_col(tb.f, TDOUBLE, tb.time_col, row1, 1, n, &null_value, time.data(), &anynul,
                  &status);
    if (tb.quality) {
        long zero = 0;
        fits_read_col(tb.f, TLONG, tb.quality, row1, 1, n, &zero, flags.data(), &anynul,
                      &status);
    }
    if (status != 0) {
        why = fits_error(status);
        return false;
    }
    for (long j = 0; j < n; j++)
        tab.t.push_back(time[j] + tb.ref);
    for (std::size_t k = 0; k < tb.curves.size(); k++) {
        fits_read_col(tb.f, TDOUBLE, tb.curves[k], row1, 1, n, &null_value, values.data(),
                      &anynul, &status);
        if (status != 0) {
            why = fits_error(status);
            return false;
        }
        for (long j = 0; j < n; j++) {
            tab.v[k].push_back(values[j]);
            tab.bad[k].push_back(!std::isfinite(values[j]) || !std::isfinite(time[j])
                                 || flags[j] != 0);
        }
    }
    return true;
}

/* The time of the row before first_row, so that a re-read can tell a
 * grown table from another one. */
double time_before(const Table &tb, long first_row, int &status)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double prev = nan, null_time = nan;
    int anynul = 0;
    fits_read_col(tb.f, TDOUBLE, tb.time_col, first_row, 1, 1, &null_time, &prev, &anynul,
                  &status);
    return prev + tb.ref;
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
    tb.time_col = find_time_table(file.f);
    if (tb.time_col == 0) {
        why = "no binary table with a TIME column";
        return false;
    }
    int ncols = 0;
    fits_get_num_cols(file.f, &ncols, &status);
    fits_get_num_rowsll(file.f, &tb.nrows, &status);
    if (status != 0) {
        why = fits_error(status);
        return false;
    }
    const std::vector<std::string> names = column_names(file.f, ncols);
    tb.curves = choose_curves(file.f, names, tb.time_col, &tb.quality);
    if (tb.curves.empty()) {
        why = "no numeric column beside TIME";
        return false;
    }
    tb.ref = key_or_zero(file.f, "BJDREFI") + key_or_zero(file.f, "BJDREFF");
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
    int status = 0;
    if (first_row > 0 && first_row <= tb.nrows)
        tab.prev_time = time_before(tb, first_row, status);
    if (first_row >= tb.nrows || status != 0) {
        if (status != 0)
            why = fits_error(status);
        return status == 0;
    }
    return read_rows(tb, first_row, tab, why);
}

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
#include "flick.h"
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
    int status = 0;
    if (fits_open_diskfile(&file.f, path, READONLY, &status) != 0) {
        why = fits_error(status);
        return false;
    }

    /* the first binary table with a TIME column */
    int hdus = 0;
    fits_get_num_hdus(file.f, &hdus, &status);
    int time_col = 0;
    for (int h = 2; h <= hdus && time_col == 0; h++) {
        int type = 0;
        status = 0;
        if (fits_movabs_hdu(file.f, h, &type, &status) != 0 || type != BINARY_TBL)
            continue;
        char name[] = "TIME";
        if (fits_get_colnum(file.f, CASEINSEN, name, &time_col, &status) != 0)
            time_col = 0;
    }
    fits_clear_errmsg();
    if (time_col == 0) {
        why = "no binary table with a TIME column";
        return false;
    }
    status = 0;

    int ncols = 0;
    LONGLONG nrows = 0;
    fits_get_num_cols(file.f, &ncols, &status);
    fits_get_num_rowsll(file.f, &nrows, &status);
    if (status != 0) {
        why = fits_error(status);
        return false;
    }
    std::vector<std::string> names(ncols + 1);
    for (int c = 1; c <= ncols; c++) {
        char key[FLEN_KEYWORD], value[FLEN_VALUE] = "";
        int st = 0;
        fits_make_keyn("TTYPE", c, key, &st);
        if (fits_read_key(file.f, TSTRING, key, value, nullptr, &st) != 0)
            fits_clear_errmsg();
        names[c] = value;
    }

    /* which columns are curves */
    std::vector<int> curves;
    int quality = 0, background = 0;
    for (int c = 1; c <= ncols; c++) {
        const std::string n = upper(names[c]);
        if (n == "QUALITY" && numeric_scalar(file.f, c))
            quality = c;
        else if (background == 0 && is_background(n) && numeric_scalar(file.f, c))
            background = c;
    }
    for (const char *flux : {"SAP_FLUX", "PDCSAP_FLUX"})
        for (int c = 1; c <= ncols; c++)
            if (upper(names[c]) == flux && numeric_scalar(file.f, c))
                curves.push_back(c);
    if (curves.empty())
        for (int c = 1; c <= ncols; c++)
            if (c != time_col && c != quality && c != background && numeric_scalar(file.f, c))
                curves.push_back(c);
    const std::size_t room = background ? MAXCRV - 1 : MAXCRV;
    if (curves.size() > room)
        curves.resize(room);
    if (background)
        curves.push_back(background);
    if (curves.empty()) {
        why = "no numeric column beside TIME";
        return false;
    }

    const double ref = key_or_zero(file.f, "BJDREFI") + key_or_zero(file.f, "BJDREFF");
    const int nc = static_cast<int>(curves.size());
    tab.fields = nc + 1;
    tab.consumed = static_cast<std::size_t>(nrows);
    if (tab.v.size() < static_cast<std::size_t>(nc))
        tab.v.resize(nc);
    if (tab.bad.size() < static_cast<std::size_t>(nc))
        tab.bad.resize(nc);
    if (first_row == 0) {
        tab.names.clear();
        for (int c : curves)
            tab.names.push_back(names[c]);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (first_row > 0 && first_row <= nrows) {
        double prev = nan;
        int anynul = 0;
        double null_time = nan;
        fits_read_col(file.f, TDOUBLE, time_col, first_row, 1, 1, &null_time, &prev, &anynul,
                      &status);
        tab.prev_time = prev + ref;
    }
    if (first_row >= nrows || status != 0) {
        if (status != 0)
            why = fits_error(status);
        return status == 0;
    }

    const long n = static_cast<long>(nrows - first_row);
    const LONGLONG row1 = first_row + 1;        /* FITS rows count from 1 */
    std::vector<double> time(n), values(n);
    std::vector<long> flags(n, 0);
    int anynul = 0;
    double null_value = nan;
    fits_read_col(file.f, TDOUBLE, time_col, row1, 1, n, &null_value, time.data(), &anynul,
                  &status);
    if (quality) {
        long zero = 0;
        fits_read_col(file.f, TLONG, quality, row1, 1, n, &zero, flags.data(), &anynul, &status);
    }
    if (status != 0) {
        why = fits_error(status);
        return false;
    }
    for (long j = 0; j < n; j++)
        tab.t.push_back(time[j] + ref);
    for (int k = 0; k < nc; k++) {
        fits_read_col(file.f, TDOUBLE, curves[k], row1, 1, n, &null_value, values.data(),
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

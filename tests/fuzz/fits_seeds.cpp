/*
 * fits_seeds.cpp - the seed inputs of the FITS reader's fuzz harness:
 * small valid light-curve tables written with CFITSIO into the folder
 * given as the only argument.
 *
 *   tess.fits     TIME, SAP_FLUX, SAP_BKG, PDCSAP_FLUX, QUALITY, with
 *                 BJDREFI/BJDREFF, a NaN flux and a flagged row
 *   plain.fits    TIME and two double columns, no reference keywords
 *   scaled.fits   TIME and 16- and 32-bit integer columns with TSCALn,
 *                 TZEROn and TNULLn
 */
#include <fitsio.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 8;

/* A primary header and an empty binary table of the given columns. */
fitsfile *create(const std::string &path, std::vector<const char *> names,
                 std::vector<const char *> forms, int &status)
{
    std::remove(path.c_str());
    fitsfile *f = nullptr;
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    fits_create_tbl(f, BINARY_TBL, 0, static_cast<int>(names.size()),
                    const_cast<char **>(names.data()), const_cast<char **>(forms.data()),
                    nullptr, "LIGHTCURVE", &status);
    return f;
}

/* Column `col` filled with a + b * row, NaN at row `nan_row` (-1 none). */
void fill(fitsfile *f, int col, double a, double b, int nan_row, int &status)
{
    std::vector<double> v(ROWS);
    for (int j = 0; j < ROWS; j++)
        v[j] = j == nan_row ? std::nan("") : a + b * j;
    fits_write_col(f, TDOUBLE, col, 1, 1, ROWS, v.data(), &status);
}

int tess(const std::string &dir)
{
    int status = 0;
    fitsfile *f = create(dir + "/tess.fits",
                         {"TIME", "SAP_FLUX", "SAP_BKG", "PDCSAP_FLUX", "QUALITY"},
                         {"D", "E", "E", "E", "J"}, status);
    long refi = 2457000;
    double reff = 0.25;
    fits_update_key(f, TLONG, "BJDREFI", &refi, nullptr, &status);
    fits_update_key(f, TDOUBLE, "BJDREFF", &reff, nullptr, &status);
    fill(f, 1, 1325.29, 0.0014, -1, status);
    fill(f, 2, 1000.5, 1.0, 3, status);
    fill(f, 3, 50.25, 0.5, -1, status);
    fill(f, 4, 999.5, 1.0, -1, status);
    std::vector<int> q(ROWS, 0);
    q[5] = 128;
    fits_write_col(f, TINT, 5, 1, 1, ROWS, q.data(), &status);
    fits_close_file(f, &status);
    return status;
}

int plain(const std::string &dir)
{
    int status = 0;
    fitsfile *f = create(dir + "/plain.fits", {"TIME", "A", "B"}, {"D", "D", "D"}, status);
    fill(f, 1, 0.0, 0.01, -1, status);
    fill(f, 2, 100.0, -2.0, -1, status);
    fill(f, 3, 7.0, 0.0, 6, status);
    fits_close_file(f, &status);
    return status;
}

int scaled(const std::string &dir)
{
    int status = 0;
    fitsfile *f = create(dir + "/scaled.fits", {"TIME", "COUNTS", "BKG"}, {"D", "I", "J"},
                         status);
    double scale = 0.5, zero = 32768;
    long null = -1;
    fits_update_key(f, TDOUBLE, "TSCAL2", &scale, nullptr, &status);
    fits_update_key(f, TDOUBLE, "TZERO2", &zero, nullptr, &status);
    fits_update_key(f, TLONG, "TNULL3", &null, nullptr, &status);
    fits_set_tscale(f, 2, scale, zero, &status);
    fill(f, 1, 10.0, 0.5, -1, status);
    fill(f, 2, 40000.0, 3.0, -1, status);
    std::vector<int> b(ROWS, 20);
    b[2] = -1;                  /* the null */
    fits_write_col(f, TINT, 3, 1, 1, ROWS, b.data(), &status);
    fits_close_file(f, &status);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fits_seeds folder\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int status = tess(dir) ? 1 : plain(dir) ? 1 : scaled(dir);
    if (status != 0) {
        std::fprintf(stderr, "fits_seeds: cannot write the tables\n");
        return 1;
    }
    return 0;
}

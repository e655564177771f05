/* Light curves from FITS binary tables: a small TESS-like table written
 * here with CFITSIO, loaded, and re-read after rows are appended; headers
 * that claim what the file does not hold; the choice of the curves. */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"
#include "view.h"

#include <fitsio.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
    double time;            /* BTJD, days */
    double sap, sap_err, bkg, pdc;
    int quality;
};

/* rows 0..5: a NaN PDCSAP flux in row 2, QUALITY set in row 4, a NaN
 * background in row 5 */
const std::vector<Row> ROWS = {
    {1325.2934, 1001.5, 1.5, 50.25, 1000.5, 0},
    {1325.2955, 1002.5, 1.5, 51.25, 1001.5, 0},
    {1325.2976, 1003.5, 1.5, 52.25, NaN, 0},
    {1325.2997, 1004.5, 1.5, 53.25, 1003.5, 0},
    {1325.3018, 1005.5, 1.5, 54.25, 1004.5, 128},
    {1325.3039, 1006.5, 1.5, NaN, 1005.5, 0},
};

class Fits : public testing::Test {
protected:
    /* one file per test: ctest runs them side by side */
    std::string path = testing::TempDir() + "flick_fits_"
        + testing::UnitTest::GetInstance()->current_test_info()->name() + ".fits";
    void TearDown() override { std::remove(path.c_str()); }

    /* A primary header, then a binary table of the given columns
     * (TESS's order, with an error column and TIMECORR beside). */
    void create(bool tess_names)
    {
        std::remove(path.c_str());
        fitsfile *f = nullptr;
        int status = 0;
        ASSERT_EQ(fits_create_file(&f, path.c_str(), &status), 0);
        fits_create_img(f, 8, 0, nullptr, &status);
        const char *tess[] = {"TIME", "TIMECORR", "SAP_FLUX", "SAP_FLUX_ERR", "SAP_BKG",
                              "PDCSAP_FLUX", "QUALITY"};
        const char *plain[] = {"TIME", "TIMECORR", "FLUX_A", "FLUX_A_ERR", "BACKGROUND",
                               "FLUX_B", "QUALITY"};
        const char *forms[] = {"D", "E", "E", "E", "E", "E", "J"};
        fits_create_tbl(f, BINARY_TBL, 0, 7, const_cast<char **>(tess_names ? tess : plain),
                        const_cast<char **>(forms), nullptr, "LIGHTCURVE", &status);
        long refi = 2457000;
        double reff = 0.25;
        fits_update_key(f, TLONG, "BJDREFI", &refi, nullptr, &status);
        fits_update_key(f, TDOUBLE, "BJDREFF", &reff, nullptr, &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }

    /* rows written at table rows first+1.. (the table grows) */
    void write_rows(const std::vector<Row> &rows, long first)
    {
        fitsfile *f = nullptr;
        int status = 0;
        ASSERT_EQ(fits_open_table(&f, path.c_str(), READWRITE, &status), 0);
        for (std::size_t i = 0; i < rows.size(); i++) {
            const Row &r = rows[i];
            const LONGLONG at = first + static_cast<LONGLONG>(i) + 1;
            double t = r.time, corr = 0.001;
            float sap = static_cast<float>(r.sap), err = static_cast<float>(r.sap_err);
            float bkg = static_cast<float>(r.bkg), pdc = static_cast<float>(r.pdc);
            int q = r.quality;
            fits_write_col(f, TDOUBLE, 1, at, 1, 1, &t, &status);
            fits_write_col(f, TDOUBLE, 2, at, 1, 1, &corr, &status);
            fits_write_col(f, TFLOAT, 3, at, 1, 1, &sap, &status);
            fits_write_col(f, TFLOAT, 4, at, 1, 1, &err, &status);
            fits_write_col(f, TFLOAT, 5, at, 1, 1, &bkg, &status);
            fits_write_col(f, TFLOAT, 6, at, 1, 1, &pdc, &status);
            fits_write_col(f, TINT, 7, at, 1, 1, &q, &status);
        }
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }

    DATA d;
    ReadState rs;
    Prewhitening pw;
    SaidLog log;

    /* A first load: what it said; the reason it failed in `fatal`. */
    std::string load(std::string *fatal = nullptr)
    {
        d = DATA{};
        rs = ReadState{};
        log = SaidLog{};
        std::string why;
        const bool ok = Loaddata(d, rs, path.c_str(), log, why);
        if (fatal != nullptr)
            *fatal = why;
        else
            EXPECT_TRUE(ok) << why;
        return log.out;
    }
    /* A re-read in RAW mode. */
    Change reread() { return ReLoaddata(d, rs, pw, path.c_str(), RAW, log); }

    /* curves, in the viewer's order: SAP, PDCSAP, then the background */
    void expect_rows(const std::vector<Row> &rows, int first)
    {
        for (std::size_t i = 0; i < rows.size(); i++) {
            const int j = first + static_cast<int>(i);
            const Row &r = rows[i];
            SCOPED_TRACE(j);
            /* time as written plus 2457000 + 0.25 */
            EXPECT_DOUBLE_EQ(d.t[j], r.time + 2457000.25);
            const double want[3] = {r.sap, r.pdc, r.bkg};
            for (int k = 0; k < 3; k++) {
                const double v = static_cast<float>(want[k]);
                if (std::isnan(v))
                    EXPECT_TRUE(std::isnan(d.r_raw[k][j])) << k;
                else
                    EXPECT_EQ(d.r_raw[k][j], v) << k;
                const bool bad = std::isnan(v) || r.quality != 0;
                EXPECT_EQ(d.del[k][j], bad ? DELETED : PRESENT) << k;
            }
        }
    }
};

TEST_F(Fits, TessTableLoadsSapPdcsapAndTheBackgroundLast)
{
    create(true);
    write_rows(ROWS, 0);
    const std::string out = load();
    ASSERT_EQ(d.nr, 6);
    ASSERT_EQ(d.nc, 3);
    EXPECT_EQ(d.name, (std::vector<std::string>{"SAP_FLUX", "PDCSAP_FLUX", "SAP_BKG"}));
    expect_rows(ROWS, 0);
    EXPECT_NE(out.find("SAP_FLUX PDCSAP_FLUX SAP_BKG"), std::string::npos) << out;
    /* row 2 (PDCSAP), row 4 (three curves), row 5 (background) */
    EXPECT_NE(out.find("5 values start deleted"), std::string::npos) << out;
    /* the scale leaves the NaN out: (first + 2 * sum of the finite) / 100 n */
    const double b[] = {50.25, 51.25, 52.25, 53.25, 54.25};
    double sum = 0;
    for (double v : b)
        sum += v;
    BC bc;                  /* the view's start scale */
    start_view(bc, d);
    EXPECT_DOUBLE_EQ(bc.scale[2], (b[0] + 2 * sum) / (100.0 * 5));
}

TEST_F(Fits, OtherTablesGiveEveryNumericColumnWithTheBackgroundLast)
{
    create(false);
    write_rows(ROWS, 0);
    load();
    ASSERT_EQ(d.nc, 5);
    EXPECT_EQ(d.name, (std::vector<std::string>{"TIMECORR", "FLUX_A", "FLUX_A_ERR", "FLUX_B",
                                                "BACKGROUND"}));
    ASSERT_EQ(d.nr, 6);
    EXPECT_EQ(d.r_raw[1][3], 1004.5);
    EXPECT_EQ(d.r_raw[3][3], 1003.5);
    EXPECT_EQ(d.r_raw[4][3], 53.25);
    EXPECT_EQ(d.del[0][4], DELETED) << "QUALITY 128";
    EXPECT_EQ(d.del[0][3], PRESENT);
}

TEST_F(Fits, GrownTableIsReReadFromItsNewRowsAndKeepsTheUsersMarks)
{
    create(true);
    write_rows(std::vector<Row>(ROWS.begin(), ROWS.begin() + 4), 0);
    load();
    ASSERT_EQ(d.nr, 4);
    d.del[0][1] = DELETED;          /* the user's deletion */
    d.del[1][2] = PRESENT;          /* and a NaN brought back with u */
    write_rows(std::vector<Row>(ROWS.begin() + 4, ROWS.end()), 4);
    Change c = reread();
    EXPECT_EQ(c.old_nr, 4);
    EXPECT_EQ(c.from, 4);           /* only the new rows are new */
    ASSERT_EQ(d.nr, 6);
    expect_rows(std::vector<Row>(ROWS.begin() + 4, ROWS.end()), 4);
    EXPECT_EQ(d.del[0][1], DELETED);
    EXPECT_EQ(d.del[1][2], PRESENT);
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 6; j++)
            if (!std::isnan(d.r_raw[k][j])) {
                EXPECT_EQ(d.r[k][j], d.r_raw[k][j]) << k << "," << j;
            }

    /* a table written anew with other times is read whole; the marks
     * follow the times */
    std::vector<Row> moved = ROWS;
    for (auto &r : moved)
        r.time += 10;
    create(true);
    write_rows(moved, 0);
    c = reread();
    EXPECT_EQ(c.from, 0);           /* read whole */
    ASSERT_EQ(d.nr, 6);
    EXPECT_DOUBLE_EQ(d.t[0], moved[0].time + 2457000.25);
    EXPECT_EQ(d.del[0][1], PRESENT) << "a mark follows its sample's time, which is gone";
}

/* n rows of pseudo-random values at table rows first+1.. in the TESS
 * table of create(true), every column at once: NaN fluxes, NaN times and
 * QUALITY flags sprinkled among them. */
void write_many(const std::string &path, long first, long n)
{
    fitsfile *f = nullptr;
    int status = 0;
    ASSERT_EQ(fits_open_table(&f, path.c_str(), READWRITE, &status), 0);
    std::vector<double> t(n), corr(n, 0.001);
    std::vector<std::vector<float>> flux(4, std::vector<float>(n));
    std::vector<int> q(n);
    unsigned s = 2024u + static_cast<unsigned>(first);
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    for (long i = 0; i < n; i++) {
        t[i] = 1325.0 + (first + i) * (2.0 / 1440.0);
        if (next() % 997 == 0)
            t[i] = NaN;
        for (auto &c : flux)
            c[i] = next() % 311 == 0 ? NaN : static_cast<float>(next() >> 8) / 4096.0f;
        q[i] = next() % 101 == 0 ? 1 << (next() % 12) : 0;
    }
    fits_write_col(f, TDOUBLE, 1, first + 1, 1, n, t.data(), &status);
    fits_write_col(f, TDOUBLE, 2, first + 1, 1, n, corr.data(), &status);
    for (int c = 0; c < 4; c++)
        fits_write_col(f, TFLOAT, 3 + c, first + 1, 1, n, flux[c].data(), &status);
    fits_write_col(f, TINT, 7, first + 1, 1, n, q.data(), &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

/* d against what CFITSIO reads of the file: times plus BJDREFI + BJDREFF,
 * SAP_FLUX, PDCSAP_FLUX and SAP_BKG exactly, and each value deleted where
 * it, its time or its QUALITY is bad; the count of those values. */
void expect_as_cfitsio_reads(const std::string &path, const DATA &d, long *deleted)
{
    fitsfile *f = nullptr;
    int status = 0, anynul = 0;
    ASSERT_EQ(fits_open_table(&f, path.c_str(), READONLY, &status), 0);
    long nrows = 0;
    fits_get_num_rows(f, &nrows, &status);
    ASSERT_EQ(d.nr, nrows);
    std::vector<double> t(nrows);
    std::vector<std::vector<double>> v(3, std::vector<double>(nrows));
    std::vector<int> q(nrows);
    fits_read_col(f, TDOUBLE, 1, 1, 1, nrows, nullptr, t.data(), &anynul, &status);
    const int cols[3] = {3, 6, 5};  /* the viewer's order: SAP, PDCSAP, SAP_BKG */
    for (int k = 0; k < 3; k++)
        fits_read_col(f, TDOUBLE, cols[k], 1, 1, nrows, nullptr, v[k].data(), &anynul, &status);
    fits_read_col(f, TINT, 7, 1, 1, nrows, nullptr, q.data(), &anynul, &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    *deleted = 0;
    long wrong = 0;
    for (long j = 0; j < nrows; j++) {
        const double want_t = t[j] + (2457000.0 + 0.25);
        wrong += !(d.t[j] == want_t || (std::isnan(t[j]) && std::isnan(d.t[j])));
        for (int k = 0; k < 3; k++) {
            const bool bad = std::isnan(v[k][j]) || std::isnan(t[j]) || q[j] != 0;
            *deleted += bad;
            const bool same = d.r_raw[k][j] == v[k][j]
                || (std::isnan(v[k][j]) && std::isnan(d.r_raw[k][j]));
            if (!same || d.del[k][j] != (bad ? DELETED : PRESENT)) {
                ADD_FAILURE() << "row " << j << " curve " << k << ": " << d.r_raw[k][j]
                              << " for " << v[k][j];
                return;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "times not as CFITSIO reads them";
}

/* A table long enough to be read on several threads in several blocks
 * each, its shares not whole blocks, is read as CFITSIO reads it; so is
 * one grown from a row that is no block's start. */
TEST_F(Fits, LongTableReadsAsCfitsioReadsItAndSoDoesItsGrowth)
{
    create(true);
    write_many(path, 0, 40001);
    const std::string out = load();
    long deleted = 0;
    expect_as_cfitsio_reads(path, d, &deleted);
    EXPECT_NE(out.find(std::to_string(deleted) + " values start deleted"), std::string::npos)
        << out << " (" << deleted << " expected)";
    write_many(path, 40001, 23457);
    const Change c = reread();
    EXPECT_EQ(c.from, 40001);
    expect_as_cfitsio_reads(path, d, &deleted);
}

TEST_F(Fits, TableWithoutTimeIsRefused)
{
    fitsfile *f = nullptr;
    int status = 0;
    std::remove(path.c_str());
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    const char *names[] = {"FLUX"};
    const char *forms[] = {"E"};
    fits_create_tbl(f, BINARY_TBL, 0, 1, const_cast<char **>(names), const_cast<char **>(forms),
                    nullptr, "LC", &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    std::string fatal;
    load(&fatal);
    EXPECT_EQ(fatal, "Cannot read the FITS table of " + path
                         + ": no binary table with a TIME column");
}

/* A header that claims more rows than the file holds is bounded by the
 * rows there: 2^31 claimed in a file of one 2880-byte block of 32-byte
 * rows (90 rows, the first ones written, the others the block's zero
 * fill), at the load and when a followed table's header is written ahead
 * of its rows. */
TEST_F(Fits, RowsClaimedBeyondTheFileAreNotRead)
{
    const LONGLONG claimed = 1LL << 31;
    /* the card written over in the file's bytes: CFITSIO would extend
     * the file to what the header says */
    auto claim = [&] {
        std::string bytes = scratch::slurp(path);
        const std::size_t at = bytes.find("NAXIS2  =", 2880);
        ASSERT_NE(at, std::string::npos);
        char card[81];
        std::snprintf(card, sizeof card, "NAXIS2  = %20lld / rows claimed%*s", claimed, 35, "");
        bytes.replace(at, 80, card, 80);
        std::FILE *out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    };
    create(true);
    write_rows(std::vector<Row>(ROWS.begin(), ROWS.begin() + 4), 0);
    load();
    ASSERT_EQ(d.nr, 4);
    claim();                        /* a followed table: the header first */
    reread();
    EXPECT_EQ(d.nr, 90);
    EXPECT_EQ(rs.bytes_read, (90u - 4 + 1) * 32);  /* the new rows and the one before */

    create(true);
    write_rows(ROWS, 0);
    claim();
    load();
    EXPECT_EQ(d.nr, 90);
    expect_rows(std::vector<Row>(ROWS.begin(), ROWS.begin() + 4), 0);
}

/* Cards CFITSIO must not parse are refused with the card named, at the
 * load and at a re-read: a column name written as an unquoted value of 69
 * or 70 characters (CFITSIO would overrun its column field and end the
 * process) and a TFIELDS beyond the standard's 999 (it would size its
 * column tables by it first).  A quoted name of 68 characters is parsed. */
TEST_F(Fits, CardsCfitsioWouldMisreadAreRefusedNotParsed)
{
    auto rewrite = [&](const char *keyword, const std::string &value) {
        std::string bytes = scratch::slurp(path);
        const std::string key = std::string(keyword) + std::string(8 - std::strlen(keyword), ' ') + "=";
        const std::size_t at = bytes.find(key, 2880);
        ASSERT_NE(at, std::string::npos);
        std::string card = key + " " + value;
        card.resize(80, ' ');
        bytes.replace(at, 80, card);
        std::FILE *out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    };
    const struct {
        const char *keyword;
        std::string value, why;
    } cases[] = {
        {"TTYPE1", std::string(70, 'I'), "the header card TTYPE1 holds an unquoted value of 70 characters"},
        {"TTYPE1", std::string(69, 'I'), "the header card TTYPE1 holds an unquoted value of 69 characters"},
        {"TFIELDS", "1000", "TFIELDS = 1000: a table has 0 to 999 columns"},
        {"TFIELDS", "33554432", "TFIELDS = 33554432: a table has 0 to 999 columns"},
        {"TTYPE1", "'" + std::string(68, 'T') + "'", "no binary table with a TIME column"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        create(true);
        write_rows(ROWS, 0);
        rewrite(c.keyword, c.value);
        std::string fatal;
        load(&fatal);
        EXPECT_EQ(fatal, "Cannot read the FITS table of " + path + ": " + c.why);
    }
    create(true);
    write_rows(ROWS, 0);
    load();
    ASSERT_EQ(d.nr, static_cast<int>(ROWS.size()));
    rewrite("TTYPE1", std::string(70, 'I'));   /* rewritten under a followed run */
    reread();
    EXPECT_EQ(d.nr, static_cast<int>(ROWS.size()));
}

/* A reference time that is no finite number refuses the table. */
TEST_F(Fits, ReferenceTimeThatIsNotANumberIsRefused)
{
    create(true);
    write_rows(ROWS, 0);
    fitsfile *f = nullptr;
    int status = 0;
    ASSERT_EQ(fits_open_table(&f, path.c_str(), READWRITE, &status), 0);
    char nan_text[] = "NaN";
    fits_update_key(f, TSTRING, "BJDREFF", nan_text, nullptr, &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    std::string fatal;
    load(&fatal);
    EXPECT_EQ(fatal, "Cannot read the FITS table of " + path
                         + ": BJDREFI or BJDREFF is not a finite number");
}

/* Tables of many columns: TIME, `fluxes` columns FLUX_1.., and the
 * background-like columns named in `backgrounds`, in that order. */
void many_columns(const std::string &path, int fluxes, const std::vector<std::string> &backgrounds)
{
    std::remove(path.c_str());
    std::vector<std::string> names = {"TIME"};
    for (int k = 1; k <= fluxes; k++)
        names.push_back("FLUX_" + std::to_string(k));
    names.insert(names.end(), backgrounds.begin(), backgrounds.end());
    std::vector<char *> ttype, tform;
    for (auto &n : names) {
        ttype.push_back(&n[0]);
        tform.push_back(const_cast<char *>("D"));
    }
    fitsfile *f = nullptr;
    int status = 0;
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    fits_create_tbl(f, BINARY_TBL, 0, static_cast<int>(names.size()), ttype.data(), tform.data(),
                    nullptr, "LC", &status);
    for (int c = 1; c <= static_cast<int>(names.size()); c++) {
        const double v[2] = {10.0 * c, 10.0 * c + 1};
        fits_write_col(f, TDOUBLE, c, 1, 1, 2, const_cast<double *>(v), &status);
    }
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

/* The background comes last, and the first background-like column is it:
 * with more numeric columns than curves, room is kept for it. */
TEST_F(Fits, TheFirstBackgroundColumnIsTheSkyAndAlwaysHasRoom)
{
    const struct {
        int fluxes;
        std::vector<std::string> backgrounds;
        int curves;
        std::string sky;
    } cases[] = {
        {22, {"SAP_BKG"}, MAXCRV, "SAP_BKG"},
        {2, {"BKG_A", "BACKGROUND"}, 4, "BKG_A"},
        {25, {"BKG_A", "BACKGROUND"}, MAXCRV, "BKG_A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fluxes);
        many_columns(path, c.fluxes, c.backgrounds);
        load();
        ASSERT_EQ(d.nc, c.curves);
        EXPECT_EQ(d.name.back(), c.sky);
        EXPECT_EQ(d.name.front(), "FLUX_1");
        /* the sky's values are those of its column: 10 x its number */
        const int col = 1 + c.fluxes + 1;
        EXPECT_EQ(d.r_raw[d.nc - 1][1], 10.0 * col + 1);
    }
}

/* Integer columns read from their raw bytes: TSCALn and TZEROn applied,
 * the TNULLn value a NaN that starts deleted; 8-, 16-, 32- and 64-bit. */
TEST_F(Fits, IntegerColumnsAreScaledAndTheirNullIsDeleted)
{
    std::remove(path.c_str());
    fitsfile *f = nullptr;
    int status = 0;
    const char *names[] = {"TIME", "B8", "I16", "J32", "K64"};
    const char *forms[] = {"D", "B", "I", "J", "K"};
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    fits_create_tbl(f, BINARY_TBL, 0, 5, const_cast<char **>(names), const_cast<char **>(forms),
                    nullptr, "LC", &status);
    double scale = 0.5, zero = 32768.0;
    long null = -7;
    fits_update_key(f, TDOUBLE, "TSCAL3", &scale, nullptr, &status);
    fits_update_key(f, TDOUBLE, "TZERO3", &zero, nullptr, &status);
    fits_update_key(f, TLONG, "TNULL4", &null, nullptr, &status);
    fits_set_tscale(f, 3, scale, zero, &status);
    fits_set_btblnull(f, 4, null, &status);
    const double t[3] = {1.5, 2.5, 3.5};
    const double b8[3] = {0, 200, 255}, i16[3] = {16384.5, 32768, 49151.5};
    const long j32[3] = {-2000000000, -7, 123456};
    const LONGLONG k64[3] = {-(1LL << 40), 0, 1LL << 50};
    fits_write_col(f, TDOUBLE, 1, 1, 1, 3, const_cast<double *>(t), &status);
    fits_write_col(f, TDOUBLE, 2, 1, 1, 3, const_cast<double *>(b8), &status);
    fits_write_col(f, TDOUBLE, 3, 1, 1, 3, const_cast<double *>(i16), &status);
    fits_write_col(f, TLONG, 4, 1, 1, 3, const_cast<long *>(j32), &status);
    fits_write_col(f, TLONGLONG, 5, 1, 1, 3, const_cast<LONGLONG *>(k64), &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    load();
    ASSERT_EQ(d.nr, 3);
    ASSERT_EQ(d.nc, 4);
    for (int j = 0; j < 3; j++) {
        SCOPED_TRACE(j);
        EXPECT_EQ(d.t[j], t[j]);
        EXPECT_EQ(d.r_raw[0][j], b8[j]);
        EXPECT_EQ(d.r_raw[1][j], i16[j]);
        EXPECT_EQ(d.r_raw[3][j], static_cast<double>(k64[j]));
        EXPECT_EQ(d.del[2][j], j == 1 ? DELETED : PRESENT);
    }
    EXPECT_EQ(d.r_raw[2][0], -2000000000.0);
    EXPECT_TRUE(std::isnan(d.r_raw[2][1]));
    EXPECT_EQ(d.r_raw[2][2], 123456.0);
}

} // namespace

/* What the table says besides the numbers: the units of the curves
 * (TUNITn of their columns), the time scale (TIMESYS, TIMEREF), and the
 * sky: the background column.  And the spectrum of PDCSAP_FLUX, whose
 * NaN sample starts deleted, is computed (its mean leaves the NaN out). */
TEST_F(Fits, UnitsTimeScaleSkyAndTheSpectrumOfACurveWithNaN)
{
    create(true);
    std::vector<Row> rows = ROWS;
    for (int k = 0; k < 40; k++) {   /* enough samples for a spectrum */
        Row r = ROWS[k % 4];
        r.time = 1325.31 + 0.0021 * k;
        r.pdc = 1000.0 + 3.0 * std::sin(0.7 * k);
        rows.push_back(r);
    }
    write_rows(rows, 0);
    {
        fitsfile *f = nullptr;
        int status = 0;
        ASSERT_EQ(fits_open_table(&f, path.c_str(), READWRITE, &status), 0);
        fits_update_key(f, TSTRING, "TUNIT3", const_cast<char *>("e-/s"), nullptr, &status);
        fits_update_key(f, TSTRING, "TUNIT6", const_cast<char *>("e-/s"), nullptr, &status);
        fits_update_key(f, TSTRING, "TIMESYS", const_cast<char *>("TDB"), nullptr, &status);
        fits_update_key(f, TSTRING, "TIMEREF", const_cast<char *>("SOLARSYSTEM"), nullptr,
                        &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }
    load();
    read_meta(d, path.c_str());
    EXPECT_EQ(d.unit, (std::vector<std::string>{"e-/s", "e-/s", ""}));
    EXPECT_EQ(d.time_scale, "BJD_TDB");
    EXPECT_EQ(sky_of(d), 2);
    ASSERT_TRUE(std::isnan(d.r_red[1][2]));
    do_dft(d, 1, log);
    EXPECT_EQ(log.out.find("refused"), std::string::npos) << log.out;
    EXPECT_EQ(d.ft_shown[1], 1);
    for (int k = 0; k < d.nr; k++)
        ASSERT_TRUE(std::isfinite(d.r_ft[1][k])) << k;
}

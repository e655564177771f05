/*
 * meta.cpp - what the data file says of its data besides the numbers.
 *
 * read_meta(d, path)
 *   Given  a run d loaded from path
 *   Sets   d.unit (one per curve, "" when unknown) and d.time_scale,
 *          d.time_unit: from a FITS file's table (the first binary table
 *          with a TIME column, as the reader takes it) the TUNITn of each
 *          curve's column and the TIMESYS, TIMEREF and TIMEUNIT keywords
 *          (of the table, else of the primary header).  A text file says
 *          nothing of them: everything stays "".
 *
 * sky_of(d)
 *   The sky channel: without a header row (no curve named) the last
 *   curve; with one, the first curve whose name holds "sky", "bkg" or
 *   "background" in any case, or -1 when no name does.
 */
#include "fitscards.h"
#include "run.h"

#include <fitsio.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/* A string keyword of the current header, "" when absent. */
std::string keyword(fitsfile *f, const char *name)
{
    char value[FLEN_VALUE] = "";
    int status = 0;
    if (fits_read_key(f, TSTRING, name, value, nullptr, &status) != 0)
        return std::string();
    return value;
}

/* Moves to the first binary table with a TIME column; false when none. */
bool to_time_table(fitsfile *f)
{
    int status = 0, hdus = 0;
    fits_get_num_hdus(f, &hdus, &status);
    for (int h = 2; h <= hdus && status == 0; h++) {
        int type = 0, col = 0;
        if (fits_movabs_hdu(f, h, &type, &status) != 0)
            return false;
        char time[] = "TIME";
        int st = 0;
        if (type == BINARY_TBL && fits_get_colnum(f, CASEINSEN, time, &col, &st) == 0)
            return true;
    }
    return false;
}

/* The units of the named curves and the time keywords of the table. */
void table_meta(fitsfile *f, DATA &d)
{
    for (int k = 0; k < d.nc && k < static_cast<int>(d.name.size()); k++) {
        int col = 0, status = 0;
        std::string name = d.name[k];
        if (name.empty() || fits_get_colnum(f, CASEINSEN, &name[0], &col, &status) != 0)
            continue;
        d.unit[k] = keyword(f, ("TUNIT" + std::to_string(col)).c_str());
    }
    std::string sys = keyword(f, "TIMESYS"), ref = keyword(f, "TIMEREF");
    d.time_unit = keyword(f, "TIMEUNIT");
    int status = 0, type = 0;
    if ((sys.empty() || ref.empty()) && fits_movabs_hdu(f, 1, &type, &status) == 0) {
        sys = sys.empty() ? keyword(f, "TIMESYS") : sys;
        ref = ref.empty() ? keyword(f, "TIMEREF") : ref;
    }
    if (lower(ref) == "solarsystem")
        d.time_scale = "BJD";
    else if (!sys.empty())
        d.time_scale = "JD";
    if (!sys.empty())
        d.time_scale += "_" + sys;
}

} // namespace

void read_meta(DATA &d, const char *path)
{
    d.unit.assign(d.nc, std::string());
    d.time_scale.clear();
    d.time_unit.clear();
    fitsfile *f = nullptr;
    int status = 0;
    /* the name as it is, never CFITSIO's extended syntax */
    if (path == nullptr || fits_open_diskfile(&f, path, READONLY, &status) != 0)
        return;             /* not FITS: a text file says nothing */
    std::string why;
    if (sound_headers(f, path, why) && to_time_table(f))
        table_meta(f, d);
    status = 0;
    fits_close_file(f, &status);
}

int sky_of(const DATA &d)
{
    const bool named = std::any_of(d.name.begin(), d.name.end(),
                                   [](const std::string &n) { return !n.empty(); });
    if (!named)
        return d.nc - 1;
    for (int k = 0; k < d.nc && k < static_cast<int>(d.name.size()); k++) {
        const std::string n = lower(d.name[k]);
        if (n.find("sky") != std::string::npos || n.find("bkg") != std::string::npos
            || n.find("background") != std::string::npos)
            return k;
    }
    return -1;
}

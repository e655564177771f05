/*
 * reread.cpp - the live re-read of a file that is still being written.
 *
 * ReLoaddata(ile)
 *   given:    ile, the data file name (as for the first load)
 *   returns:  nothing; ends the process (status 1) when the file stays
 *             missing for about ten seconds
 *   Reads the file again, in place: times and counts of every complete
 *   line (a line whose line feed has not been written yet waits for the
 *   next re-read), parsed exactly as at the first load.  Every version of
 *   the curves starts again from the counts, deletion marks are cleared,
 *   the divisions and spectra the user has set up are made again, and d.r
 *   is refilled from the version of the current display mode.  The view
 *   and the vertical scales are left alone.
 *
 *   The curves are those of the first load: extra columns are ignored, and
 *   a file that has fewer keeps the others out of sight until they return.
 *   A file that has become empty, or whose first line holds no field, leaves
 *   the data as it was (with a note on standard error); the next re-read
 *   tries again.
 */
#include "flick.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

int cnttimes = 0;           /* re-reads so far, for the progress line */

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

/* The file, waiting up to ten times one second for it to come back. */
FILE *open_with_retries(const char *ile)
{
    for (int attempt = 0;; attempt++) {
        if (FILE *f = std::fopen(ile, "r"))
            return f;
        if (attempt == 10) {
            std::fprintf(stderr, " Cannot find file\n");
            std::exit(1);
        }
        sleep(1);
    }
}

/* Every complete line of the file, each with its line feed.  One pass, so
 * that lines written meanwhile cannot make the count and the samples
 * disagree. */
std::vector<std::string> complete_lines(FILE *f)
{
    std::vector<std::string> lines;
    char *buf = nullptr;
    size_t cap = 0;
    ssize_t len;
    while ((len = getline(&buf, &cap, f)) > 0) {
        if (buf[len - 1] != '\n')
            break;              /* still being written */
        lines.emplace_back(buf, static_cast<size_t>(len));
    }
    std::free(buf);
    return lines;
}

double field(std::string &line, int n)
{
    return std::strtod(tok(&line[0], n), nullptr);
}

/* Room for nr samples in every curve of the first load. */
void make_room(int nr)
{
    const size_t need = static_cast<size_t>(nr);
    if (need <= d.t.size())
        return;
    d.t.resize(need, 0.0);
    d.freq.resize(need, 0.0);
    for (size_t k = 0; k < d.r.size(); k++) {
        d.r[k].resize(need, 0.0);
        d.r_raw[k].resize(need, 0.0);
        d.r_red[k].resize(need, 0.0);
        d.r_ft[k].resize(need, 0.0);
        d.del[k].resize(need, PRESENT);
    }
}

} // namespace

void ReLoaddata(const char *ile)
{
    cnttimes++;
    std::printf("Ntimes = %d\n", cnttimes);
    std::fflush(stdout);

    std::vector<std::string> lines;
    {
        std::unique_ptr<FILE, FileCloser> file(open_with_retries(ile));
        lines = complete_lines(file.get());
    }

    if (lines.empty()) {
        std::fprintf(stderr, "The data file holds no complete line: old data kept\n");
        return;
    }
    const int fields = ntok(&lines[0][0]);
    if (fields == 0) {
        std::fprintf(stderr, "The first line of the data file holds no field: old data kept\n");
        return;
    }
    int nc = fields - 1;
    const int nc_load = static_cast<int>(d.r.size());
    if (nc > nc_load)
        nc = nc_load;           /* no room for curves the first load had not */

    d.nc = nc;
    d.nr = static_cast<int>(lines.size());
    make_room(d.nr);

    for (int j = 0; j < d.nr; j++) {
        d.t[j] = field(lines[j], 1);
        for (int k = 0; k < d.nc; k++) {
            const double v = field(lines[j], k + 2);
            d.r_raw[k][j] = d.r[k][j] = d.r_red[k][j] = v;
            d.del[k][j] = PRESENT;
        }
    }
    sky_flag = 0;               /* the reduced copies are plain counts again */

    if (d.reducing == 1)
        for (int k = 0; k < d.nc; k++)
            if (d.divide[k][k] == INCLUDED)
                do_division(k);

    if (d.transforming == 1) {
        bc.oselect = bc.select;
        for (int k = 0; k < d.nc; k++)
            if (d.transform[k] == HAS_SPECTRUM) {
                bc.select = k;
                copy_array(d.r_ft[k].data(), d.r_red[k].data());
                dft(d.t.data(), d.r_ft[k].data(), d.nr);
            }
        bc.select = bc.oselect;
    }

    const std::vector<std::vector<double>> &shown =
        bc.kindofdisplay == RAW ? d.r_raw : bc.kindofdisplay == REDUCED ? d.r_red : d.r_ft;
    for (int k = 0; k < d.nc; k++)
        for (int j = 0; j < d.nr; j++)
            d.r[k][j] = shown[k][j];
}

/*
 * stats.cpp - scatter of the selected curve between mark and cursor, and
 * export of the values on screen to a text file.
 *
 * Both work on the plotted array d.r, so they measure or write whatever
 * the current display mode shows: counts, reduced values or amplitudes
 * (ppm).  The X column is the time d.t in the raw and reduced modes and
 * the frequency d.freq in the transformed mode.  The points of a
 * spectrum carry no deletion marks: every one of them is measured and
 * written.
 */
#include "commands.h"

#include <cmath>
#include <cstdio>
#include <string>

/*
 * rms - sample standard deviation of curve bc.select over the samples
 * bc.mark <= i < bc.cursor that are not deleted and have finite values.
 *
 * Returns the scatter s (same unit as the values on screen) and prints
 * "First Last Used scatter mean mean/scatter" on standard output.
 * Returns -1.0 (a scatter is never negative) when there is nothing to
 * measure: no curve selected, or fewer than two usable samples.  The
 * reason is then shown on the foot strip and nothing is printed.
 */
double rms(Viewer &v)
{
    const DATA &d = v.d;
    const BC &bc = v.bc;
    const int mode = bc.kindofdisplay;
    int c = bc.select;
    if (c < 0 || c >= d.nc) {
        tell(v, "Need to select a curve before you measure the scatter!");
        return -1.0;
    }

    /* the stretch can only cover samples that exist */
    int first = bc.mark < 0 ? 0 : bc.mark;
    int last = bc.cursor < d.nr ? bc.cursor : d.nr;

    int n = 0;
    double sum = 0.0;
    for (int i = first; i < last; i++) {
        if (!point_present(d, mode, c, i) || !std::isfinite(d.r[c][i]))
            continue;
        n++;
        sum += d.r[c][i];
    }
    if (n < 2) {
        tell(v, "Need two or more points from the mark up to the cursor!");
        return -1.0;
    }
    double m = sum / n;

    double sq = 0.0;
    for (int i = first; i < last; i++) {
        if (!point_present(d, mode, c, i) || !std::isfinite(d.r[c][i]))
            continue;
        sq += (d.r[c][i] - m) * (d.r[c][i] - m);
    }
    double s = std::sqrt(sq / (n - 1));

    v.log.say(strf("First %d Last %d Used %d %lf %lf %lf\n", bc.mark, bc.cursor, n, s, m,
                   m / s));
    return s;
}

namespace {

/* The values on screen, in the form save_data describes; counts the lines
 * written.  Stops at the first failed write; false then (the stream's
 * error flag and errno say why). */
bool write_values(const Viewer &v, std::FILE *out, long &lines)
{
    const DATA &d = v.d;
    const int mode = v.bc.kindofdisplay;
    const int sel = v.bc.select;
    const std::vector<double> &x = xvalues(d, mode, sel);
    lines = 0;
    if (sel >= 0) {
        for (int i = 0; i < d.nr && !std::ferror(out); i++)
            if (point_present(d, mode, sel, i)) {
                std::fprintf(out, "%15.7lf %le\n", x[i], d.r[sel][i]);
                lines++;
            }
        return !std::ferror(out);
    }
    for (int i = 0; i < d.nr && !std::ferror(out); i++) {
        bool deleted = false;
        for (int j = 0; j < d.nc; j++)
            deleted = deleted || !point_present(d, mode, j, i);
        if (deleted)
            continue;
        std::fprintf(out, "%15.7lf ", x[i]);
        for (int j = 0; j < d.nc; j++)
            std::fprintf(out, "%le ", d.r[j][i]);
        std::fputc('\n', out);
        lines++;
    }
    return !std::ferror(out);
}

} // namespace

/*
 * save_data - writes the values on screen to a file whose name is typed on
 * standard input after the prompt "Output filename = " (save.cpp: the
 * name is echoed, the save is atomic and reported).
 *
 * With a curve selected: one line "%15.7lf %le\n" (X, value) per point
 * that is present.  With none: "%15.7lf " then "%le " per curve and a
 * newline, for every sample present in every curve.  Returns 0 (no
 * redraw).
 */
int save_data(Viewer &v)
{
    SaveJob job;
    job.question = "Output filename = ";
    job.echo = true;
    job.write = [&v](std::FILE *out, long &lines) { return write_values(v, out, lines); };
    job.done = [&v](const std::string &name, long lines) { say_saved(v, name, lines); };
    save_file(v, job);
    return 0;
}

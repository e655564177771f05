/*
 * reduce.cpp - sky and comparison-star reduction of the light curves.
 *
 * The curves are the photometer channels in file order; the sky is the
 * channel sky_of(d) says (the last one when the file names no curve), the
 * others are stars; a run may have no sky channel, and the sky keys then
 * refuse.  All reduction works on the reduced copy d.r_red, which starts
 * as the counts d.r_raw.  The counts in the file are taken to be
 * sky-subtracted already, unless d.sky_in_counts says they still hold the
 * sky: d.sky_flag then starts at 1, `minus` takes the sky away, and the
 * comparison sums of a division are taken sky-free.
 *
 * add_sky(d, refusal), subtract_sky(d, refusal)
 *   returns:  true when done, false (the reason in refusal) when refused
 *   Add the sky channel to every star curve of d.r_red, or take it away
 *   again.  d.r is not touched.
 *
 * division_refusal(d, c, row), divide_curve(d, c, row, log)
 *   The comparison sum of curve c chosen in row (a row of d.divide): why
 *   it cannot divide, and the division itself, which is kept in d.divide
 *   so that every re-read divides again while d.reducing is 1.  A sky
 *   added to the stars is taken off first: stars are divided sky-free.
 *
 * do_division(d, curve, log)
 *   given:    curve, a curve whose row of d.divide names its comparisons
 *   With S(i) the sum of the raw counts of the comparison curves in sample
 *   i, M the mean of S over all samples and n the number of comparison
 *   curves, each reduced value of the curve becomes value(i) * (M / n) /
 *   S(i): the target rescaled to the level of one average comparison star.
 *
 * redo_reduction(d, from, log)
 *   given:    from, the first sample whose counts are new after a re-read
 *   returns:  the first sample whose reduced value was made again
 *   Makes d.r_red again from the counts as the user left it: the reduced
 *   values of samples from..d.nr-1 start as the counts (less the sky when
 *   the counts hold it), every divided
 *   curve is divided again (over all samples, since its comparison mean
 *   takes in the new ones) while d.reducing is 1, and the sky, when added,
 *   is added again to the fresh values.  The sky state is left as it is.
 *   (With d.sky_in_counts and d.sky_flag 1 the sky comes off and goes on
 *   again: the stars are the counts as read.)
 *
 * restore_curve(d, c)
 *   Puts the counts back into d.r_red of curve c, or of every curve when c
 *   is negative, and stops the re-read from dividing.
 */
#include "run.h"

#include <string>

namespace {

/* The sky channel added to (sign 1) or taken from (sign -1) every star,
 * in samples from..d.nr-1. */
void apply_sky(DATA &d, int sign, int from = 0)
{
    const int sky = sky_of(d);
    if (sky < 0)
        return;
    for (int i = from; i < d.nr; i++)
        for (int j = 0; j < d.nc; j++) {
            if (j == sky)
                continue;
            if (sign > 0)
                d.r_red[j][i] = d.r_red[j][i] + d.r_red[sky][i];
            else
                d.r_red[j][i] = d.r_red[j][i] - d.r_red[sky][i];
        }
}

/* The counts of curve j in sample i without the sky (sky_in_counts). */
double star_counts(const DATA &d, int j, int i)
{
    const int sky = sky_of(d);
    if (!d.sky_in_counts || sky < 0 || j == sky)
        return d.r_raw[j][i];
    return d.r_raw[j][i] - d.r_raw[sky][i];
}

/* Number of comparison curves of curve c in `row`. */
int comparison_count(const DATA &d, int c, const std::vector<int> &row)
{
    int n = 0;
    for (int j = 0; j < d.nc; j++)
        if (j != c && row[j] == INCLUDED)
            n++;
    return n;
}

/* First sample in which the comparison curves of `row` sum to 0, summed
 * in the order do_division uses; -1 when there is none. */
int zero_sum_sample(const DATA &d, int c, const std::vector<int> &row)
{
    for (int i = 0; i < d.nr; i++) {
        double s = 0.0;
        for (int j = 0; j < d.nc; j++)
            if (j != c && row[j] == INCLUDED)
                s += star_counts(d, j, i);
        if (s == 0.0)
            return i;
    }
    return -1;
}

} // namespace

bool add_sky(DATA &d, std::string &refusal)
{
    if (sky_of(d) < 0) {
        refusal = "No sky channel: no curve is named sky, bkg or background\n";
        return false;
    }
    if (d.sky_flag != 0) {
        refusal = "Sky is already included in the light curves\n";
        return false;
    }
    apply_sky(d, 1);
    d.sky_flag = 1;
    return true;
}

bool subtract_sky(DATA &d, std::string &refusal)
{
    if (sky_of(d) < 0) {
        refusal = "No sky channel: no curve is named sky, bkg or background\n";
        return false;
    }
    if (d.sky_flag != 1) {
        refusal = "Sky is already subtracted from the light curves\n";
        return false;
    }
    apply_sky(d, -1);
    d.sky_flag = 0;
    return true;
}

void do_division(DATA &d, int curve, Log &log)
{
    const int c = curve;
    const std::vector<int> &row = d.divide[c];

    /* A sum of 0 would make the curve infinite or not a number, which
     * cannot be plotted: such a curve keeps its values this time. */
    const int n = comparison_count(d, c, row);
    if (n == 0) {
        log.warn(strf("Curve #%02d has no comparison curve: left undivided\n", c));
        return;
    }
    const int z = zero_sum_sample(d, c, row);
    if (z >= 0) {
        log.warn(strf("Comparison curves of curve #%02d sum to 0 in sample %d:"
                      " left undivided\n", c, z));
        return;
    }

    double total = 0.0;
    for (int i = 0; i < d.nr; i++) {
        double s = 0.0;
        for (int j = 0; j < d.nc; j++)
            if (j != c && row[j] == INCLUDED) {
                s += star_counts(d, j, i);
                total += star_counts(d, j, i);
            }
        d.r_red[c][i] = d.r_red[c][i] / s;
    }
    total /= d.nr;
    total /= n;
    for (int i = 0; i < d.nr; i++)
        d.r_red[c][i] = d.r_red[c][i] * total;
}

std::string division_refusal(const DATA &d, int c, const std::vector<int> &row)
{
    if (comparison_count(d, c, row) == 0)
        return "No comparison curve chosen: division refused";
    const int z = zero_sum_sample(d, c, row);
    if (z >= 0)
        return "Comparison curves sum to 0 in sample " + std::to_string(z)
               + ": division refused";
    return std::string();
}

void divide_curve(DATA &d, int c, const std::vector<int> &row, Log &log)
{
    d.divide[c] = row;
    d.divide[c][c] = INCLUDED;  /* the mark: curve c is divided */
    if (d.sky_flag != 0) {      /* always divide sky-free star curves */
        apply_sky(d, -1);
        d.sky_flag = 0;
    }
    d.reducing = 1;
    do_division(d, c, log);
    for (int i = 0; i < d.nr; i++)
        d.r[c][i] = d.r_red[c][i];
}

int redo_reduction(DATA &d, int from, Log &log)
{
    if (from < 0)
        from = 0;
    if (d.reducing == 1)
        for (int k = 0; k < d.nc; k++)
            if (d.divide[k][k] == INCLUDED)
                from = 0;       /* a division changes every sample */
    for (int k = 0; k < d.nc; k++)
        for (int i = from; i < d.nr; i++)
            d.r_red[k][i] = d.r_raw[k][i];
    if (d.sky_in_counts)
        apply_sky(d, -1, from);     /* stars sky-free before any division */
    if (d.reducing == 1)
        for (int k = 0; k < d.nc; k++)
            if (d.divide[k][k] == INCLUDED)
                do_division(d, k, log);
    if (d.sky_flag == 1)
        apply_sky(d, 1, from);
    return from;
}

void restore_curve(DATA &d, int c)
{
    if (c >= 0) {
        if (c < static_cast<int>(d.r_red.size()))
            for (int i = 0; i < d.nr; i++)
                d.r_red[c][i] = d.r_raw[c][i];
    } else {
        for (int k = 0; k < d.nc; k++)
            for (int i = 0; i < d.nr; i++)
                d.r_red[k][i] = d.r_raw[k][i];
        d.sky_flag = d.sky_in_counts ? 1 : 0;   /* plain counts again */
    }
    d.reducing = 0;
}

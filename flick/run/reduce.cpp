/*
 * red.cpp - sky and comparison-star reduction of the light curves.
 *
 * The curves are the photometer channels in file order; the last one,
 * d.nc - 1, is the sky, the others are stars.  All reduction works on the
 * reduced copy d.r_red, which starts as the counts d.r_raw.  The counts in
 * the file are taken to be sky-subtracted already.
 *
 * add_sky(), subtract_sky()
 *   returns:  1 (redraw) when done, 0 when refused
 *   Add the sky channel to every star curve of d.r_red, or take it away
 *   again.  Refusals go to standard output.  d.r is not touched.
 *
 * divide()
 *   returns:  1 when the selected curve was divided, 0 otherwise
 *   Asks on the terminal which curves form the comparison sum of the
 *   selected curve (one character per question; the rest of the line of
 *   the last answer is then dropped), then divides the curve
 *   and puts it on screen.  The choice is kept in d.divide so that every
 *   re-read divides again while d.reducing is 1.
 *
 * do_division(curve)
 *   given:    curve, a curve whose row of d.divide names its comparisons
 *   With S(i) the sum of the raw counts of the comparison curves in sample
 *   i, M the mean of S over all samples and n the number of comparison
 *   curves, each reduced value of the curve becomes value(i) * (M / n) /
 *   S(i): the target rescaled to the level of one average comparison star.
 *
 * redo_reduction(from)
 *   given:    from, the first sample whose counts are new after a re-read
 *   returns:  the first sample whose reduced value was made again
 *   Makes d.r_red again from the counts as the user left it: the reduced
 *   values of samples from..d.nr-1 start as the counts, every divided
 *   curve is divided again (over all samples, since its comparison mean
 *   takes in the new ones) while d.reducing is 1, and the sky, when added,
 *   is added again to the fresh values.  The sky state is left as it is.
 *
 * restore_curve()
 *   returns:  1 when done, 0 outside REDUCED mode
 *   Puts the counts back into d.r_red of the selected curve, or of every
 *   curve when none is selected, and stops the re-read from dividing.
 */
#include "flick.h"

#include <cstdio>

short sky_flag = 0;     /* 1 while the sky channel is added to the stars */

/* The sky channel added to (sign 1) or taken from (sign -1) every star,
 * in samples from..d.nr-1. */
static void apply_sky(int sign, int from = 0)
{
    const int sky = d.nc - 1;
    for (int i = from; i < d.nr; i++)
        for (int j = 0; j < d.nc - 1; j++) {
            if (sign > 0)
                d.r_red[j][i] = d.r_red[j][i] + d.r_red[sky][i];
            else
                d.r_red[j][i] = d.r_red[j][i] - d.r_red[sky][i];
        }
}

int add_sky(void)
{
    if (sky_flag != 0) {
        std::fputs("Sky is already included in the light curves\n", stdout);
        std::fflush(stdout);
        return 0;
    }
    apply_sky(1);
    sky_flag = 1;
    return 1;
}

int subtract_sky(void)
{
    if (sky_flag != 1) {
        std::fputs("Sky is already subtracted from the light curves\n", stdout);
        std::fflush(stdout);
        return 0;
    }
    apply_sky(-1);
    sky_flag = 0;
    return 1;
}

/* Number of comparison curves of curve c in `row`. */
static int comparison_count(int c, const std::vector<int> &row)
{
    int n = 0;
    for (int j = 0; j < d.nc; j++)
        if (j != c && row[j] == INCLUDED)
            n++;
    return n;
}

/* First sample in which the comparison curves of `row` sum to 0, summed
 * in the order do_division uses; -1 when there is none. */
static int zero_sum_sample(int c, const std::vector<int> &row)
{
    for (int i = 0; i < d.nr; i++) {
        double s = 0.0;
        for (int j = 0; j < d.nc; j++)
            if (j != c && row[j] == INCLUDED)
                s += d.r_raw[j][i];
        if (s == 0.0)
            return i;
    }
    return -1;
}

void do_division(int curve)
{
    const int c = curve;
    const std::vector<int> &row = d.divide[c];

    /* A sum of 0 would make the curve infinite or not a number, which
     * cannot be plotted: such a curve keeps its values this time. */
    const int n = comparison_count(c, row);
    if (n == 0) {
        std::fprintf(stderr, "Curve #%02d has no comparison curve: left undivided\n", c);
        return;
    }
    const int z = zero_sum_sample(c, row);
    if (z >= 0) {
        std::fprintf(stderr,
                     "Comparison curves of curve #%02d sum to 0 in sample %d:"
                     " left undivided\n", c, z);
        return;
    }

    double total = 0.0;
    for (int i = 0; i < d.nr; i++) {
        double s = 0.0;
        for (int j = 0; j < d.nc; j++)
            if (j != c && row[j] == INCLUDED) {
                s += d.r_raw[j][i];
                total += d.r_raw[j][i];
            }
        d.r_red[c][i] = d.r_red[c][i] / s;
    }
    total /= d.nr;
    total /= n;
    for (int i = 0; i < d.nr; i++)
        d.r_red[c][i] = d.r_red[c][i] * total;
}

int divide(void)
{
    if (bc.kindofdisplay != REDUCED) {
        mesg("You must switch display to REDUCED mode first");
        return 0;
    }
    if (bc.select < 0 || bc.select >= d.nc) {
        mesg("You must first select a curve to be divided");
        return 0;
    }
    const int c = bc.select;
    char msg[MSGLEN];

    std::snprintf(msg, sizeof msg, "Active curve = # %02d\n", c);
    mesg(msg);
    std::snprintf(msg, sizeof msg,
                  "You may divide curve #%02d by the sum of one, or more,"
                  "                 of the following curves\n", c);
    mesg(msg);

    /* The answers are only kept; nothing changes before all are in. */
    std::vector<int> row = d.divide[c];
    for (int i = 0; i < d.nc; i++) {
        if (i == c)
            continue;
        for (;;) {
            std::snprintf(msg, sizeof msg, "Wanna include curve#%02d? (y/n)", i);
            interact(msg);
            const int ch = std::getchar();
            if (ch == EOF) {
                std::clearerr(stdin);   /* a terminal may be read again later */
                mesg("Division abandoned: no more input");
                return 0;
            }
            if (ch == 'y' || ch == 'n') {
                row[i] = ch == 'y' ? INCLUDED : EXCLUDED;
                break;
            }
            mesg("You must type 'y' or 'n' only\n");
        }
    }
    end_dialogue();             /* the rest of the line answers nothing else */

    if (comparison_count(c, row) == 0) {
        mesg("No comparison curve chosen: division refused");
        return 0;
    }
    const int z = zero_sum_sample(c, row);
    if (z >= 0) {
        std::snprintf(msg, sizeof msg,
                      "Comparison curves sum to 0 in sample %d: division refused", z);
        mesg(msg);
        return 0;
    }

    row[c] = INCLUDED;          /* the mark: curve c is divided */
    d.divide[c] = row;
    if (sky_flag != 0) {        /* always divide sky-free star curves */
        apply_sky(-1);
        sky_flag = 0;
    }
    d.reducing = 1;
    do_division(c);
    for (int i = 0; i < d.nr; i++)
        d.r[c][i] = d.r_red[c][i];
    return 1;
}

int redo_reduction(int from)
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
    if (d.reducing == 1)
        for (int k = 0; k < d.nc; k++)
            if (d.divide[k][k] == INCLUDED)
                do_division(k);
    if (sky_flag == 1)
        apply_sky(1, from);
    return from;
}

int restore_curve(void)
{
    if (bc.kindofdisplay != REDUCED) {
        mesg("You must be in REDUCE mode");
        return 0;
    }
    if (bc.select >= 0) {
        if (bc.select < static_cast<int>(d.r_red.size()))
            for (int i = 0; i < d.nr; i++)
                d.r_red[bc.select][i] = d.r_raw[bc.select][i];
    } else {
        for (int k = 0; k < d.nc; k++)
            for (int i = 0; i < d.nr; i++)
                d.r_red[k][i] = d.r_raw[k][i];
        sky_flag = 0;           /* the stars are plain counts again */
    }
    d.reducing = 0;
    return 1;
}

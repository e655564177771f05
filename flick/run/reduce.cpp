/*
 * reduce.cpp - sky and comparison-star reduction of the light curves.
 *
 * The curves are the photometer channels in file order; the sky is the
 * channel sky_of(d) says (the last one when the file names no curve), the
 * others are stars; a run may have no sky channel, and the sky keys then
 * refuse.  All reduction works on the reduced values, which a curve gets
 * of its own (a copy of its counts, own_reduced) the first time it is
 * reduced; until then d.r_red views its counts.  The counts in the file
 * are taken to be sky-subtracted already, unless d.sky_in_counts says they
 * still hold the sky: d.sky_flag then starts at 1, `minus` takes the sky
 * away, and the comparison sums of a division are taken sky-free.
 *
 * add_sky(d, refusal), subtract_sky(d, refusal)
 *   returns:  true when done, false (the reason in refusal) when refused
 *   Add the sky channel to every star curve's reduced values, or take it
 *   away again.  The views follow (refresh_views).
 *
 * division_refusal(d, c, row), divide_curve(d, c, row, log)
 *   The comparison sum of curve c chosen in row (a row of d.divide): why
 *   it cannot divide, and the division itself, which is kept in d.divide
 *   so that every re-read divides again while d.reducing is 1.  A sky
 *   added to the stars is taken off first: stars are divided sky-free,
 *   their values made again from the counts (rebuild_reduction), so that
 *   they are what a session restored makes of them.
 *
 * do_division(d, curve, log)
 *   given:    curve, a curve whose row of d.divide names its comparisons
 *   With S(i) the sum of the counts of the comparison curves in sample
 *   i (sky-free when the counts hold the sky), M the mean of S over all samples and n the number of comparison
 *   curves, each reduced value of the curve becomes value(i) * (M / n) /
 *   S(i): the target rescaled to the level of one average comparison star.
 *   The level M / n is kept in d.level.
 *
 * redo_reduction(d, from, log)
 *   given:    from, the first sample whose counts are new after a re-read
 *   returns:  the first sample whose reduced value was made again
 *   Brings the reduced values up to date with the counts as the user left
 *   them: samples from..d.nr-1 start as the counts (less the sky when the
 *   counts hold it), every divided curve is
 *   divided again while d.reducing is 1, and the sky, when added, is added
 *   again to the fresh values.  A division is per sample: when samples
 *   were only appended (from > 0) the new ones are divided with the level
 *   kept from the division before and the others stay; a re-read of the
 *   whole file (from 0) divides over all samples and takes a new level.
 *   Curves no longer reduced go back to viewing their counts.  The sky
 *   state is left as it is.  (With d.sky_in_counts and d.sky_flag 1 the
 *   sky comes off and goes on again: the stars are the counts as read.)
 *
 * rebuild_reduction(d, log)
 *   The reduced values made again from the counts as redo_reduction(d, 0)
 *   makes them, but every divided curve divided at the level kept in
 *   d.level (one without a level, or with a comparison sum of 0, divided
 *   afresh): a session restored gives back the values of the run it was
 *   written from, whose appended samples were divided at that level too.
 *
 * restore_curve(d, c)
 *   Puts the counts back into the reduced values of curve c, or of every
 *   curve when c is negative (they view their counts again), and stops
 *   the re-read from dividing.
 */
#include "run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

/* The sky channel added to (sign 1) or taken from (sign -1) every star,
 * in samples from[j]..d.nr-1 of star j (from 0 when from is empty); with
 * owned_only, only the stars that have reduced values of their own. */
void apply_sky(DATA &d, int sign, const std::vector<int> &from = {}, bool owned_only = false)
{
    const int sky = sky_of(d);
    if (sky < 0)
        return;
    for (int j = 0; j < d.nc; j++) {
        if (j == sky || (owned_only && (j >= (int)d.red.size() || d.red[j].empty())))
            continue;
        std::vector<double> &star = own_reduced(d, j);
        const Values sky_values = d.r_red[sky];
        for (int i = from.empty() ? 0 : from[j]; i < d.nr; i++) {
            if (sign > 0)
                star[i] = star[i] + sky_values[i];
            else
                star[i] = star[i] - sky_values[i];
        }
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

/* The sum of the comparison counts of `row` in sample i, summed in the
 * order every division uses; each count is added to *total too, when
 * given (the level's sum takes them one by one). */
double comparison_sum(const DATA &d, int c, const std::vector<int> &row, int i,
                      double *total = nullptr)
{
    double s = 0.0;
    for (int j = 0; j < d.nc; j++)
        if (j != c && row[j] == INCLUDED) {
            const double v = star_counts(d, j, i);
            s += v;
            if (total != nullptr)
                *total += v;
        }
    return s;
}

/* First sample from `from` on in which the comparison curves of `row`
 * sum to 0; -1 when there is none. */
int zero_sum_sample(const DATA &d, int c, const std::vector<int> &row, int from = 0)
{
    for (int i = from; i < d.nr; i++)
        if (comparison_sum(d, c, row, i) == 0.0)
            return i;
    return -1;
}

bool divided(const DATA &d, int k)
{
    return d.reducing == 1 && d.divide[k][k] == INCLUDED;
}

/* Samples from..d.nr-1 of divided curve k divided with the level kept
 * from its last division; false when that cannot be (no level, or a
 * comparison sum of 0 among them). */
bool divide_appended(DATA &d, int k, int from)
{
    if (k >= static_cast<int>(d.level.size()) || !std::isfinite(d.level[k])
        || zero_sum_sample(d, k, d.divide[k], from) >= 0)
        return false;
    std::vector<double> &v = own_reduced(d, k);
    for (int i = from; i < d.nr; i++)
        v[i] = v[i] / comparison_sum(d, k, d.divide[k], i) * d.level[k];
    return true;
}

/* Whether curve k needs reduced values of its own after a re-read: a
 * divided curve, or a star whose sky state differs from its counts'. */
bool stays_reduced(const DATA &d, int k)
{
    const int sky = sky_of(d);
    const bool star = sky >= 0 && k != sky;
    return divided(d, k) || (star && (d.sky_flag == 1) != d.sky_in_counts);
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

    std::vector<double> &v = own_reduced(d, c);
    double total = 0.0;
    for (int i = 0; i < d.nr; i++) {
        v[i] = v[i] / comparison_sum(d, c, row, i, &total);
    }
    total /= d.nr;
    total /= n;
    for (int i = 0; i < d.nr; i++)
        v[i] = v[i] * total;
    if (static_cast<int>(d.level.size()) < d.nc)
        d.level.resize(d.nc, std::numeric_limits<double>::quiet_NaN());
    d.level[c] = total;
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
    if (d.sky_flag != 0) {      /* always divide sky-free star curves: */
        d.sky_flag = 0;         /* made again from the counts, not the sum */
        rebuild_reduction(d, log);  /* less the sky, to the last bit */
    }
    d.divide[c] = row;
    d.divide[c][c] = INCLUDED;  /* the mark: curve c is divided */
    d.reducing = 1;
    do_division(d, c, log);
    d.r[c] = d.r_red[c];        /* the divided curve is shown */
}

namespace {

/* redo_reduction, and with keep_levels the divisions of a whole read at
 * their kept levels (rebuild_reduction). */
int reduce_from(DATA &d, int from, bool keep_levels, Log &log)
{
    from = std::min(std::max(from, 0), d.nr);
    std::vector<int> fresh(d.nc, from);     /* per curve: first value made again */
    d.red.resize(d.r_raw.size());
    for (std::size_t k = d.nc; k < d.red.size(); k++)
        std::vector<double>().swap(d.red[k]);   /* out of sight: no copy */
    for (int k = 0; k < d.nc; k++) {
        std::vector<double> &v = d.red[k];
        if (!stays_reduced(d, k)) {
            std::vector<double>().swap(v);      /* views its counts again */
            continue;
        }
        if (v.empty())
            fresh[k] = 0;
        v.resize(d.nr);
        for (int i = fresh[k]; i < d.nr; i++)
            v[i] = star_counts(d, k, i);        /* stars sky-free at first */
        const bool at_level = fresh[k] > 0 || keep_levels;
        if (divided(d, k) && !(at_level && divide_appended(d, k, fresh[k]))) {
            fresh[k] = 0;                       /* divided again whole */
            for (int i = 0; i < d.nr; i++)
                v[i] = star_counts(d, k, i);
            do_division(d, k, log);
        }
    }
    refresh_views(d);
    if (d.sky_flag == 1)
        apply_sky(d, 1, fresh, true);
    return d.nc > 0 ? *std::min_element(fresh.begin(), fresh.end()) : from;
}

} // namespace

int redo_reduction(DATA &d, int from, Log &log)
{
    return reduce_from(d, from, false, log);
}

void rebuild_reduction(DATA &d, Log &log)
{
    reduce_from(d, 0, true, log);
}

void restore_curve(DATA &d, int c)
{
    if (c >= 0) {
        if (c < static_cast<int>(d.red.size()))
            std::vector<double>().swap(d.red[c]);
    } else {
        for (auto &v : d.red)
            std::vector<double>().swap(v);
        d.sky_flag = d.sky_in_counts ? 1 : 0;   /* plain counts again */
    }
    d.reducing = 0;
    refresh_views(d);
}

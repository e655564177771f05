/*
 * reduce.cpp - sky and comparison-star reduction of the light curves.
 *
 * The curves are the photometer channels in file order; the last one,
 * d.nc - 1, is the sky, the others are stars.  All reduction works on the
 * reduced values, which a curve gets of its own (a copy of its counts,
 * own_reduced) the first time it is reduced; until then d.r_red views its
 * counts.  The counts in the file are taken to be sky-subtracted already.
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
 *   added to the stars is taken off first: stars are divided sky-free.
 *
 * do_division(d, curve, log)
 *   given:    curve, a curve whose row of d.divide names its comparisons
 *   With S(i) the sum of the raw counts of the comparison curves in sample
 *   i, M the mean of S over all samples and n the number of comparison
 *   curves, each reduced value of the curve becomes value(i) * (M / n) /
 *   S(i): the target rescaled to the level of one average comparison star.
 *   The level M / n is kept in d.level.
 *
 * redo_reduction(d, from, log)
 *   given:    from, the first sample whose counts are new after a re-read
 *   returns:  the first sample whose reduced value was made again
 *   Brings the reduced values up to date with the counts as the user left
 *   them: samples from..d.nr-1 start as the counts, every divided curve is
 *   divided again while d.reducing is 1, and the sky, when added, is added
 *   again to the fresh values.  A division is per sample: when samples
 *   were only appended (from > 0) the new ones are divided with the level
 *   kept from the division before and the others stay; a re-read of the
 *   whole file (from 0) divides over all samples and takes a new level.
 *   Curves no longer reduced go back to viewing their counts.  The sky
 *   state is left as it is.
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
 * in samples from[j]..d.nr-1 of star j (from 0 when from is empty). */
void apply_sky(DATA &d, int sign, const std::vector<int> &from = {})
{
    const int sky = d.nc - 1;
    for (int j = 0; j < sky; j++) {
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
            s += d.r_raw[j][i];
            if (total != nullptr)
                *total += d.r_raw[j][i];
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

/* Whether curve k needs reduced values of its own after a re-read. */
bool stays_reduced(const DATA &d, int k)
{
    return divided(d, k) || (d.sky_flag == 1 && k < d.nc - 1);
}

} // namespace

bool add_sky(DATA &d, std::string &refusal)
{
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
    d.divide[c] = row;
    d.divide[c][c] = INCLUDED;  /* the mark: curve c is divided */
    if (d.sky_flag != 0) {      /* always divide sky-free star curves */
        apply_sky(d, -1);
        d.sky_flag = 0;
    }
    d.reducing = 1;
    do_division(d, c, log);
    d.r[c] = d.r_red[c];        /* the divided curve is shown */
}

int redo_reduction(DATA &d, int from, Log &log)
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
        std::copy(d.r_raw[k].begin() + fresh[k], d.r_raw[k].begin() + d.nr,
                  v.begin() + fresh[k]);
        if (divided(d, k) && (fresh[k] == 0 || !divide_appended(d, k, fresh[k]))) {
            fresh[k] = 0;                       /* divided again whole */
            std::copy(d.r_raw[k].begin(), d.r_raw[k].begin() + d.nr, v.begin());
            do_division(d, k, log);
        }
    }
    refresh_views(d);
    if (d.sky_flag == 1)
        apply_sky(d, 1, fresh);
    return d.nc > 0 ? *std::min_element(fresh.begin(), fresh.end()) : from;
}

void restore_curve(DATA &d, int c)
{
    if (c >= 0) {
        if (c < static_cast<int>(d.red.size()))
            std::vector<double>().swap(d.red[c]);
    } else {
        for (auto &v : d.red)
            std::vector<double>().swap(v);
        d.sky_flag = 0;         /* the stars are plain counts again */
    }
    d.reducing = 0;
    refresh_views(d);
}

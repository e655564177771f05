/*
 * rowsteps.h - the rows of a band for many values at little cost.
 *
 * For the values v of a band, band_row_clip(bc, i, v, clip) is a step
 * function: as v rises it goes through the steps below the band (clip
 * -1, on its bottom row), each row of the band from the bottom up (clip
 * 0) and above the band (clip 1, on its top row), in that order and
 * never back.  That holds for every double v, not only in exact
 * arithmetic: each operation on v (subtracting a number, dividing or
 * multiplying by a positive one) is rounded by a rule that keeps the
 * order of its operands.  So RowSteps finds the least value of every
 * step once, by bisection over the doubles with band_row_clip itself;
 * the step of a value is then a guess from a straight line and a
 * comparison or two with those bounds, and gives band_row_clip's row and
 * clip for every finite v.
 *
 * Only what that argument covers is tabled (tabled()): a band in flux
 * (not magnitudes: a logarithm's rounding is not known to keep order),
 * with finite bounds, zoom and scroll.
 */
#ifndef FLICK_ROWSTEPS_H
#define FLICK_ROWSTEPS_H

#include "view.h"

#include <algorithm>
#include <vector>

class RowSteps {
public:
    RowSteps() = default;           /* none: not tabled */
    explicit RowSteps(const BandRows &br);

    bool tabled() const { return !least_.empty(); }
    int steps() const { return static_cast<int>(least_.size()) - 1; }

    /* The step of the finite value v: 0 below the band, 1 .. steps()-2
     * its rows from the bottom up, steps()-1 above it: the k with
     * least_[k] <= v < least_[k+1].  The guess is off by one at most but
     * where the line bends (rounding), so one comparison each way, with
     * no branch to mispredict, mostly settles it. */
    int step(double v) const
    {
        const int n = steps();
        const double g = kbase_ + (v - base_) * slope_;
        /* min and max rather than branches: many values lie beyond the
         * band; a NaN guess (an overflow times 0) gives 0 */
        int k = static_cast<int>(std::max(0.0, std::min(g, static_cast<double>(n - 1))));
        k -= v < least_[k];
        k += v >= least_[k + 1];
        if (v >= least_[k] && v < least_[k + 1])
            return k;
        while (k > 0 && v < least_[k])
            k--;
        while (k + 1 < n && v >= least_[k + 1])
            k++;
        return k;
    }
    /* The row and the clip of step k, as band_row_clip gives them. */
    int row(int k) const { return top_ + h_ - std::clamp(k - 1, 0, h_); }
    int clip(int k) const { return k == 0 ? -1 : k == steps() - 1 ? 1 : 0; }

private:
    std::vector<double> least_;     /* least value of each step (0: -inf),
                                       and +inf after the last */
    double base_ = 0.0, slope_ = 0.0;   /* the guess: kbase_ + (v - base_) * slope_ */
    double kbase_ = 0.0;
    int top_ = 0, h_ = 0;
};

#endif

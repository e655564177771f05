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
 * step once, by bisection over the doubles with band_row_clip itself,
 * and the step of a value is the last whose least value it reaches:
 * band_row_clip's row and clip for every finite v.
 *
 * To find it at the cost of a product and a look-up, the values about
 * the band are cut in cells of equal width, many to a step.  The cell of
 * v, floor((v - cell0) * per_cell), keeps the order of v for the same
 * reason; so a cell that is no bound's cell lies wholly on one side of
 * every bound, and all its values are on one step: the number of
 * bounds in cells below it.  Only values in a bound's cell, or beyond
 * the cells, are compared with the bounds themselves.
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
     * least_[k] <= v < least_[k+1].  Mostly one look in the table of
     * cells; else a guess on the line through the bounds, walked to the
     * right step. */
    int step(double v) const { return finder().step(v); }

    /* What step() reads, as a value: a loop that looks up many values
     * with a copy keeps it in registers, where a compiler must read the
     * members again after every byte the loop writes. */
    struct Finder {
        const short *cell_step;         /* cell_step_ */
        double cell0, per_cell, cells;  /* cell0_, per_cell_, cells_ */
        const RowSteps *all;            /* for the walk */

        int step(double v) const
        {
            const double g = (v - cell0) * per_cell;
            if (g >= 0.0 && g < cells) {
                const int k = cell_step[static_cast<std::size_t>(g)];
                if (k >= 0)
                    return k;
            }
            return all->walked(v);
        }
    };
    Finder finder() const { return Finder{cell_step_.data(), cell0_, per_cell_, cells_, this}; }

    /* The row and the clip of step k, as band_row_clip gives them. */
    int row(int k) const { return top_ + h_ - std::clamp(k - 1, 0, h_); }
    int clip(int k) const { return k == 0 ? -1 : k == steps() - 1 ? 1 : 0; }

private:
    int walked(double v) const;
    void fill_cells();

    std::vector<double> least_;     /* least value of each step (0: -inf),
                                       and +inf after the last */
    double base_ = 0.0, slope_ = 0.0;   /* the guess: kbase_ + (v - base_) * slope_ */
    double kbase_ = 0.0;
    /* Cells of equal width over the values about the band: the cell of
     * v is floor((v - cell0_) * per_cell_); its step, or -1 where a
     * bound lies in it. */
    std::vector<short> cell_step_;
    double cell0_ = 0.0, per_cell_ = 0.0, cells_ = 0.0;
    int top_ = 0, h_ = 0;
};

#endif

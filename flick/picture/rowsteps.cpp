/*
 * rowsteps.cpp - the least value of each step of a band's rows
 * (rowsteps.h).
 */
#include "rowsteps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t SIGN = std::uint64_t(1) << 63;
constexpr double CELLS_PER_STEP = 32.0; /* few values fall in a bound's cell */
constexpr double CELL_MARGIN = 1.0;     /* cells on each side of the band, in
                                           bands: a zoomed curve overflows it */

/* The doubles in order as unsigned integers: a < b exactly when
 * key(a) < key(b) (-0 just before +0), and back. */
std::uint64_t key(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return (u & SIGN) ? ~u : u | SIGN;
}

double from_key(std::uint64_t k)
{
    const std::uint64_t u = (k & SIGN) ? k & ~SIGN : ~k;
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

/* Whether the argument of rowsteps.h holds for the band. */
bool orderly(const BandRows &br)
{
    const Band &b = br.b;
    return !b.mags && std::isfinite(b.lo) && std::isfinite(b.hi) && std::isfinite(b.hi - b.lo)
           && b.hi > b.lo && std::isfinite(br.mag) && br.mag > 0.0 && std::isfinite(br.shift)
           && br.h >= 1 && b.top >= 0;
}

} // namespace

RowSteps::RowSteps(const BandRows &br) : top_(br.b.top), h_(br.h)
{
    if (!orderly(br))
        return;
    const int n = br.h + 3;
    /* the step of v, from band_row_clip's row and clip */
    auto step_of = [&](double v) {
        int clip = 0;
        const int y = br.row(v, clip);
        return clip < 0 ? 0 : clip > 0 ? n - 1 : 1 + (top_ + h_ - y);
    };
    least_.assign(static_cast<std::size_t>(n), -HUGE_VAL);
    least_.push_back(HUGE_VAL);
    /* lo: below step k once a bisection has run (the steps never fall,
     * so the last one's lower end serves the next) */
    std::uint64_t lo = key(-DBL_MAX);
    const std::uint64_t top = key(DBL_MAX);
    for (int k = 1; k < n; k++) {
        if (step_of(from_key(lo)) >= k) {   /* the least double is on it */
            least_[k] = -HUGE_VAL;
            continue;
        }
        if (step_of(DBL_MAX) < k) {         /* no value reaches it */
            least_[k] = HUGE_VAL;
            continue;
        }
        std::uint64_t hi = top;
        while (hi - lo > 1) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            (step_of(from_key(mid)) >= k ? hi : lo) = mid;
        }
        least_[k] = from_key(hi);
    }
    /* the guess: a straight line through the finite bounds */
    int a = 1, b = n - 1;
    while (a < n && !std::isfinite(least_[a]))
        a++;
    while (b > a && !std::isfinite(least_[b]))
        b--;
    if (a < b && least_[b] > least_[a]) {
        base_ = least_[a];
        kbase_ = a;
        slope_ = (b - a) / (least_[b] - least_[a]);
        const double span = least_[b] - least_[a];
        cell0_ = least_[a] - CELL_MARGIN * span;
        per_cell_ = CELLS_PER_STEP * (b - a) / span;
        cells_ = std::ceil(CELLS_PER_STEP * (b - a) * (1.0 + 2.0 * CELL_MARGIN));
        if (std::isfinite(per_cell_) && per_cell_ > 0.0)
            fill_cells();
        else
            cells_ = 0.0;
    }
}

void RowSteps::fill_cells()
{
    const int n = steps();
    const long cells = static_cast<long>(cells_);
    /* the cell of each bound, as step() finds the cell of a value; -1
     * and cells stand for all below and all above */
    std::vector<long> at(static_cast<std::size_t>(n), -1);
    for (int k = 1; k < n; k++) {
        const double g = (least_[k] - cell0_) * per_cell_;
        at[k] = g >= 0.0 ? (g < cells_ ? static_cast<long>(g) : cells) : -1;
    }
    cell_step_.assign(static_cast<std::size_t>(cells), 0);
    int below = 0;                      /* bounds in cells below c */
    int k = 1;
    for (long c = 0; c < cells; c++) {
        while (k < n && at[k] < c) {
            k++;
            below++;
        }
        cell_step_[c] = static_cast<short>(k < n && at[k] == c ? -1 : below);
    }
}

int RowSteps::walked(double v) const
{
    const int n = steps();
    const double g = kbase_ + (v - base_) * slope_;
    int k = static_cast<int>(std::max(0.0, std::min(g, static_cast<double>(n - 1))));
    while (k > 0 && v < least_[k])
        k--;
    while (k + 1 < n && v >= least_[k + 1])
        k++;
    return k;
}

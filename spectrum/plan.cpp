/*
 * plan.cpp - the times and grid of a series prepared once for the spectra
 * of many curves (spectrum.h, class Plan).
 *
 * Plan(t, n, g, opt)
 *   Given  t, n  the n sample times (rebased by the caller)
 *          g     the grid; opt the path (automatic: choose(n, nf)), the
 *                cores and the progress report of the spectra
 *   Keeps  what the chosen path needs of the times (sums.h)
 *
 * Plan::amplitude(y, amp[, threads])
 *   Given  y     the n values at the plan's times
 *   Returns amp  amp[k] = (2/n) |sum_i y[i] exp(i TWOPI f_k t[i])|
 */
#include "sums.h"

#include <algorithm>

namespace spectrum {
namespace detail {

struct PlanData {
    Grid grid;
    Options opt;
    Method method = Method::direct;
    std::size_t n = 0;
    DirectTimes direct;
    TransformTimes transform;
};

} // namespace detail

Plan::Plan(const double *t, std::size_t n, const Grid &g, const Options &opt)
{
    auto d = std::make_unique<detail::PlanData>();
    d->grid = g;
    d->opt = opt;
    d->n = n;
    d->method = opt.method == Method::automatic ? choose(n, g.nf) : opt.method;
    if (n > 0 && g.nf > 0) {
        if (d->method == Method::direct)
            d->direct = detail::direct_times(t, n, g);
        else
            d->transform = detail::transform_times(t, n, g, opt.threads);
    }
    d_ = std::move(d);
}

Plan::~Plan() = default;
Plan::Plan(Plan &&) noexcept = default;
Plan &Plan::operator=(Plan &&) noexcept = default;

void Plan::amplitude(const double *y, double *amp) const
{
    amplitude(y, amp, d_->opt.threads);
}

void Plan::amplitude(const double *y, double *amp, unsigned threads) const
{
    const detail::PlanData &d = *d_;
    if (d.grid.nf == 0)
        return;
    if (d.n == 0) {
        std::fill(amp, amp + d.grid.nf, 0.0);
        return;
    }
    if (d.method == Method::direct)
        detail::direct_sums(d.direct, y, amp, threads, d.opt.progress);
    else
        detail::transform_sums(d.transform, y, amp, threads);
}

Method Plan::method() const
{
    return d_->method;
}

std::size_t Plan::size() const
{
    return d_->n;
}

const Grid &Plan::grid() const
{
    return d_->grid;
}

std::size_t Plan::workspace() const
{
    const detail::PlanData &d = *d_;
    if (d.n == 0 || d.grid.nf == 0)
        return 0;
    if (d.method == Method::direct)
        return d.direct.t.size() * sizeof(double);
    return detail::transform_workspace(d.transform);
}

} // namespace spectrum

/*
 * ephemfit.cpp - fit_ephemeris(cycle, time, sigma, n, quadratic)
 *   Given  cycle  the cycle numbers E of n events
 *          time   their times, sigma their 1-sigma errors (time unit)
 *          quadratic  false: T(E) = t0 + P E; true: + q E^2
 *   Returns the weighted least-squares ephemeris (weights 1/sigma^2) with
 *           its 1-sigma errors: the square roots of the diagonal of the
 *           covariance (A^T W A)^-1, scaled by chi2 / (n - p) when that
 *           exceeds 1 (scatter beyond the errors), p the parameters; chi2.
 *           Throws Error for fewer than p events, an error or a number
 *           that is not positive and finite, or cycles that do not
 *           determine the fit (all equal; two values for a quadratic).
 *
 * The fit runs in cycles counted from their weighted mean Em and scaled
 * by their largest distance from it, with times from the first event, so
 * that the normal equations stay well conditioned; the parameters at
 * E = 0 follow as t0 = a - b Em + c Em^2, P = b - 2 c Em, q = c, and their
 * covariance as J C J^T with J that map's derivatives.
 */
#include "timing/timing.h"

#include <Eigen/Dense>

#include <algorithm>
#include <string>

namespace timing {

namespace {

void check(const double *cycle, const double *time, const double *sigma, std::size_t n,
           std::size_t p)
{
    if (n < p)
        throw Error("too few events for the ephemeris: " + std::to_string(n) + ", need " +
                    std::to_string(p));
    for (std::size_t i = 0; i < n; i++) {
        if (!std::isfinite(cycle[i]) || !std::isfinite(time[i]))
            throw Error("an event's cycle or time is not a finite number");
        if (!(sigma[i] > 0.0 && std::isfinite(sigma[i])))
            throw Error("an event's error is not a positive number");
    }
}

} // namespace

EphemerisFit fit_ephemeris(const double *cycle, const double *time, const double *sigma,
                           std::size_t n, bool quadratic)
{
    const int p = quadratic ? 3 : 2;
    check(cycle, time, sigma, n, p);
    double wsum = 0.0, Em = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < n; i++)
        wsum += 1.0 / (sigma[i] * sigma[i]), Em += cycle[i] / (sigma[i] * sigma[i]);
    Em /= wsum;
    for (std::size_t i = 0; i < n; i++)
        scale = std::max(scale, std::fabs(cycle[i] - Em));
    if (!(scale > 0.0))
        throw Error("the events' cycles are all the same");

    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(p, p);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(p), row(p);
    for (std::size_t i = 0; i < n; i++) {
        const double x = (cycle[i] - Em) / scale, w = 1.0 / (sigma[i] * sigma[i]);
        row[0] = 1.0, row[1] = x;
        if (quadratic)
            row[2] = x * x;
        M += w * row * row.transpose();
        b += w * (time[i] - time[0]) * row;
    }
    Eigen::FullPivLU<Eigen::MatrixXd> lu(M);
    if (lu.rank() < p)
        throw Error("the events' cycles do not determine the ephemeris");
    const Eigen::VectorXd c = lu.solve(b);
    Eigen::MatrixXd C = lu.inverse();

    EphemerisFit f;
    f.quadratic = quadratic;
    f.n = n;
    for (std::size_t i = 0; i < n; i++) {
        const double x = (cycle[i] - Em) / scale;
        const double model = c[0] + c[1] * x + (quadratic ? c[2] * x * x : 0.0);
        const double r = (time[i] - time[0] - model) / sigma[i];
        f.chi2 += r * r;
    }
    if (n > (std::size_t)p && f.chi2 / (n - p) > 1.0)
        C *= f.chi2 / (n - p);

    /* From the scaled, centred cycles to E = 0. */
    Eigen::MatrixXd J = Eigen::MatrixXd::Zero(p, p);
    J(0, 0) = 1.0, J(0, 1) = -Em / scale, J(1, 1) = 1.0 / scale;
    if (quadratic) {
        J(0, 2) = Em * Em / (scale * scale);
        J(1, 2) = -2.0 * Em / (scale * scale);
        J(2, 2) = 1.0 / (scale * scale);
    }
    const Eigen::VectorXd q = J * c;
    const Eigen::MatrixXd Cq = J * C * J.transpose();
    f.ephemeris.t0 = time[0] + q[0];
    f.ephemeris.period = q[1];
    f.ephemeris.q = quadratic ? q[2] : 0.0;
    f.sigma_t0 = std::sqrt(Cq(0, 0));
    f.sigma_period = std::sqrt(Cq(1, 1));
    f.sigma_q = quadratic ? std::sqrt(Cq(2, 2)) : 0.0;
    return f;
}

} // namespace timing

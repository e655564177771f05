/*
 * fit.cpp - multi-frequency least squares.
 *
 * fit_terms(s, start, threads)
 *   Given  s        the samples (deleted ones left out), with their weights
 *          start    frequencies (cycles per time unit), amplitudes and
 *                   phases (cycles) to start from, one term each
 *          threads  cores for the sums over samples (0: every core)
 *   Returns the weighted least-squares fit of
 *           y = c + sum_j A_j sin(2pi(f_j t + phi_j))
 *           over every f_j, A_j, phi_j and the zero point c, t counted from
 *           the first sample; A_j >= 0, 0 <= phi_j < 1.  The errors are the
 *           square roots of the diagonal of (J^T W J)^-1 chi2, J the
 *           Jacobian at the optimum, W the weights and chi2 = sum w r^2 /
 *           (N - P) (N kept samples, P = 3m + 1 parameters).  residuals
 *           holds y - model for every sample, deleted ones included.
 *           Throws Error when N <= P or the fit gives no finite numbers.
 *
 *   The minimiser is Newton's method damped the Levenberg-Marquardt way
 *   (Marquardt 1963, SIAM J. Appl. Math. 11, 431): the P x P normal
 *   matrix J^T W J and the second derivatives of the model, weighted by
 *   the residuals, are summed afresh at every point (normal.h), and the
 *   step solves (J^T W J - sum w r d2m + lambda diag J^T W J) d = J^T W r.
 *   The second derivatives make the convergence quadratic even where the
 *   residuals are not small against the signal (weak lines), where
 *   Gauss-Newton alone creeps.  It stops when the Newton step is below
 *   FIT_TOL = 1e-8 of the errors (the peak search asks less), or when no
 *   step lowers the sum of squares any more; steps below 1e-4 of the
 *   errors, whose gain the rounded sum of squares cannot show, are taken
 *   undamped.
 *   Inside, times are counted from the weighted mean kept time tm, where
 *   the frequency and the phase are least correlated; the phase of the
 *   first sample follows as phi = psi - f*tm, and its variance as
 *   var(psi) + tm^2 var(f) - 2 tm cov(f, psi).
 */
#include "normal.h"
#include "parallel.h"

#include <algorithm>

namespace freq {

namespace {

constexpr double LAMBDA_START = 1e-4;   /* Marquardt's damping, relative */
constexpr double LAMBDA_MIN = 1e-12;
constexpr double LAMBDA_MAX = 1e10;     /* no step helps: at the optimum */
constexpr double LAMBDA_FACTOR = 10.0;
constexpr double NEAR_TOL = 1e-4;       /* of the errors: undamped steps */
constexpr int MAX_PASSES = 500;

double cycles(double phi)
{
    phi -= std::floor(phi);
    return phi >= 1.0 ? 0.0 : phi;
}

/* The damped Newton step solving (H + lambda diag A) d = g, H the
 * Hessian, in the scaling of unit diag A; false when that matrix is not
 * positive definite. */
bool damped_step(const Normal &n, double lambda, Eigen::VectorXd &d)
{
    const Eigen::VectorXd inv = n.A.diagonal().cwiseSqrt().cwiseInverse();
    Eigen::MatrixXd scaled = inv.asDiagonal() * n.hessian() * inv.asDiagonal();
    scaled.diagonal().array() += lambda;
    const Eigen::LLT<Eigen::MatrixXd> llt(scaled);
    if (llt.info() != Eigen::Success)
        return false;
    d = inv.asDiagonal() * llt.solve(inv.asDiagonal() * n.g);
    return d.allFinite();
}

/* Levenberg-Marquardt from x; x and at hold the optimum and its sums. */
void minimise(Accumulator &acc, Eigen::VectorXd &x, Normal &at, std::size_t dof, double tol)
{
    acc.at(x, at);
    Normal trial;
    Eigen::VectorXd d;
    double lambda = LAMBDA_START;
    for (int pass = 0; pass < MAX_PASSES && lambda <= LAMBDA_MAX;) {
        /* Newton decrement g^T H^-1 g: the step in units of the errors */
        const double var = at.ssr / (double)dof;
        if (damped_step(at, 0.0, d)) {
            const double decrement = at.g.dot(d);
            if (decrement <= tol * tol * var)
                return;
            if (decrement <= NEAR_TOL * NEAR_TOL * var) {
                /* so close that the sum of squares, rounded, cannot tell
                 * the step's gain: the Newton step, unchecked */
                x += d;
                acc.at(x, at);
                pass++;
                continue;
            }
        }
        if (!damped_step(at, lambda, d)) {
            lambda *= LAMBDA_FACTOR;
            continue;
        }
        const Eigen::VectorXd next = x + d;
        acc.at(next, trial);
        pass++;
        if (trial.ssr < at.ssr) {
            x = next;
            std::swap(at, trial);
            lambda = std::max(LAMBDA_MIN, lambda / LAMBDA_FACTOR);
        } else {
            lambda *= LAMBDA_FACTOR;
        }
    }
}

/* (J^T W J)^-1 var, inverted in the scaling of unit diagonal. */
Eigen::MatrixXd covariance(const Eigen::MatrixXd &A, double var)
{
    const Eigen::VectorXd inv = A.diagonal().cwiseSqrt().cwiseInverse();
    const Eigen::MatrixXd scaled = inv.asDiagonal() * A * inv.asDiagonal();
    const Eigen::MatrixXd id = Eigen::MatrixXd::Identity(A.rows(), A.cols());
    return inv.asDiagonal() * scaled.ldlt().solve(id) * inv.asDiagonal() * var;
}

/* Term j of x with its errors, the phase carried from tm to the first
 * sample. */
Term term_of(const Eigen::VectorXd &x, const Eigen::MatrixXd &cov, int j, double tm)
{
    const int f = 3 * j + 1, a = f + 1, p = f + 2;
    Term term;
    term.f = x[f];
    term.amp = x[a];
    double psi = x[p];
    if (term.amp < 0.0) {
        term.amp = -term.amp;
        psi += 0.5;
    }
    term.phase = cycles(psi - term.f * tm);
    term.sigma_f = std::sqrt(cov(f, f));
    term.sigma_amp = std::sqrt(cov(a, a));
    term.sigma_phase = std::sqrt(std::max(0.0, cov(p, p) + tm * tm * cov(f, f) -
                                               2.0 * tm * cov(f, p)));
    return term;
}

} // namespace

Fit fit_kept(const Kept &k, const std::vector<Term> &start, unsigned threads, double tol)
{
    const int m = (int)start.size();
    const int P = 3 * m + 1;
    const std::size_t N = k.t.size();
    if (N <= (std::size_t)P)
        throw Error("not more samples than parameters to fit");

    double tm = 0.0;
    for (std::size_t i = 0; i < N; i++)
        tm += k.w[i] * k.t[i];
    tm /= k.sum_w;
    std::vector<double> tau(N);
    double tvar = 0.0;
    for (std::size_t i = 0; i < N; i++) {
        tau[i] = k.t[i] - tm;
        tvar += k.w[i] * tau[i] * tau[i];
    }

    Eigen::VectorXd x(P);
    x[0] = weighted_mean(k);
    for (int j = 0; j < m; j++) {
        x[3 * j + 1] = start[j].f;
        x[3 * j + 2] = start[j].amp;
        x[3 * j + 3] = start[j].phase + start[j].f * tm;
    }
    Accumulator acc(k, tau, m, threads);
    Normal at;
    minimise(acc, x, at, N - P, tol);

    const double chi2 = at.ssr / (double)(N - P);
    const Eigen::MatrixXd cov = covariance(at.A, chi2);
    if (!x.allFinite() || !cov.allFinite() || !std::isfinite(chi2))
        throw Error("the fit did not converge to finite numbers");
    for (int c = 0; c < P; c++)
        if (!(cov(c, c) >= 0.0))
            throw Error("the fit is singular: frequencies not resolved");

    Fit fit;
    fit.used = N;
    fit.chi2 = chi2;
    fit.rms = std::sqrt(at.ss / (double)(N - P));
    fit.span = k.t.back() - k.t.front();
    fit.time_var = tvar / k.sum_w;
    fit.zero = x[0];
    fit.sigma_zero = std::sqrt(cov(0, 0));
    for (int j = 0; j < m; j++) {
        fit.terms.push_back(term_of(x, cov, j, tm));
        /* A^2 (sum w s^2 - (sum w s)^2 / sum w) from the normal matrix */
        const int a = 3 * j + 2;
        fit.explained.push_back(x[a] * x[a] * (at.A(a, a) - at.A(0, a) * at.A(0, a) / at.A(0, 0)));
    }
    return fit;
}

Fit fit_terms(const Series &s, const std::vector<Term> &start, unsigned threads)
{
    const Kept k = kept_samples(s);
    Fit fit = fit_kept(k, start, threads);

    /* Residuals of every sample, deleted ones included. */
    Eigen::VectorXd x(3 * start.size() + 1);
    x[0] = fit.zero;
    for (std::size_t j = 0; j < fit.terms.size(); j++) {
        x[3 * j + 1] = fit.terms[j].f;
        x[3 * j + 2] = fit.terms[j].amp;
        x[3 * j + 3] = fit.terms[j].phase;
    }
    fit.residuals.resize(s.n);
    const double t0 = s.t[0];
    constexpr std::size_t PART = 8192;
    const std::size_t parts = (s.n + PART - 1) / PART;
    for_parts(parts, workers_for(parts, threads), [&](std::size_t p, unsigned) {
        for (std::size_t i = p * PART; i < std::min(s.n, (p + 1) * PART); i++)
            fit.residuals[i] = s.y[i] - model_at(x, (int)fit.terms.size(), s.t[i] - t0);
    });
    return fit;
}

} // namespace freq

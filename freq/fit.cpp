/*
 * fit.cpp - multi-frequency least squares.
 *
 * fit_terms(s, start)
 *   Given  s      the samples (deleted ones left out)
 *          start  frequencies (cycles per time unit), amplitudes and phases
 *                 (cycles) to start from, one term each
 *   Returns the least-squares fit of  y = c + sum_j A_j sin(2pi(f_j t + phi_j))
 *           over every f_j, A_j, phi_j and the zero point c, t counted from
 *           the first sample; A_j >= 0, 0 <= phi_j < 1.  The errors are the
 *           square roots of the diagonal of (J^T J)^-1 s^2, J the Jacobian
 *           at the optimum and s^2 = sum r^2 / (N - P) the residual variance
 *           (N kept samples, P = 3m + 1 parameters).  residuals holds
 *           y - model for every sample, deleted ones included.  Throws
 *           Error when N <= P or the fit gives no finite numbers.
 *
 *   The minimiser is Eigen's Levenberg-Marquardt (the MINPACK method of
 *   More 1978).  Inside, times are counted from the mean kept time tm,
 *   where the frequency and the phase are least correlated; the phase of
 *   the first sample follows as phi = psi - f*tm, and its variance as
 *   var(psi) + tm^2 var(f) - 2 tm cov(f, psi).
 *
 * linear_term(s, f)
 *   Given  s  the samples, f  a frequency, cycles per time unit
 *   Returns amp and phase (cycles, first sample) of the sinusoid of
 *           frequency f fitted with a constant by linear least squares.
 */
#include "kept.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <cmath>

namespace freq {

namespace {

constexpr double TAU = 2.0 * M_PI;    /* exact 2 pi for the model */
constexpr double LM_TOL = 1e-15;      /* relative tolerances: to rounding */
constexpr int LM_MAXFEV_PER_PARAM = 200;

/* Residual functor over the kept samples: fvec = model - y. */
struct Model : Eigen::DenseFunctor<double> {
    const std::vector<double> &tau;   /* kept times minus tm */
    const std::vector<double> &y;
    int m;                            /* number of terms */

    Model(const std::vector<double> &tau_, const std::vector<double> &y_, int m_)
        : DenseFunctor<double>(3 * m_ + 1, (int)y_.size()), tau(tau_), y(y_), m(m_) {}

    int operator()(const InputType &x, ValueType &fvec) const
    {
        for (std::size_t i = 0; i < y.size(); i++) {
            double v = x[0];
            for (int j = 0; j < m; j++)
                v += x[3 * j + 2] * std::sin(TAU * (x[3 * j + 1] * tau[i] + x[3 * j + 3]));
            fvec[i] = v - y[i];
        }
        return 0;
    }

    int df(const InputType &x, JacobianType &J) const
    {
        for (std::size_t i = 0; i < y.size(); i++) {
            J(i, 0) = 1.0;
            for (int j = 0; j < m; j++) {
                const double a = TAU * (x[3 * j + 1] * tau[i] + x[3 * j + 3]);
                const double s = std::sin(a), c = std::cos(a);
                const double A = x[3 * j + 2];
                J(i, 3 * j + 1) = A * c * TAU * tau[i];
                J(i, 3 * j + 2) = s;
                J(i, 3 * j + 3) = A * c * TAU;
            }
        }
        return 0;
    }
};

double cycles(double phi)
{
    phi -= std::floor(phi);
    return phi >= 1.0 ? 0.0 : phi;
}

} // namespace

Term linear_term(const Series &s, double f)
{
    const Kept k = kept_samples(s);
    const Eigen::Index n = k.t.size();
    Eigen::MatrixXd A(n, 3);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; i++) {
        A(i, 0) = 1.0;
        A(i, 1) = std::sin(TAU * f * k.t[i]);
        A(i, 2) = std::cos(TAU * f * k.t[i]);
        b[i] = k.y[i];
    }
    const Eigen::VectorXd x = A.colPivHouseholderQr().solve(b);
    Term term;
    term.f = f;
    term.amp = std::hypot(x[1], x[2]);
    term.phase = cycles(std::atan2(x[2], x[1]) / TAU);
    return term;
}

Fit fit_terms(const Series &s, const std::vector<Term> &start)
{
    const Kept k = kept_samples(s);
    const int m = (int)start.size();
    const int P = 3 * m + 1;
    const std::size_t N = k.t.size();
    if (N <= (std::size_t)P)
        throw Error("not more samples than parameters to fit");

    double tm = 0.0, ymean = 0.0;
    for (std::size_t i = 0; i < N; i++) {
        tm += k.t[i];
        ymean += k.y[i];
    }
    tm /= N;
    ymean /= N;
    std::vector<double> tau(N);
    for (std::size_t i = 0; i < N; i++)
        tau[i] = k.t[i] - tm;

    Eigen::VectorXd x(P);
    x[0] = ymean;
    for (int j = 0; j < m; j++) {
        x[3 * j + 1] = start[j].f;
        x[3 * j + 2] = start[j].amp;
        x[3 * j + 3] = start[j].phase + start[j].f * tm;
    }

    Model model(tau, k.y, m);
    Eigen::LevenbergMarquardt<Model> lm(model);
    lm.setFtol(LM_TOL);
    lm.setXtol(LM_TOL);
    lm.setGtol(0.0);
    lm.setMaxfev(LM_MAXFEV_PER_PARAM * (P + 1));
    const auto status = lm.minimize(x);
    if (status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters)
        throw Error("the fit could not start");

    Eigen::VectorXd r(N);
    model(x, r);
    Eigen::MatrixXd J(N, P);
    model.df(x, J);
    const double ss = r.squaredNorm();
    const double var = ss / (double)(N - P);

    /* Columns scaled to unit length before the inverse, for conditioning. */
    Eigen::VectorXd scale(P);
    for (int c = 0; c < P; c++) {
        const double norm = J.col(c).norm();
        scale[c] = norm > 0.0 ? 1.0 / norm : 1.0;
        J.col(c) *= scale[c];
    }
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    const Eigen::MatrixXd cov = scale.asDiagonal() *
        JtJ.ldlt().solve(Eigen::MatrixXd::Identity(P, P)) * scale.asDiagonal() * var;
    if (!x.allFinite() || !cov.allFinite() || !std::isfinite(var))
        throw Error("the fit did not converge to finite numbers");
    for (int c = 0; c < P; c++)
        if (!(cov(c, c) >= 0.0))
            throw Error("the fit is singular: frequencies not resolved");

    Fit fit;
    fit.used = N;
    fit.rms = std::sqrt(var);
    fit.zero = x[0];
    fit.sigma_zero = std::sqrt(cov(0, 0));
    for (int j = 0; j < m; j++) {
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
        fit.terms.push_back(term);
    }

    /* Residuals of every sample, deleted ones included. */
    fit.residuals.resize(s.n);
    const double t0 = s.t[0];
    for (std::size_t i = 0; i < s.n; i++) {
        const double t = s.t[i] - t0 - tm;
        double v = x[0];
        for (int j = 0; j < m; j++)
            v += x[3 * j + 2] * std::sin(TAU * (x[3 * j + 1] * t + x[3 * j + 3]));
        fit.residuals[i] = s.y[i] - v;
    }
    return fit;
}

} // namespace freq

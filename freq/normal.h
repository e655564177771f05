/*
 * normal.h - the normal equations of the multi-frequency model, summed
 * over the samples without storing the Jacobian.  Internal to the freq
 * library.
 *
 * The parameters x are the zero point x[0] and, for term j, the frequency
 * x[3j+1], the amplitude x[3j+2] and the phase x[3j+3] in cycles at the
 * time origin of tau:  model(tau) = x[0] + sum_j A_j sin(2 pi (f_j tau + psi_j)).
 */
#ifndef FREQ_NORMAL_H
#define FREQ_NORMAL_H

#include "kept.h"

#include <Eigen/Dense>

#include <cmath>
#include <vector>

namespace freq {

constexpr double TAU = 2.0 * M_PI;    /* exact 2 pi for the model */

/* 2 pi (f tau + psi), reduced to [-pi, pi] first in cycles, where the
 * subtraction of the whole cycles is exact. */
inline double model_angle(double f, double psi, double tau)
{
    const double u = f * tau + psi;
    return TAU * (u - std::floor(u + 0.5));
}

inline double model_at(const Eigen::VectorXd &x, int m, double tau)
{
    double v = x[0];
    for (int j = 0; j < m; j++)
        v += x[3 * j + 2] * std::sin(model_angle(x[3 * j + 1], x[3 * j + 3], tau));
    return v;
}

/* J^T W J, J^T W r, the curvature of the model and the sums of squares
 * at one point. */
struct Normal {
    Eigen::MatrixXd A;      /* both triangles */
    Eigen::VectorXd g;
    /* sum w r d2m/dp dq per term j, at 5j..5j+4: ff, fA, fpsi, Apsi,
     * psipsi (AA is 0): the Hessian of sum w r^2 / 2 is A less these */
    Eigen::VectorXd curv;
    double ssr = 0.0;       /* sum w r^2 */
    double ss = 0.0;        /* sum r^2 */

    /* The Hessian A - R, R the curvature blocks. */
    Eigen::MatrixXd hessian() const;
};

/* Sums the normal equations of m terms over the kept samples k at times
 * tau (k.t less the origin), in parts spread over threads cores (0:
 * every core).  The buffers are made once and reused at every point. */
class Accumulator {
public:
    Accumulator(const Kept &k, const std::vector<double> &tau, int m, unsigned threads);
    void at(const Eigen::VectorXd &x, Normal &out);

private:
    void part(std::size_t p, unsigned worker, const Eigen::VectorXd &x);

    const Kept &k_;
    const std::vector<double> &tau_;
    std::vector<double> sqrt_w_;
    int m_, P_;
    std::size_t parts_;
    unsigned workers_;
    std::vector<Normal> sums_;              /* per part */
    std::vector<Eigen::MatrixXd> rows_;     /* per worker: P x block */
    std::vector<Eigen::VectorXd> resid_;    /* per worker: block */
    std::vector<std::vector<double>> sin_, cos_;   /* per worker: per term */
};

} // namespace freq

#endif

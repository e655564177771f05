/*
 * normal.cpp - Accumulator: the normal equations of the model of normal.h
 * at a point x, over the kept samples.
 *
 *   Given  x  the parameters (see normal.h)
 *   Returns out.A = J^T W J and out.g = J^T W r, J the Jacobian of the
 *           model (columns: 1, and per term A c 2pi tau, s, A c 2pi with
 *           s, c the sine and cosine of the term's angle), W the weights,
 *           r = y - model; out.curv, the sums w r times the second
 *           derivatives of each term (-A s (2pi tau)^2, c 2pi tau,
 *           -A s (2pi)^2 tau, c 2pi, -A s (2pi)^2); out.ssr = sum w r^2 and
 *           out.ss = sum r^2.
 *
 * One sine and cosine per term and sample serve the model and the
 * Jacobian.  The rows of sqrt(w) J go into a small block, which is added
 * to A by a rank update, so no N x P matrix is ever stored.  The samples
 * are cut into parts by their number alone, each summed on one core and
 * the parts added in order: the result does not depend on the cores.
 */
#include "normal.h"
#include "parallel.h"

#include <algorithm>

namespace freq {

namespace {
constexpr std::size_t BLOCK = 64;           /* rows per rank update */
constexpr std::size_t PART_SAMPLES = 4096;  /* samples per part, at least */
constexpr std::size_t MAX_PARTS = 64;
constexpr Eigen::Index CURVATURES = 5;      /* per term */
}

Accumulator::Accumulator(const Kept &k, const std::vector<double> &tau, int m, unsigned threads)
    : k_(k), tau_(tau), m_(m), P_(3 * m + 1)
{
    const std::size_t n = tau.size();
    sqrt_w_.resize(n);
    for (std::size_t i = 0; i < n; i++)
        sqrt_w_[i] = std::sqrt(k.w[i]);
    parts_ = std::min(MAX_PARTS, std::max<std::size_t>(1, (n + PART_SAMPLES - 1) / PART_SAMPLES));
    workers_ = workers_for(parts_, threads);
    sums_.resize(parts_);
    for (Normal &s : sums_) {
        s.A.resize(P_, P_);
        s.g.resize(P_);
        s.curv.resize(CURVATURES * m_);
    }
    rows_.assign(workers_, Eigen::MatrixXd(P_, BLOCK));
    resid_.assign(workers_, Eigen::VectorXd(BLOCK));
    sin_.assign(workers_, std::vector<double>(m_));
    cos_.assign(workers_, std::vector<double>(m_));
}

Eigen::MatrixXd Normal::hessian() const
{
    Eigen::MatrixXd H = A;
    for (Eigen::Index j = 0; j < curv.size() / CURVATURES; j++) {
        const Eigen::Index f = 3 * j + 1, a = f + 1, p = f + 2;
        const double *c = curv.data() + CURVATURES * j;
        H(f, f) -= c[0];
        H(f, a) -= c[1];
        H(a, f) -= c[1];
        H(f, p) -= c[2];
        H(p, f) -= c[2];
        H(a, p) -= c[3];
        H(p, a) -= c[3];
        H(p, p) -= c[4];
    }
    return H;
}

void Accumulator::part(std::size_t p, unsigned worker, const Eigen::VectorXd &x)
{
    const std::size_t n = tau_.size();
    const std::size_t first = p * n / parts_, last = (p + 1) * n / parts_;
    Normal &sum = sums_[p];
    sum.A.setZero();
    sum.g.setZero();
    sum.curv.setZero();
    sum.ssr = sum.ss = 0.0;
    Eigen::MatrixXd &rows = rows_[worker];
    Eigen::VectorXd &resid = resid_[worker];
    double *sines = sin_[worker].data(), *cosines = cos_[worker].data();
    std::size_t b = 0;
    for (std::size_t i = first; i < last; i++) {
        const double t = tau_[i], sw = sqrt_w_[i];
        double model = x[0];
        double *col = rows.col(b).data();
        col[0] = sw;
        for (int j = 0; j < m_; j++) {
            const double a = model_angle(x[3 * j + 1], x[3 * j + 3], t);
            const double s = std::sin(a), c = std::cos(a), ac = x[3 * j + 2] * c * TAU;
            sines[j] = s;
            cosines[j] = c;
            model += x[3 * j + 2] * s;
            col[3 * j + 1] = sw * ac * t;
            col[3 * j + 2] = sw * s;
            col[3 * j + 3] = sw * ac;
        }
        const double r = k_.y[i] - model;
        resid[b] = sw * r;
        sum.ssr += resid[b] * resid[b];
        sum.ss += r * r;
        const double q = sw * resid[b];         /* w r */
        double *cu = sum.curv.data();
        for (int j = 0; j < m_; j++, cu += CURVATURES) {
            const double u = -q * TAU * TAU * x[3 * j + 2] * sines[j], v = q * TAU * cosines[j];
            cu[0] += u * t * t;
            cu[1] += v * t;
            cu[2] += u * t;
            cu[3] += v;
            cu[4] += u;
        }
        if (++b == BLOCK || i + 1 == last) {
            sum.A.selfadjointView<Eigen::Lower>().rankUpdate(rows.leftCols(b));
            sum.g.noalias() += rows.leftCols(b) * resid.head(b);
            b = 0;
        }
    }
}

void Accumulator::at(const Eigen::VectorXd &x, Normal &out)
{
    for_parts(parts_, workers_, [&](std::size_t p, unsigned w) { part(p, w, x); });
    out.A = sums_[0].A;
    out.g = sums_[0].g;
    out.curv = sums_[0].curv;
    out.ssr = sums_[0].ssr;
    out.ss = sums_[0].ss;
    for (std::size_t p = 1; p < parts_; p++) {
        out.A += sums_[p].A;
        out.g += sums_[p].g;
        out.curv += sums_[p].curv;
        out.ssr += sums_[p].ssr;
        out.ss += sums_[p].ss;
    }
    for (int c = 1; c < P_; c++)
        for (int r = 0; r < c; r++)
            out.A(r, c) = out.A(c, r);
}

} // namespace freq

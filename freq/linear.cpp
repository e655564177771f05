/*
 * linear.cpp - linear_term(s, f)
 *   Given  s  the samples (deleted ones left out), with their weights
 *          f  a frequency, cycles per time unit
 *   Returns amp and phase (cycles, first sample) of the sinusoid of
 *           frequency f fitted with a constant by weighted linear least
 *           squares: a starting value for the non-linear fit.  Throws
 *           Error when the fit is singular (f = 0, or too few samples).
 */
#include "normal.h"

namespace freq {

Term linear_kept(const Kept &k, double f)
{
    /* the normal equations of (1, sin, cos), summed plainly */
    double sw = 0, ss = 0, sc = 0, s1 = 0, c1 = 0, cc = 0, y1 = 0, ys = 0, yc = 0;
    for (std::size_t i = 0; i < k.t.size(); i++) {
        const double a = model_angle(f, 0.0, k.t[i]);
        const double s = std::sin(a), c = std::cos(a), w = k.w[i], wy = w * k.y[i];
        sw += w;
        s1 += w * s;
        c1 += w * c;
        ss += w * s * s;
        sc += w * s * c;
        cc += w * c * c;
        y1 += wy;
        ys += wy * s;
        yc += wy * c;
    }
    Eigen::Matrix3d A;
    A << sw, s1, c1, s1, ss, sc, c1, sc, cc;
    const Eigen::LDLT<Eigen::Matrix3d> ldlt(A);
    const Eigen::Vector3d x = ldlt.solve(Eigen::Vector3d(y1, ys, yc));
    if (ldlt.info() != Eigen::Success || !x.allFinite() || !(ldlt.vectorD().minCoeff() > 0.0))
        throw Error("no sinusoid can be fitted at this frequency");
    Term term;
    term.f = f;
    term.amp = std::hypot(x[1], x[2]);
    double phase = std::atan2(x[2], x[1]) / TAU;
    phase -= std::floor(phase);
    term.phase = phase >= 1.0 ? 0.0 : phase;
    return term;
}

Term linear_term(const Series &s, double f)
{
    return linear_kept(kept_samples(s), f);
}

} // namespace freq

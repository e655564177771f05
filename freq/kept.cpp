/*
 * kept.cpp - the samples that enter the sums.
 *
 * kept_samples(s)
 *   Given  s  the samples, with their deletion marks and errors
 *   Returns the samples not deleted, in order, times counted from t[0]
 *           (the first sample, deleted or not), with the weights 1/sigma^2
 *           (1 without errors).  Throws Error when a kept time or value is
 *           not finite, a value exceeds 1e100 in magnitude, an error is
 *           not between 1e-100 and 1e100, or every sample is deleted.
 *
 * weighted_mean(k)
 *   Returns sum w y / sum w over the kept samples.
 */
#include "kept.h"

#include <cmath>
#include <string>

namespace freq {

namespace {
/* Values up to 1e100 and errors from 1e-100 to 1e100 keep every square,
 * weight and weighted sum of squares far inside the range of a double. */
constexpr double MAX_VALUE = 1e100;
constexpr double MIN_SIGMA = 1e-100;
constexpr double MAX_SIGMA = 1e100;

std::string sample(std::size_t i)
{
    return " (sample " + std::to_string(i + 1) + ")";
}
}

Kept kept_samples(const Series &s)
{
    Kept k;
    if (s.n == 0)
        throw Error("no samples");
    const double t0 = s.t[0];
    k.t.reserve(s.n);
    k.y.reserve(s.n);
    k.w.reserve(s.n);
    for (std::size_t i = 0; i < s.n; i++) {
        if (s.deleted && s.deleted[i])
            continue;
        const double ti = s.t[i] - t0;
        if (!std::isfinite(ti) || !std::isfinite(s.y[i]))
            throw Error("a time or value is not a finite number" + sample(i));
        if (std::fabs(s.y[i]) > MAX_VALUE)
            throw Error("a value exceeds 1e100 in magnitude" + sample(i));
        double w = 1.0;
        if (s.sigma) {
            const double e = s.sigma[i];
            if (!(e >= MIN_SIGMA && e <= MAX_SIGMA))
                throw Error("an error is not a number from 1e-100 to 1e100" + sample(i));
            w = 1.0 / (e * e);
        }
        k.t.push_back(ti);
        k.y.push_back(s.y[i]);
        k.w.push_back(w);
        k.sum_w += w;
    }
    if (k.t.empty())
        throw Error("every sample is deleted");
    return k;
}

double weighted_mean(const Kept &k)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < k.y.size(); i++)
        sum += k.w[i] * k.y[i];
    return sum / k.sum_w;
}

} // namespace freq

/*
 * kept.cpp - kept_samples(s)
 *   Given  s  the samples, with their deletion marks
 *   Returns the samples not deleted, in order, times counted from t[0]
 *           (the first sample, deleted or not); throws Error when a kept
 *           time or value is not finite or every sample is deleted.
 */
#include "kept.h"

#include <cmath>

namespace freq {

Kept kept_samples(const Series &s)
{
    Kept k;
    if (s.n == 0)
        throw Error("no samples");
    const double t0 = s.t[0];
    k.t.reserve(s.n);
    k.y.reserve(s.n);
    for (std::size_t i = 0; i < s.n; i++) {
        if (s.deleted && s.deleted[i])
            continue;
        const double ti = s.t[i] - t0;
        if (!std::isfinite(ti) || !std::isfinite(s.y[i]))
            throw Error("a time or value is not a finite number");
        k.t.push_back(ti);
        k.y.push_back(s.y[i]);
    }
    if (k.t.empty())
        throw Error("every sample is deleted");
    return k;
}

} // namespace freq

/*
 * kept.h - the samples that enter the sums: not deleted, time counted from
 * the first sample.  Internal to the freq library.
 */
#ifndef FREQ_KEPT_H
#define FREQ_KEPT_H

#include "freq/freq.h"

#include <vector>

namespace freq {

struct Kept {
    std::vector<double> t;      /* t[i] - t[0] of the series */
    std::vector<double> y;      /* values as given */
};

/* Throws Error when a kept time or value is not finite or none is kept. */
Kept kept_samples(const Series &s);

} // namespace freq

#endif

/*
 * dip.h - where the minimum of a window lies, roughly, and the noise it
 * stands out against.  Internal to the timing library.
 */
#ifndef TIMING_DIP_H
#define TIMING_DIP_H

#include "timing/timing.h"

namespace timing {

/* dip.cpp: the lower half of the dip of the window's n samples t, y:
 * [lo, hi] the times from the lowest mean of a few consecutive samples out
 * to where that mean first rises halfway to the higher of the window's
 * two ends.  false when the window is too short to have one. */
bool lower_half(const double *t, const double *y, std::size_t n, double &lo, double &hi);

/* dip.cpp: the scatter of the values from one sample to the next,
 * median |y[i+1] - y[i]| / (0.6745 sqrt 2): the noise of one sample, as a
 * standard deviation, little moved by the slopes of an eclipse. */
double point_scatter(const double *y, std::size_t n);

} // namespace timing

#endif

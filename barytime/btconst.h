// btconst.h - constants shared by the barycentric series and the filter
// (private to barytime/).
#ifndef BTCONST_H
#define BTCONST_H

namespace btconst {

constexpr double dc2pi = 6.2831853071796;    // 2 pi as the series give it
constexpr double seconds_per_day = 86400.0;

}  // namespace btconst

#endif

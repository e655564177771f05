// astconst.h - constants shared by the astronomical modules (private).
//
// The single-precision values are the doubles that the published float
// constants convert to: the modules keep them so that their results stay
// those of the original single-precision arithmetic.
#ifndef PHOTKIT_ASTCONST_H
#define PHOTKIT_ASTCONST_H

namespace astconst {

constexpr double K = 57.295780181884766;        // degrees per radian (float)
constexpr double TWOPI_F = 6.2831854820251465;  // 2 pi (float)
constexpr double EQUINOX_1950 = 1950.0;         // frame of the galactic system, years

}  // namespace astconst

#endif

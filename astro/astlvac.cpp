// astlvc_ - air to vacuum wavelengths (Edlen 1966 dispersion of air).
//
// Given:   air   wavelengths in standard air, angstrom, n elements
//          n     number of elements (32-bit integer); n <= 0 does nothing
// Returned: vac  wavelengths in vacuum, angstrom; may be the array air
//
// Each wavelength is multiplied by the refractive index of air at that
// wavelength.  The index has poles near 877.058 and 1603.338 angstrom.
#include "astro.h"

namespace {

// Work values live in module storage: the routine is not reentrant.
int32_t i;
double sigma2, nair;

}  // namespace

extern "C" int astlvc_(const double *air, double *vac, const int32_t *n)
{
    for (i = 0; i < *n; ++i) {
        // Squared wavenumber in inverse square microns.
        sigma2 = (1.0 / air[i]) * (1.0 / air[i]) * 1e8;
        nair = ((2406030.0 / (130.0 - sigma2) + 8342.1298828125)
                 + 15997.0 / (38.900001525878906 - sigma2)) / 1e8 + 1.0;
        vac[i] = nair * air[i];
    }
    return 0;
}

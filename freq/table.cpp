/*
 * table.cpp - write_table(out, fit)
 *   Given  out  an open text stream
 *          fit  a fit with its errors and S/N
 *   Writes the frequency table: a header line starting with '#' naming the
 *   columns, then "n frequency sigma_f amplitude sigma_A phase sigma_phase
 *   snr" per term (frequency in cycles per time unit, amplitude in the
 *   values' unit, phase in cycles).  Returns false on a write error.
 */
#include "freq/freq.h"

namespace freq {

bool write_table(std::FILE *out, const Fit &fit)
{
    std::fprintf(out, "# n frequency sigma_f amplitude sigma_A phase sigma_phase snr\n");
    int n = 0;
    for (const Term &t : fit.terms)
        std::fprintf(out, "%d %.15g %.3g %.10g %.3g %.10g %.3g %.4g\n", ++n, t.f, t.sigma_f,
                     t.amp, t.sigma_amp, t.phase, t.sigma_phase, t.snr);
    return std::fflush(out) == 0 && !std::ferror(out);
}

} // namespace freq

/*
 * table.cpp - write_table(out, fit)
 *   Given  out  an open text stream
 *          fit  a fit with its errors, S/N and false-alarm probabilities
 *   Writes the frequency table: a header line starting with '#' naming the
 *   columns, then "n frequency sigma_f amplitude sigma_A phase sigma_phase
 *   snr fap combination" per term (frequency in cycles per time unit,
 *   amplitude in the values' unit, phase in cycles; combination as
 *   combination() names it, "-" for none).  Returns false on a write error.
 */
#include "freq/freq.h"

namespace freq {

bool write_table(std::FILE *out, const Fit &fit)
{
    std::fprintf(out, "# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap "
                      "combination\n");
    for (std::size_t j = 0; j < fit.terms.size(); j++) {
        const Term &t = fit.terms[j];
        const std::string combo = combination(fit.terms, j, fit.span);
        std::fprintf(out, "%zu %.15g %.3g %.10g %.3g %.10g %.3g %.4g %.3g %s\n", j + 1, t.f,
                     t.sigma_f, t.amp, t.sigma_amp, t.phase, t.sigma_phase, t.snr, t.fap,
                     combo.empty() ? "-" : combo.c_str());
    }
    return std::fflush(out) == 0 && !std::ferror(out);
}

} // namespace freq

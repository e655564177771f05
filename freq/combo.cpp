/*
 * combo.cpp - combination(terms, j, span)
 *   Given  terms  the frequencies found (table numbers 1, 2, ... in order)
 *          j      the index of the term to name
 *          span   the time span of the samples (resolution 1/span)
 *   Returns "fa+fb", "fa-fb" (fa the higher frequency) or "nfa" (n = 2,
 *           3): the sum, difference or harmonic of terms stronger than
 *           term j (larger amplitude) that lies nearest to term j's
 *           frequency, if within 1.5/span of it (Loumos & Deeming 1978,
 *           Ap&SS 56, 285: two frequencies closer than 1.5/T are not
 *           resolved); "" when none does.
 */
#include "freq/freq.h"

#include <cmath>
#include <string>

namespace freq {

namespace {
constexpr double RESOLUTION = 1.5;     /* in units of 1/span */
constexpr int MAX_HARMONIC = 3;

struct Best {
    double distance;
    std::string name;
    void offer(double f, double target, std::string label)
    {
        const double d = std::fabs(f - target);
        if (d <= distance) {
            distance = d;
            name = std::move(label);
        }
    }
};

std::string num(std::size_t k)
{
    return "f" + std::to_string(k + 1);
}
} // namespace

std::string combination(const std::vector<Term> &terms, std::size_t j, double span)
{
    if (j >= terms.size() || !(span > 0.0))
        return "";
    const double target = terms[j].f;
    Best best{RESOLUTION / span, ""};
    for (std::size_t a = 0; a < terms.size(); a++) {
        if (!(terms[a].amp > terms[j].amp))
            continue;
        for (int n = 2; n <= MAX_HARMONIC; n++)
            best.offer(n * terms[a].f, target, std::to_string(n) + num(a));
        for (std::size_t b = a + 1; b < terms.size(); b++) {
            if (!(terms[b].amp > terms[j].amp))
                continue;
            const std::size_t hi = terms[a].f >= terms[b].f ? a : b, lo = hi == a ? b : a;
            best.offer(terms[a].f + terms[b].f, target, num(a) + "+" + num(b));
            best.offer(terms[hi].f - terms[lo].f, target, num(hi) + "-" + num(lo));
        }
    }
    return best.name;
}

} // namespace freq

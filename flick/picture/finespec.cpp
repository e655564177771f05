/*
 * finespec.cpp - the spectra of the painted picture on a fine grid.
 *
 * The spectrum a curve keeps (d.r_ft, saved by Control w) lies on the
 * grid it was computed on, two points per 1/T for the viewer's grid
 * (T the time span of the run): drawn through those points its peaks look
 * jagged and their tops are cut.  The screen draws instead the same
 * spectrum computed again over the frequencies in view with at least
 * FINE_PER_RESOLUTION points per 1/T (and two per pixel column), and
 * computes it again when the view or the spectrum changes.
 *
 * fine_spectrum(s, i)
 *   Given  a curve i that shows its spectrum, the view s.bc (synced)
 *   Returns its fine spectrum from the cache s.pl.fine, computed when the
 *          view or the curve's spectrum changed; null (the coarse one is
 *          drawn) when the grid would hold more than FINE_MAX points, the
 *          curve has none, or the run has more than FINE_SAMPLES samples
 *          and the curve is not the selected one (a spectrum of a million
 *          samples takes about a second).  A spectral window is computed from 0 to
 *          the last frequency in view w and drawn mirrored, -w .. w.
 *
 * fit_fine_bands(s)
 *   The bands of the spectra shown raised to the fine spectra's peaks; a
 *   window's band runs from 0 to 1 (a million on the ppm scale).
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr double PAD = 0.05;            /* share of the peak added above it */
constexpr double WINDOW_TOP = 1e6;      /* a window's value at f = 0 */

bool is_window(const DATA &d, int i)
{
    return i < static_cast<int>(d.ft_source.size()) && d.ft_source[i] == FT_OF_WINDOW;
}

/* A key of what the spectrum on screen is made from. */
std::size_t key_of(const DATA &d, int i, int a, int b, double f0, double df, std::size_t nf)
{
    std::size_t h = std::hash<double>()(f0) ^ (std::hash<double>()(df) << 1) ^ (nf << 3);
    h ^= static_cast<std::size_t>(i) << 7;
    for (int k = a; k <= b; k++) {
        std::uint64_t bits;
        std::memcpy(&bits, &d.r[i][k], sizeof bits);
        h = h * 1099511628211ULL ^ bits;
    }
    return h;
}

} // namespace

const FineSpectrum *fine_spectrum(Scene &s, int i)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    const int a = bc.xoff, b = std::min(bc.xoff + s.pl.mxl, d.nr) - 1;
    const double T = d.nr > 1 ? d.t[d.nr - 1] - d.t[0] : 0.0;
    if (!shows_spectrum(d, bc.kindofdisplay, i) || b <= a || !(T > 0.0)
        || static_cast<int>(d.freq.size()) <= b || (d.nr > FINE_SAMPLES && i != bc.select))
        return nullptr;
    FineSpectrum next;
    const double step = (d.freq[b] - d.freq[a]) / (b - a);
    next.mirrored = is_window(d, i);
    next.f0 = next.mirrored ? 0.0 : d.freq[a];
    next.fw = next.mirrored ? 2.0 * d.freq[b] : step * std::max(bc.xleng, 1);
    const double span = d.freq[b] - next.f0;
    const double want = std::max(std::ceil(span * T * FINE_PER_RESOLUTION), 2.0 * bc.ww) + 1;
    if (!(span > 0.0) || !(want <= static_cast<double>(FINE_MAX)))
        return nullptr;
    const std::size_t nf = static_cast<std::size_t>(want);
    next.df = span / static_cast<double>(nf - 1);
    next.key = key_of(d, i, a, b, next.f0, next.df, nf);
    if (static_cast<int>(s.pl.fine.size()) < d.nc)
        s.pl.fine.resize(d.nc);
    FineSpectrum &kept = s.pl.fine[i];
    if (kept.key == next.key && kept.amp.size() == nf)
        return &kept;
    if (!spectrum_on_grid(d, i, next.f0, next.df, nf, next.amp))
        return nullptr;
    kept = std::move(next);
    return &kept;
}

void fit_fine_bands(Scene &s)
{
    BC &bc = s.bc;
    for (int i = 0; i < curves(bc, s.d) && i < static_cast<int>(bc.plot_bands.size()); i++) {
        if (bc.act[i] != SHOWN || !shows_spectrum(s.d, bc.kindofdisplay, i))
            continue;
        Band &band = bc.plot_bands[i];
        if (is_window(s.d, i)) {
            band.lo = 0.0;
            band.hi = WINDOW_TOP * (1.0 + PAD);
            continue;
        }
        const FineSpectrum *fs = fine_spectrum(s, i);
        if (fs != nullptr && !fs->amp.empty())
            band.hi = std::max(band.hi, *std::max_element(fs->amp.begin(), fs->amp.end())
                                            * (1.0 + PAD));
    }
}

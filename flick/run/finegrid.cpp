/*
 * finegrid.cpp - a curve's spectrum on any grid, for the screen.
 *
 * spectrum_on_grid(d, c, f0, df, nf, amp)
 *   Given  curve c of the run d, the grid f0 + k df (k = 0..nf-1, cycles
 *          per unit of d.t)
 *   Returns amp, nf amplitudes of what d.ft_source[c] says the curve's
 *          spectrum is of:
 *          FT_OF_DATA       its reduced values, relative to their mean, in
 *                           ppm (as the spectrum of Control f);
 *          FT_OF_RESIDUALS  the residuals d.ft_residuals over the zero
 *                           point d.ft_zero, in ppm (as the prewhitening's);
 *          FT_OF_WINDOW     the spectral window of its kept samples, a
 *                           million at f = 0.
 *          Deleted samples and non-finite values are left out everywhere.
 *          False (amp untouched) when nothing can be transformed or
 *          memory runs out, and for a periodogram (FT_OF_BLS, FT_OF_PDM):
 *          a search costs far more than a spectrum, so it is drawn on the
 *          points it was shown on.
 *
 * note_spectrum_source(d, c, source, residuals, zero)
 *   Notes what the spectrum of curve c is of.
 */
#include "run.h"

#include "freq/freq.h"
#include "spectrum/spectrum.h"

#include <cmath>
#include <new>

namespace {

constexpr double PPM = 1000000.0;

int source_of(const DATA &d, int c)
{
    return c < static_cast<int>(d.ft_source.size()) ? d.ft_source[c] : FT_OF_DATA;
}

/* The samples of y that count: present, time and value finite. */
std::vector<unsigned char> left_out(const DATA &d, int c, const double *y)
{
    std::vector<unsigned char> out(d.nr, 0);
    for (int i = 0; i < d.nr; i++)
        out[i] = d.del[c][i] != PRESENT || !std::isfinite(y[i]) || !std::isfinite(d.t[i]);
    return out;
}

bool data_spectrum(const DATA &d, int c, const spectrum::Grid &g, std::vector<double> &amp)
{
    const double *y = d.r_red[c].data();
    const std::vector<unsigned char> out = left_out(d, c, y);
    double sum = 0.0;
    std::vector<double> t, v;
    for (int i = 0; i < d.nr; i++)
        if (!out[i]) {
            t.push_back(d.t[i] - d.t[0]);
            v.push_back(y[i]);
            sum += y[i];
        }
    const double m = v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    if (v.size() < 2 || m == 0.0 || !std::isfinite(m))
        return false;
    for (double &x : v)
        x = x / m - 1.0;
    amp.assign(g.nf, 0.0);
    spectrum::amplitude(t.data(), v.data(), v.size(), g, amp.data());
    for (double &a : amp)
        a *= PPM;
    return true;
}

bool library_spectrum(const DATA &d, int c, int source, const spectrum::Grid &g,
                      std::vector<double> &amp)
{
    const bool window = source == FT_OF_WINDOW;
    if (!window && (d.ft_residuals.size() < static_cast<std::size_t>(d.nr) || d.ft_zero == 0.0))
        return false;
    const double *y = window ? d.r_red[c].data() : d.ft_residuals.data();
    const std::vector<unsigned char> out = left_out(d, c, y);
    const freq::Series s{d.t.data(), y, static_cast<std::size_t>(d.nr), out.data()};
    try {
        amp = window ? freq::spectral_window(s, g) : freq::amplitude_spectrum(s, g);
    } catch (const freq::Error &) {
        return false;
    }
    const double scale = window ? PPM : PPM / d.ft_zero;
    for (double &a : amp)
        a *= scale;
    return true;
}

} // namespace

bool spectrum_on_grid(const DATA &d, int c, double f0, double df, std::size_t nf,
                      std::vector<double> &amp)
{
    if (c < 0 || c >= d.nc || d.nr < 2 || nf == 0 || !(df > 0.0))
        return false;
    spectrum::Grid g;
    g.f0 = f0;
    g.df = df;
    g.nf = nf;
    g.accumulated = false;
    const int source = source_of(d, c);
    if (source == FT_OF_BLS || source == FT_OF_PDM)
        return false;
    try {
        if (source == FT_OF_DATA)
            return data_spectrum(d, c, g, amp);
        return library_spectrum(d, c, source, g, amp);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void note_spectrum_source(DATA &d, int c, int source, const std::vector<double> *residuals,
                          double zero)
{
    if (c < 0 || c >= d.nc)
        return;
    if (static_cast<int>(d.ft_source.size()) < d.nc)
        d.ft_source.resize(d.nc, FT_OF_DATA);
    d.ft_source[c] = source;
    if (residuals != nullptr) {
        d.ft_residuals = *residuals;
        d.ft_zero = zero;
    }
}

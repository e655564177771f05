/*
 * versions.cpp - which version of the curves is shown, and what its points
 * stand for: samples at their times, or the frequencies of a spectrum.
 */
#include "run.h"

#include "freq/freq.h"

#include <algorithm>

namespace {

const std::vector<std::vector<double>> &version(const DATA &d, int mode)
{
    return mode == RAW ? d.r_raw : mode == REDUCED ? d.r_red : d.r_ft;
}

} // namespace

void show_version(DATA &d, int mode)
{
    const std::vector<std::vector<double>> &from = version(d, mode);
    for (int j = 0; j < d.nc; j++)
        for (int i = 0; i < d.nr; i++)
            d.r[j][i] = from[j][i];
}

void copy_array(const DATA &d, double *array1, const double *array2)
{
    for (int i = 0; i < d.nr; i++)
        array1[i] = array2[i];
}

bool shows_spectrum(const DATA &d, int mode, int c)
{
    return mode == TRANSFORMED && c >= 0 && c < (int)d.ft_shown.size() && d.ft_shown[c] == 1;
}

/* The abscissae of what the curve (-1: all curves) shows: the frequencies
 * where a spectrum is shown, else the times as read.  The readout and the
 * save both use them. */
const std::vector<double> &xvalues(const DATA &d, int mode, int curve)
{
    if (mode != TRANSFORMED)
        return d.t;
    if (curve >= 0)
        return shows_spectrum(d, mode, curve) ? d.freq : d.t;
    for (int k = 0; k < d.nc; k++)
        if (shows_spectrum(d, mode, k))
            return d.freq;
    return d.t;
}

bool shows_periodogram(const DATA &d, int mode, int c)
{
    return shows_spectrum(d, mode, c) && c < (int)d.ft_source.size()
           && (d.ft_source[c] == FT_OF_BLS || d.ft_source[c] == FT_OF_PDM);
}

void show_spectrum(DATA &d, int c, int mode, const std::vector<double> &freqs,
                   const std::vector<double> &amp)
{
    const std::size_t n = d.nr;
    if (d.freq.size() < n)
        d.freq.resize(n);
    std::copy(freqs.begin(), freqs.begin() + n, d.freq.begin());
    if (d.r_ft.size() < static_cast<std::size_t>(d.nc))
        d.r_ft.resize(d.nc);
    if (d.r_ft[c].size() < n)
        d.r_ft[c].resize(n);
    std::copy(amp.begin(), amp.begin() + n, d.r_ft[c].begin());
    d.transform[c] = HAS_SPECTRUM;
    if ((int)d.ft_shown.size() < d.nc)
        d.ft_shown.resize(d.nc, 0);
    d.ft_shown[c] = 1;
    show_version(d, mode);
}

void drop_spectrum(DATA &d, int c, int mode)
{
    if (c < (int)d.ft_shown.size())
        d.ft_shown[c] = 0;
    d.transform[c] = NO_SPECTRUM;
    /* what a curve without a spectrum shows in TRANSFORMED mode */
    if (c < (int)d.r_ft.size() && d.r_ft[c].size() >= static_cast<std::size_t>(d.nr))
        std::copy(d.r_red[c].data(), d.r_red[c].data() + d.nr, d.r_ft[c].begin());
    show_version(d, mode);
}

bool point_present(const DATA &d, int mode, int c, int i)
{
    return shows_spectrum(d, mode, c) || d.del[c][i] == PRESENT;
}

std::vector<double> sample_phases(const DATA &d, double f)
{
    return freq::fold(d.t.data(), static_cast<std::size_t>(d.nr), f);
}

/*
 * versions.cpp - which version of the curves is shown, and what its points
 * stand for: samples at their times, or the frequencies of a spectrum.
 * The version shown and the reduced values of a curve not reduced are
 * views of arrays held once; nothing here copies a curve.
 */
#include "run.h"

#include "freq/freq.h"

#include <algorithm>

namespace {

Values view_of(std::vector<double> &v)
{
    return Values{v.data(), v.size()};
}

} // namespace

bool operator==(const Values &a, const Values &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const Values &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

DATA::DATA(const DATA &o) : DataFields(o)
{
    refresh_views(*this);
}

DATA &DATA::operator=(const DATA &o)
{
    DataFields::operator=(o);
    refresh_views(*this);
    return *this;
}

void show_version(DATA &d, int mode)
{
    const std::size_t nc = d.r_raw.size();
    d.shown = mode;
    d.red.resize(nc);
    d.r_red.resize(nc);
    d.r.resize(nc);
    for (std::size_t k = 0; k < nc; k++)
        d.r_red[k] = view_of(d.red[k].empty() ? d.r_raw[k] : d.red[k]);
    for (std::size_t k = 0; k < nc; k++) {
        if (mode == RAW)
            d.r[k] = view_of(d.r_raw[k]);
        else if (mode == TRANSFORMED && shows_spectrum(d, mode, static_cast<int>(k)))
            d.r[k] = view_of(d.r_ft[k]);
        else
            d.r[k] = d.r_red[k];
    }
}

void refresh_views(DATA &d)
{
    show_version(d, d.shown);
}

std::vector<double> &own_reduced(DATA &d, int c)
{
    if (d.red.size() < d.r_raw.size())
        d.red.resize(d.r_raw.size());
    std::vector<double> &own = d.red[c];
    if (own.empty() && !d.r_raw[c].empty()) {
        own = d.r_raw[c];
        refresh_views(d);
    }
    return own;
}

void copy_array(const DATA &d, double *array1, const double *array2)
{
    for (int i = 0; i < d.nr; i++)
        array1[i] = array2[i];
}

bool shows_spectrum(const DATA &d, int mode, int c)
{
    return mode == TRANSFORMED && c >= 0 && c < (int)d.ft_shown.size() && d.ft_shown[c] == 1
        && c < (int)d.r_ft.size() && !d.r_ft[c].empty();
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
    /* a curve without a spectrum shows its reduced values in TRANSFORMED
     * mode (show_version): its spectrum's array is given back */
    if (c < (int)d.r_ft.size())
        std::vector<double>().swap(d.r_ft[c]);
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

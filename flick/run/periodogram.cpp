/*
 * periodogram.cpp - the viewer's box least-squares and phase-dispersion
 * periodograms (searches.h).
 *
 * show_periodogram(pg, d, c, kind, mode, log)
 *   Given  curve c of the run d; kind FT_OF_BLS or FT_OF_PDM
 *   Does   searches the curve's reduced values (samples present, time and
 *          value finite) on the default grid of freqfit --method bls or
 *          pdm (freq::bls_grid, freq::pdm_grid with nothing given), with
 *          the default boxes (0.01 to 0.1 of each period) or bins (10,
 *          2 covers), and keeps the periodogram and its best period in
 *          pg.  The curve's spectrum becomes the periodogram on d.nr
 *          points: point k stands for the grid frequencies j with
 *          floor(j d.nr / nf) = k and holds the extreme among them
 *          (highest SR, lowest Theta) at its own frequency; with fewer
 *          frequencies than samples each point holds the grid frequency
 *          it falls on.  The other curves' spectra, on another grid, are
 *          dropped.  The best period (periodogram_text) is said on log.
 *   Returns false, with the reason said and nothing changed, when the
 *          library refuses the curve (too few samples, equal values, a
 *          grid too large...).
 */
#include "searches.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

/* The curve's reduced values as the library takes them; out outlives the
 * result. */
freq::Series kept_series(const DATA &d, int c, std::vector<unsigned char> &out)
{
    out.assign(d.nr, 0);
    const double *y = d.r_red[c].data();
    for (int i = 0; i < d.nr; i++)
        out[i] = !point_present(d, REDUCED, c, i) || !std::isfinite(y[i])
                 || !std::isfinite(d.t[i]);
    return freq::Series{d.t.data(), y, static_cast<std::size_t>(d.nr), out.data()};
}

/* The periodogram of s into pg. */
void search(Periodogram &pg, const freq::Series &s, int kind)
{
    if (kind == FT_OF_BLS) {
        const freq::BlsOptions opt;
        pg.grid = freq::bls_grid(s, freq::Range{}, opt);
        const std::vector<double> f = spectrum::frequencies(pg.grid);
        pg.bls = freq::box_least_squares(s, f.data(), f.size(), opt);
        pg.value = pg.bls.power;
    } else {
        const freq::PdmOptions opt;
        pg.grid = freq::pdm_grid(s, freq::Range{}, opt);
        const std::vector<double> f = spectrum::frequencies(pg.grid);
        pg.pdm = freq::phase_dispersion(s, f.data(), f.size(), opt);
        pg.value = pg.pdm.theta;
    }
}

/* The periodogram on n points: the extreme of each share of the grid. */
void on_points(const Periodogram &pg, std::size_t n, std::vector<double> &f,
               std::vector<double> &v)
{
    const std::vector<double> all = spectrum::frequencies(pg.grid);
    const std::size_t nf = all.size();
    const bool highest = pg.kind == FT_OF_BLS;
    f.assign(n, NAN);
    v.assign(n, NAN);
    for (std::size_t k = 0; k < n && nf > 0; k++) {
        const std::size_t a = k * nf / n;
        const std::size_t b = std::max((k + 1) * nf / n, a + 1);
        std::size_t best = a;
        for (std::size_t j = a; j < b; j++)
            if (!std::isfinite(pg.value[best])
                || (highest ? pg.value[j] > pg.value[best] : pg.value[j] < pg.value[best]))
                best = j;
        f[k] = all[best];
        v[k] = pg.value[best];
    }
}

} // namespace

bool show_periodogram(Periodogram &pg, DATA &d, int c, int kind, int mode, Log &log)
{
    const char *name = kind == FT_OF_BLS ? "BLS" : "PDM";
    std::vector<unsigned char> out;
    const freq::Series s = kept_series(d, c, out);
    Periodogram next;
    next.curve = c;
    next.kind = kind;
    try {
        search(next, s, kind);
    } catch (const freq::Error &e) {
        log.say(strf("%s periodogram of curve %d refused: %s\n", name, c, e.what()));
        return false;
    } catch (const std::bad_alloc &) {
        log.say(strf("%s periodogram of curve %d refused: not enough memory\n", name, c));
        return false;
    }
    pg = std::move(next);
    std::vector<double> f, v;
    on_points(pg, static_cast<std::size_t>(d.nr), f, v);
    show_spectrum(d, c, mode, f, v);
    note_spectrum_source(d, c, kind, nullptr, 0.0);
    for (int j = 0; j < d.nc; j++)
        if (j != c && shows_spectrum(d, TRANSFORMED, j))
            drop_spectrum(d, j, mode);
    log.say(periodogram_text(pg));
    return true;
}

void drop_periodograms(DATA &d, int keep, int mode)
{
    for (int j = 0; j < d.nc; j++)
        if (j != keep && shows_periodogram(d, TRANSFORMED, j))
            drop_spectrum(d, j, mode);
}

std::string periodogram_text(const Periodogram &pg)
{
    if (pg.kind == FT_OF_BLS) {
        const freq::Bls &b = pg.bls;
        return strf("BLS periodogram of curve %d: best period %.10g (f = %.10g), duration "
                    "%.6g, epoch %.12g, depth %.6g +- %.2g, SDE %.1f\n",
                    pg.curve, b.period, b.frequency, b.duration, b.epoch, b.depth,
                    b.sigma_depth, b.sde);
    }
    return strf("PDM periodogram of curve %d: best period %.10g (f = %.10g), theta %.4g\n",
                pg.curve, pg.pdm.period, pg.pdm.frequency, pg.pdm.theta_min);
}

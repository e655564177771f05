/*
 * freqcmd.cpp - prewhitening, spectral window and the frequency table in
 * the viewer, on the freq library.
 *
 * The analysis follows one curve: the selected one when the first
 * frequency is asked for.  It works on the curve's reduced values (those
 * the spectrum command transforms), with the deleted samples left out.
 * Each step (key n) takes the highest peak of the residual spectrum on the
 * chosen grid, fits every frequency found so far together and prints the
 * table on the terminal; in TRANSFORMED mode the spectrum of the new
 * residuals is shown, in parts per million of the curve's mean like the
 * spectrum command's.  A step whose frequency has S/N below 4 is kept but
 * flagged: the observer decides, and z takes it back.
 *
 * A chosen grid with another number of frequencies than samples is shown
 * on as many points as there are samples, over the same range; the search
 * and the S/N use the chosen grid itself.
 */
#include "freqcmd.h"

#include "flick.h"
#include "freq/freq.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long K_N = 'n', K_Z = 'z', K_G = 'g', K_W = 'w', K_T = 't';
constexpr double SNR_LIMIT = 4.0;       /* Breger et al. (1993) */
constexpr double PPM = 1000000.0;
constexpr std::size_t NAME_MAX_CHARS = MSGLEN - 1;

struct Analysis {
    int curve = -1;                          /* -1: nothing found yet */
    freq::Range range;                       /* zeros: the viewer's grid */
    std::vector<std::vector<freq::Term>> history;   /* terms after each step */
    freq::Result current;
};

Analysis A;

/* The curve's samples as the library takes them; del outlives the result. */
freq::Series series_of(int curve, std::vector<unsigned char> &del)
{
    del.assign(d.nr, 0);
    for (int i = 0; i < d.nr; i++)
        del[i] = d.del[curve][i] != PRESENT;
    return freq::Series{d.t.data(), d.r_red[curve].data(), (std::size_t)d.nr, del.data()};
}

void print_table(void)
{
    std::printf("Frequencies of curve %d (%zu samples used, zero point %.10g, "
                "residual rms %.6g):\n",
                A.curve, A.current.fit.used, A.current.fit.zero, A.current.fit.rms);
    freq::write_table(stdout, A.current.fit);
    if (!A.current.fit.terms.empty() && A.current.fit.terms.back().snr < SNR_LIMIT)
        std::printf("The last frequency has S/N below %g: not significant (z undoes it)\n",
                    SNR_LIMIT);
    std::fflush(stdout);
}

/* Puts amp (ppm of the curve's mean) on the display grid into the
 * curve's spectrum and, in TRANSFORMED mode, on the screen. */
void show(int curve, const std::vector<double> &freqs, const std::vector<double> &amp)
{
    for (int k = 0; k < d.nr; k++) {
        d.freq[k] = freqs[k];
        d.r_ft[curve][k] = amp[k];
    }
    d.transform[curve] = HAS_SPECTRUM;
    if (bc.kindofdisplay == TRANSFORMED)
        copy_array(d.r[curve].data(), d.r_ft[curve].data());
}

/* The grid the viewer shows: the chosen grid when it has one point per
 * sample, else as many points over its range. */
spectrum::Grid display_grid(const spectrum::Grid &g)
{
    if (g.nf == (std::size_t)d.nr)
        return g;
    spectrum::Grid s;
    s.f0 = g.f0;
    s.df = d.nr > 1 ? (g.nf - 1) * g.df / (d.nr - 1) : g.df;
    s.nf = d.nr;
    return s;
}

void show_residual_spectrum(void)
{
    if ((int)d.freq.size() < d.nr)
        d.freq.resize(d.nr);
    std::vector<unsigned char> del;
    freq::Series s = series_of(A.curve, del);
    const spectrum::Grid g = display_grid(A.current.grid);
    s.y = A.current.fit.residuals.data();
    std::vector<double> amp = g.nf == A.current.grid.nf ? A.current.spectrum
                                                        : freq::amplitude_spectrum(s, g);
    const double mean = A.current.fit.zero;
    for (double &a : amp)
        a = mean != 0.0 ? a / mean * PPM : a;
    show(A.curve, spectrum::frequencies(g), amp);
}

/* The analysis redone on the current data from the given terms. */
bool reanalyse(const std::vector<freq::Term> &terms)
{
    std::vector<unsigned char> del;
    const freq::Series s = series_of(A.curve, del);
    try {
        A.current = freq::analyse(s, terms, A.range);
    } catch (const freq::Error &e) {
        std::printf("Frequency analysis of curve %d refused: %s\n", A.curve, e.what());
        std::fflush(stdout);
        return false;
    }
    return true;
}

int next_frequency(void)
{
    if (A.curve < 0 || A.curve >= d.nc) {
        if (bc.select < 0) {
            mesg("Need to select a curve before you look for frequencies!");
            return 0;
        }
        A.curve = bc.select;
        A.history.assign(1, {});
        if (!reanalyse({})) {
            A.curve = -1;
            return 0;
        }
    }
    std::vector<unsigned char> del;
    const freq::Series s = series_of(A.curve, del);
    try {
        A.current = freq::prewhiten_step(s, A.current);
    } catch (const freq::Error &e) {
        std::printf("Next frequency not found: %s\n", e.what());
        std::fflush(stdout);
        return 0;
    }
    A.history.push_back(A.current.fit.terms);
    print_table();
    show_residual_spectrum();
    return 1;
}

int undo_frequency(void)
{
    if (A.curve < 0 || A.history.size() < 2) {
        mesg("No frequency to take back");
        return 0;
    }
    A.history.pop_back();
    if (!reanalyse(A.history.back()))
        return 0;
    print_table();
    show_residual_spectrum();
    return 1;
}

int ask_range(void)
{
    interact("fmin fmax oversampling (0 0 0: the viewer's grid) = ");
    double lo, hi, os;
    if (std::scanf("%lf %lf %lf", &lo, &hi, &os) != 3) {
        std::clearerr(stdin);
        int ch;
        while ((ch = std::getchar()) != EOF && ch != '\n')
            ;
        mesg("Three numbers needed: range unchanged");
        return 0;
    }
    answered();
    const freq::Range old = A.range;
    A.range = freq::Range{lo, hi, os};
    std::printf("Frequency range %g .. %g, oversampling %g\n", lo, hi, os);
    std::fflush(stdout);
    if (A.curve >= 0 && !reanalyse(A.history.back())) {
        A.range = old;
        return 0;
    }
    if (A.curve >= 0) {
        print_table();
        show_residual_spectrum();
        return 1;
    }
    return 0;
}

int window(void)
{
    if (bc.kindofdisplay != TRANSFORMED) {
        mesg("You must switch display to TRANSFORMED mode first");
        return 0;
    }
    if (bc.select < 0) {
        mesg("Need to select a curve for its spectral window!");
        return 0;
    }
    std::vector<unsigned char> del;
    const freq::Series s = series_of(bc.select, del);
    try {
        const spectrum::Grid g = display_grid(freq::make_grid(A.range, s.n, freq::time_span(s)));
        std::vector<double> w = freq::spectral_window(s, g);
        for (double &v : w)
            v *= PPM;       /* 1 at zero frequency: a million */
        if ((int)d.freq.size() < d.nr)
            d.freq.resize(d.nr);
        show(bc.select, spectrum::frequencies(g), w);
    } catch (const freq::Error &e) {
        std::printf("Spectral window of curve %d refused: %s\n", bc.select, e.what());
        std::fflush(stdout);
        return 0;
    }
    std::printf("Spectral window of curve %d\n", bc.select);
    std::fflush(stdout);
    return 1;
}

int save_table(void)
{
    if (A.curve < 0) {
        mesg("No frequencies to save");
        return 0;
    }
    interact("Frequency table filename = ");
    char name[NAME_MAX_CHARS + 1];
    if (std::scanf("%131s", name) != 1) {
        std::clearerr(stdin);
        mesg("No file name read: nothing saved");
        return 0;
    }
    std::FILE *out = std::fopen(name, "w");
    if (!out || !freq::write_table(out, A.current.fit)) {
        if (out)
            std::fclose(out);
        mesg("The frequency table could not be written");
        return 0;
    }
    std::fclose(out);
    std::printf("Frequency table saved to %s\n", name);
    std::fflush(stdout);
    /* the header line and one line a term */
    std::size_t lines = A.current.fit.terms.size() + 1;
    std::string msg = "Saved " + std::to_string(lines) + " lines to " + name;
    mesg(msg.c_str());
    return 0;
}

} // namespace

int freq_key(long code)
{
    switch (code) {
    case K_N: return next_frequency();
    case K_Z: return undo_frequency();
    case K_G: return ask_range();
    case K_W: return window();
    case K_T: return save_table();
    default:  return -1;
    }
}

void freq_refit(void)
{
    if (A.curve < 0 || A.curve >= d.nc || A.history.empty())
        return;
    if (!reanalyse(A.history.back()))
        return;
    A.history.back() = A.current.fit.terms;
    std::printf("Refitted on %d samples\n", d.nr);
    print_table();
    show_residual_spectrum();
}

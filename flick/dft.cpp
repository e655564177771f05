/*
 * dft.cpp - amplitude spectra of the light curves.
 *
 * ask_dft()
 *   The spectrum command.  Returns 1 (redraw) after a transform, 0 when
 *   the display is not in TRANSFORMED mode.
 *
 * do_dft()
 *   Transforms the reduced values of the selected curve, or of every curve
 *   when none is selected (the selection recorded in bc.oselect comes back
 *   afterwards), shows the spectra and marks the curves so that every
 *   re-read recomputes them.
 *
 * dft(t, y, npts)
 *   Given  t     times of the npts samples (d.t), any unit
 *          y     the curve's values (a copy of its reduced values)
 *          npts  number of samples
 *          the curve number in bc.select, whose deletion marks d.del
 *          leave samples out of the Fourier sums
 *   Returns y     amplitude at each frequency of the grid, in parts per
 *                 million of the curve's mean level
 *           d.freq  the grid: k-th frequency (k+1)/(2T), cycles per time
 *                 unit, accumulated by addition; T the time span
 *           t     rebased in place: counted from the first sample
 *   The amplitude at frequency f is 2 sqrt(C^2 + S^2), with C and S the
 *   means of y cos(2 pi f t) and y sin(2 pi f t) over the samples that are
 *   not deleted, y being the relative deviation from the mean of all
 *   samples.  A curve that has no meaningful spectrum (fewer than two
 *   samples, no positive time span, a mean of zero, every sample deleted)
 *   is refused with a line on standard output and left as it was.
 *
 * The sums themselves are the spectrum library's (spectrum/spectrum.h),
 * which picks the direct sums or the non-uniform FFT by size.
 */
#include "flick.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

using spectrum::TWOPI;

/*
 * Why the curve has no meaningful spectrum, or nullptr.  Looks at the data
 * without changing it; sum is the sum of all values, in sample order.
 */
const char *refusal(const double *t, const double *y, int npts, double *sum)
{
    if (npts < 2)
        return "fewer than two samples";
    if (bc.select < 0 || bc.select >= (int)d.del.size() ||
        (int)d.del[bc.select].size() < npts)
        return "no such curve";

    const double t0 = t[0];
    double tmax = 0.0;
    *sum = 0.0;
    for (int i = 0; i < npts; i++) {
        const double ti = t[i] - t0;
        if (!std::isfinite(ti))
            return "a time is not a finite number";
        tmax = std::max(tmax, std::fabs(ti));
        *sum += y[i];
    }
    const double span = t[npts - 1] - t0;
    if (!(span > 0.0))
        return "time span is not positive";
    const double fstep = (1.0 / span) * 0.5;
    if (!std::isfinite(2.0 * npts * fstep * TWOPI * tmax))
        return "time span too short for the frequency grid";

    const double m = *sum / npts;
    if (m == 0.0 || !std::isfinite(m))
        return "mean is zero or not finite";
    /* Bounded deviations keep every amplitude finite. */
    for (int i = 0; i < npts; i++)
        if (!(std::fabs(y[i] / m - 1.0) <= 1.0e150))
            return "values too large against the mean";

    const std::vector<int> &del = d.del[bc.select];
    if (std::none_of(del.begin(), del.begin() + npts, [](int mark) { return mark == PRESENT; }))
        return "every sample is deleted";
    return nullptr;
}

} // namespace

int ask_dft(void)
{
    if (bc.kindofdisplay != TRANSFORMED) {
        mesg("You must switch display to TRANSFORMED mode first");
        return 0;
    }
    do_dft();
    return 1;
}

/* Spectrum of curve j from its reduced values, shown at once. */
static void transform_curve(int j)
{
    bc.select = j;
    d.transform[j] = HAS_SPECTRUM;
    copy_array(d.r_ft[j].data(), d.r_red[j].data());
    dft(d.t.data(), d.r_ft[j].data(), d.nr);
    copy_array(d.r[j].data(), d.r_ft[j].data());
}

void do_dft(void)
{
    std::puts("FTing");
    if (bc.select < 0) {
        for (int j = 0; j < d.nc; j++)
            transform_curve(j);
        bc.select = bc.oselect;
    } else {
        std::puts("FTing curve X");
        transform_curve(bc.select);
    }
    d.transforming = 1;
}

void dft(double *t, double *y, int npts)
{
    std::vector<double> amp;    /* the working block: one amplitude each */
    try {
        amp.assign(npts > 0 ? npts : 0, 0.0);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }
    std::puts("In FT routine");

    double sum = 0.0;
    if (const char *why = refusal(t, y, npts, &sum)) {
        std::printf("FT of curve %d refused: %s\n", bc.select, why);
        std::fflush(stdout);
        return;
    }

    const std::vector<int> &del = d.del[bc.select];
    const int nkept = (int)std::count_if(del.begin(), del.begin() + npts,
                                         [](int mark) { return mark == PRESENT; });
    std::vector<double> tk, yk;
    try {
        tk.reserve(nkept);
        yk.reserve(nkept);
        if ((int)d.freq.size() < npts)
            d.freq.resize(npts, 0.0);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }

    /* Rebase the times and take the mean of every sample, deleted or not. */
    const double t0 = t[0];
    sum = 0.0;
    for (int i = 0; i < npts; i++) {
        sum += y[i];
        t[i] = t[i] - t0;
    }
    const double m = sum / npts;
    for (int i = 0; i < npts; i++)
        y[i] = y[i] / m - 1.0;

    const spectrum::Grid grid = spectrum::viewer_grid(t[npts - 1] - t[0], npts);
    for (int i = 0; i < npts; i++) {
        if (del[i] == PRESENT) {
            tk.push_back(t[i]);
            yk.push_back(y[i]);
        }
    }

    spectrum::Options opt;
    opt.progress = [](int percent) {
        std::printf("FT %d%% done\n", percent);
        std::fflush(stdout);
    };
    try {
        const std::vector<double> freq = spectrum::frequencies(grid);
        std::copy(freq.begin(), freq.end(), d.freq.begin());
        spectrum::amplitude(tk.data(), yk.data(), tk.size(), grid, amp.data(), opt);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }

    for (int k = 0; k < npts; k++)
        y[k] = amp[k] * 1000000.0;
}

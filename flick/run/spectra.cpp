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
 * dft_curves(curves)
 *   Copies the reduced values of each listed curve into d.r_ft and turns
 *   them into its spectrum, as dft() does, the curves spread over the
 *   cores; d.ft_shown says which curves got one.  Used by do_dft() and by
 *   the re-read.
 *
 * xvalues(curve)
 *   The x of each sample of what the curve shows (-1: all curves): d.freq
 *   in TRANSFORMED mode where the curve holds a spectrum (for all curves:
 *   where any does), else d.t.
 *
 * dft(t, y, npts)
 *   Given  t     times of the npts samples (d.t), any unit; left as they
 *                are (the sums count them from the first sample)
 *          y     the curve's values (a copy of its reduced values)
 *          npts  number of samples
 *          the curve number in bc.select, whose deletion marks d.del
 *          leave samples out of the Fourier sums
 *   Returns y     amplitude at each frequency of the grid, in parts per
 *                 million of the curve's mean level
 *           d.freq  the grid: k-th frequency (k+1)/(2T), cycles per time
 *                 unit, accumulated by addition; T the time span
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

namespace {

/* One curve made ready for the sums: its kept samples, times counted from
 * the first sample and values relative to the mean of all samples, the
 * viewer's grid, and room for the amplitudes. */
struct Ready {
    std::vector<double> t, y, amp;
    spectrum::Grid grid;
};

/*
 * Checks the curve bc.select given by t, y (npts samples) and makes it
 * ready, setting d.freq to its grid.  Prints "In FT routine" and any
 * refusal; returns false, with nothing changed, when the curve is refused
 * or memory runs out.
 */
bool prepare(const double *t, const double *y, int npts, Ready &r)
{
    try {
        r.amp.assign(npts > 0 ? npts : 0, 0.0);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return false;
    }
    std::puts("In FT routine");

    double sum = 0.0;
    if (const char *why = refusal(t, y, npts, &sum)) {
        std::printf("FT of curve %d refused: %s\n", bc.select, why);
        std::fflush(stdout);
        return false;
    }

    const std::vector<int> &del = d.del[bc.select];
    try {
        const int nkept = (int)std::count_if(del.begin(), del.begin() + npts,
                                             [](int mark) { return mark == PRESENT; });
        r.t.reserve(nkept);
        r.y.reserve(nkept);
        /* The mean of every sample, deleted or not; times rebased on a
         * copy, so that the curves keep the times as read. */
        const double t0 = t[0];
        sum = 0.0;
        for (int i = 0; i < npts; i++)
            sum += y[i];
        const double m = sum / npts;
        for (int i = 0; i < npts; i++) {
            if (del[i] == PRESENT) {
                r.t.push_back(t[i] - t0);
                r.y.push_back(y[i] / m - 1.0);
            }
        }
        r.grid = spectrum::viewer_grid(t[npts - 1] - t0, npts);
        const std::vector<double> freq = spectrum::frequencies(r.grid);
        if ((int)d.freq.size() < npts)
            d.freq.resize(npts, 0.0);
        std::copy(freq.begin(), freq.end(), d.freq.begin());
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return false;
    }
    return true;
}

void progress_line(int percent)
{
    std::printf("FT %d%% done\n", percent);
    std::fflush(stdout);
}

/* The amplitudes in parts per million into y. */
void store(const Ready &r, double *y)
{
    for (std::size_t k = 0; k < r.amp.size(); k++)
        y[k] = r.amp[k] * 1000000.0;
}

} // namespace

void dft_curves(const std::vector<int> &curves)
{
    std::vector<Ready> ready(curves.size());
    std::vector<spectrum::Job> jobs;
    std::vector<std::size_t> owner;     /* jobs[i] is for curves[owner[i]] */
    if ((int)d.ft_shown.size() < d.nc)
        d.ft_shown.resize(d.nc, 0);
    for (std::size_t c = 0; c < curves.size(); c++) {
        const int j = curves[c];
        d.ft_shown[j] = 0;
        bc.select = j;
        copy_array(d.r_ft[j].data(), d.r_red[j].data());
        Ready &r = ready[c];
        if (!prepare(d.t.data(), d.r_ft[j].data(), d.nr, r))
            continue;
        spectrum::Job job;
        job.t = r.t.data();
        job.y = r.y.data();
        job.n = r.t.size();
        job.grid = r.grid;
        job.amp = r.amp.data();
        jobs.push_back(job);
        owner.push_back(c);
    }
    spectrum::amplitude_many(jobs.data(), jobs.size(), 0, progress_line);
    for (std::size_t i = 0; i < jobs.size(); i++) {
        if (jobs[i].ok) {
            store(ready[owner[i]], d.r_ft[curves[owner[i]]].data());
            d.ft_shown[curves[owner[i]]] = 1;
        } else {
            std::puts("Not enough memory for computing FTs");
        }
    }
}

/* The abscissae of what the curve (-1: all curves) shows: the frequencies
 * where a spectrum is shown, else the times as read.  The readout and the
 * save both use them. */
const std::vector<double> &xvalues(int curve)
{
    if (bc.kindofdisplay != TRANSFORMED)
        return d.t;
    auto shown = [](int k) {
        return k >= 0 && k < (int)d.ft_shown.size() && d.ft_shown[k] == 1;
    };
    if (curve >= 0)
        return shown(curve) ? d.freq : d.t;
    for (int k = 0; k < d.nc; k++)
        if (shown(k))
            return d.freq;
    return d.t;
}

void do_dft(void)
{
    std::puts("FTing");
    std::vector<int> curves;
    const bool all = bc.select < 0;
    if (all) {
        for (int j = 0; j < d.nc; j++)
            curves.push_back(j);
    } else {
        std::puts("FTing curve X");
        curves.push_back(bc.select);
    }
    for (int j : curves)
        d.transform[j] = HAS_SPECTRUM;
    dft_curves(curves);
    for (int j : curves)
        copy_array(d.r[j].data(), d.r_ft[j].data());
    if (all)
        bc.select = bc.oselect;
    d.transforming = 1;
}

void dft(const double *t, double *y, int npts)
{
    Ready r;
    if (!prepare(t, y, npts, r))
        return;
    spectrum::Options opt;
    opt.progress = progress_line;
    try {
        spectrum::amplitude(r.t.data(), r.y.data(), r.t.size(), r.grid, r.amp.data(), opt);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }
    store(r, y);
}

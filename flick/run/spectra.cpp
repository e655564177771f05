/*
 * spectra.cpp - amplitude spectra of the light curves.
 *
 * do_dft(d, curve, log)
 *   Transforms the reduced values of curve `curve`, or of every curve when
 *   it is negative, puts the spectra into d.r and marks the curves so
 *   that every re-read recomputes them.
 *
 * dft_curves(d, curves, log)
 *   The spectrum of the reduced values of each listed curve into its
 *   d.r_ft (as long as the spectrum), as dft() computes it, the curves
 *   spread over the cores; d.ft_shown says which curves got one, and a
 *   refused curve has none (it shows its reduced values).  The curves
 *   whose every sample counts share one array of times, so that the spectrum
 *   library transforms them all on one plan.  Used by do_dft() and by the
 *   re-read.
 *
 * dft(d, curve, t, y, npts, log)
 *   Given  t     times of the npts samples (d.t), any unit; left as they
 *                are (the sums count them from the first sample)
 *          y     the curve's values (a copy of its reduced values)
 *          npts  number of samples
 *          curve the curve whose deletion marks d.del leave samples out
 *                of the Fourier sums
 *   Returns y     amplitude at each frequency of the grid, in parts per
 *                 million of the curve's mean level
 *           d.freq  the grid: k-th frequency (k+1)/(2T), cycles per time
 *                 unit, accumulated by addition; T the time span
 *   The amplitude at frequency f is 2 sqrt(C^2 + S^2), with C and S the
 *   means of y cos(2 pi f t) and y sin(2 pi f t) over the samples that are
 *   not deleted and have finite values, y being the relative deviation
 *   from the mean of those samples.  A curve that has no meaningful
 *   spectrum (fewer than two samples, no positive time span, a mean of
 *   zero, every sample deleted or not a number) is refused with a line on log.say and left as it was; so are the
 *   progress lines.
 *
 * The sums themselves are the spectrum library's (spectrum/spectrum.h),
 * which picks the direct sums or the non-uniform FFT by size.
 */
#include "run.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

using spectrum::TWOPI;

const char *const NO_MEMORY = "Not enough memory for computing FTs\n";

/* Whether a sample enters the sums: not deleted, its value finite. */
bool counts(int mark, double y)
{
    return mark == PRESENT && std::isfinite(y);
}

/*
 * Why the curve has no meaningful spectrum, or nullptr.  Looks at the data
 * without changing it; sum is the sum of the values that count, in sample
 * order, and kept their number.
 */
const char *refusal(const DATA &d, int curve, const double *t, const double *y, int npts,
                    double *sum, int *kept)
{
    if (npts < 2)
        return "fewer than two samples";
    if (curve < 0 || curve >= (int)d.del.size() || (int)d.del[curve].size() < npts)
        return "no such curve";

    const double t0 = t[0];
    double tmax = 0.0;
    *sum = 0.0;
    *kept = 0;
    const std::vector<Mark> &del = d.del[curve];
    for (int i = 0; i < npts; i++) {
        const double ti = t[i] - t0;
        if (!std::isfinite(ti))
            return "a time is not a finite number";
        tmax = std::max(tmax, std::fabs(ti));
        if (counts(del[i], y[i])) {
            *sum += y[i];
            ++*kept;
        }
    }
    if (*kept == 0)
        return "every sample is deleted or not a number";
    const double span = t[npts - 1] - t0;
    if (!(span > 0.0))
        return "time span is not positive";
    const double fstep = (1.0 / span) * 0.5;
    if (!std::isfinite(2.0 * npts * fstep * TWOPI * tmax))
        return "time span too short for the frequency grid";

    const double m = *sum / *kept;
    if (m == 0.0 || !std::isfinite(m))
        return "mean is zero or not finite";
    /* Bounded deviations keep every amplitude finite. */
    for (int i = 0; i < npts; i++)
        if (counts(del[i], y[i]) && !(std::fabs(y[i] / m - 1.0) <= 1.0e150))
            return "values too large against the mean";
    return nullptr;
}

} // namespace

namespace {

/* One curve made ready for the sums: its kept samples, times counted from
 * the first sample (t, or the shared array when every sample counts) and
 * values relative to the mean of the kept samples, and the viewer's grid. */
struct Ready {
    std::vector<double> t, y;
    const double *times = nullptr;  /* t.data() or the shared times */
    spectrum::Grid grid;
};

/* The times of the npts samples counted from the first: the array every
 * curve without a deleted sample shares. */
std::vector<double> rebased(const double *t, int npts)
{
    std::vector<double> out(npts > 0 ? npts : 0);
    for (int i = 0; i < npts; i++)
        out[i] = t[i] - t[0];
    return out;
}

/*
 * Checks the curve given by t, y (npts samples) and makes it ready,
 * setting d.freq to its grid; shared, when not empty, holds the rebased
 * times of all samples.  Says "In FT routine" and any refusal; returns
 * false, with nothing changed, when the curve is refused or memory runs
 * out.
 */
bool prepare(DATA &d, int curve, const double *t, const double *y, int npts,
             const std::vector<double> &shared, Ready &r, Log &log)
{
    log.say("In FT routine\n");
    double sum = 0.0;
    int nkept = 0;
    if (const char *why = refusal(d, curve, t, y, npts, &sum, &nkept)) {
        log.say(strf("FT of curve %d refused: %s\n", curve, why));
        return false;
    }
    const std::vector<Mark> &del = d.del[curve];
    try {
        const bool all = nkept == npts && static_cast<int>(shared.size()) == npts;
        r.y.reserve(nkept);
        if (!all)
            r.t.reserve(nkept);
        /* The mean of the samples that count; times rebased on a copy, so
         * that the curves keep the times as read. */
        const double m = sum / nkept;
        for (int i = 0; i < npts; i++) {
            if (!counts(del[i], y[i]))
                continue;
            if (!all)
                r.t.push_back(t[i] - t[0]);
            r.y.push_back(y[i] / m - 1.0);
        }
        r.times = all ? shared.data() : r.t.data();
        r.grid = spectrum::viewer_grid(t[npts - 1] - t[0], npts);
        d.freq = spectrum::frequencies(r.grid);
    } catch (const std::bad_alloc &) {
        log.say(NO_MEMORY);
        return false;
    }
    return true;
}

/* The progress lines of the sums. */
Progress progress_lines(Log &log)
{
    return [&log](int percent) { log.say(strf("FT %d%% done\n", percent)); };
}

/* Amplitudes in parts per million. */
void to_ppm(double *amp, std::size_t n)
{
    for (std::size_t k = 0; k < n; k++)
        amp[k] *= 1000000.0;
}

/* The job of one ready curve, its amplitudes into amp. */
spectrum::Job job_of(const Ready &r, double *amp)
{
    spectrum::Job job;
    job.t = r.times;
    job.y = r.y.data();
    job.n = r.y.size();
    job.grid = r.grid;
    job.amp = amp;
    return job;
}

} // namespace

void dft_curves(DATA &d, const std::vector<int> &curves, Log &log)
{
    std::vector<Ready> ready(curves.size());
    std::vector<spectrum::Job> jobs;
    std::vector<int> owner;             /* jobs[i] is for curve owner[i] */
    d.ft_shown.resize(std::max<std::size_t>(d.ft_shown.size(), d.nc), 0);
    d.r_ft.resize(d.r_raw.size());
    std::vector<double> shared;
    try {
        shared = rebased(d.t.data(), d.nr);
    } catch (const std::bad_alloc &) {
        log.say(NO_MEMORY);
    }
    for (std::size_t c = 0; c < curves.size(); c++) {
        const int j = curves[c];
        d.ft_shown[j] = 0;
        note_spectrum_source(d, j, FT_OF_DATA, nullptr, 0.0);
        std::vector<double>().swap(d.r_ft[j]);
        if (!prepare(d, j, d.t.data(), d.r_red[j].data(), d.nr, shared, ready[c], log))
            continue;
        try {
            d.r_ft[j].assign(ready[c].grid.nf, 0.0);
        } catch (const std::bad_alloc &) {
            log.say(NO_MEMORY);
            continue;
        }
        jobs.push_back(job_of(ready[c], d.r_ft[j].data()));
        owner.push_back(j);
    }
    spectrum::amplitude_many(jobs.data(), jobs.size(), 0, progress_lines(log));
    for (std::size_t i = 0; i < jobs.size(); i++) {
        if (jobs[i].ok) {
            to_ppm(jobs[i].amp, jobs[i].grid.nf);
            d.ft_shown[owner[i]] = 1;
        } else {
            std::vector<double>().swap(d.r_ft[owner[i]]);
            log.say(NO_MEMORY);
        }
    }
    refresh_views(d);
}

void do_dft(DATA &d, int curve, Log &log)
{
    log.say("FTing\n");
    std::vector<int> curves;
    if (curve < 0) {
        for (int j = 0; j < d.nc; j++)
            curves.push_back(j);
    } else {
        log.say("FTing curve X\n");
        curves.push_back(curve);
    }
    for (int j : curves)
        d.transform[j] = HAS_SPECTRUM;
    dft_curves(d, curves, log);
    d.transforming = 1;
}

void dft(DATA &d, int curve, const double *t, double *y, int npts, Log &log)
{
    Ready r;
    if (!prepare(d, curve, t, y, npts, {}, r, log))
        return;
    spectrum::Options opt;
    opt.progress = progress_lines(log);
    try {
        std::vector<double> amp(r.grid.nf);
        spectrum::amplitude(r.times, r.y.data(), r.y.size(), r.grid, amp.data(), opt);
        to_ppm(amp.data(), amp.size());
        std::copy(amp.begin(), amp.end(), y);
    } catch (const std::bad_alloc &) {
        log.say(NO_MEMORY);
    }
}

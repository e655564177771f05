/*
 * spectrum.h - amplitude spectra of unevenly sampled series on any grid of
 * frequencies.
 *
 * No display and no viewer records: plain arrays in, plain arrays out.
 * Used by the viewer's spectrum command and re-read, by the frequency
 * analysis and by the Python module.
 *
 * Two ways to the same sums, chosen by size (see choose()):
 *   - the blocked direct sums: one cosine and one sine per sample and
 *     frequency, advanced by angle addition along short blocks of the
 *     grid and seeded exactly at the start of each block;
 *   - a type-1 non-uniform FFT on FFTW: spreading with the "exponential of
 *     semicircle" kernel, one FFT, deconvolution (Barnett, Magland &
 *     af Klinteberg 2019, SIAM J. Sci. Comput. 41, C479), with a
 *     correction for the drift of a grid built by repeated addition.
 * A Plan prepares the times once for the spectra of many curves sampled
 * at them; amplitude() and amplitude_many() make their plans themselves.
 */
#ifndef SPECTRUM_SPECTRUM_H
#define SPECTRUM_SPECTRUM_H

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace spectrum {

/* The constant every spectrum uses for 2 pi (ten digits). */
constexpr double TWOPI = 6.283185307;

/* k-th frequency, k = 0..nf-1, in cycles per unit of the times. */
struct Grid {
    double f0 = 0.0;
    double df = 0.0;
    std::size_t nf = 0;
    bool accumulated = false;  /* true: f_{k+1} = f_k + df by repeated addition
                                  from f0 (the viewer's grid); false: f_k = f0 + k*df */
};

/* The nf frequencies of the grid, exactly as the sums use them. */
std::vector<double> frequencies(const Grid &g);

/* The viewer's grid for a time span T > 0: (k+1)/(2T), k = 0..nf-1,
 * that is f0 = df = (1/T)/2, accumulated by addition. */
Grid viewer_grid(double span, std::size_t nf);

/*
 * amp[k] = (2/n) * |sum_i y[i] * exp(i * TWOPI * f_k * t[i])|, k = 0..nf-1,
 * over the n samples given (the caller rebases t and removes the mean /
 * leaves out deleted samples); chooses the direct sums or the non-uniform
 * FFT by size; safe to call from several threads.  n = 0 gives zeros.
 * Throws std::bad_alloc when memory runs out.
 */
void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp);

enum class Method { automatic, direct, transform };

struct Options {
    Method method = Method::automatic;
    /* Cores one long spectrum may use, either way: 0 every core. */
    unsigned threads = 0;
    /* Called on the calling thread with the percentage done, about once a
     * second once a spectrum has taken more than a second. */
    std::function<void(int percent)> progress;
};

/* As above, with the path, the cores and the progress report chosen. */
void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp, const Options &opt);

/* The path amplitude() takes for n samples and nf frequencies. */
Method choose(std::size_t n, std::size_t nf);

/* One spectrum of a batch. */
struct Job {
    const double *t = nullptr;
    const double *y = nullptr;
    std::size_t n = 0;
    Grid grid;
    double *amp = nullptr;
    bool ok = false;            /* set: the spectrum is in amp */
};

/*
 * Every job's spectrum, as amplitude() would give it, whole spectra spread
 * over the cores (threads = 0: every core), each on one core while there
 * are at least as many jobs as cores and their transforms' grids fit in
 * memory side by side, else on several.  Jobs with the same number of
 * samples, the same grid and the same times (the same array, or equal
 * values) share one Plan.  A job that runs out of memory keeps ok false
 * and its amp untouched; the others are done.  progress, if set, hears the
 * percentage of jobs done about once a second on the calling thread.
 */
void amplitude_many(Job *jobs, std::size_t count, unsigned threads = 0,
                    const std::function<void(int percent)> &progress = {});

namespace detail {
struct PlanData;
}

/*
 * The times of a series and a grid, prepared once for the spectra of many
 * curves sampled at those times (the viewer's curves share one time
 * array): the path, the transform's grid order, positions, modulations
 * and deconvolution, and the FFTW plan, are found once.  The plan keeps
 * what it needs: t may change or go once it is made.  A plan does not
 * change once made, so that several threads may use one at once.
 * Throws std::bad_alloc when memory runs out.
 */
class Plan {
public:
    /* n times t (rebased by the caller), the grid, and the path, cores and
     * progress report of opt for the spectra. */
    Plan(const double *t, std::size_t n, const Grid &g, const Options &opt = Options());
    ~Plan();
    Plan(Plan &&) noexcept;
    Plan &operator=(Plan &&) noexcept;

    /* amp[k], k = 0..nf-1, as amplitude() gives it for values y[0..n-1]
     * at the plan's times, on the cores of the plan's options. */
    void amplitude(const double *y, double *amp) const;
    /* The same on threads cores (0: every core). */
    void amplitude(const double *y, double *amp, unsigned threads) const;

    Method method() const;          /* direct or transform */
    std::size_t size() const;       /* samples n */
    const Grid &grid() const;
    /* Bytes one spectrum takes beyond the plan while it is computed. */
    std::size_t workspace() const;

private:
    std::unique_ptr<const detail::PlanData> d_;
};

} // namespace spectrum

#endif

/*
 * transform_sums.cpp - the spectrum of one curve by the non-uniform FFT
 * (the method: transform.cpp).
 *
 * transform_sums(tt, y, amp, threads)
 *   Given  tt       transform_times() of the samples
 *          y        their n values
 *          threads  cores to use (0: every core)
 *   Returns amp     amp[k] = (2/n) |sum_i y[i] exp(i TWOPI freq[k] t[i])|,
 *                   to about 1e-12 of sum |y| / n beyond the rounding of
 *                   the angles themselves, which the literal sum shares.
 *                   Throws std::bad_alloc when memory runs out.
 *
 * The strengths are spread, each grid's padding folded round, the grids
 * transformed side by side, and each frequency read off its mode: the
 * drift terms summed, the deconvolution applied.  When the grids of all
 * drift terms would not fit in GRID_BUDGET together they are done in
 * turn, their terms summed per frequency.
 */
#include "fft.h"
#include "sums.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <new>

namespace spectrum {
namespace detail {
namespace {

using cplx = std::complex<double>;

/* Grids spread at once, at most, in bytes (at least one is). */
constexpr std::size_t GRID_BUDGET = std::size_t(1) << 30;

/* Squares below this are exact enough to take the root of. */
constexpr double HUGE_SQUARE = 1e300;

/* Frequencies per task when the modes are read off in parallel. */
constexpr std::size_t READ_BLOCK = 65536;

/* The grids start zero; their pages are touched first by all the cores
 * at once. */
constexpr std::size_t PAGE = 4096;

class Grids {
public:
    /* m complex zeros, their pages touched on threads cores */
    Grids(std::size_t m, unsigned threads) : bytes_(m * 2 * sizeof(double))
    {
        data_ = static_cast<double *>(map_large(bytes_));
        char *bytes = reinterpret_cast<char *>(data_);
        for_blocks(threads, bytes_, LARGE_PAGE, [bytes](std::size_t begin, std::size_t end) {
            for (std::size_t b = begin; b < end; b += PAGE)
                bytes[b] = 0;
        });
    }
    ~Grids() { unmap_large(data_, bytes_); }
    Grids(const Grids &) = delete;
    Grids &operator=(const Grids &) = delete;
    double *get() const { return data_; }

private:
    std::size_t bytes_;
    double *data_;
};

/* Complex points from one grid to the next. */
std::size_t grid_stride(const TransformTimes &tt)
{
    const std::size_t per = GRID_ALIGN / (2 * sizeof(double));
    return (tt.M + 2 * GRID_PAD + per - 1) / per * per;
}

/* Grids spread and transformed at once. */
int grids_at_once(const TransformTimes &tt)
{
    const std::size_t grid_bytes = grid_stride(tt) * 2 * sizeof(double);
    return (int)std::clamp<std::size_t>(GRID_BUDGET / grid_bytes, 1, (std::size_t)tt.nterms);
}

/* The padding on either side of [0, M) added onto the points it stands
 * for at the other end. */
void fold(double *g, std::size_t M)
{
    for (std::size_t j = 0; j < 2 * GRID_PAD; j++) {
        g[2 * M + j] += g[j];                               /* below 0 */
        g[2 * GRID_PAD + j] += g[2 * (GRID_PAD + M) + j];   /* at M and above */
    }
}

/* The count grids folded and transformed, side by side on the cores. */
void transform_grids(const TransformTimes &tt, double *grids, std::size_t stride, int count,
                     unsigned threads)
{
    const unsigned each = std::max(1u, cores(threads) / (unsigned)count);
    const std::shared_ptr<const Fft> fft = kept_fft(tt.M, each);
    for_blocks(threads, (std::size_t)count, 1, [&](std::size_t p, std::size_t) {
        double *g = grids + 2 * p * stride;
        fold(g, tt.M);
        fft->execute(reinterpret_cast<fftw_complex *>(g + 2 * GRID_PAD));
    });
}

/* |z|, without the care of std::abs for sums too large to square. */
inline double magnitude(const cplx &z)
{
    const double q = z.real() * z.real() + z.imag() * z.imag();
    return q < HUGE_SQUARE ? std::sqrt(q) : std::hypot(z.real(), z.imag());
}

/*
 * The sums of the terms p0 .. p0+count-1 at every frequency, from the
 * transformed grids: term p of frequency k is (i a_k)^p / p! times mode
 * k - K of grid p.  With acc, they are added to acc[k]; on the last pass
 * amp[k] is the amplitude of the whole sum.
 */
void read_modes(const TransformTimes &tt, const double *grids, std::size_t stride, int p0,
                int count, cplx *acc, double *amp, unsigned threads)
{
    const bool last = p0 + count == tt.nterms;
    double first_factor = 1.0;                  /* 1 / p0! */
    for (int p = 2; p <= p0; p++)
        first_factor /= p;
    for_blocks(threads, tt.nf, READ_BLOCK, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; k++) {
            const long long m = (long long)k - (long long)tt.K;
            const std::size_t idx = GRID_PAD + (std::size_t)(m < 0 ? m + (long long)tt.M : m);
            const double a = tt.nterms > 1 ? tt.drift[k] : 0.0;
            double tr = first_factor, ti = 0.0;         /* (i a)^p / p!, from p = p0 */
            for (int p = 0; p < p0; p++) {
                const double r = -ti * a;
                ti = tr * a;
                tr = r;
            }
            double sr = 0.0, si = 0.0;
            for (int p = 0; p < count; p++) {
                const double *f = grids + 2 * (p * stride + idx);
                sr += tr * f[0] - ti * f[1];
                si += tr * f[1] + ti * f[0];
                const double b = a / (p0 + p + 1), r = -ti * b;
                ti = tr * b;
                tr = r;
            }
            cplx sum(sr, si);
            if (acc)
                sum = acc[k] += sum;
            if (last)
                amp[k] = tt.deconv[(std::size_t)std::llabs(m)] * magnitude(sum);
        }
    });
}

} // namespace

std::size_t transform_workspace(const TransformTimes &tt)
{
    const int at_once = grids_at_once(tt);
    const std::size_t acc = at_once < tt.nterms ? tt.nf * sizeof(cplx) : 0;
    return at_once * grid_stride(tt) * 2 * sizeof(double) + acc;
}

void transform_sums(const TransformTimes &tt, const double *y, double *amp, unsigned threads)
{
    const std::size_t stride = grid_stride(tt);
    const int at_once = grids_at_once(tt);
    Grids grids(at_once * stride, threads);
    std::vector<cplx> acc(at_once < tt.nterms ? tt.nf : 0);

    for (int p0 = 0; p0 < tt.nterms; p0 += at_once) {
        const int count = std::min(at_once, tt.nterms - p0);
        if (p0 > 0)
            std::memset(grids.get(), 0, 2 * count * stride * sizeof(double));
        spread(tt, y, p0, count, grids.get(), stride, threads);
        transform_grids(tt, grids.get(), stride, count, threads);
        read_modes(tt, grids.get(), stride, p0, count, acc.empty() ? nullptr : acc.data(), amp,
                   threads);
    }
}

} // namespace detail
} // namespace spectrum

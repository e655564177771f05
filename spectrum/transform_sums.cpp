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
 * drift terms summed, the deconvolution applied: each step shared among
 * one team of threads, started once.  The small drift terms
 * (transform.cpp) are spread and transformed in single precision.  When
 * the grids of all drift terms would not fit in GRID_BUDGET together
 * those in double are done in turn, their terms summed per frequency,
 * those in single with the last of them.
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
    /* bytes of zeros, their pages touched by the team */
    Grids(std::size_t bytes, Team &team) : bytes_(bytes)
    {
        data_ = bytes > 0 ? map_large(bytes_) : nullptr;
        char *at = static_cast<char *>(data_);
        for_blocks(team, bytes_, LARGE_PAGE, [at](std::size_t begin, std::size_t end) {
            for (std::size_t b = begin; b < end; b += PAGE)
                at[b] = 0;
        });
    }
    ~Grids()
    {
        if (data_)
            unmap_large(data_, bytes_);
    }
    Grids(const Grids &) = delete;
    Grids &operator=(const Grids &) = delete;
    template <class T>
    T *get() const { return static_cast<T *>(data_); }

private:
    std::size_t bytes_;
    void *data_;
};

/* Complex points from one grid to the next. */
std::size_t grid_stride(const TransformTimes &tt)
{
    const std::size_t per = GRID_ALIGN / (2 * sizeof(double));
    return (tt.M + 2 * GRID_PAD + per - 1) / per * per;
}

/* Bytes of the grids in single precision, all spread at once. */
std::size_t single_bytes(const TransformTimes &tt)
{
    return (std::size_t)(tt.nterms - tt.ndouble) * grid_stride(tt) * 2 * sizeof(float);
}

/* Grids in double spread and transformed at once, beside those in single. */
int grids_at_once(const TransformTimes &tt)
{
    const std::size_t grid_bytes = grid_stride(tt) * 2 * sizeof(double);
    const std::size_t budget = GRID_BUDGET - std::min(GRID_BUDGET, single_bytes(tt));
    return (int)std::clamp<std::size_t>(budget / grid_bytes, 1, (std::size_t)tt.ndouble);
}

/* The padding on either side of [0, M) added onto the points it stands
 * for at the other end. */
template <class T>
void fold(T *g, std::size_t M)
{
    for (std::size_t j = 0; j < 2 * GRID_PAD; j++) {
        g[2 * M + j] += g[j];                               /* below 0 */
        g[2 * GRID_PAD + j] += g[2 * (GRID_PAD + M) + j];   /* at M and above */
    }
}

/* The grids of gs folded and transformed, side by side on the cores: a
 * grid in single precision takes half the work of one in double, and
 * half the cores. */
void transform_grids(const TransformTimes &tt, const GridSet &gs, Team &team)
{
    const unsigned all = team.size();
    const unsigned shares = 2 * (unsigned)gs.count + (unsigned)gs.singles;
    const unsigned each = std::max(1u, 2 * all / shares), half = std::max(1u, all / shares);
    const std::shared_ptr<const Fft> fft = kept_fft(tt.M, each);
    const std::shared_ptr<const Fft> single = gs.singles ? kept_fft(tt.M, half, true) : nullptr;
    for_blocks(team, (std::size_t)(gs.count + gs.singles), 1, [&](std::size_t p, std::size_t) {
        if ((int)p < gs.count) {
            double *g = gs.grids + 2 * p * gs.stride;
            fold(g, tt.M);
            fft->execute(reinterpret_cast<fftw_complex *>(g + 2 * GRID_PAD));
        } else {
            float *g = gs.single + 2 * (p - gs.count) * gs.stride;
            fold(g, tt.M);
            single->execute(reinterpret_cast<fftwf_complex *>(g + 2 * GRID_PAD));
        }
    });
}

/* |z|, without the care of std::abs for sums too large to square. */
inline double magnitude(const cplx &z)
{
    const double q = z.real() * z.real() + z.imag() * z.imag();
    return q < HUGE_SQUARE ? std::sqrt(q) : std::hypot(z.real(), z.imag());
}

/* Mode idx of term p0 + p of gs, in double. */
inline cplx mode(const GridSet &gs, int p, std::size_t idx)
{
    if (p < gs.count) {
        const double *f = gs.grids + 2 * (p * gs.stride + idx);
        return {f[0], f[1]};
    }
    const float *f = gs.single + 2 * ((p - gs.count) * gs.stride + idx);
    return {f[0], f[1]};
}

/*
 * The sums of the terms of gs at every frequency, from the transformed
 * grids: term p of frequency k is (i a_k)^p / p! times mode k - K of grid
 * p.  With acc, they are added to acc[k]; on the last pass amp[k] is the
 * amplitude of the whole sum.
 */
void read_modes(const TransformTimes &tt, const GridSet &gs, cplx *acc, double *amp,
                Team &team)
{
    const int p0 = gs.p0, count = gs.count + gs.singles;
    const bool last = p0 + count == tt.nterms;
    double first_factor = 1.0;                  /* 1 / p0! */
    for (int p = 2; p <= p0; p++)
        first_factor /= p;
    for_blocks(team, tt.nf, READ_BLOCK, [&](std::size_t begin, std::size_t end) {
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
                const cplx f = mode(gs, p, idx);
                sr += tr * f.real() - ti * f.imag();
                si += tr * f.imag() + ti * f.real();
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
    const std::size_t acc = at_once < tt.ndouble ? tt.nf * sizeof(cplx) : 0;
    return at_once * grid_stride(tt) * 2 * sizeof(double) + single_bytes(tt) + acc;
}

void transform_sums(const TransformTimes &tt, const double *y, double *amp, unsigned threads)
{
    GridSet gs;
    gs.stride = grid_stride(tt);
    const int at_once = grids_at_once(tt);
    Team team(threads);
    Grids grids(at_once * gs.stride * 2 * sizeof(double), team);
    Grids single(single_bytes(tt), team);
    std::vector<cplx> acc(at_once < tt.ndouble ? tt.nf : 0);
    gs.grids = grids.get<double>();
    gs.single = single.get<float>();

    for (gs.p0 = 0; gs.p0 < tt.ndouble; gs.p0 += at_once) {
        gs.count = std::min(at_once, tt.ndouble - gs.p0);
        gs.singles = gs.p0 + gs.count == tt.ndouble ? tt.nterms - tt.ndouble : 0;
        if (gs.p0 > 0)
            std::memset(gs.grids, 0, 2 * gs.count * gs.stride * sizeof(double));
        spread(tt, y, gs, team);
        transform_grids(tt, gs, team);
        read_modes(tt, gs, acc.empty() ? nullptr : acc.data(), amp, team);
    }
}

} // namespace detail
} // namespace spectrum

/*
 * fft.h - the FFTs of the non-uniform transform: FFTW plans kept for the
 * life of the process, one per length, number of threads and precision,
 * and the memory checks that keep FFTW from aborting.
 */
#ifndef SPECTRUM_FFT_H
#define SPECTRUM_FFT_H

#include <fftw3.h>

#include <cstddef>
#include <memory>

namespace spectrum {
namespace detail {

/* Arrays given to the FFTs start on this boundary (alloc_grid does). */
constexpr std::size_t GRID_ALIGN = 64;

/* An in-place backward FFT of one length, on arrays aligned to GRID_ALIGN,
 * in double or in single precision. */
class Fft {
public:
    Fft(fftw_plan plan, std::size_t length, unsigned threads)
        : plan_(plan), length_(length), threads_(threads) {}
    Fft(fftwf_plan plan, std::size_t length, unsigned threads)
        : single_(plan), length_(length), threads_(threads) {}
    ~Fft();
    Fft(const Fft &) = delete;
    Fft &operator=(const Fft &) = delete;

    /* Transforms data[0..length) in place, by a plan of its precision;
     * safe from several threads at once.  Throws std::bad_alloc when the
     * memory FFTW may need is not there. */
    void execute(fftw_complex *data) const;
    void execute(fftwf_complex *data) const;

private:
    fftw_plan plan_ = nullptr;
    fftwf_plan single_ = nullptr;
    std::size_t length_;
    unsigned threads_;
};

/*
 * The kept FFT of length M on threads cores (0: every core), in single
 * precision when `single`, planned on first use (FFTW_ESTIMATE: quick,
 * and it leaves the array alone).  When the memory for planning with
 * threads is not there it falls back to one thread; throws std::bad_alloc
 * when there is not enough for that either.
 */
std::shared_ptr<const Fft> kept_fft(std::size_t M, unsigned threads, bool single = false);

/* Throws std::bad_alloc unless bytes of address space can be had now. */
void check_memory(std::size_t bytes);

} // namespace detail
} // namespace spectrum

#endif

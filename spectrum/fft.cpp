/*
 * fft.cpp - kept FFTW plans and the memory checks around them (fft.h).
 *
 * FFTW's planner is not thread-safe and its execution is: plans are made
 * and destroyed under one mutex and then executed on new arrays from any
 * thread (fftw_execute_dft).  The last KEPT_PLANS plans made are kept, so
 * that spectra of the same length do not plan again; like FFTW's own
 * tables, they are shared by the whole process.  Plans in single precision
 * (fftwf_) are kept beside those in double, under the same mutex.
 *
 * FFTW's threads are kept by the process that started them: a process
 * forked after they ran waits forever on its first threaded transform, so
 * a forked process transforms on one thread.
 *
 * FFTW aborts the process when its own allocations fail, and its threads
 * wait forever when one cannot be started.  So before planning and before
 * executing, the address space FFTW may need (PLAN_MEMORY and RUN_MEMORY
 * grid lengths, and a stack for each of its threads) is taken and given
 * back: when it cannot be had, std::bad_alloc is thrown instead.
 */
#include "fft.h"
#include "workers.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace spectrum {
namespace detail {

namespace {

constexpr std::size_t KEPT_PLANS = 8;
constexpr std::size_t PLAN_MEMORY = 3;   /* grid lengths: the array planned on, tables */
constexpr std::size_t RUN_MEMORY = 1;    /* grid lengths: buffers of an execution */
constexpr std::size_t DEFAULT_STACK = 8u << 20;

struct Kept {
    std::size_t length;
    unsigned threads;
    bool single;
    std::shared_ptr<const Fft> fft;
};

std::mutex fftw_mutex;      /* FFTW's planner, and the kept plans */
std::vector<Kept> kept;     /* most recently made last */
pid_t threads_owner = 0;    /* the process that set up FFTW's threads */

std::size_t stack_bytes()
{
    struct rlimit r;
    if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return DEFAULT_STACK;
    return (std::size_t)r.rlim_cur;
}

/* Address space FFTW may take for a transform of length M on threads:
 * grid lengths of memory, and the stacks of threads it starts. */
std::size_t fftw_bytes(std::size_t M, unsigned threads, std::size_t lengths)
{
    const std::size_t stacks = threads > 1 ? threads * stack_bytes() : 0;
    return lengths * M * sizeof(fftw_complex) + stacks;
}

/* Under fftw_mutex: a plan of length M on threads in one precision, made
 * on an array that is never touched (FFTW_ESTIMATE reads no data). */
fftw_plan plan_on(fftw_complex *a, std::size_t M, unsigned threads)
{
    fftw_plan_with_nthreads((int)threads);
    fftw_plan p = fftw_plan_dft_1d((int)M, a, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_plan_with_nthreads(1);
    return p;
}

fftwf_plan plan_on(fftwf_complex *a, std::size_t M, unsigned threads)
{
    fftwf_plan_with_nthreads((int)threads);
    fftwf_plan p = fftwf_plan_dft_1d((int)M, a, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    fftwf_plan_with_nthreads(1);
    return p;
}

/* Under fftw_mutex: FFTW's threads, set up once; false if they cannot be
 * or this process was forked from the one that set them up. */
bool threads_ready()
{
    if (threads_owner == 0 && fftw_init_threads() != 0 && fftwf_init_threads() != 0)
        threads_owner = getpid();
    return threads_owner == getpid();
}

/* Under fftw_mutex: the FFT of length M on threads in the precision of
 * Complex, or nullptr when the memory for it is not there. */
template <class Complex>
std::shared_ptr<const Fft> make_plan(std::size_t M, unsigned threads)
{
    try {
        check_memory(fftw_bytes(M, threads, PLAN_MEMORY));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    void *probe = std::aligned_alloc(GRID_ALIGN, M * sizeof(Complex));
    if (!probe)
        return nullptr;
    const auto p = plan_on(static_cast<Complex *>(probe), M, threads);
    std::free(probe);
    return p ? std::make_shared<const Fft>(p, M, threads) : nullptr;
}

} // namespace

void check_memory(std::size_t bytes)
{
    void *p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    std::free(p);
}

Fft::~Fft()
{
    std::lock_guard<std::mutex> lock(fftw_mutex);
    if (plan_)
        fftw_destroy_plan(plan_);
    if (single_)
        fftwf_destroy_plan(single_);
}

void Fft::execute(fftw_complex *data) const
{
    check_memory(fftw_bytes(length_, threads_, RUN_MEMORY));
    fftw_execute_dft(plan_, data, data);
}

void Fft::execute(fftwf_complex *data) const
{
    check_memory(fftw_bytes(length_, threads_, RUN_MEMORY));
    fftwf_execute_dft(single_, data, data);
}

std::shared_ptr<const Fft> kept_fft(std::size_t M, unsigned threads, bool single)
{
    if (M > (std::size_t)INT_MAX)
        throw std::bad_alloc();
    Kept made{M, cores(threads), single, nullptr};
    Kept evicted;           /* destroyed after the lock is given back */
    {
        std::lock_guard<std::mutex> lock(fftw_mutex);
        if (made.threads > 1 && !threads_ready())
            made.threads = 1;
        for (;;) {
            for (const Kept &k : kept)
                if (k.length == M && k.threads == made.threads && k.single == single)
                    return k.fft;
            made.fft = single ? make_plan<fftwf_complex>(M, made.threads)
                              : make_plan<fftw_complex>(M, made.threads);
            if (made.fft)
                break;
            if (made.threads == 1)
                throw std::bad_alloc();
            made.threads = 1;           /* no room for threads: one will do */
        }
        if (kept.size() == KEPT_PLANS) {
            evicted = std::move(kept.front());
            kept.erase(kept.begin());
        }
        kept.push_back(made);
    }
    return made.fft;
}

} // namespace detail
} // namespace spectrum

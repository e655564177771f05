/* The spectrum library when memory runs out: a std::bad_alloc, never an
 * abort (FFTW's own allocations abort the process when they fail, and its
 * threads wait forever when one cannot be started). */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "spectrum/spectrum.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

constexpr int COMPUTED = 0, OUT_OF_MEMORY = 3, OTHER_ERROR = 4;

long address_space_kib()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::atol(line.c_str() + 7);
    return -1;
}

/* In a child process limited to `extra` bytes of address space beyond
 * what it has: one spectrum by the transform on one core.  Its exit
 * status, or 128 + the signal that ended it. */
int spectrum_under_limit(const std::vector<double> &t, const std::vector<double> &y,
                         const spectrum::Grid &g, std::size_t extra)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<double> amp(g.nf);
        spectrum::Options opt;
        opt.method = spectrum::Method::transform;
        opt.threads = 1;
        const rlim_t limit = (rlim_t)address_space_kib() * 1024 + extra;
        const struct rlimit r = {limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0)
            _exit(OTHER_ERROR);
        try {
            spectrum::amplitude(t.data(), y.data(), t.size(), g, amp.data(), opt);
        } catch (const std::bad_alloc &) {
            _exit(OUT_OF_MEMORY);
        } catch (...) {
            _exit(OTHER_ERROR);
        }
        _exit(COMPUTED);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/* From no room at all to enough, in steps finer than any one allocation
 * of the transform's (its grids take some 3 MB, FFTW's tables as much):
 * each child either computes the spectrum or throws std::bad_alloc.  (In
 * a process that has computed other spectra before, FFTW may find room in
 * memory they freed, and the steps where it would fail are fewer.) */
TEST(SpectrumMemory, RunningOutOfMemoryThrowsBadAlloc)
{
    if (SANITIZED)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would count";
    std::vector<double> t(3000), y(3000);
    for (std::size_t i = 0; i < t.size(); i++) {
        t[i] = i * 0.01 + 0.003 * std::sin(i * 1.7);
        y[i] = std::sin(i * 0.3) + 0.1 * std::cos(i * 2.9);
    }
    spectrum::Grid g;
    g.f0 = 0.5;
    g.df = 0.0013;              /* a length no other test plans */
    g.nf = 90001;
    int computed = 0, refused = 0;
    for (std::size_t extra = 0; extra <= (std::size_t(48) << 20); extra += std::size_t(1) << 19) {
        const int status = spectrum_under_limit(t, y, g, extra);
        ASSERT_TRUE(status == COMPUTED || status == OUT_OF_MEMORY)
            << "status " << status << " with " << extra << " bytes to spare";
        (status == COMPUTED ? computed : refused)++;
    }
    EXPECT_GT(refused, 0);      /* the steps began below what it needs */
    EXPECT_GT(computed, 0);     /* and ended above */
}

} // namespace

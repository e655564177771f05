/*
 * workers.h - the library's way of sharing work among the cores, and its
 * progress report.
 */
#ifndef SPECTRUM_WORKERS_H
#define SPECTRUM_WORKERS_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

namespace spectrum {
namespace detail {

/* Cores that threads (0: every core) asks for, at least 1. */
unsigned cores(unsigned threads);

/*
 * Runs work(worker) on min(cores(threads), tasks) threads, worker 0 on the
 * calling thread, and returns when all have returned.  The workers share
 * the tasks among themselves.  A helper thread that cannot be started is
 * left out: the same result, later.
 */
void run_on_cores(unsigned threads, std::size_t tasks,
                  const std::function<void(unsigned worker)> &work);

/* Runs work(begin, end) over [0, count) cut into blocks of block, the
 * blocks shared among min(cores(threads), blocks) threads as above. */
void for_blocks(unsigned threads, std::size_t count, std::size_t block,
                const std::function<void(std::size_t begin, std::size_t end)> &work);

/* Counts tasks done and tells progress the percentage about once a second,
 * from the calling thread only (worker 0). */
class Progress {
public:
    Progress(std::size_t tasks, const std::function<void(int)> &progress)
        : tasks_(tasks), progress_(progress), last_(std::chrono::steady_clock::now()) {}
    void one_done(bool calling_thread);

private:
    std::size_t tasks_;
    const std::function<void(int)> &progress_;
    std::atomic<std::size_t> done_{0};
    std::chrono::steady_clock::time_point last_;
};

} // namespace detail
} // namespace spectrum

#endif

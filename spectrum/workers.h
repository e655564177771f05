/*
 * workers.h - the library's way of sharing work among the cores, and its
 * progress report.
 */
#ifndef SPECTRUM_WORKERS_H
#define SPECTRUM_WORKERS_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace spectrum {
namespace detail {

/* Cores that threads (0: every core) asks for, at least 1. */
unsigned cores(unsigned threads);

/*
 * The threads of one computation: started once, given the work of each of
 * its steps in turn, and joined when the team goes, so that a computation
 * of many short steps does not start threads for every one.  The calling
 * thread is worker 0.  A helper thread that cannot be started is left out:
 * the same result, later.
 */
class Team {
public:
    /* cores(threads) workers, at most */
    explicit Team(unsigned threads);
    ~Team();
    Team(const Team &) = delete;
    Team &operator=(const Team &) = delete;

    unsigned size() const { return 1 + (unsigned)helpers_.size(); }

    /* Runs work(worker) on min(size(), tasks) workers and returns when all
     * have returned; the first exception of any is thrown again here.  The
     * workers share the tasks among themselves.  From the calling thread
     * only. */
    void run(std::size_t tasks, const std::function<void(unsigned worker)> &work);

private:
    void serve(unsigned worker);

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable start_, finished_;
    const std::function<void(unsigned)> *work_ = nullptr;
    unsigned working_ = 0;      /* workers given this step */
    unsigned busy_ = 0;         /* helpers not yet done with it */
    std::size_t step_ = 0;      /* steps given out */
    bool closing_ = false;
    std::exception_ptr failure_;
};

/* Team(threads).run(tasks, work): a computation of one step. */
void run_on_cores(unsigned threads, std::size_t tasks,
                  const std::function<void(unsigned worker)> &work);

/* Runs work(begin, end) over [0, count) cut into blocks of block, the
 * blocks shared among the team's workers (or min(cores(threads), blocks)
 * threads of their own). */
void for_blocks(Team &team, std::size_t count, std::size_t block,
                const std::function<void(std::size_t begin, std::size_t end)> &work);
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

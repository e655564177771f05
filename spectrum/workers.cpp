/*
 * workers.cpp - threads for one spectrum or a batch, kept in a team for
 * the steps of one computation, and the progress report (see workers.h).
 */
#include "workers.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace spectrum {
namespace detail {

unsigned cores(unsigned threads)
{
    unsigned n = std::thread::hardware_concurrency();
    // When the core count is unknown (0) the request is taken as it stands; when threads is 0 too,
    // the result is 1. With 8 cores: threads 12 gives 8, threads 0 gives 8.
    if (threads != 0)
        n = n == 0 ? threads : std::min(n, threads);
    return std::max(1u, n);
}

Team::Team(unsigned threads)
{
    const unsigned n = cores(threads);
    for (unsigned h = 1; h < n; h++) {
        try {
            // Helpers are numbered from 1 because the calling thread is always worker 0.
            helpers_.emplace_back(&Team::serve, this, h);
        } catch (const std::exception &) {
            // A thread that fails to start ends the loop, so the team keeps the helpers it already
            // has.
            break;
        }
    }
}

Team::~Team()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the lock so that a helper waiting on start_ cannot miss it before
        // the notify.
        closing_ = true;
    }
    start_.notify_all();
    for (auto &th : helpers_)
        th.join();
}

void Team::run(std::size_t tasks, const std::function<void(unsigned worker)> &work)
{
    // Zero tasks still run work once, on the caller. With n == 1 no helper is woken, and busy_,
    // left at 0 by the previous step, lets the wait below return at once.
    const unsigned n = (unsigned)std::min<std::size_t>(size(), std::max<std::size_t>(1, tasks));
    if (n > 1) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            working_ = n;
            // busy_ counts helpers only, not the caller. Raising step_ wakes every helper, and
            // those numbered working_ or above skip this step.
            busy_ = n - 1;
            step_++;
        }
        start_.notify_all();
    }
    try {
        work(0);
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_)
            failure_ = std::current_exception();
    }
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait holds even after the caller's own exception, because work lives on the caller's
        // stack. The swap also clears failure_ for the next step.
        finished_.wait(lock, [this] { return busy_ == 0; });
        std::swap(failure, failure_);
    }
    if (failure)
        std::rethrow_exception(failure);
}

/* A helper: each step given out, if it is one of the step's workers. */
void Team::serve(unsigned worker)
{
    std::size_t seen = 0;
    for (;;) {
        const std::function<void(unsigned)> *work;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return closing_ || step_ != seen; });
            if (closing_)
                return;
            seen = step_;
            // seen was updated first, so a helper left out of a step does not wake for it again.
            if (worker >= working_)
                continue;
            work = work_;
        }
        std::exception_ptr failure;
        try {
            (*work)(worker);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (failure && !failure_)
            failure_ = failure;
        // notify_one is enough: only the calling thread waits on finished_.
        if (--busy_ == 0)
            finished_.notify_one();
    }
}

namespace {

/* Threads worth starting for tasks: no more than there are tasks. */
unsigned for_tasks(unsigned threads, std::size_t tasks)
{
    return (unsigned)std::max<std::size_t>(1, std::min<std::size_t>(cores(threads), tasks));
}

} // namespace

void run_on_cores(unsigned threads, std::size_t tasks,
                  const std::function<void(unsigned worker)> &work)
{
    Team team(for_tasks(threads, tasks));
    team.run(tasks, work);
}

void for_blocks(Team &team, std::size_t count, std::size_t block,
                const std::function<void(std::size_t begin, std::size_t end)> &work)
{
    const std::size_t blocks = (count + block - 1) / block;
    std::atomic<std::size_t> next{0};
    team.run(blocks, [&](unsigned) {
        // Blocks are handed out in turn by the counter. For count 10000 and block 4096 they are
        // [0,4096), [4096,8192) and [8192,10000).
        for (std::size_t b; (b = next.fetch_add(1)) < blocks;)
            work(b * block, std::min(count, (b + 1) * block));
    });
}

void for_blocks(unsigned threads, std::size_t count, std::size_t block,
                const std::function<void(std::size_t begin, std::size_t end)> &work)
{
    Team team(for_tasks(threads, (count + block - 1) / block));
    for_blocks(team, count, block, work);
}

void Progress::one_done(bool calling_thread)
{
    const std::size_t done = done_.fetch_add(1) + 1;
    // done_ is counted on every thread, but last_ is read and written only by the calling thread.
    if (!calling_thread || !progress_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ >= std::chrono::seconds(1)) {
        progress_((int)(100.0 * (double)done / (double)tasks_));
        last_ = now;
    }
}

} // namespace detail
} // namespace spectrum

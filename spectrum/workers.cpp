/*
 * workers.cpp - threads for one spectrum or a batch, and the progress
 * report (see workers.h).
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
    if (threads != 0)
        n = n == 0 ? threads : std::min(n, threads);
    return std::max(1u, n);
}

void run_on_cores(unsigned threads, std::size_t tasks,
                  const std::function<void(unsigned worker)> &work)
{
    const unsigned n = (unsigned)std::max<std::size_t>(1, std::min<std::size_t>(cores(threads), tasks));
    /* The first exception of any worker is thrown again on the calling
     * thread once all have returned. */
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto guarded = [&](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failure_mutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned h = 1; h < n; h++) {
        try {
            helpers.emplace_back(guarded, h);
        } catch (const std::exception &) {
            break;
        }
    }
    guarded(0);
    for (auto &th : helpers)
        th.join();
    if (failure)
        std::rethrow_exception(failure);
}

void for_blocks(unsigned threads, std::size_t count, std::size_t block,
                const std::function<void(std::size_t begin, std::size_t end)> &work)
{
    const std::size_t blocks = (count + block - 1) / block;
    std::atomic<std::size_t> next{0};
    run_on_cores(threads, blocks, [&](unsigned) {
        for (std::size_t b; (b = next.fetch_add(1)) < blocks;)
            work(b * block, std::min(count, (b + 1) * block));
    });
}

void Progress::one_done(bool calling_thread)
{
    const std::size_t done = done_.fetch_add(1) + 1;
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

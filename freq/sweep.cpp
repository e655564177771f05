/*
 * sweep.cpp - sweep(count, threads, work)
 *   Given  count    the number of items (frequencies)
 *          threads  cores to use, 0: every core
 *          work     called with [begin, end) of each chunk
 *   Returns when every chunk is done; the first exception of a worker is
 *           thrown again on the calling thread.
 *
 * The chunks are CHUNK items long and handed out one at a time from a
 * shared counter, so a core that finishes early takes the next one.
 */
#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace freq {

namespace {
constexpr std::size_t CHUNK = 64;
}

void sweep(std::size_t count, unsigned threads,
           const std::function<void(std::size_t, std::size_t)> &work)
{
    const std::size_t chunks = (count + CHUNK - 1) / CHUNK;
    unsigned cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    cores = (unsigned)std::min<std::size_t>(cores, chunks);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto worker = [&]() {
        try {
            for (std::size_t c; (c = next++) < chunks;)
                work(c * CHUNK, std::min(count, (c + 1) * CHUNK));
        } catch (...) {
            std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure)
                failure = std::current_exception();
            next = chunks;
        }
    };
    if (cores <= 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (unsigned k = 1; k < cores; k++)
            pool.emplace_back(worker);
        worker();
        for (std::thread &th : pool)
            th.join();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace freq

/*
 * parallel.cpp - workers_for(parts, threads), for_parts(parts, workers, body)
 *   The sums over samples of the fit are cut into parts whose number
 *   depends on the samples alone, so that the result does not depend on
 *   the cores; the parts are shared out here.  A thread that cannot be
 *   started leaves its parts to the others.
 */
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace freq {

unsigned workers_for(std::size_t parts, unsigned threads)
{
    unsigned n = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    return (unsigned)std::max<std::size_t>(1, std::min<std::size_t>(n, parts));
}

void for_parts(std::size_t parts, unsigned workers,
               const std::function<void(std::size_t, unsigned)> &body)
{
    std::atomic<std::size_t> next{0};
    auto work = [&](unsigned worker) {
        for (std::size_t p; (p = next.fetch_add(1)) < parts;)
            body(p, worker);
    };
    std::vector<std::thread> helpers;
    for (unsigned w = 1; w < workers; w++) {
        try {
            helpers.emplace_back(work, w);
        } catch (const std::exception &) {
            break;
        }
    }
    work(0);
    for (auto &th : helpers)
        th.join();
}

} // namespace freq

/*
 * tasks.cpp - a few numbered tasks spread over threads (reader.h).
 *
 * run_tasks(count, threads, task)
 *   given:    count tasks; threads, the most threads to use (the calling
 *             one included; 0 or 1: the caller alone)
 *   returns:  once task(i) has run for every i < count, each exactly once;
 *             a thread takes the next task number when it is free, so
 *             tasks of unequal length share the threads evenly.
 *
 * run_two_steps(count, threads, first, then)
 *   given:    count tasks of a first step; threads, the threads (the
 *             calling one included; 0 counts as 1)
 *   returns:  once first(i) has run for every i < count, shared as by
 *             run_tasks, and after that then(w) for every w < threads, each
 *             on a thread of its own.  The same threads do both steps: a
 *             thread is started once, which on a busy machine costs more
 *             than a short step.
 */
#include "reader.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

void run_tasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)> &task)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            task(i);
    };
    const std::size_t helpers = threads > 1 && count > 1
        ? std::min<std::size_t>(threads, count) - 1 : 0;
    std::vector<std::thread> team;
    team.reserve(helpers);
    for (std::size_t h = 0; h < helpers; h++)
        team.emplace_back(work);
    work();
    for (auto &t : team)
        t.join();
}

void run_two_steps(std::size_t count, unsigned threads,
                   const std::function<void(std::size_t)> &first,
                   const std::function<void(std::size_t)> &then)
{
    const std::size_t team_size = std::max(1u, threads);
    std::atomic<std::size_t> next{0};
    std::mutex m;
    std::condition_variable all_done;
    std::size_t waiting = team_size;        /* threads still in the first step */
    auto work = [&](std::size_t w) {
        for (std::size_t i = next++; i < count; i = next++)
            first(i);
        {
            std::unique_lock<std::mutex> lock(m);
            if (--waiting == 0)
                all_done.notify_all();
            else
                all_done.wait(lock, [&] { return waiting == 0; });
        }
        then(w);
    };
    std::vector<std::thread> team;
    team.reserve(team_size - 1);
    for (std::size_t w = 1; w < team_size; w++)
        team.emplace_back(work, w);
    work(0);
    for (auto &t : team)
        t.join();
}

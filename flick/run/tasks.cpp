/*
 * tasks.cpp - a few numbered tasks spread over threads (reader.h).
 *
 * run_tasks(count, threads, task)
 *   given:    count tasks; threads, the most threads to use (the calling
 *             one included; 0 or 1: the caller alone)
 *   returns:  once task(i) has run for every i < count, each exactly once;
 *             a thread takes the next task number when it is free, so
 *             tasks of unequal length share the threads evenly.
 */
#include "reader.h"

#include <atomic>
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

/*
 * sweep.h - a loop over the frequencies of a period search shared among
 * the processor's cores.  Internal to the freq library.
 */
#ifndef FREQ_SWEEP_H
#define FREQ_SWEEP_H

#include <cstddef>
#include <functional>

namespace freq {

/* Calls work(begin, end) on consecutive chunks covering [0, count), on up
 * to threads cores (0: every core), each chunk once; returns when all are
 * done.  An exception thrown by work is thrown again here. */
void sweep(std::size_t count, unsigned threads,
           const std::function<void(std::size_t begin, std::size_t end)> &work);

} // namespace freq

#endif

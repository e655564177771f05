/*
 * parallel.h - work in numbered parts spread over the cores.  Internal to
 * the freq library.
 */
#ifndef FREQ_PARALLEL_H
#define FREQ_PARALLEL_H

#include <cstddef>
#include <functional>

namespace freq {

/* The workers for parts parts with threads asked (0: every core): at
 * least 1, at most parts. */
unsigned workers_for(std::size_t parts, unsigned threads);

/* body(part, worker) for every part 0..parts-1, on workers threads (the
 * calling one included), each worker taking the next part not yet taken;
 * worker < workers numbers the thread, for per-thread buffers.  Returns
 * when every part is done.  body must not throw. */
void for_parts(std::size_t parts, unsigned workers,
               const std::function<void(std::size_t part, unsigned worker)> &body);

} // namespace freq

#endif

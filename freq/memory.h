/*
 * memory.h - the memory this process may still take.  Internal to the
 * freq library.
 */
#ifndef FREQ_MEMORY_H
#define FREQ_MEMORY_H

#include <cstdint>

namespace freq {

/* Bytes this process may still allocate: the least of the system's
 * available memory, the room left under the address-space and data
 * limits, and the room left in its control group. */
std::uint64_t available_memory();

} // namespace freq

#endif

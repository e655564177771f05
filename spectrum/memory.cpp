/*
 * memory.cpp - large arrays mapped afresh on large pages (memory.h).
 *
 * map_large(bytes)
 *   Given   bytes  the size wanted
 *   Returns a block of that many zero bytes (rounded up to whole large
 *           pages), aligned to LARGE_PAGE; throws std::bad_alloc
 */
#include "memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace spectrum {
namespace detail {
namespace {

std::size_t rounded(std::size_t bytes)
{
    return (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
}

} // namespace

void *map_large(std::size_t bytes)
{
    const std::size_t size = rounded(bytes);
    if (size < bytes || size + LARGE_PAGE < size)
        throw std::bad_alloc();
    /* one large page more, then the ends cut off at the alignment */
    void *p = mmap(nullptr, size + LARGE_PAGE, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(p);
    char *aligned = reinterpret_cast<char *>(
        ((std::uintptr_t)start + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE);
    if (aligned > start)
        munmap(start, (std::size_t)(aligned - start));
    if (aligned + size < start + size + LARGE_PAGE)
        munmap(aligned + size, (std::size_t)(start + size + LARGE_PAGE - (aligned + size)));
#ifdef MADV_HUGEPAGE
    madvise(aligned, size, MADV_HUGEPAGE);   /* only a hint: fine if refused */
#endif
    return aligned;
}

void unmap_large(void *p, std::size_t bytes)
{
    munmap(p, rounded(bytes));
}

} // namespace detail
} // namespace spectrum

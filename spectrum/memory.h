/*
 * memory.h - the large arrays of the transform: mapped afresh (so they
 * start zero), aligned to large pages and, where the system lends them on
 * request, backed by them: a million-point array then costs a few page
 * faults instead of thousands.
 */
#ifndef SPECTRUM_MEMORY_H
#define SPECTRUM_MEMORY_H

#include <cstddef>
#include <memory>
#include <utility>

namespace spectrum {
namespace detail {

/* Arrays of at least this many bytes are mapped; smaller ones come from
 * the heap. */
constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

/* bytes of zeros aligned to LARGE_PAGE; throws std::bad_alloc. */
void *map_large(std::size_t bytes);
/* Gives back what map_large(bytes) returned. */
void unmap_large(void *p, std::size_t bytes);

/* An allocator that maps large arrays and leaves new elements
 * uninitialised: the arrays of a plan are written in full right after
 * they are made, and zeroing them first would cost as much again. */
template <class T>
struct Uninitialised : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Uninitialised<U>;
    };
    Uninitialised() = default;
    template <class U>
    Uninitialised(const Uninitialised<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n * sizeof(T) >= LARGE_PAGE)
            return static_cast<T *>(map_large(n * sizeof(T)));
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T *p, std::size_t n)
    {
        if (n * sizeof(T) >= LARGE_PAGE)
            unmap_large(p, n * sizeof(T));
        else
            std::allocator<T>::deallocate(p, n);
    }
    template <class U>
    void construct(U *p) noexcept { ::new ((void *)p) U; }
    template <class U, class... A>
    void construct(U *p, A &&...a) { ::new ((void *)p) U(std::forward<A>(a)...); }
};

} // namespace detail
} // namespace spectrum

#endif

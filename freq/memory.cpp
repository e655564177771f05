/*
 * memory.cpp - available_memory()
 *   Returns the bytes this process may still allocate: the least of
 *   - MemAvailable of /proc/meminfo (the kernel's estimate of what can be
 *     had without swapping), or free pages from sysconf without it;
 *   - the soft RLIMIT_AS less the current virtual size, and the soft
 *     RLIMIT_DATA less the current data size (/proc/self/statm);
 *   - memory.max less memory.current of the process's control group
 *     (cgroup v2), where there is such a limit.
 *   A figure that cannot be read does not count.
 */
#include "memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace freq {

namespace {

constexpr std::uint64_t UNLIMITED = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t KIB = 1024;

std::uint64_t meminfo_available()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit)
        if (key == "MemAvailable:")
            return kb * KIB;
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? (std::uint64_t)pages * (std::uint64_t)size : UNLIMITED;
}

/* Room under a resource limit, given the bytes in use. */
std::uint64_t under_limit(int resource, std::uint64_t used)
{
    rlimit lim{};
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return UNLIMITED;
    return lim.rlim_cur > used ? lim.rlim_cur - used : 0;
}

std::uint64_t rlimit_room()
{
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    in >> size >> resident >> shared >> text >> lib >> data;
    const std::uint64_t page = (std::uint64_t)std::max(sysconf(_SC_PAGESIZE), 1L);
    return std::min(under_limit(RLIMIT_AS, size * page), under_limit(RLIMIT_DATA, data * page));
}

std::uint64_t cgroup_room()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string dir = "/sys/fs/cgroup" + line.substr(3);
        std::ifstream maxf(dir + "/memory.max"), curf(dir + "/memory.current");
        std::string max;
        std::uint64_t current = 0;
        if (!(maxf >> max) || max == "max" || !(curf >> current))
            return UNLIMITED;
        std::uint64_t limit = 0;
        std::istringstream(max) >> limit;
        return limit > current ? limit - current : 0;
    }
    return UNLIMITED;
}

} // namespace

std::uint64_t available_memory()
{
    return std::min({meminfo_available(), rlimit_room(), cgroup_room()});
}

} // namespace freq

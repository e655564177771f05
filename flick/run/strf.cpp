/*
 * strf.cpp - printf into a string, and what a writer puts into a stream,
 * for the run's reports and tables.
 */
#include "run.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string strf(const char *fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    std::va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::vsnprintf(&s[0], s.size() + 1, fmt, again);
    va_end(again);
    return s;
}

std::string stream_text(const std::function<void(std::FILE *)> &write)
{
    char *buf = nullptr;
    std::size_t len = 0;
    std::FILE *f = open_memstream(&buf, &len);
    if (f == nullptr)
        return std::string();
    write(f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

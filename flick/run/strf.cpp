/*
 * strf.cpp - printf into a string, for the run's reports.
 */
#include "run.h"

#include <cstdarg>
#include <cstdio>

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

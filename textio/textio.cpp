/*
 * textio.cpp - fields, numbers and kinds of line; see textio.h.
 */
#include "textio.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace textio {

std::size_t split(std::string_view line, std::vector<std::string_view> &fields)
{
    fields.clear();
    Fields walk(line);
    std::string_view f;
    while (walk.next(f))
        fields.push_back(f);
    return fields.size();
}

std::size_t count_fields(std::string_view line)
{
    Fields walk(line);
    std::string_view f;
    std::size_t n = 0;
    while (walk.next(f))
        n++;
    return n;
}

namespace {

/* The number at [first, last) as strtod reads it: returns the end of the
 * number, or nullptr when none starts there.  from_chars takes no '+', so
 * it is skipped here; out-of-range values become +-HUGE_VAL or 0 as from
 * strtod. */
const char *parse(const char *first, const char *last, double &value)
{
    const char *p = first;
    if (p < last && *p == '+' && p + 1 < last && p[1] != '-' && p[1] != '+')
        p++;
    auto res = std::from_chars(p, last, value);
    if (res.ec == std::errc())
        return res.ptr;
    if (res.ec == std::errc::result_out_of_range) {
        bool tiny = false;
        for (const char *q = p; q < res.ptr; q++)
            if ((*q == 'e' || *q == 'E') && q + 1 < res.ptr && q[1] == '-')
                tiny = true;
        value = tiny ? 0.0 : (*p == '-' ? -HUGE_VAL : HUGE_VAL);
        return res.ptr;
    }
    return nullptr;
}

} // namespace

bool to_double(std::string_view field, double &value)
{
    if (field.empty())
        return false;
    const char *last = field.data() + field.size();
    double v = 0.0;
    if (parse(field.data(), last, v) != last)
        return false;
    value = v;
    return true;
}

double leading_double(std::string_view field)
{
    double v = 0.0;
    if (parse(field.data(), field.data() + field.size(), v) == nullptr)
        return 0.0;
    return v;
}

Kind classify(std::string_view line)
{
    Fields walk(line);
    std::string_view first;
    if (!walk.next(first))
        return Kind::Empty;
    if (first[0] == '#')
        return Kind::Comment;
    double v;
    return to_double(first, v) ? Kind::Sample : Kind::Header;
}

bool next_line(std::string_view buf, std::size_t &pos, std::string_view &line)
{
    if (pos >= buf.size())
        return false;
    const void *nl = std::memchr(buf.data() + pos, '\n', buf.size() - pos);
    if (nl == nullptr)
        return false;
    std::size_t end = static_cast<std::size_t>(static_cast<const char *>(nl) - buf.data());
    line = buf.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

} // namespace textio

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/* For a decimal number at [p, end) that from_chars found out of range:
 * true when it lies beyond the largest double, false when it lies below the
 * smallest.  The sign of the decimal exponent of its leading digit tells:
 * the range ends near 1e308 and 1e-324, far from 1. */
bool beyond_largest(const char *p, const char *end)
{
    if (p < end && (*p == '-' || *p == '+'))
        p++;
    while (p < end && *p == '0')
        p++;
    long whole = 0, zeros = 0;   /* digits before the point; zeros after it */
    while (p < end && is_digit(*p))
        p++, whole++;
    if (p < end && *p == '.') {
        p++;
        while (whole == 0 && p < end && *p == '0')
            p++, zeros++;
        while (p < end && is_digit(*p))
            p++;
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        p++;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            p++;
        const long cap = 100000000;   /* far beyond any double; no overflow here */
        while (p < end && is_digit(*p)) {
            exponent = exponent < cap ? exponent * 10 + (*p - '0') : cap;
            p++;
        }
        if (negative)
            exponent = -exponent;
    }
    return (whole > 0 ? exponent + whole : exponent - zeros) > 0;
}

/* The number at [first, last) as strtod reads it: returns the end of the
 * number, or nullptr when none starts there.  from_chars takes no '+', so
 * it is skipped here; a value beyond the largest double becomes +-HUGE_VAL
 * with too_large set, one below the smallest +-0 (from_chars gives no
 * value for either). */
const char *parse(const char *first, const char *last, double &value, bool &too_large)
{
    too_large = false;
    const char *p = first;
    if (p < last && *p == '+' && p + 1 < last && p[1] != '-' && p[1] != '+')
        p++;
    auto res = std::from_chars(p, last, value);
    if (res.ec == std::errc())
        return res.ptr;
    if (res.ec == std::errc::result_out_of_range) {
        too_large = beyond_largest(p, res.ptr);
        value = std::copysign(too_large ? HUGE_VAL : 0.0, *p == '-' ? -1.0 : 1.0);
        return res.ptr;
    }
    return nullptr;
}

} // namespace

Read read_double(std::string_view field, double &value)
{
    if (field.empty())
        return Read::NotANumber;
    const char *last = field.data() + field.size();
    double v = 0.0;
    bool too_large;
    if (parse(field.data(), last, v, too_large) != last)
        return Read::NotANumber;
    value = v;
    return too_large ? Read::TooLarge : Read::Number;
}

bool to_double(std::string_view field, double &value)
{
    return read_double(field, value) != Read::NotANumber;
}

double leading_double(std::string_view field)
{
    double v = 0.0;
    bool too_large;
    if (parse(field.data(), field.data() + field.size(), v, too_large) == nullptr)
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

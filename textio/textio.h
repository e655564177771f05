/*
 * textio.h - fields, numbers and kinds of line in the kit's text files.
 *
 * A text file of the kit holds one record a line.  Blanks, tabs and commas
 * separate the fields, and a run of them (say ", " or " \t ") counts as one
 * separator, so space-aligned tables, tab-separated files and CSV all read
 * the same way.  A line ends at its line feed; a carriage return is taken
 * as a blank, so CR LF files read whole.  Nothing here allocates per line.
 *
 * Kinds of line (classify):
 *   Empty    no field at all (blank, or separators only)
 *   Comment  the first character that is not a separator is '#'
 *   Header   the first field is not a number (a row of column names)
 *   Sample   the first field is a number
 *
 * Numbers are read with std::from_chars (C locale, no allocation); a
 * leading '+' is accepted as strtod accepts it.  A number too large for a
 * double reads as +-HUGE_VAL, as from strtod, and read_double says so; one
 * too small reads as the nearest double (0 or subnormal), also as strtod.
 */
#ifndef TEXTIO_TEXTIO_H
#define TEXTIO_TEXTIO_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace textio {

/* Field separators; CR is one so that CR LF lines end with their last field. */
constexpr bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

/* Walks the fields of one line, left to right, without copying.
 * The line is [begin, end) or up to its first '\n', whichever comes first. */
class Fields {
public:
    explicit Fields(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}
    Fields(const char *begin, const char *end) : p_(begin), end_(end) {}
    /* the next field, or false when the line has no more */
    bool next(std::string_view &field)
    {
        while (p_ < end_ && is_separator(*p_))
            p_++;
        if (p_ == end_ || *p_ == '\n') {
            p_ = end_;
            return false;
        }
        const char *start = p_;
        while (p_ < end_ && !is_separator(*p_) && *p_ != '\n')
            p_++;
        field = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }
    /* where the walk stands: just past the last field returned */
    const char *position() const { return p_; }

private:
    const char *p_;
    const char *end_;
};

/* Every field of line into fields (cleared first); returns their number. */
std::size_t split(std::string_view line, std::vector<std::string_view> &fields);

/* Number of fields of line. */
std::size_t count_fields(std::string_view line);

/* What read_double found in a field. */
enum class Read {
    Number,      /* a number; value holds it */
    TooLarge,    /* a number beyond the largest double; value is +-HUGE_VAL */
    NotANumber   /* not wholly a number; value left alone */
};

/* The whole of field as one number, saying when its magnitude is beyond
 * what a double holds (callers that must not take it as infinity refuse it). */
Read read_double(std::string_view field, double &value);

/* true when the whole of field is one number (value then holds it, an
 * overflowing one as +-HUGE_VAL). */
bool to_double(std::string_view field, double &value);

/* The number that field begins with, as strtod reads it ("12abc" gives 12);
 * 0.0 when it begins with none. */
double leading_double(std::string_view field);

enum class Kind { Empty, Comment, Header, Sample };

Kind classify(std::string_view line);

/* Complete lines of a buffer, one at a time: a line counts only with its
 * line feed, so a last line still being written is left out.
 *   next_line(buf, pos, line): the line starting at pos (without its '\n')
 *   and pos moved past it; false when no complete line starts at pos. */
bool next_line(std::string_view buf, std::size_t &pos, std::string_view &line);

} // namespace textio

#endif

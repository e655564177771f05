/*
 * textparse.cpp - the parser of the light-curve text (reader.h).
 *
 * The lines up to the first sample line are read one by one: a header row
 * just before it names the curves, and that line fixes their number.  The
 * lines after it are read the same way whether the text comes whole
 * (parse_text) or in pieces side by side (read_text): parse_piece parses
 * one stretch of complete lines, join_counts carries its counts and notes
 * over, numbering its lines after those before it.
 *
 * Most fields are short decimals without an exponent; they take the fast
 * path of decimal.h, whose value is the one std::from_chars gives, and
 * the others go to textio.  A number too large for a double reads as an
 * infinity of its sign, as strtod reads it; the first such field and its line are noted (tab.range)
 * for the load to say, with their count.
 */
#include "decimal.h"
#include "reader.h"
#include "textio/textio.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t SMALL_GROWTH = 1 << 12;   /* samples resized on one thread */

bool fast_decimal(std::string_view field, double &value)
{
    const char *end = field.data() + field.size();
    return decimal::scan_decimal(field.data(), end, value) == end;
}

const char *skip_separators(const char *p, const char *end)
{
    while (p < end && textio::is_separator(*p))
        p++;
    return p;
}

/* The sample line [p, end) read in one pass when its time and the `keep`
 * values kept are all short decimals: its sample added to piece.  False,
 * with nothing added, when the line needs the general reading.  The line
 * ends with a line feed at `end`, and the text may be read on up to
 * `limit`: a number stops at the line feed. */
bool fast_sample(const char *p, const char *end, const char *limit, Piece &piece)
{
    const int keep = static_cast<int>(piece.v.size());
    double time, values[MAXCRV];
    if (keep > MAXCRV || (p = decimal::scan_decimal(skip_separators(p, end), limit, time)) == nullptr)
        return false;
    for (int k = 0; k < keep; k++) {
        p = skip_separators(p, end);
        values[k] = 0.0;                /* a missing value */
        if (p < end && (p = decimal::scan_decimal(p, limit, values[k])) == nullptr)
            return false;
    }
    piece.t[piece.samples] = time;
    for (int k = 0; k < keep; k++)
        piece.v[k][piece.samples] = values[k];
    piece.samples++;
    return true;
}

/* The number of a time field; false when it holds none. */
bool time_of(std::string_view field, double &t)
{
    return fast_decimal(field, t) || textio::to_double(field, t);
}

/* true when `field` spells an infinity itself ("inf", "-Infinity"). */
bool names_infinity(std::string_view field)
{
    std::size_t i = !field.empty() && (field[0] == '+' || field[0] == '-') ? 1 : 0;
    return i < field.size() && (field[i] == 'i' || field[i] == 'I');
}

/* Notes a value read as an infinity that the field does not spell. */
void note_range(double value, std::string_view field, long line, RangeNote &note)
{
    if (!std::isinf(value) || names_infinity(field))
        return;
    if (note.count++ == 0) {
        note.line = line;
        note.field = std::string(field);
    }
}

/* The sample of `line` (its time already read into `time`, the rest of
 * its fields in walk) added to p; `line_no` numbers it in p. */
void add_sample(textio::Fields &walk, double time, std::string_view time_field, long line_no,
                Piece &p)
{
    std::string_view f;
    if (std::isinf(time))
        note_range(time, time_field, line_no, p.range);
    p.t[p.samples] = time;
    for (std::size_t k = 0; k < p.v.size(); k++) {
        double x = 0.0;
        if (walk.next(f) && !fast_decimal(f, x)) {
            x = textio::leading_double(f);
            note_range(x, f, line_no, p.range);
        }
        p.v[k][p.samples] = x;
    }
    p.samples++;
}

/* The lines of image from pos up to and with the first sample line read
 * into tab; pos moves past them.  Returns false when that line has more
 * curves than can be shown: the caller refuses the file. */
bool parse_head(std::string_view image, std::size_t &pos, TextTable &tab, int max_curves)
{
    std::string_view line, f;
    while (tab.fields == 0 && textio::next_line(image, pos, line)) {
        tab.lines++;
        textio::Fields walk(line);
        double time;
        if (!walk.next(f) || !textio::to_double(f, time)) {
            /* no sample: a header row names the curves if a sample follows */
            if (textio::classify(line) == textio::Kind::Header) {
                std::vector<std::string_view> row;
                textio::split(line, row);
                tab.names.assign(row.begin() + 1, row.end());
            }
            tab.skipped++;
            continue;
        }
        tab.fields = static_cast<int>(textio::count_fields(line));
        tab.first_line_no = tab.lines;
        if (tab.fields - 1 > MAXCRV && max_curves > MAXCRV)
            return false;
        const int keep = std::min(tab.fields - 1, max_curves);
        tab.first_line = std::string(line);
        tab.v.assign(keep, {});
        if (tab.names.size() > static_cast<std::size_t>(keep))
            tab.names.resize(keep);
        const std::size_t at = tab.t.size();
        resize_table(tab, at + 1);
        Piece first = piece_at(tab, at);    /* its line is counted: number 0 */
        add_sample(walk, time, f, 0, first);
        join_counts(tab, first);
    }
    return true;
}

} // namespace

void advise_large_pages(const void *from, std::size_t bytes)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t begin = (a + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
    const std::uintptr_t end = (a + bytes) / LARGE_PAGE * LARGE_PAGE;
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);  /* a hint */
}

std::size_t table_arrays(const TextTable &tab)
{
    return 1 + tab.v.size() + tab.bad.size();
}

void reserve_table(TextTable &tab, std::size_t n)
{
    /* an array that must grow gets a quarter more: room for the samples a
     * re-read appends, which costs address space, not memory, until used;
     * the samples about to be written get large pages where they fill
     * them */
    auto room = [n](auto &v) {
        if (v.capacity() < n)
            v.reserve(n + n / 4);
        if (n > v.size())
            advise_large_pages(v.data() + v.size(), (n - v.size()) * sizeof v[0]);
    };
    room(tab.t);
    for (auto &c : tab.v)
        room(c);
    for (auto &b : tab.bad)
        room(b);
}

void size_array(TextTable &tab, std::size_t a, std::size_t n)
{
    const std::size_t values = tab.v.size();
    if (a == 0)
        tab.t.resize(n, 0.0);
    else if (a <= values)
        tab.v[a - 1].resize(n, 0.0);
    else
        tab.bad[a - 1 - values].resize(n, PRESENT);
}

void resize_table(TextTable &tab, std::size_t n, unsigned threads)
{
    reserve_table(tab, n);
    if (n < tab.t.size() + SMALL_GROWTH)
        threads = 1;            /* a few samples: not worth a thread */
    run_tasks(table_arrays(tab), threads, [&](std::size_t a) { size_array(tab, a, n); });
}

Piece piece_at(TextTable &tab, std::size_t at)
{
    Piece p;
    p.t = tab.t.data() + at;
    for (auto &c : tab.v)
        p.v.push_back(c.data() + at);
    return p;
}

std::size_t count_lines(std::string_view text)
{
    std::size_t n = 0;
    if (text.empty())
        return 0;               /* its data may be no pointer at all */
    const char *at = text.data(), *end = at + text.size();
    while (const void *nl = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        n++;
        at = static_cast<const char *>(nl) + 1;
    }
    return n;
}

void parse_piece(std::string_view text, Piece &p)
{
    if (text.empty())
        return;
    const char *at = text.data(), *end = at + text.size();
    while (const void *found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        const char *nl = static_cast<const char *>(found);
        p.lines++;
        if (!fast_sample(at, nl, end, p)) {
            const std::string_view line(at, static_cast<std::size_t>(nl - at));
            textio::Fields walk(line);
            std::string_view f;
            double time;
            if (walk.next(f) && time_of(f, time))
                add_sample(walk, time, f, p.lines, p);
            else
                p.skipped++;
        }
        at = nl + 1;
    }
}

void join_counts(TextTable &tab, const Piece &p)
{
    if (p.range.count > 0 && tab.range.count == 0) {
        tab.range.line = tab.lines + p.range.line;
        tab.range.field = p.range.field;
    }
    tab.range.count += p.range.count;
    tab.lines += p.lines;
    tab.skipped += p.skipped;
}

void parse_text(std::string_view image, TextTable &tab, int max_curves)
{
    std::size_t pos = 0;
    tab.tail_fields = 0;
    if (tab.fields > 0 && tab.v.empty())
        tab.v.resize(std::min(tab.fields - 1, max_curves));
    if (!parse_head(image, pos, tab, max_curves)) {
        tab.consumed += pos;
        return;                         /* refused by the caller */
    }
    if (tab.fields == 0) {
        tab.consumed += pos;
        /* a first sample still being written tells the curves to come */
        const std::string_view rest = image.substr(pos);
        if (textio::classify(rest) == textio::Kind::Sample)
            tab.tail_fields = static_cast<int>(textio::count_fields(rest));
        return;
    }
    const std::size_t last = image.rfind('\n');
    const std::size_t end = last == std::string_view::npos || last < pos ? pos : last + 1;
    const std::string_view body = image.substr(pos, end - pos);
    const std::size_t at = tab.t.size();
    resize_table(tab, at + count_lines(body));
    Piece p = piece_at(tab, at);
    parse_piece(body, p);
    resize_table(tab, at + static_cast<std::size_t>(p.samples));
    join_counts(tab, p);
    tab.consumed += end;
}

void say_range(const TextTable &tab, Log &log)
{
    if (tab.range.count == 0)
        return;
    std::string s = strf("Line %ld: %s is too large for a double and reads as %sinfinity",
                         tab.range.line, tab.range.field.c_str(),
                         tab.range.field[0] == '-' ? "minus " : "");
    if (tab.range.count > 1)
        s += strf(" (%ld such numbers)", tab.range.count);
    log.warn(s + "\n");
}

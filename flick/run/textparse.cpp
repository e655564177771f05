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
 * A number too large for a double reads as an infinity of its sign, as
 * strtod reads it; the first such field and its line are noted (tab.range)
 * for the load to say, with their count.
 */
#include "reader.h"
#include "textio/textio.h"

#include <algorithm>
#include <cmath>

namespace {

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
void add_sample(textio::Fields &walk, double time, std::string_view time_field, int keep,
                long line_no, Piece &p)
{
    std::string_view f;
    note_range(time, time_field, line_no, p.range);
    p.t.push_back(time);
    for (int k = 0; k < keep; k++) {
        double x = 0.0;
        if (walk.next(f)) {
            x = textio::leading_double(f);
            note_range(x, f, line_no, p.range);
        }
        p.v[k].push_back(x);
    }
}

/* The samples of p put after those of tab. */
void join_samples(TextTable &tab, const Piece &p)
{
    tab.t.insert(tab.t.end(), p.t.begin(), p.t.end());
    for (std::size_t k = 0; k < tab.v.size() && k < p.v.size(); k++)
        tab.v[k].insert(tab.v[k].end(), p.v[k].begin(), p.v[k].end());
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
        Piece first;                    /* its line is counted: number 0 */
        first.v.resize(keep);
        add_sample(walk, time, f, keep, 0, first);
        join_samples(tab, first);
        join_counts(tab, first);
    }
    return true;
}

} // namespace

void parse_piece(std::string_view text, int keep, Piece &p)
{
    p.v.resize(keep);
    std::size_t pos = 0;
    std::string_view line, f;
    while (textio::next_line(text, pos, line)) {
        p.lines++;
        textio::Fields walk(line);
        double time;
        if (!walk.next(f) || !textio::to_double(f, time)) {
            p.skipped++;
            continue;
        }
        add_sample(walk, time, f, keep, p.lines, p);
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
    Piece body;
    parse_piece(image.substr(pos, end - pos), static_cast<int>(tab.v.size()), body);
    join_samples(tab, body);
    join_counts(tab, body);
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

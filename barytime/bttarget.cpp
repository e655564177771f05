// bttarget.cpp - barytime's target mode: reading times as text, writing
// BJD_TDB with 12 decimals, line by line in constant memory.
//
// Pairs (the default): numbers separated by blanks, tabs, commas and line
// ends, taken two by two; each pair gives "BJD_TDB value", the value
// copied as written (never converted, so any number stands).  A last time
// without its value is an error.  --lines: on each line the first field
// becomes BJD_TDB and everything else is kept byte for byte; blank lines,
// comment lines (#) and a header row before the first sample are copied
// unchanged.

#include "bttarget.h"

#include "btio.h"
#include "eop.h"
#include "textio/textio.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Julian Dates accepted: about 270,000 years either side of JD 0.
constexpr double jd_limit = 1e8;
constexpr std::size_t read_block = 1 << 16;
constexpr std::size_t flush_at = 1 << 16;

struct Syntax {
    std::size_t sign = 0;       // 1 when a sign leads
    std::size_t int_end = 0;    // end of the integer digits
    std::size_t frac_end = 0;   // end of the fraction digits (point included)
    bool point = false;
    bool exponent = false;
};

bool scan(std::string_view t, Syntax &s)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    s.sign = i;
    std::size_t digits = 0;
    while (i < n && is_digit(t[i]))
        ++i, ++digits;
    s.int_end = i;
    if (i < n && t[i] == '.') {
        s.point = true;
        ++i;
        while (i < n && is_digit(t[i]))
            ++i, ++digits;
    }
    s.frac_end = i;
    if (digits == 0)
        return false;
    if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        s.exponent = true;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t ed = 0;
        while (i < n && is_digit(t[i]))
            ++i, ++ed;
        if (ed == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool is_number(std::string_view tok)
{
    Syntax s;
    return scan(tok, s);
}

textio::Read parse_jd(std::string_view tok, double &jd1, double &jd2)
{
    Syntax s;
    if (!scan(tok, s))
        return textio::Read::NotANumber;
    const bool negative = tok[0] == '-';
    if (s.exponent) {
        // textio knows no D exponent.
        std::string t(tok.substr(s.sign));
        for (char &c : t)
            if (c == 'D' || c == 'd')
                c = 'e';
        double v = 0.0;
        if (textio::read_double(t, v) == textio::Read::TooLarge)
            return textio::Read::TooLarge;
        if (negative)
            v = -v;
        jd1 = std::floor(v);
        jd2 = v - jd1;
        return textio::Read::Number;
    }
    // Digits alone: only the integer part can be too large (a fraction
    // below the smallest double reads as 0).
    double ip = 0.0, fp = 0.0;
    if (s.int_end > s.sign
        && textio::read_double(tok.substr(s.sign, s.int_end - s.sign), ip) == textio::Read::TooLarge)
        return textio::Read::TooLarge;
    if (s.frac_end > s.int_end + 1)   // ".ddd": read whole
        textio::read_double(tok.substr(s.int_end, s.frac_end - s.int_end), fp);
    jd1 = negative ? -ip : ip;
    jd2 = negative ? -fp : fp;
    return textio::Read::Number;
}

void put_jd(std::string &out, double b1, double b2)
{
    bool negative = false;
    if (b1 < 0.0) {
        // -(|b1| - b2): whole part |b1| - 1, fraction 1 - b2.
        negative = true;
        if (b2 > 0.0) {
            b1 = -b1 - 1.0;
            b2 = 1.0 - b2;
        } else {
            b1 = -b1;
        }
    }
    char frac[32];
    const std::to_chars_result r = std::to_chars(frac, frac + sizeof frac, b2, std::chars_format::fixed, 12);
    std::size_t flen = static_cast<std::size_t>(r.ptr - frac);
    if (frac[0] == '1') {   // the fraction rounded up to a whole day
        b1 += 1.0;
        std::memcpy(frac, "0.000000000000", 14);
        flen = 14;
    }
    char whole[32];
    const std::to_chars_result w =
        std::to_chars(whole, whole + sizeof whole, static_cast<long long>(b1));
    const bool zero = b1 == 0.0 && std::string_view(frac, flen) == "0.000000000000";
    if (negative && !zero)
        out += '-';
    out.append(whole, static_cast<std::size_t>(w.ptr - whole));
    out.append(frac + 1, flen - 1);
}

namespace {

class Run {
public:
    Run(const Options &o, const bjd::Model &model, std::FILE *out, std::FILE *err)
        : corr_(o.target, o.has_site ? &o.site : nullptr, o.scale, model), out_(out), err_(err)
    {
        buf_.reserve(flush_at + 4096);
    }

    // Appends the BJD_TDB of the time written as tok; false with message.
    bool time(std::string_view tok, long line)
    {
        double jd1 = 0.0, jd2 = 0.0;
        const textio::Read r = parse_jd(tok, jd1, jd2);
        if (r == textio::Read::NotANumber) {
            message_ = "barytime: line " + std::to_string(line) + ": not a number: \""
                     + shown_token(std::string(tok)) + "\"";
            return false;
        }
        if (r == textio::Read::TooLarge || !(std::fabs(jd1 + jd2) < jd_limit)) {
            message_ = "barytime: line " + std::to_string(line) + ": time out of range: \""
                     + shown_token(std::string(tok)) + "\"";
            return false;
        }
        double b1, b2;
        int status;
        try {
            status = corr_.correct(jd1, jd2, b1, b2);
        } catch (const std::exception &e) {
            message_ = "barytime: line " + std::to_string(line) + ": " + e.what();
            return false;
        }
        if (status & ~warned_)
            warn(status & ~warned_, line);
        put_jd(buf_, b1, b2);
        return true;
    }

    void append(const char *p, std::size_t n) { buf_.append(p, n); }
    void append(char c) { buf_ += c; }

    bool flush_if_full() { return buf_.size() < flush_at || flush(); }

    bool flush()
    {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) {
            write_failed_ = true;
            return false;
        }
        buf_.clear();
        return true;
    }

    // Writes what is done, then the message; returns the exit status.
    int finish(bool ok)
    {
        const bool written = !write_failed_ && flush() && std::fflush(out_) == 0 && !std::ferror(out_);
        if (!written) {
            std::fprintf(err_, "barytime: error writing standard output\n");
            return 1;
        }
        if (!ok) {
            std::fprintf(err_, "%s\n", message_.c_str());
            return 1;
        }
        return 0;
    }

    std::string message_;
    bool write_failed_ = false;

private:
    void warn(int bits, long line)
    {
        if (bits & bjd::OUTSIDE_LEAP_TABLE)
            std::fprintf(err_, "barytime: warning: line %ld: UTC outside the leap-second table, "
                               "TAI - UTC there is a guess (said once)\n", line);
        if (bits & bjd::OUTSIDE_EPHEMERIS)
            std::fprintf(err_, "barytime: warning: line %ld: outside 1900-2100, where the Earth's "
                               "ephemeris holds (said once)\n", line);
        warned_ |= bits;
    }

    bjd::Corrector corr_;
    std::FILE *out_;
    std::FILE *err_;
    std::string buf_;
    int warned_ = 0;
};

// Pairs: tokens two by two, in any layout.
int run_pairs(Run &run, std::FILE *in)
{
    std::vector<char> block(read_block);
    std::string tok, time;
    long line = 1, time_line = 1;
    bool have_time = false;
    auto finish_token = [&]() {
        if (!have_time) {
            time.swap(tok);
            time_line = line;
            have_time = true;
        } else {
            if (!is_number(tok)) {
                run.message_ = "barytime: line " + std::to_string(line) + ": not a number: \""
                             + shown_token(tok) + "\"";
                return false;
            }
            if (!run.time(time, time_line))
                return false;
            run.append(' ');
            run.append(tok.data(), tok.size());
            run.append('\n');
            have_time = false;
            if (!run.flush_if_full())
                return false;
        }
        tok.clear();
        return true;
    };
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        for (std::size_t k = 0; k < got; ++k) {
            const char c = block[k];
            if (c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r') {
                if (!tok.empty() && !finish_token())
                    return run.finish(false);
                if (c == '\n')
                    ++line;
            } else {
                tok += c;
            }
        }
        if (got < block.size())
            break;
    }
    if (std::ferror(in)) {
        run.message_ = "barytime: error reading standard input";
        return run.finish(false);
    }
    if (!tok.empty() && !finish_token())
        return run.finish(false);
    // A time left without its value: an input cut short, not to be lost.
    if (have_time) {
        run.message_ = "barytime: line " + std::to_string(time_line)
                     + (is_number(time) ? ": time without a value: \"" : ": not a number: \"")
                     + shown_token(time) + "\"";
        return run.finish(false);
    }
    return run.finish(true);
}

// One line of --lines (without its '\n'); false with the run's message.
bool one_line(Run &run, std::string_view l, long line, bool &seen_sample)
{
    const textio::Kind kind = textio::classify(l);
    if (kind == textio::Kind::Empty || kind == textio::Kind::Comment) {
        run.append(l.data(), l.size());
        return true;
    }
    textio::Fields f(l);
    std::string_view first;
    f.next(first);
    if (!seen_sample && !is_number(first)) {
        // The header row, copied as it stands; only before the first sample.
        seen_sample = true;
        run.append(l.data(), l.size());
        return true;
    }
    seen_sample = true;
    run.append(l.data(), static_cast<std::size_t>(first.data() - l.data()));
    if (!run.time(first, line))
        return false;
    const char *rest = first.data() + first.size();
    run.append(rest, static_cast<std::size_t>(l.data() + l.size() - rest));
    return true;
}

int run_lines(Run &run, std::FILE *in)
{
    std::string buf;
    std::vector<char> block(read_block);
    long line = 0;
    bool seen_sample = false;
    bool eof = false;
    while (!eof) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got < block.size())
            eof = true;
        buf.append(block.data(), got);
        std::size_t pos = 0;
        std::string_view l;
        const std::string_view all(buf);
        while (textio::next_line(all, pos, l)) {
            ++line;
            if (!one_line(run, l, line, seen_sample))
                return run.finish(false);
            run.append('\n');
            if (!run.flush_if_full())
                return run.finish(false);
        }
        buf.erase(0, pos);
    }
    if (std::ferror(in)) {
        run.message_ = "barytime: error reading standard input";
        return run.finish(false);
    }
    if (!buf.empty() && !one_line(run, buf, line + 1, seen_sample))   // no line end at the end
        return run.finish(false);
    return run.finish(true);
}

} // namespace

int run_target(const Options &o, std::FILE *in, std::FILE *out, std::FILE *err)
{
    bjd::Model model;
    model.shapiro = o.shapiro;
    bjd::Eop eop;
    if (!o.eop_path.empty()) {
        try {
            eop = bjd::read_eop(o.eop_path);
        } catch (const std::exception &e) {
            std::fprintf(err, "barytime: %s\n", e.what());
            return 1;
        }
        model.eop = &eop;
    }
    Run run(o, model, out, err);
    return o.lines ? run_lines(run, in) : run_pairs(run, in);
}

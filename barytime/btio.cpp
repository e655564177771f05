// btio.cpp - reading pairs of numbers and writing Fortran-style fields.
//
// Input is read in blocks and split into tokens as it comes, so that only
// the numbers themselves are kept: never the whole text.

#include "btio.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// Appends to the last chunk, opening a new one first when there is none or the last already holds
// pair_chunk pairs. Reserving the full chunk up front means push_back never reallocates it, so
// pairs already stored stay where they are. The 65537th pair, for example, opens the second chunk.
void store_pair(PairStore &store, double t, double y)
{
    if (store.chunks.empty() || store.chunks.back().size() == pair_chunk) {
        store.chunks.emplace_back();
        store.chunks.back().reserve(pair_chunk);
    }
    store.chunks.back().push_back(Pair{t, y});
    ++store.count;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string shown_token(const std::string &tok)
{
    const std::size_t limit = 40;
    std::string s;
    for (std::size_t i = 0; i < tok.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(tok[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            s += esc;
        } else {
            s += static_cast<char>(c);
        }
    }
    if (tok.size() > limit)
        s += "...";
    return s;
}

// Copies the token into text while checking its shape, writing a D or d exponent marker as e, so
// "1.5D3" is handed on as "1.5e3". digits counts digits on both sides of the point, so "5." and
// ".5" are accepted but "+" or "." alone are not.
textio::Read parse_number(const std::string &tok, double &v)
{
    std::size_t i = 0;
    const std::size_t n = tok.size();
    std::string text;
    text.reserve(n);
    if (i < n && (tok[i] == '+' || tok[i] == '-'))
        text += tok[i++];
    std::size_t digits = 0;
    while (i < n && is_digit(tok[i])) {
        text += tok[i++];
        ++digits;
    }
    if (i < n && tok[i] == '.') {
        text += tok[i++];
        while (i < n && is_digit(tok[i])) {
            text += tok[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return textio::Read::NotANumber;
    if (i < n && (tok[i] == 'E' || tok[i] == 'e' || tok[i] == 'D' || tok[i] == 'd')) {
        text += 'e';
        ++i;
        if (i < n && (tok[i] == '+' || tok[i] == '-'))
            text += tok[i++];
        std::size_t edigits = 0;
        while (i < n && is_digit(tok[i])) {
            text += tok[i++];
            ++edigits;
        }
        if (edigits == 0)
            return textio::Read::NotANumber;
    }
    // Any character left over, as in "12x" or "1e5.0", rejects the whole token.
    if (i != n)
        return textio::Read::NotANumber;
    // The syntax is checked above; textio only converts (C locale).
    double x;
    const textio::Read r = textio::read_double(text, x);
    if (r == textio::Read::Number)
        v = x;
    return r;
}

// tok and have_time live outside the block loop, so a number split across two blocks is still read
// whole.
bool read_pairs(std::istream &in, PairStore &store, std::string &message,
                const std::function<bool(double)> &time_ok)
{
    std::vector<char> buf(1 << 16);
    std::string tok;
    long line = 1;
    bool have_time = false;
    double time = 0.0;

    auto finish = [&]() {
        double v;
        const textio::Read r = parse_number(tok, v);
        if (r != textio::Read::Number) {
            message = "barytime: line " + std::to_string(line)
                    + (r == textio::Read::TooLarge ? ": number out of range: \"" : ": not a number: \"")
                    + shown_token(tok) + "\"";
            return false;
        }
        // Only the first number of each pair is offered to time_ok; the value that follows is not
        // checked.
        if (!have_time && time_ok && !time_ok(v)) {
            message = "barytime: line " + std::to_string(line)
                    + ": time does not fit the output field (F15.7): \"" + shown_token(tok) + "\"";
            return false;
        }
        if (have_time)
            store_pair(store, time, v);
        else
            time = v;
        // Toggling here is what pairs the numbers: with an odd count, the last time is never
        // stored.
        have_time = !have_time;
        tok.clear();
        return true;
    };

    for (;;) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        for (std::streamsize k = 0; k < got; ++k) {
            const char c = buf[static_cast<std::size_t>(k)];
            if (c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r') {
                if (!tok.empty() && !finish())
                    return false;
                // line is advanced only after the token is finished, so a number that ends a line
                // is reported with that line's number.
                if (c == '\n')
                    ++line;
            } else {
                tok += c;
            }
        }
    }
    // A failed read is not the end of the input: the pairs would be cut short.
    if (in.bad()) {
        message = "barytime: error reading standard input";
        return false;
    }
    // The input may end without a separator; the token still being built is finished here.
    if (!tok.empty() && !finish())
        return false;
    return true;
}

// to_chars writes the sign, the digits and the point, and only text at most w long is padded on
// the left. For example, 2451545.5 at F15.7 is "2451545.5000000", exactly 15 characters with no
// padding; one more integral digit gives 15 asterisks.
void put_fixed(std::string &out, double v, int w, int d)
{
    // Exact decimal rounding of the binary value, as printf's %.*f gives.
    char buf[64];
    long len = -1;
    if (std::isfinite(v)) {
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
        if (r.ec == std::errc())
            len = r.ptr - buf;
    }
    if (len < 0 || len > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    out.append(static_cast<std::size_t>(w - len), ' ');
    out.append(buf, static_cast<std::size_t>(len));
}

bool fits_fixed(double v, int w, int d)
{
    std::string s;
    put_fixed(s, v, w, d);
    // A field that fits starts with a blank, a digit or a minus sign, never an asterisk.
    return s[0] != '*';
}

void put_line(std::string &out, double t, double y)
{
    put_fixed(out, t, 15, 7);
    out += ' ';
    put_fixed(out, y, 15, 6);
    out += '\n';
}

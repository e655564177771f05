/*
 * samples.cpp - read_samples(path, min_samples)
 *   Given  path         a text file, a time and a value per line
 *          min_samples  the fewest samples that make a light curve
 *   Returns its samples in time order; throws FileError naming the file
 *           (and the line) when it cannot be read, a sample line lacks two
 *           finite numbers, or there are fewer samples than min_samples.
 */
#include "freq/samples.h"
#include "textio/textio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

namespace freq {

SampleFile read_samples(const char *path, std::size_t min_samples)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError(std::string(path) + ": " + std::strerror(errno));
    std::string buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FileError(std::string(path) + ": read error");
    if (!buf.empty() && buf.back() != '\n')
        buf.push_back('\n');    /* the last line counts without its line feed */

    SampleFile raw;
    std::size_t pos = 0, lineno = 0;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (textio::next_line(buf, pos, line)) {
        lineno++;
        if (textio::classify(line) != textio::Kind::Sample)
            continue;
        double t = 0.0, y = 0.0;
        if (textio::split(line, fields) < 2 || !textio::to_double(fields[0], t) ||
            !textio::to_double(fields[1], y) || !std::isfinite(t) || !std::isfinite(y))
            throw FileError(std::string(path) + ":" + std::to_string(lineno) +
                            ": expected a time and a value, finite numbers");
        raw.t.push_back(t);
        raw.y.push_back(y);
    }
    if (raw.t.size() < min_samples)
        throw FileError(std::string(path) + ": fewer than " + std::to_string(min_samples) +
                        " samples");

    std::vector<std::size_t> order(raw.t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return raw.t[a] < raw.t[b]; });
    SampleFile s;
    s.t.reserve(order.size());
    s.y.reserve(order.size());
    for (std::size_t i : order) {
        s.t.push_back(raw.t[i]);
        s.y.push_back(raw.y[i]);
    }
    return s;
}

} // namespace freq

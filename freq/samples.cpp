/*
 * samples.cpp - the light-curve file of the batch programs (samples.h).
 *
 * read_samples(path, format)
 *   Given  path    a text file of samples (see samples.h for the layouts)
 *          format  the layout, the fewest samples, whether to sort by time
 *   Returns its samples, in time order unless format says otherwise;
 *           throws FileError naming the file (and the line) when it cannot
 *           be read, a sample line does not hold the layout's finite
 *           numbers, or there are fewer samples than format.min_samples.
 *
 * time_order(t)
 *   Returns the permutation that puts t in increasing order, equal times
 *   in their given order.
 */
#include "freq/samples.h"
#include "textio/textio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

namespace freq {

namespace {

/* The whole file, its last line ended. */
std::string slurp(const char *path)
{
    struct stat st {};
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        throw FileError(std::string(path) + ": is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError(std::string(path) + ": " + std::strerror(errno));
    std::string buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FileError(std::string(path) + ": read error");
    if (!buf.empty() && buf.back() != '\n')
        buf.push_back('\n');    /* the last line counts without its line feed */
    return buf;
}

bool finite_number(std::string_view field, double &x)
{
    return textio::to_double(field, x) && std::isfinite(x);
}

/* One sample line into f; false when its fields do not fit the layout. */
bool parse_line(const std::vector<std::string_view> &fields, Columns columns, SampleFile &f)
{
    double t = 0.0, e = 0.0;
    const std::size_t values = columns == Columns::Curves ? f.curves.size() : 1;
    const std::size_t need = 1 + values + (columns == Columns::ValueError ? 1 : 0);
    if (fields.size() < need || !finite_number(fields[0], t))
        return false;
    std::vector<double> row(values);
    for (std::size_t k = 0; k < values; k++)
        if (!finite_number(fields[k + 1], row[k]))
            return false;
    if (columns == Columns::ValueError && !(finite_number(fields[2], e) && e > 0.0))
        return false;
    f.t.push_back(t);
    if (columns == Columns::Curves) {
        for (std::size_t k = 0; k < values; k++)
            f.curves[k].push_back(row[k]);
        return true;
    }
    f.y.push_back(row[0]);
    if (columns == Columns::ValueError)
        f.sigma.push_back(e);
    return true;
}

std::string bad_line(Columns columns, std::size_t curves)
{
    switch (columns) {
    case Columns::ValueError:
        return "expected a time, a value and its error, finite numbers, the error positive";
    case Columns::Curves:
        return "expected a time and " + std::to_string(curves) + " value(s), finite numbers";
    case Columns::Value:
        break;
    }
    return "expected a time and a value, finite numbers";
}

/* v put in the order `order`. */
void reorder(std::vector<double> &v, const std::vector<std::size_t> &order)
{
    if (v.empty())
        return;
    std::vector<double> out;
    out.reserve(order.size());
    for (std::size_t i : order)
        out.push_back(v[i]);
    v.swap(out);
}

} // namespace

std::vector<std::size_t> time_order(const std::vector<double> &t)
{
    std::vector<std::size_t> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return t[a] < t[b]; });
    return order;
}

SampleFile read_samples(const char *path, const SampleFormat &format)
{
    const std::string buf = slurp(path);
    SampleFile f;
    std::size_t pos = 0, lineno = 0;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (textio::next_line(buf, pos, line)) {
        lineno++;
        if (textio::classify(line) != textio::Kind::Sample)
            continue;
        textio::split(line, fields);
        if (format.columns == Columns::Curves && f.t.empty())
            f.curves.assign(std::max<std::size_t>(fields.size(), 2) - 1, {});
        if (!parse_line(fields, format.columns, f))
            throw FileError(std::string(path) + ":" + std::to_string(lineno) + ": " +
                            bad_line(format.columns, f.curves.size()));
    }
    if (f.t.size() < format.min_samples)
        throw FileError(std::string(path) + ": fewer than " +
                        std::to_string(format.min_samples) + " samples");
    if (!format.time_order)
        return f;
    const std::vector<std::size_t> order = time_order(f.t);
    reorder(f.t, order);
    reorder(f.y, order);
    reorder(f.sigma, order);
    for (std::vector<double> &c : f.curves)
        reorder(c, order);
    return f;
}

} // namespace freq

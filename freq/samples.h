/*
 * samples.h - the light-curve file of the batch programs (freqfit, its
 * session path and period searches, minima).
 *
 * Blanks, tabs or commas separate the fields (textio); comment lines
 * ('#'), empty lines and header lines (first field not a number) are
 * skipped.  A sample line holds a time and, by the layout asked for:
 * - Columns::Value: a value (further fields ignored);
 * - Columns::ValueError: a value and its error, a positive number;
 * - Columns::Curves: one value per curve, as the viewer reads a file (the
 *   sky channel last); the first sample line sets the number of curves and
 *   every later one must hold a number for each (further fields ignored).
 * Every number must be finite.  The samples come back in time order (a
 * stable sort: equal times keep the file's order) unless the file's own
 * order is asked for.
 */
#ifndef FREQ_SAMPLES_H
#define FREQ_SAMPLES_H

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace freq {

/* A file that cannot be read or holds a bad line; the message names the
 * file and, for a bad line, its number ("path:12: ..."). */
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Columns { Value, ValueError, Curves };

/* How a file is read. */
struct SampleFormat {
    std::size_t min_samples = 3;    /* fewer: FileError */
    Columns columns = Columns::Value;
    bool time_order = true;         /* false: the file's order */
};

struct SampleFile {
    std::vector<double> t;
    std::vector<double> y;          /* Value, ValueError: the value */
    std::vector<double> sigma;      /* ValueError: its error */
    std::vector<std::vector<double>> curves;    /* Curves: curves[k][i] */
};

/* The samples of the file at path; throws FileError when it cannot be
 * read (a directory included), a sample line is bad, or it holds fewer
 * than format.min_samples samples. */
SampleFile read_samples(const char *path, const SampleFormat &format);

/* The indices of t in time order, a stable sort (equal times keep their
 * order). */
std::vector<std::size_t> time_order(const std::vector<double> &t);

} // namespace freq

#endif

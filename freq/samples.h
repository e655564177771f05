/*
 * samples.h - the light-curve file of the batch programs (freqfit and its
 * period searches, minima): a time and a value per line.
 *
 * Blanks, tabs or commas separate the fields (textio); further fields are
 * ignored; comment lines ('#'), empty lines and header lines (first field
 * not a number) are skipped.  The samples come back in time order (a
 * stable sort: equal times keep the file's order).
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

struct SampleFile {
    std::vector<double> t, y;
};

/* The samples of the file at path, at least min_samples of them; throws
 * FileError otherwise, or for a sample line without two finite numbers. */
SampleFile read_samples(const char *path, std::size_t min_samples);

} // namespace freq

#endif

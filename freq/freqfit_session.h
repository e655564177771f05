/*
 * freqfit_session.h - freqfit's input through a session file (--session,
 * --curve): the data file read as the viewer reads it, one column per
 * curve (freq/samples.h, Columns::Curves), and the session's deletions,
 * divisions, sky, frequencies and settings applied.  Part of the freqfit
 * program.
 */
#ifndef FREQ_FREQFIT_SESSION_H
#define FREQ_FREQFIT_SESSION_H

#include "freq/freq.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace freqfit {

/* A refusal with freqfit's exit status (1 data, 2 command line). */
struct InputError : std::runtime_error {
    int status;
    InputError(int s, const std::string &what) : std::runtime_error(what), status(s) {}
};

/* One curve's samples in time order, with the deletion marks and the
 * frequencies to start from (freqfit's input, with or without a
 * session). */
struct Input {
    std::vector<double> t, y;
    std::vector<double> sigma;              /* --weights: the errors */
    std::vector<unsigned char> deleted;     /* empty: none deleted */
    std::vector<freq::Term> start;
};

/*
 * read_input(data_path, session_path, curve_arg, given, opt)
 *   given:    the data file; the session file (nullptr: none); the text
 *             of --curve (nullptr: the session's analysed curve, else 0);
 *             the options the command line gives (their names); opt as
 *             the command line set it
 *   returns:  the curve's reduced values with their deletions, and the
 *             session's table of that curve as the start; opt's grid and
 *             stop settings (--fmin, --fmax, --oversample, --snr, --fap,
 *             --max, --box) taken from the session where the command line
 *             gives none.  What could not be applied, and a summary, go to
 *             standard error.
 *   Throws InputError (freq::FileError for the data file).
 */
Input read_input(const char *data_path, const char *session_path, const char *curve_arg,
                 const std::set<std::string> &given, freq::Options &opt);

} // namespace freqfit

#endif

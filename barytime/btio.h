// btio.h - input and output of the barytime filter.
//
// The plain mode's parser is read_pairs (any std::istream, such as an
// istringstream over a buffer); the target mode's is run_target in
// bttarget.h.
#ifndef BTIO_H
#define BTIO_H

#include "textio/textio.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// One input pair: a time (Julian Date) and the value that goes with it.
struct Pair {
    double t;
    double y;
};

// All pairs of a run, in input order.  Held in fixed-size chunks so that
// memory stays at 16 bytes a pair plus one partly filled chunk, and no
// pair is ever copied while the store grows.
struct PairStore {
    std::vector<std::vector<Pair>> chunks;
    std::size_t count = 0;
};

const std::size_t pair_chunk = 65536;

void store_pair(PairStore &store, double t, double y);

// Converts one token: optional sign, digits with an optional point, an
// optional exponent introduced by E, e, D or d.  Returns Read::Number with
// v, Read::NotANumber (v left alone) when the token is not such a number,
// Read::TooLarge (v left alone) when its magnitude is beyond a double's.
// One below the smallest double reads as 0.
textio::Read parse_number(const std::string &tok, double &v);

// Reads numbers separated by blanks, tabs, commas and line ends until
// the end of the stream, and stores them two by two; a lone number at
// the end is dropped.  On a token that is not a number, or one too large
// for a double, returns false with a one-line message (no line end) naming
// the token and its line; likewise, with another message, when the stream
// fails to read, or when time_ok (if given) refuses a time.
bool read_pairs(std::istream &in, PairStore &store, std::string &message,
                const std::function<bool(double)> &time_ok = nullptr);

// The token as a one-line message may show it: control and non-ASCII
// bytes, quotes and backslashes escaped, cut after 40 characters.
std::string shown_token(const std::string &tok);

// Appends v as a Fortran Fw.d field: right-aligned in w columns with d
// decimals, or w asterisks when it does not fit (or is not finite).
void put_fixed(std::string &out, double v, int w, int d);

// True when v written as Fw.d fits its w columns.
bool fits_fixed(double v, int w, int d);

// Appends one output line: time as F15.7, a blank, value as F15.6.
void put_line(std::string &out, double t, double y);

#endif

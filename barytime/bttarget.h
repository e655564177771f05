// bttarget.h - barytime's target mode: times in, BJD_TDB out, streamed.
//
// Entry point for callers and fuzzers: run_target reads any FILE (a pipe,
// a file, or a buffer opened with fmemopen) and writes to another.
#ifndef BTTARGET_H
#define BTTARGET_H

#include "btopts.h"
#include "textio/textio.h"

#include <cstdio>
#include <string>
#include <string_view>

// A time as written: sign, digits with an optional point, an optional
// exponent (E, e, D or d).  Without an exponent the integer part and the
// fraction are converted apart, so no digit is lost to a double: jd1 the
// integral part and jd2 the fraction, both with the sign.  Returns
// Read::Number with them, Read::NotANumber when the token is not such a
// number, Read::TooLarge when its magnitude is beyond a double's.
textio::Read parse_jd(std::string_view tok, double &jd1, double &jd2);

// True when tok has the syntax parse_jd accepts.
bool is_number(std::string_view tok);

// Appends b1 + b2 with 12 decimals (b1 integral, 0 <= b2 < 1), rounding
// the fraction alone, so that every printed digit is the sum's own.
void put_jd(std::string &out, double b1, double b2);

// Reads in, writes out, warns and reports on err.  Returns the exit status:
// 0, or 1 after a token that is not a number (the message names its line),
// a time out of range (a number too large for a double among them), a time
// left without its value, or a failed read or write.
int run_target(const Options &o, std::FILE *in, std::FILE *out, std::FILE *err);

#endif

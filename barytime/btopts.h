// btopts.h - the command line of barytime's target mode.
#ifndef BTOPTS_H
#define BTOPTS_H

#include "bjd.h"

#include <string>

struct Options {
    bjd::Target target;
    bool has_site = false;
    bjd::Site site;
    bjd::Scale scale = bjd::Scale::UTC;
    bool lines = false;
    bool shapiro = false;     // subtract the Sun's Shapiro delay
    std::string eop_path;     // Earth orientation table, or empty
};

enum class Parsed { Run, Help, Error };

// Reads argv[1..argc-1].  Help: --help or -h anywhere.  Error: message
// says what is wrong (one line, no line end).  Run: options filled in.
Parsed parse_options(int argc, const char *const *argv, Options &o, std::string &message);

// Right ascension to degrees: "HH:MM:SS.sss" or "HH:MM" in hours, or a
// plain number in degrees.  False when malformed or outside 0-24 h.
bool parse_ra(const std::string &text, double &deg);

// Declination to degrees: "+DD:MM:SS.ss" or "DD:MM" (sign in front), or a
// plain number in degrees.  False when malformed or outside -90..+90.
bool parse_dec(const std::string &text, double &deg);

// The usage text, several lines, each with its line end.
const char *usage_text();

#endif

/*
 * program.h - runs a built program as a pipeline would: arguments on the
 * command line, no standard input; returns its status and what it wrote
 * on its standard output and error (kept in the test's scratch files).
 */
#ifndef TESTS_PROGRAM_H
#define TESTS_PROGRAM_H

#include "scratch.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome run_program(const std::string &exe, const std::string &args)
{
    const std::string out = scratch::path("stdout"), err = scratch::path("stderr");
    const int rc = std::system(("'" + exe + "' " + args + " >" + out + " 2>" + err +
                                " </dev/null").c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, scratch::slurp(out), scratch::slurp(err)};
}

#endif

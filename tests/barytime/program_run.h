// program_run.h - runs the built barytime with arguments and an input,
// returns its status and what it wrote; the files are the test's scratch
// files, removed when the test ends.
#ifndef TESTS_BARYTIME_PROGRAM_RUN_H
#define TESTS_BARYTIME_PROGRAM_RUN_H

#include "scratch.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status;
    std::string out, err;
};

using scratch::slurp;

inline ProgramRun run(const std::string &input, const std::string &args = "")
{
    const std::string in = scratch::write("in", input);
    const std::string out = scratch::path("out"), err = scratch::path("err");
    const std::string cmd = std::string("'") + BARYTIME_EXE + "' " + args + " < " + in + " > " + out
                          + " 2> " + err;
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

} // namespace

#endif

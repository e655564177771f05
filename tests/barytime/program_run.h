// program_run.h - runs the built barytime with arguments and an input,
// returns its status and what it wrote; the files go with the call.
#ifndef TESTS_BARYTIME_PROGRAM_RUN_H
#define TESTS_BARYTIME_PROGRAM_RUN_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status;
    std::string out, err;
};

inline std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline ProgramRun run(const std::string &input, const std::string &args = "")
{
    char dir[] = "/tmp/barytime-test-XXXXXX";
    if (!mkdtemp(dir))
        return {-1, "", "mkdtemp failed"};
    const std::string d = dir;
    std::ofstream(d + "/in", std::ios::binary) << input;
    const std::string cmd = std::string("'") + BARYTIME_EXE + "' " + args + " < " + d + "/in > " + d
                          + "/out 2> " + d + "/err";
    const int rc = std::system(cmd.c_str());
    ProgramRun r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(d + "/out"), slurp(d + "/err")};
    std::remove((d + "/in").c_str());
    std::remove((d + "/out").c_str());
    std::remove((d + "/err").c_str());
    rmdir(dir);
    return r;
}

} // namespace

#endif

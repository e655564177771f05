#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace scratch {
namespace {

std::string dir_name;       /* the running test's directory, "" before use */
pid_t dir_owner = 0;        /* the process that made it */

void remove_dir()
{
    /* a death test's child ends with exit(): the directory is not its own */
    if (dir_name.empty() || getpid() != dir_owner)
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir_name, ec);
    dir_name.clear();
}

/* Removes the directory after each test. */
class Sweeper : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override { remove_dir(); }
    void OnTestProgramEnd(const testing::UnitTest &) override { remove_dir(); }
};

const std::string &dir()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        testing::UnitTest::GetInstance()->listeners().Append(new Sweeper);
        std::atexit(remove_dir);    /* a run ended outside a test */
    });
    if (dir_name.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/photkit-test-XXXXXX";
        if (!mkdtemp(&tmpl[0])) {
            ADD_FAILURE() << "cannot make a temporary directory from " << tmpl;
            return dir_name;
        }
        dir_name = tmpl;
        dir_owner = getpid();
    }
    return dir_name;
}

} // namespace

std::string path(const std::string &leaf)
{
    return dir() + "/" + leaf;
}

std::string write(const std::string &leaf, const std::string &text)
{
    std::string p = path(leaf);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        ADD_FAILURE() << "cannot write " << p;
    return p;
}

std::string slurp(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void feed_stdin(const std::string &text)
{
    /* a fresh name each time: a test may feed several inputs */
    static int n = 0;
    std::string p = write("stdin" + std::to_string(++n), text);
    if (!std::freopen(p.c_str(), "r", stdin))
        ADD_FAILURE() << "cannot read standard input from " << p;
}

} // namespace scratch

/* Switch parsing of the viewer: what is stored, what is reported. */
#include <gtest/gtest.h>

#include "switches.h"  /* after gtest: Xlib defines Bool */

#include <string>
#include <vector>

namespace {

/* The frame's table and the program's table as the viewer has them. */
struct Tables {
    const char *display_name = nullptr;
    const char *geom = nullptr;
    const char *file = " ";
    PARAM X[2] = {{"-display", "displayname", 1, 0, &display_name},
                  {"-geometry", "geom", 1, 0, &geom}};
    PARAM P[1] = {{"-f", "filename ...", 1, 0, &file}};
};

const char *const USAGE =
    "\nUSAGE:\n% flick  [ -display displayname ]  [ -geometry geom ] "
    " [ -f filename ... ] \n\n";

void parse(Tables &t, std::vector<std::string> args)
{
    static std::vector<std::string> keep;   /* values point into argv */
    keep = args;
    keep.insert(keep.begin(), "flick");
    std::vector<char *> argv;
    for (auto &a : keep)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    prcsargs(static_cast<int>(keep.size()), argv.data(), t.X, 2, t.P, 1);
}

/* parse, returning what was written to standard error */
std::string run(Tables &t, std::vector<std::string> args)
{
    testing::internal::CaptureStderr();
    parse(t, args);
    return testing::internal::GetCapturedStderr();
}

std::string str(const char *p) { return p ? p : "<none>"; }

struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string display, geom, file;
};

TEST(Prcsargs, TableOfCommandLines)
{
    const std::string U = USAGE;
    const std::vector<Case> cases = {
        {{}, "", "<none>", "<none>", " "},
        {{"-f", "run.dat"}, "", "<none>", "<none>", "run.dat"},
        {{"-display", ":3", "-geometry", "300x200+5+6", "-f", "a"}, "",
         ":3", "300x200+5+6", "a"},
        /* -help last: usage, and start-up goes on with the file */
        {{"-f", "a", "-help"}, U, "<none>", "<none>", "a"},
        /* -help first but the last argument is known: silent */
        {{"-help", "-f", "a"}, "", "<none>", "<none>", "a"},
        /* unknown switch, then a known one: reported, no usage */
        {{"-x", "-f", "a"}, "\nInvalid Switch: -x ", "<none>", "<none>", "a"},
        /* bare word: between blanks, then the usage */
        {{"a.dat"}, " a.dat " + U, "<none>", "<none>", " "},
        /* later value wins */
        {{"-f", "a", "-f", "b"}, "", "<none>", "<none>", "b"},
        /* exact, case-sensitive matching */
        {{"-F", "a"}, "\nInvalid Switch: -F  a " + U, "<none>", "<none>", " "},
        {{"-disp", ":1"}, "\nInvalid Switch: -disp  :1 " + U, "<none>",
         "<none>", " "},
        /* a value switch at the end has no value */
        {{"-f"}, "", "<none>", "<none>", "<none>"},
        /* the value is taken whatever it looks like */
        {{"-f", "-help"}, "", "<none>", "<none>", "-help"},
    };
    for (const auto &c : cases) {
        Tables t;
        std::string label;
        for (auto &a : c.args)
            label += a + " ";
        SCOPED_TRACE("args: " + label);
        EXPECT_EQ(run(t, c.args), c.err);
        EXPECT_EQ(str(t.display_name), c.display);
        EXPECT_EQ(str(t.geom), c.geom);
        EXPECT_EQ(str(t.file), c.file);
    }
}

TEST(Prcsargs, NargMarksGivenSwitches)
{
    Tables t;
    run(t, {"-geometry", "10x10", "-f"});
    EXPECT_EQ(t.X[0].narg, 0);
    EXPECT_EQ(t.X[1].narg, 1);
    EXPECT_EQ(t.P[0].narg, 1);
}

TEST(Prcsargs, FlagAndIgnoredTypes)
{
    const char *flag = nullptr, *other = "kept";
    PARAM X[1] = {{"-v", "", 0, 0, &flag}};
    PARAM P[1] = {{"-q", "", 7, 0, &other}};
    std::vector<std::string> keep = {"flick", "-v", "-q", "-f"};
    std::vector<char *> argv;
    for (auto &a : keep)
        argv.push_back(&a[0]);
    testing::internal::CaptureStderr();
    prcsargs(4, argv.data(), X, 1, P, 1);
    std::string err = testing::internal::GetCapturedStderr();
    /* type 0 stores its own text; other types store nothing */
    EXPECT_STREQ(flag, "-v");
    EXPECT_EQ(X[0].narg, 1);
    EXPECT_STREQ(other, "kept");
    EXPECT_EQ(P[0].narg, 0);
    EXPECT_EQ(err, "\nInvalid Switch: -f \nUSAGE:\n% flick  [ -v  ]  [ -q  ] \n\n");
}

TEST(PrcsargsDeathTest, HelpFirstAndLastEndsWithStatusZero)
{
    Tables t;
    EXPECT_EXIT(parse(t, {"-help"}), testing::ExitedWithCode(0),
                "USAGE:\n% flick  \\[ -display displayname \\]");
    EXPECT_EXIT(parse(t, {"-help", "-x"}), testing::ExitedWithCode(0),
                "Invalid Switch: -x \nUSAGE");
}

} // namespace

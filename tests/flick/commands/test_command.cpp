/*
 * The key command table: what each key code does to the store, the view
 * and the screen, and what it does not do.
 */
#include <gtest/gtest.h>  /* before the X headers, whose macros clash */

#include "scratch.h"
#include "screen_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Modifier bits sit above bit 16 and the key sits in the low bits, so masks are OR-ed onto a key:
// CONTROL | 0x2E gives 0x4002E, the same code the tables below write out as hex.
constexpr long SHIFT = 1L << 16, LOCK = 2L << 16, CONTROL = 4L << 16,
               MOD1 = 8L << 16, MOD2 = 16L << 16, ALT = 32L << 16,
               BUTTON1 = 256L << 16;

using scratch::feed_stdin;

/* Everything a command may change, as one comparable text. */
std::string snapshot(void)
{
    // Scalar fields come first, then '|', then one group per curve. A change to any listed field
    // or sample makes two snapshots differ.
    std::ostringstream s;
    s << bc.cursor << ' ' << bc.xoff << ' ' << bc.xleng << ' ' << bc.dx << ' '
      << bc.mark << ' ' << bc.select << ' ' << bc.oselect << ' ' << bc.freeze
      << ' ' << bc.kindofdisplay << ' ' << bc.int_time << ' ' << bc.xmag << ' '
      << d.transforming << ' ' << d.reducing << ' ' << d.rms << ' ' << d.sky_flag
      << ' ' << viewer.AppDone << '|';
    // Walks d.nc curves by d.nr samples, so the text grows with the loaded data: 3 by 200 in this
    // fixture.
    for (int j = 0; j < d.nc; j++) {
        s << bc.ymag[j] << ' ' << bc.yroll[j] << ' ' << bc.act[j] << ':';
        for (int i = 0; i < d.nr; i++)
            s << d.del[j][i] << ',' << d.r[j][i] << ',' << d.r_red[j][i] << ' ';
    }
    return s.str();
}

/* Three curves of 200 samples in a 500 by 300 window: 100 samples in view,
 * page step 10, vertical step 15 pixels; curve 1 selected, cursor at 50.
 * The file is loaded and drawn once; every SetUp starts from a copy. */
class Command : public testing::Test {
protected:
    // The loaded state, copied once after the load and drawn picture; SetUp assigns it back so no
    // test sees another's changes.
    static DATA loaded_d;
    static BC loaded_bc;
    // Standard output captured during the last run(), which checks compare against.
    std::string out;

    // Row i of the file is "100+i 1000+i 2000+2i 50"; row 3 is "103 1003 2006 50". The sky tests
    // below expect the constant 50 column to be taken off or added back.
    static void SetUpTestSuite()
    {
        std::ostringstream f;
        for (int i = 0; i < 200; i++)
            f << 100 + i << ' ' << 1000 + i << ' ' << 2000 + 2 * i << ' ' << 50 << '\n';
        // The scratch directory is swept when the first test ends, so the file only has to last
        // until Loaddata reads it here.
        std::string data = scratch::write("three.dat", f.str());
        reset_records();
        // Load and draw print to standard output; capturing it keeps the run quiet, and the text
        // is thrown away.
        testing::internal::CaptureStdout();
        Loaddata(data.c_str());
        XreDraw(sc);
        testing::internal::GetCapturedStdout();
        loaded_d = d;
        loaded_bc = bc;
    }
    static void TearDownTestSuite()
    {
        // Empties the suite copies at the end so their contents do not outlive the suite.
        loaded_d = DATA{};
        loaded_bc = BC{};
    }

    // run_table and the loops below call this again per entry. It only assigns, so a repeated call
    // gives the same start: curve 1 selected, cursor 50, no records and no recorded screen calls.
    void SetUp() override
    {
        reset_records();
        d = loaded_d;
        bc = loaded_bc;
        // The loaded values of freeze, select, oselect and cursor are overridden, so every
        // expectation starts from these four.
        bc.freeze = 1;
        bc.select = 1;
        bc.oselect = 1;
        bc.cursor = 50;
        screen.clear();
    }
    void TearDown() override
    {
        // Fed input would otherwise stay open as stdin into the next test. /dev/null gives end of
        // input to any later read.
        std::freopen("/dev/null", "r", stdin);
    }
    /* runs one code, keeping what it printed in `out` */
    int run(long code)
    {
        // gcommand's printing is captured around the call alone, so `out` holds only what this one
        // code wrote.
        testing::internal::CaptureStdout();
        int result = gcommand(viewer, code);
        out = testing::internal::GetCapturedStdout();
        return result;
    }
    /* each entry of a table of codes, from the fixture's state: its set-up,
     * the code, gcommand's result and the check of its effect */
    template <class Table> void run_table(const Table &table)
    {
        // For each entry: fresh state, then its own set-up, then the code, then the check.
        // SCOPED_TRACE names the entry in any failure.
        for (const auto &e : table) {
            SCOPED_TRACE(e.name);
            SetUp();
            e.setup();
            EXPECT_EQ(run(e.code), e.result);
            e.check(out);
        }
    }
};

DATA Command::loaded_d;
BC Command::loaded_bc;

// Guards the geometry the tables rely on: a page of 100 samples, a step of 10, a vertical step of
// 15, and curve 1 at magnification 2.
TEST_F(Command, StartState)
{
    ASSERT_EQ(d.nc, 3);
    ASSERT_EQ(d.nr, 200);
    ASSERT_EQ(bc.xleng, 100);
    ASSERT_EQ(bc.dx, 10);
    ASSERT_EQ(bc.dyroll, 15);
    ASSERT_EQ(bc.ymag[1], 2.0);
}

/* Each entry: the code, a set-up on top of the fixture, the result of
 * gcommand, and a check of its effect. */
struct Entry {
    const char *name;
    long code;
    // Runs after SetUp and before the code, adjusting state for that entry only.
    std::function<void()> setup;
    // Expected return of gcommand for this code.
    int result;
    std::function<void(const std::string &out)> check;
};

// Set-up for entries that start from the plain fixture.
void none() {}

TEST_F(Command, CursorSkyAndPanCodesRunTheirCommands)
{
    // Steps here: comma and period move 1, shift 10 (bc.dx), control 100 with xleng 200. Home and
    // End go to the view's ends: with xoff 20, 20 and 20 + 100 − 1 = 119. o and p pan xoff by 10
    // and carry the cursor with it. Control Right moves xoff from 0 to 100, the last page of 200
    // samples.
    const Entry table[] = {
        {"comma", 0x2C, none, 0, [](auto &) { EXPECT_EQ(bc.cursor, 49); }},
        {"period", 0x2E, none, 0, [](auto &) {
             EXPECT_EQ(bc.cursor, 51);
             EXPECT_EQ(screen.last_bottom().rfind("Curve# 01 Point# 0051", 0), 0u);
         }},
        {"shift comma", 0x1002C, none, 0, [](auto &) { EXPECT_EQ(bc.cursor, 40); }},
        {"shift period", 0x1002E, none, 0, [](auto &) { EXPECT_EQ(bc.cursor, 60); }},
        {"control comma", 0x4002C, [] { bc.xleng = 200; bc.cursor = 150; }, 0,
         [](auto &) { EXPECT_EQ(bc.cursor, 50); }},
        {"control period", 0x4002E, [] { bc.xleng = 200; }, 0,
         [](auto &) { EXPECT_EQ(bc.cursor, 150); }},
        {"home", 0xFF50, [] { bc.xoff = 20; }, 0, [](auto &) { EXPECT_EQ(bc.cursor, 20); }},
        {"end", 0xFF57, [] { bc.xoff = 20; }, 0, [](auto &) { EXPECT_EQ(bc.cursor, 119); }},
        {"minus", 0x2D, [] { d.sky_flag = 1; }, 1, [](auto &) {
             EXPECT_EQ(d.sky_flag, 0);
             EXPECT_EQ(d.r_red[0][3], 1003.0 - 50.0);
         }},
        {"zero", 0x30, none, 1, [](auto &) {
             EXPECT_EQ(d.sky_flag, 1);
             EXPECT_EQ(d.r_red[1][3], 2006.0 + 50.0);
         }},
        {"zero again", 0x30, [] { d.sky_flag = 1; }, 0, [](auto &o) {
             EXPECT_EQ(o, "Sky is already included in the light curves\n");
         }},
        {"o", 0x6F, none, 1, [](auto &) { EXPECT_EQ(bc.xoff, 10); EXPECT_EQ(bc.cursor, 60); }},
        {"p", 0x70, [] { bc.xoff = 30; }, 1, [](auto &) {
             EXPECT_EQ(bc.xoff, 20);
             EXPECT_EQ(bc.cursor, 40);
         }},
        {"control right", 0x4FF53, none, 1, [](auto &) { EXPECT_EQ(bc.xoff, 100); }},
        {"control left", 0x4FF51, [] { bc.xoff = 100; bc.cursor = 150; }, 1,
         [](auto &) { EXPECT_EQ(bc.xoff, 0); EXPECT_EQ(bc.cursor, 50); }},
    };
    run_table(table);
}

// In these entries, 285 is the 300-pixel height minus the step of 15. Shift F4 asks for a fourth
// curve of three and leaves the selection at 1. Shift Right halves xleng from 100 to 50. Prior and
// next double and halve ymag[1] from 2.
TEST_F(Command, ZoomAndCurveCodesRunTheirCommands)
{
    // After backspace the expected xleng 99 and dx 19 differ from the start values of 100 and 10.
    const Entry table[] = {
        {"backspace", 0xFF08, [] { bc.xoff = 30; bc.xmag = 4.0; }, 1, [](auto &) {
             EXPECT_EQ(bc.xoff, 0);
             EXPECT_EQ(bc.xmag, 4.0);
             EXPECT_EQ(bc.xleng, 99);
             EXPECT_EQ(bc.dx, 19);
         }},
        {"shift backspace", 0x1FF08, [] { bc.xoff = 30; bc.xmag = 4.0; }, 1, [](auto &) {
             EXPECT_EQ(bc.xoff, 30);
             EXPECT_EQ(bc.xmag, 1.0);
         }},
        {"control backspace", 0x4FF08, [] { bc.xoff = 30; bc.xmag = 4.0; }, 1, [](auto &) {
             EXPECT_EQ(bc.xoff, 0);
             EXPECT_EQ(bc.xmag, 1.0);
         }},
        {"return", 0xFF0D, [] { bc.yroll[2] = 45; }, 1, [](auto &) {
             for (int j = 0; j < 3; j++) {
                 EXPECT_EQ(bc.ymag[j], 1.0);
                 EXPECT_EQ(bc.yroll[j], 0);
             }
         }},
        {"escape", 0xFF1B, none, 0, [](auto &) {
             EXPECT_EQ(screen.count("clear"), 1);
             EXPECT_GT(screen.count("run"), 0);
         }},
        {"up", 0xFF52, none, 1, [](auto &) {
             EXPECT_EQ(bc.yroll[1], 15);
             EXPECT_EQ(bc.yroll[0], 0);
         }},
        {"down", 0xFF54, none, 1, [](auto &) { EXPECT_EQ(bc.yroll[1], 285); }},
        {"up, all curves", 0xFF52, [] { bc.select = -1; }, 1, [](auto &) {
             EXPECT_EQ(bc.yroll[0], 15);
             EXPECT_EQ(bc.yroll[2], 15);
         }},
        {"prior", 0xFF55, none, 1, [](auto &) {
             EXPECT_EQ(bc.ymag[1], 4.0);
             EXPECT_EQ(bc.ymag[0], 2.0);
         }},
        {"next", 0xFF56, none, 1, [](auto &) { EXPECT_EQ(bc.ymag[1], 1.0); }},
        {"delete", 0xFFFF, none, 1, [](auto &) {
             EXPECT_EQ(bc.act[1], 0);
             EXPECT_EQ(bc.act[0], 1);
         }},
        {"shift left", 0x1FF51, none, 1, [](auto &) { EXPECT_EQ(bc.xmag, 0.5); }},
        {"shift right", 0x1FF53, none, 1, [](auto &) {
             EXPECT_EQ(bc.xmag, 2.0);
             EXPECT_EQ(bc.xleng, 50);
         }},
        {"shift F1", 0x1FFBE, none, 0, [](auto &) { EXPECT_EQ(bc.select, 0); }},
        {"shift F3", 0x1FFC0, none, 0, [](auto &) {
             EXPECT_EQ(bc.select, 2);
             EXPECT_EQ(screen.last_bottom().rfind("Curve# 02 Point# 0050", 0), 0u);
         }},
        {"shift F4", 0x1FFC1, none, 0, [](auto &) {
             EXPECT_EQ(screen.last_bottom(), "You have only 03 stars in your data");
             EXPECT_EQ(bc.select, 1);
         }},
        {"control F3", 0x4FFC0, none, 0, [](auto &) {
             EXPECT_EQ(screen.last_bottom(), "You have only 03 stars in your data");
         }},
        {"control space", 0x40020, none, 0, [](auto &) { EXPECT_EQ(bc.mark, 50); }},
        {"control a", 0x40061, none, 0, [](auto &) { EXPECT_EQ(bc.select, -1); }},
    };
    run_table(table);
}

TEST_F(Command, ReductionAndModeCodesRunTheirCommands)
{
    // Control b expects 2014 = 2000 + 2·7, curve 1's loaded sample 7, in place of the 9.0 set
    // beforehand. Control d reads "yn" from the fed input. 1099.5 is the mean of curve 0's values
    // 1000 to 1199.
    const Entry table[] = {
        {"control b", 0x40062, [] { bc.kindofdisplay = REDUCED; own_reduced(d, 1)[7] = 9.0; }, 1,
         [](auto &) { EXPECT_EQ(d.r_red[1][7], 2014.0); }},
        {"control b in raw mode", 0x40062, none, 0, [](auto &) {
             EXPECT_EQ(screen.last_bottom(), "You must be in REDUCE mode");
         }},
        {"control d in raw mode", 0x40064, none, 0, [](auto &) {
             EXPECT_EQ(screen.last_bottom(), "You must switch display to REDUCED mode first");
         }},
        {"control f in raw mode", 0x40066, none, 0, [](auto &o) {
             /* the refusal on the strip and, after the key, the terminal */
             EXPECT_EQ(o, "You must switch display to TRANSFORMED mode first\nDFT done 0\n");
             EXPECT_EQ(screen.last_bottom(), "You must switch display to TRANSFORMED mode first");
         }},
        {"control f in transformed mode", 0x40066, [] { bc.kindofdisplay = TRANSFORMED; }, 1,
         [](auto &o) {
             EXPECT_GE(o.size(), 11u);
             EXPECT_EQ(o.substr(o.size() - 11), "DFT done 1\n");
             EXPECT_EQ(d.transforming, 1);
         }},
        {"control d in reduced mode", 0x40064,
         [] { bc.kindofdisplay = REDUCED; feed_stdin("yn"); }, 1, [](auto &) {
             /* curve 1 over curve 0: 2000 * 1099.5 / 1000 */
             EXPECT_DOUBLE_EQ(d.r[1][0], 2199.0);
             EXPECT_EQ(d.reducing, 1);
         }},
        {"control r", 0x40072, [] { d.r_red[0][0] = -5.0; }, 1, [](auto &) {
             EXPECT_EQ(bc.kindofdisplay, REDUCED);
             EXPECT_EQ(d.r[0][0], -5.0);
         }},
        {"control t", 0x40074, none, 1, [](auto &) {
             EXPECT_EQ(bc.kindofdisplay, TRANSFORMED);
             EXPECT_EQ(bc.cnct, 1);
         }},
        {"control u", 0x40075, [] { bc.kindofdisplay = REDUCED; }, 1,
         [](auto &) { EXPECT_EQ(bc.kindofdisplay, RAW); }},
        {"control home", 0x4FF50, [] { bc.xoff = 60; bc.cursor = 80; }, 1,
         [](auto &) { EXPECT_EQ(bc.xoff, 0); EXPECT_EQ(bc.cursor, 0); }},
        {"control end", 0x4FF57, none, 1, [](auto &) {
             EXPECT_EQ(bc.xoff, 100);
             EXPECT_EQ(bc.cursor, 199);
         }},
        {"shift control escape", 0x5FF1B, none, 0, [](auto &) { EXPECT_EQ(viewer.AppDone, 1); }},
    };
    run_table(table);
}

TEST_F(Command, UnboundCodesDoNothing)
{
    // A bound key with an extra state bit, such as LOCK | 'd', must act like an unbound code.
    const long codes[] = {
        0,                       /* every release */
        0xFF51, 0xFF53,          /* Left, Right without modifiers */
        0x61, 0x71, 0x20,        /* a, q, space */
        SHIFT | 'd', SHIFT | 0xFF50, CONTROL | 'e', CONTROL | 0xFFC8,
        SHIFT | CONTROL | 'd', SHIFT | 0xFFC8, SHIFT | 0xFFBD,
        /* a bound key with any other bit in the state */
        LOCK | 'd', LOCK | 0x2E, LOCK | SHIFT | 0xFFBE, LOCK | CONTROL | 0x40020,
        MOD1 | 'u', MOD2 | 0x2E, MOD2 | CONTROL | 0xFF1B, ALT | 'd',
        ALT | 0xFF09, BUTTON1 | 0x2E, ALT | SHIFT | CONTROL | 0xFF1B,
    };
    for (long code : codes) {
        SCOPED_TRACE(code);
        SetUp();
        // Each code starts from a fresh SetUp, so the snapshot compares one code's effect alone.
        std::string before = snapshot();
        EXPECT_EQ(run(code), 0);
        EXPECT_EQ(snapshot(), before);
        // An unbound code makes no screen calls and prints nothing, and it also returns 0.
        EXPECT_TRUE(screen.calls.empty());
        EXPECT_EQ(out, "");
    }
}

TEST_F(Command, DeleteAndRestoreTheCursorSample)
{
    struct Case {
        const char *name;
        long code;
        // Selected curve and cursor set before the key.
        int select, cursor;
        // Expected result, the mark then in d.del at the cursor of the selected curve, and the
        // cursor afterwards.
        int result, mark, cursor_after;
        const char *msg;
    };
    // Expected marks: d writes 1 and u writes −1, only in the selected curve. Curve 0 keeps −1
    // under d, so loaded marks are −1. On success the cursor steps on by one but stays at 199 on
    // the last sample. Cursors 200 and −1 fail with no message.
    const Case cases[] = {
        {"d", 'd', 1, 150, 1, 1, 151, nullptr},
        {"u", 'u', 1, 150, 1, -1, 151, nullptr},
        {"d on the last sample", 'd', 1, 199, 1, 1, 199, nullptr},
        {"d without a curve", 'd', -1, 50, 0, -1, 50,
         "Need to select a curve before you delete a point!"},
        {"u without a curve", 'u', -1, 50, 0, 1, 50,
         "Need to select a curve before you unerase a point!"},
        {"d past the last sample", 'd', 1, 200, 0, 0, 200, nullptr},
        {"u before the first sample", 'u', 1, -1, 0, 0, -1, nullptr},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        // The view then spans samples 100 to 199, so cursors 150 and 199 are on screen.
        bc.xoff = 100;              /* the last sample is in view */
        bc.select = k.select;
        bc.cursor = k.cursor;
        // u is checked on marks of 1 everywhere, so its −1 shows where it wrote.
        if (k.code == 'u')
            for (auto &row : d.del)
                std::fill(row.begin(), row.end(), 1);
        std::string before = snapshot();
        EXPECT_EQ(run(k.code), k.result);
        EXPECT_EQ(bc.cursor, k.cursor_after);
        if (k.result == 1) {
            EXPECT_EQ(d.del[k.select][k.cursor], k.mark);
            // Curve 0 is never selected in these cases, so it must keep its mark.
            EXPECT_EQ(d.del[0][k.cursor], k.code == 'd' ? -1 : 1);
        } else {
            // A refused key changes nothing a snapshot records.
            EXPECT_EQ(snapshot(), before);
        }
        if (k.msg) {
            EXPECT_EQ(screen.texts("bottom"), std::vector<std::string>{k.msg});
        } else if (k.result == 0) {
            // Only refusals with a message draw; the others leave the screen untouched.
            EXPECT_TRUE(screen.calls.empty());
        }
    }
}

// Cursor 50: the first d marks 50 and moves to 51, the second marks 51. r then covers 40 to 59
// with both left out, 18 samples.
TEST_F(Command, DeletingTwiceThenScatterLeavesTheSamplesOut)
{
    bc.mark = 40;
    run('d');
    run('d');
    EXPECT_EQ(d.del[1][50], 1);
    EXPECT_EQ(d.del[1][51], 1);
    bc.cursor = 60;
    EXPECT_EQ(run('r'), 0);
    /* curve 1 is 2000 + 2i: samples 40..59 without 50 and 51 */
    double sum = 0, sq = 0;
    int n = 0;
    for (int i = 40; i < 60; i++)
        if (i != 50 && i != 51) {
            sum += 2000 + 2 * i;
            n++;
        }
    double m = sum / n;
    for (int i = 40; i < 60; i++)
        if (i != 50 && i != 51)
            sq += (2000 + 2 * i - m) * (2000 + 2 * i - m);
    char want[200];
    // Sample deviation over n − 1 = 17. The expected line then holds it, the mean and their ratio,
    // and it is printed again alone.
    double s = std::sqrt(sq / (n - 1));
    std::snprintf(want, sizeof want, "First 40 Last 60 Used 18 %lf %lf %lf\n%lf\n",
                  s, m, m / s, s);
    EXPECT_EQ(out, want);
    // The result is also kept in d.rms and shown on the foot strip.
    EXPECT_EQ(d.rms, s);
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "RMS = %lf\n", s);
    EXPECT_EQ(screen.last_bottom(), msg);
}

TEST_F(Command, ScatterRefusedSaysWhyAndKeepsTheLastValue)
{
    struct Case { int select, mark, cursor; };
    // Refusals: no curve selected, mark equal to cursor, and mark after cursor.
    const Case cases[] = {{-1, 10, 20}, {1, 20, 20}, {1, 30, 10}};
    for (const auto &k : cases) {
        SetUp();
        // An arbitrary earlier value that a refusal must leave in place.
        d.rms = 3.25;
        bc.select = k.select;
        bc.mark = k.mark;
        bc.cursor = k.cursor;
        EXPECT_EQ(run('r'), 0);
        // The refusal appears once on the strip and, with a newline, on standard output.
        EXPECT_EQ(out, screen.last_bottom() + "\n");   /* the refusal, no value */
        EXPECT_EQ(d.rms, 3.25);
        ASSERT_EQ(screen.count("bottom"), 1);
        EXPECT_EQ(screen.last_bottom().find("RMS"), std::string::npos);
    }
}

TEST_F(Command, TabTwiceFreezesThenFollows)
{
    // SetUp leaves freeze at 1; the first Tab sets 0 with "Display is frozen", the second sets 1
    // again. Each message goes to the top strip and then the bottom.
    EXPECT_EQ(run(0xFF09), 0);
    EXPECT_EQ(bc.freeze, 0);
    EXPECT_EQ(run(0xFF09), 0);
    EXPECT_EQ(bc.freeze, 1);
    std::vector<std::string> order;
    for (const auto &c : screen.calls)
        order.push_back(c.what + ":" + c.text);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "top:Display is frozen\n", "bottom:Display is frozen\n",
                         "top:Display is being updated\n",
                         "bottom:Display is being updated\n"}));
}

TEST_F(Command, ControlOTogglesSpectrumRecomputation)
{
    // transforming starts at 0 from the load, so the first Control o reports turning on.
    EXPECT_EQ(run(0x4006F), 0);
    EXPECT_EQ(out, "Turning FT computation on\n");
    EXPECT_EQ(d.transforming, 1);
    EXPECT_EQ(run(0x4006F), 0);
    EXPECT_EQ(out, "Turning FT computation off\n");
    EXPECT_EQ(d.transforming, 0);
    /* what the key said on the terminal also stands on the foot strip */
    EXPECT_EQ(screen.texts("bottom"),
              (std::vector<std::string>{"Turning FT computation on", "Turning FT computation off"}));
}

TEST_F(Command, ControlCReadsANewInterval)
{
    // 2000 is the loaded interval, which every refused answer keeps.
    const std::string range = "The interval must be 1 to 86400 s: it stays 2000 s";
    struct Case { std::string input; long interval; const char *left; std::string said; };
    // Control c reads one answer line. Blank lines are skipped ("\n\n12\n" gives 12) and text
    // after the number is dropped with its line. A non-number consumes only its own line and
    // leaves "77\n". Empty input keeps 2000 silently. Values outside 1 to 86400 are refused.
    const Case cases[] = {
        {"30\n", 30, "", ""},
        {"  45 rest of line\nnext\n", 45, "next\n", ""},   /* the line ends the answer */
        {"1\n", 1, "", ""},
        {"86400\n", 86400, "", ""},
        {"-1\n", 2000, "", range},          /* would re-read on every pass */
        {"0\n", 2000, "", range},
        {"86401\n", 2000, "", range},
        {std::string(1000, '9') + "\n", 2000, "", range},   /* beyond a long */
        {"", 2000, "", ""},
        {"abc\n77\n", 2000, "77\n", "Not a number: the interval stays 2000 s"},
        {"\n\n12\n", 12, "", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.input.substr(0, 20));
        SetUp();
        bc.xoff = 40;
        feed_stdin(k.input);
        EXPECT_EQ(run(0x40063), 0);
        EXPECT_EQ(bc.int_time, k.interval);
        EXPECT_EQ(screen.texts("bottom").front(), "Enter new time = ");
        /* an answer clears the question; end of input leaves it */
        const bool answered = k.input.find_first_not_of(" \n") != std::string::npos;
        EXPECT_EQ(screen.last_bottom(),
                  !k.said.empty() ? k.said : answered ? "" : "Enter new time = ");
        EXPECT_EQ(out, k.said.empty() ? "" : k.said + "\n");
        EXPECT_EQ(screen.count("clear"), 1);   /* refreshed */
        // A new interval also puts the view back to its start, whatever xoff was set before.
        EXPECT_EQ(bc.xoff, 0);
        std::string rest;
        // Reads what the command left unread on standard input, which shows where its reading
        // stopped.
        for (int ch; (ch = std::getchar()) != EOF;)
            rest.push_back(static_cast<char>(ch));
        EXPECT_EQ(rest, k.left);
    }
}

TEST_F(Command, WordsLeftAfterAnIntervalNeverNameASavedFile)
{
    std::string file = scratch::path("named.dat");
    // "abc" rides on the interval's line, so Control w must read the next line as the file name.
    feed_stdin("5 abc\n" + file + "\n");
    run(0x40063);
    EXPECT_EQ(bc.int_time, 5);
    EXPECT_EQ(run(0x40077), 0);
    EXPECT_EQ(out, file + "\n");
    // No file named after the left-over word appears in the working directory.
    EXPECT_NE(access("abc", F_OK), 0);
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
    std::remove(file.c_str());
}

TEST_F(Command, ControlWSavesTheSelectedCurve)
{
    std::string file = scratch::path("saved.dat");
    // Marking sample 0 of curve 1 as deleted means the first saved line is sample 1: time 101 and
    // value 2000 + 2 = 2002.
    d.del[1][0] = 1;
    feed_stdin(file + "\n");
    EXPECT_EQ(run(0x40077), 0);
    EXPECT_EQ(out, file + "\n");
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "    101.0000000 2.002000e+03");
}

} // namespace

namespace {

/* The readout on the foot strip never tells of a state that is gone: a
 * mode change renews it, a deselection takes it off.  Any other message
 * leaves the strip at the next key. */
TEST_F(Command, ReadoutIsRenewedOrTakenOffWhenItStopsBeingTrue)
{
    // Gives curve 1 sample 50 a reduced value distinct from its raw 2100, so the Control r readout
    // shows which one it reads.
    own_reduced(d, 1)[50] = 7.5;
    run('.');                           /* cursor to 51: the readout */
    run(0x2C);                          /* and back to 50 */
    // t = 100 + 50 and counts = 2000 + 2·50 from the loaded rows.
    EXPECT_EQ(screen.last_bottom(), "Curve# 01 Point# 0050 t = 150.0 counts = 2100");
    run(0x40072);                       /* Control r */
    EXPECT_EQ(screen.last_bottom(), "Curve# 01 Point# 0050 t = 150.0 flux = 7.5");
    run(0x40061);                       /* Control a */
    EXPECT_EQ(screen.last_bottom(), "");

    // A fresh start for the second half: a report left by Tab is cleared by the next key instead
    // of being renewed.
    SetUp();
    run(0xFF09);                        /* Tab: a report, not a readout */
    EXPECT_EQ(screen.last_bottom(), "Display is frozen\n");
    run(0x40072);
    EXPECT_EQ(screen.last_bottom(), "");
}

/* Control a ends the selection; the painted picture shows it at once, so
 * that its legend never names a curve n would refuse. */
TEST_F(Command, DeselectRepaintsThePaintedPicture)
{
    // With repaint set, Control a reports a redraw by returning 1.
    bc.repaint = 1;
    EXPECT_EQ(run(0x40061), 1);
    EXPECT_EQ(bc.select, -1);
    EXPECT_EQ(run('n'), 0);
    EXPECT_EQ(screen.last_bottom(), "Need to select a curve before you look for frequencies!");
}

/* A spectrum's points are no samples: d and u leave the marks alone. */
TEST_F(Command, SpectrumPointsAreNotDeleted)
{
    // Builds a spectrum from the raw samples, with the sample times as frequencies, shown for all
    // three curves.
    bc.kindofdisplay = TRANSFORMED;
    d.r_ft = d.r_raw;                   /* a spectrum of every curve */
    d.freq = d.t;
    d.ft_shown.assign(3, 1);
    show_version(d, TRANSFORMED);
    bc.xoff = 0;
    // d and u are each checked from the same state and leave every field a snapshot records as it
    // was.
    for (long key : {long('d'), long('u')}) {
        std::string before = snapshot();
        EXPECT_EQ(run(key), 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(screen.last_bottom(), "Samples are deleted and restored in RAW or REDUCED mode");
    }
}

} // namespace

/*
 * The view after a live re-read: it follows the growth of the file, keeps
 * its place when frozen, and the spectrum mode is drawn afresh either way.
 */
#include <gtest/gtest.h>  /* before the X headers, whose macros clash */

#include "scratch.h"
#include "screen_log.h"

#include <sstream>
#include <string>

namespace {

/* A file of n samples of two curves. */
std::string samples(int n)
{
    std::ostringstream s;
    for (int i = 0; i < n; i++)
        s << 100 + i << ' ' << 1000 + i << ' ' << 50 << '\n';
    return s.str();
}

/* 200 samples loaded and drawn in a 500-pixel window: 100 samples in view. */
class Follow : public testing::Test {
protected:
    std::string path = scratch::path("live.txt");

    void SetUp() override
    {
        reset_records();
        scratch::write("live.txt", samples(200));
        viewer.file = path.c_str();
        testing::internal::CaptureStdout();
        Loaddata(viewer.file);
        XreDraw(sc);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(bc.xleng, 100);
        screen.clear();
    }
    void TearDown() override { viewer.file = " "; }

    /* The file now holds n samples; the main loop's re-read. */
    void reread_to(int n)
    {
        scratch::write("live.txt", samples(n));
        testing::internal::CaptureStdout();
        reread_and_redraw(viewer);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(Follow, ViewAfterAReread)
{
    struct Case {
        const char *name;
        int mode;
        short freeze;
        int xoff, cursor;       /* before */
        int samples;            /* in the file at the re-read */
        int want_xoff, want_cursor;
        bool drawn;
    };
    const Case cases[] = {
        {"growth moves view and cursor", RAW, FOLLOW, 50, 60, 230, 80, 80, true},
        {"a cursor ahead stays", RAW, FOLLOW, 50, 150, 230, 80, 150, true},
        {"reduced mode follows too", REDUCED, FOLLOW, 50, 60, 230, 80, 80, true},
        {"shrink moves the view back", RAW, FOLLOW, 90, 95, 150, 40, 95, true},
        {"shrink past the first sample", RAW, FOLLOW, 20, 30, 120, 0, 30, true},
        {"file that fits the window", RAW, FOLLOW, 150, 90, 100, 0, 90, true},
        {"frozen keeps its place", RAW, FROZEN, 50, 60, 230, 50, 60, false},
        {"frozen through a shrink", REDUCED, FROZEN, 90, 95, 150, 90, 95, false},
        {"spectrum, following", TRANSFORMED, FOLLOW, 50, 60, 230, 80, 80, true},
        {"spectrum, frozen: drawn from the start", TRANSFORMED, FROZEN, 50, 60, 230, 0, 60,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bc.kindofdisplay = c.mode;
        bc.freeze = c.freeze;
        bc.xoff = c.xoff;
        bc.cursor = c.cursor;
        reread_to(c.samples);
        EXPECT_EQ(d.nr, c.samples);
        EXPECT_EQ(bc.xoff, c.want_xoff);
        EXPECT_EQ(bc.cursor, c.want_cursor);
        if (c.drawn) {
            EXPECT_EQ(screen.count("clear"), 1);
            EXPECT_GT(screen.count("run"), 0);
        } else {
            EXPECT_TRUE(screen.calls.empty()) << screen.calls.front().what;
        }
    }
}

/* Growth seen while frozen is not lost: following again moves the view by
 * all of it since the last drawing. */
TEST_F(Follow, ThawedViewCatchesUpWithTheGrowthWhileFrozen)
{
    bc.xoff = 50;
    bc.cursor = 60;
    bc.freeze = FROZEN;
    reread_to(230);
    ASSERT_EQ(bc.xoff, 50);
    bc.freeze = FOLLOW;
    reread_to(240);
    EXPECT_EQ(bc.xoff, 90);
    EXPECT_EQ(bc.cursor, 90);
}

} // namespace

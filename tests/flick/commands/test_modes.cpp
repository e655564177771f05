/* Display modes: the status strip, the drawing style and the version
 * that d.r views. */
#include <gtest/gtest.h>

#include "screen_log.h"

namespace {

/* Two curves, three samples; the three versions hold different values so
 * that a copy shows where it came from. */
void three_versions()
{
    make_records(2, 3);
    d.t = {1.0, 2.0, 3.0};
    d.r_raw = {{1, 2, 3}, {4, 5, 6}};
    d.red = {{10, 20, 30}, {40, 50, 60}};
    d.r_ft = {{100, 200, 300}, {400, 500, 600}};
    d.ft_shown = {1, 1};
    show_version(d, RAW);
    bc.act = {1, 0};           /* the second curve is hidden */
    bc.kindofdisplay = RAW;
    bc.cnct = 0;
}

struct ModeCase {
    int from, to;
    const char *status;
    int cnct;
};

TEST(ModesSwitch, EachChangeSetsStripStyleAndViewsEveryCurve)
{
    const ModeCase cases[] = {
        {RAW, REDUCED, "REDUCED MODE", 0},
        {RAW, TRANSFORMED, "TRANSFORMED MODE", 1},
        {REDUCED, RAW, "RAW MODE", 0},
        {REDUCED, TRANSFORMED, "TRANSFORMED MODE", 1},
        {TRANSFORMED, RAW, "RAW MODE", 0},
        {TRANSFORMED, REDUCED, "REDUCED MODE", 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " -> " + std::to_string(k.to));
        three_versions();
        bc.kindofdisplay = k.from;
        bc.cnct = k.from == TRANSFORMED;
        show_version(d, k.from);

        EXPECT_EQ(mode_select(viewer, k.to), 1);
        EXPECT_EQ(bc.kindofdisplay, k.to);
        EXPECT_EQ(bc.cnct, k.cnct);
        EXPECT_STREQ(bc.status, k.status);
        ASSERT_EQ(screen.texts("top").size(), 1u);
        EXPECT_EQ(screen.texts("top")[0], k.status);
        EXPECT_TRUE(screen.texts("bottom").empty());
        const auto &src = k.to == RAW ? d.r_raw : k.to == REDUCED ? d.red : d.r_ft;
        for (int c = 0; c < 2; c++)     /* the hidden curve too */
            EXPECT_EQ(d.r[c].data(), src[c].data()) << c;
    }
}

TEST(ModesSwitch, SameModeIsRefusedAndChangesNothing)
{
    for (int mode : {RAW, REDUCED, TRANSFORMED}) {
        SCOPED_TRACE(mode);
        three_versions();
        bc.kindofdisplay = mode;
        bc.cnct = 7;
        show_version(d, mode);
        const double *shown = d.r[0].data();
        EXPECT_EQ(mode_select(viewer, mode), 0);
        EXPECT_EQ(screen.last_bottom(), "You are already in this mode");
        EXPECT_TRUE(screen.texts("top").empty());
        EXPECT_STREQ(bc.status, "Raw Data");
        EXPECT_EQ(bc.cnct, 7);
        EXPECT_EQ(d.r[0].data(), shown);
    }
}

/* The version shown is a view, not a snapshot: a reduced value changed
 * (as a sky command would) shows at once. */
TEST(ModesSwitch, TheReducedViewShowsChangedReducedValues)
{
    three_versions();
    ASSERT_EQ(mode_select(viewer, REDUCED), 1);
    d.red[0][1] = 999;
    EXPECT_EQ(d.r[0][1], 999);
    ASSERT_EQ(mode_select(viewer, RAW), 1);
    EXPECT_EQ(d.r[0][1], 2);
}

TEST(ModesSwitch, NoSamplesStillChangesMode)
{
    three_versions();
    d.nr = 0;
    EXPECT_EQ(mode_select(viewer, TRANSFORMED), 1);
    EXPECT_EQ(bc.kindofdisplay, TRANSFORMED);
    EXPECT_EQ(bc.cnct, 1);
    EXPECT_EQ(screen.texts("top").back(), "TRANSFORMED MODE");
    EXPECT_EQ(d.r[1].data(), d.r_ft[1].data());
}

TEST(ModesCopy, CopiesExactlyNrValues)
{
    reset_records();
    std::vector<double> from = {1, 2, 3, 4, 5};
    std::vector<double> to(5, 0.0);
    for (int nr : {0, 1, 3, 5}) {
        SCOPED_TRACE(nr);
        d.nr = nr;
        std::fill(to.begin(), to.end(), -7.0);
        copy_array(d, to.data(), from.data());
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(to[i], i < nr ? from[i] : -7.0) << i;
    }
}

}  // namespace

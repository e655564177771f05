/*
 * Every save of the viewer -- the curves (Control w), the frequency table
 * (t), the table of minima (Shift t) and the picture (Control p) -- goes
 * through the one atomic save:
 * what it writes, and what a failure leaves behind.  Under a file-size
 * limit of 0 and onto a full device each says so on the foot strip and on
 * standard error, and an existing file stays as it was.
 */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

/* A picture "encoded" as a fixed text, as long as a small PNG file. */
struct FakeImage : ScreenLog, ImageCanvas {
    bool encode(std::string &bytes, std::string &) override
    {
        bytes = std::string(4000, 'P');
        return true;
    }
    /* the Canvas of the image is the recording one */
    void write_bottom(const char *s) override { ScreenLog::write_bottom(s); }
    void write_top(const char *s) override { ScreenLog::write_top(s); }
    void change_color(const char *s) override { ScreenLog::change_color(s); }
    void draw_run(const Point *p, int n, const RunStyle &st) override { ScreenLog::draw_run(p, n, st); }
    void draw_segment(const Point *p) override { ScreenLog::draw_segment(p); }
    void clear_main() override { ScreenLog::clear_main(); }
    bool main_geometry(unsigned *w, unsigned *h) override { return ScreenLog::main_geometry(w, h); }
    void draw_text(int x, int y, const char *s) override { ScreenLog::draw_text(x, y, s); }
    int text_width(const char *s) override { return ScreenLog::text_width(s); }
    int text_height() override { return ScreenLog::text_height(); }
    void fill_rect(int x, int y, int w, int h) override { ScreenLog::fill_rect(x, y, w, h); }
    void draw_line(int a, int b, int c, int e) override { ScreenLog::draw_line(a, b, c, e); }
};

/* One curve of 200 samples, a sinusoid of 3 cycles per time unit on a
 * level of 1000, selected; one frequency found; a minimum in the table;
 * a window of 500x300 mapped; pictures made by FakeImage. */
void setup()
{
    make_records(1, 200);
    for (int j = 0; j < 200; j++) {
        d.t[j] = j * 0.05 + 0.001 * (j % 7);
        d.r_raw[0][j] = d.r_red[0][j] = d.r[0][j] = 1000.0 + 50.0 * std::sin(2 * M_PI * 3.0 * d.t[j]);
    }
    GetBC(bc, d, window());
    ReMap(sc);
    bc.select = 0;
    QuietLog quiet;
    ASSERT_TRUE(prewhiten_start(pw, d, 0, quiet));
    ASSERT_TRUE(prewhiten_next(pw, d, quiet));
    timing::Event minimum;
    minimum.time = 0.25, minimum.sigma = 0.001, minimum.depth = 100.0, minimum.npts = 7;
    mt.events.assign(1, minimum);
    mt.curve.assign(1, 0);
    viewer.make_image = [](const ImageRequest &) -> std::unique_ptr<ImageCanvas> {
        return std::make_unique<FakeImage>();
    };
}

struct Save {
    const char *name;
    int (*run)(Viewer &);
};
int save_table(Viewer &v) { return freq_key(v, 't'); }
int save_minima(Viewer &v) { return timing_key(v, (1L << 16) | 't'); }
const Save SAVES[] = {{"curves", save_data}, {"table", save_table}, {"picture", png_export},
                      {"minima", save_minima}};

/* Files in the test's folder whose name starts with a dot: temporaries
 * left behind. */
int temporaries()
{
    std::string dir = scratch::path("x");
    dir.resize(dir.size() - 1);
    int n = 0;
    if (DIR *dp = opendir(dir.c_str())) {
        while (dirent *e = readdir(dp))
            n += e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(dp);
    }
    return n;
}

TEST(Saves, EachWritesItsFileWhole)
{
    const char *want[] = {"      0.0000000 1.000000e+03\n", "", "PPPP",
                          "# cycle time sigma o_c method npts depth\n- 0.25 0.001 - kvw 7 100\n"};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(SAVES[k].name);
        setup();
        const std::string file = scratch::write("out.txt", "old contents\n");
        scratch::feed_stdin(file + "\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(SAVES[k].run(viewer), 0);
        testing::internal::GetCapturedStdout();
        const std::string got = scratch::slurp(file);
        EXPECT_EQ(got.rfind(want[k], 0), 0u) << got.substr(0, 40);
        if (k == 1) {   /* the table: its head and one term, as the library writes it */
            EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2);
        }
        if (k == 2) {
            EXPECT_EQ(got.size(), 4000u);
        }
        if (k == 3) {   /* the head and the one minimum, with its report */
            EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2);
            EXPECT_EQ(screen.last_bottom(), "Saved 2 lines to " + file);
        }
        EXPECT_EQ(temporaries(), 0);
    }
}

/* A save onto a dangling symbolic link (through a second link, relative
 * to its folder) creates the file the links point at; the links stay. */
TEST(Saves, DanglingLinkGetsItsTargetMade)
{
    setup();
    const std::string target = scratch::path("made.txt"), first = scratch::path("link1"),
                      second = scratch::path("link2");
    for (const std::string &f : {target, first, second})
        std::remove(f.c_str());
    ASSERT_EQ(symlink("made.txt", first.c_str()), 0);
    ASSERT_EQ(symlink("link1", second.c_str()), 0);
    scratch::feed_stdin(second + "\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(save_data(viewer), 0);
    testing::internal::GetCapturedStdout();
    struct stat sb;
    ASSERT_EQ(lstat(second.c_str(), &sb), 0);
    EXPECT_TRUE(S_ISLNK(sb.st_mode)) << "the link is kept";
    ASSERT_EQ(lstat(target.c_str(), &sb), 0);
    EXPECT_TRUE(S_ISREG(sb.st_mode));
    EXPECT_EQ(scratch::slurp(target).rfind("      0.0000000 1.000000e+03\n", 0), 0u);
    EXPECT_EQ(temporaries(), 0);
}

/* Each save under the limit and onto /dev/full, in a child process (the
 * limit is the child's alone): the child exits 0 when every check holds,
 * else with the number of the first that failed. */
int fails_cleanly(const Save &save, bool limited)
{
    setup();
    const std::string file = limited ? scratch::write("kept.txt", "old contents\n")
                                     : std::string("/dev/full");
    scratch::feed_stdin(file + "\n");
    if (limited) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return 10;
    }
    /* standard error into a pipe, which no file-size limit bounds */
    int fds[2];
    if (pipe(fds) != 0)
        return 11;
    std::fflush(stderr);
    dup2(fds[1], 2);
    std::fclose(stdout);            /* what the saves print is not looked at */
    save.run(viewer);
    std::fflush(stderr);
    close(fds[1]);
    close(2);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<std::size_t>(n));
    const std::string why = limited ? "File too large; the old file is as it was"
                                    : "No space left on device";
    if (err.find("Save to " + file + " failed: " + why + "\n") == std::string::npos)
        return 1;
    if (screen.last_bottom() != "Save failed: " + why)
        return 2;
    if (limited && scratch::slurp(file) != "old contents\n")
        return 3;
    if (temporaries() != 0)
        return 4;
    return 0;
}

TEST(SavesDeathTest, FailureIsSaidTwiceAndLeavesTheOldFile)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const Save &save : SAVES)
        for (bool limited : {true, false}) {
            SCOPED_TRACE(std::string(save.name) + (limited ? " limited" : " /dev/full"));
            EXPECT_EXIT(std::exit(fails_cleanly(save, limited)), testing::ExitedWithCode(0), "");
        }
}

} // namespace

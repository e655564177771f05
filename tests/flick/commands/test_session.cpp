/*
 * The viewer's session: the records written as a session and a fresh
 * load of the same file brought back to them; the file kept as the work
 * goes, a failed write said once, a refused file left as it is, a fresh
 * start with its backup.
 */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A key code for gcommand, built from a bit at position 16 and a low part; its first use is noted
// as choosing curve 0, and later tests press it to make a change the session must keep.
constexpr long SHIFT_F1 = (1L << 16) | 0xFFBE;

/* A night of a target, two comparisons and the sky, named by a header. */
std::string night(int n)
{
    // The header names the five columns; the loop appends one line per sample.
    std::string text = "time target comp1 comp2 sky\n";
    char buf[160];
    for (int i = 0; i < n; i++) {
        // The integer division i / 150 adds 0.6 after every 150 samples, so time jumps: i = 149
        // gives x = 1.0624, i = 150 gives 1.0695 + 0.6 = 1.6695, leaving gaps between runs of
        // samples.
        const double x = i * 0.00713 + (i / 150) * 0.6;
        // glass multiplies the target and both comparisons alike, so dividing the target by the
        // comparisons cancels it.
        const double glass = 1.0 + 0.05 * std::sin(2.0 * M_PI * 0.4 * x);
        // The target's own variation has terms at 9.3 and 14.1 cycles per unit of x; work() folds
        // at 9.3.
        const double star = 1.0 + 0.02 * std::sin(2.0 * M_PI * (9.3 * x + 0.2)) +
                            0.01 * std::sin(2.0 * M_PI * (14.1 * x + 0.7));
        // The wobble terms such as sin(i * i * 0.7) and sin(i * 1.3) are fixed functions of i, so
        // the file is the same on every run and restored values can be compared bit for bit.
        std::snprintf(buf, sizeof buf, "%.6f %.4f %.4f %.4f %.4f\n", 2459000.3 + x,
                      1500.0 * star * glass + 2.0 * std::sin(i * i * 0.7),
                      1000.0 * glass + 2.0 * std::sin(i * 1.3),
                      700.0 * glass + 2.0 * std::sin(i * 2.1), 40.0 + std::sin(i * 0.9));
        text += buf;
    }
    return text;
}

/* Runs a command with its terminal output swallowed. */
template <class F>
void quietly(F f)
{
    testing::internal::CaptureStdout();
    f();
    // The captured text is read and dropped, which ends the capture so the next one starts afresh.
    testing::internal::GetCapturedStdout();
}

class Session : public testing::Test {
protected:
    // Written anew for each test as the fixture is built, before any load.
    std::string data = scratch::write("night.dat", night(400));
    SessionKeep keep;

    // Clears the records and sets the redraw flags before each load, so a second call in one test
    // starts from the file alone, not from earlier work.
    void load()
    {
        quietly([&] {
            reset_records();
            bc.repaint = bc.axes = bc.bands = 1;
            Loaddata(data.c_str());
            fit_view(bc, d, window());
        });
    }
    // Some tests point the shared viewer at this fixture's keep; clearing it stops later tests
    // from reaching a member destroyed with the fixture.
    void TearDown() override { viewer.keep = nullptr; }
};

/* The night's work as the keys do it. */
void work()
{
    quietly([] {
        gcommand(viewer, SHIFT_F1);         /* curve 0 */
        mode_select(viewer, REDUCED);
        // Three deletions on curve 0, which the restored summary counts as "3 deletions".
        for (int i : {3, 4, 7})
            d.del[0][i] = DELETED;
        add_sky(viewer);
        // Answers for divide() are queued on standard input before it runs.
        scratch::feed_stdin("yy\n");
        divide(viewer);
        freq_key(viewer, 'n');
        freq_key(viewer, 'n');
        zoom_view(bc, d, 1);
        move_cursor(viewer, 5);
        toggle_magnitudes(viewer);
        // The fold frequency matches the 9.3 term of night().
        scratch::feed_stdin("9.3\n");
        fold_view(viewer);
        bc.fold_bins = 12;
        supsho(bc, d, 2);
        bc.int_time = 600;
    });
}

TEST_F(Session, AFreshLoadIsBroughtBackToTheWorkOfItsSession)
{
    load();
    work();
    const std::string text = session::to_text(session_of(viewer));
    const auto red = values_of(d.r_red);
    const std::string table = table_file(pw);
    // A copy of the whole view state taken before the reload, compared field by field below.
    const BC before = bc;

    // The reload clears the work, so whatever matches afterwards came from the restored session
    // alone.
    load();
    Restored r;
    quietly([&] { r = restore_session(viewer, session::from_text(text)); });
    EXPECT_EQ(r.summary, "3 deletions, curve 0 divided by 1+2, 2 frequencies");
    EXPECT_TRUE(r.notes.empty());
    // Writing the restored state gives back the same text, so a round trip loses and adds nothing.
    EXPECT_EQ(session::to_text(session_of(viewer)), text);
    EXPECT_EQ(values_of(d.r_red), red);     /* to the last bit */
    EXPECT_EQ(table_file(pw), table);
    EXPECT_EQ(pw.history.size(), 3u);       /* z takes back one at a time */
    EXPECT_EQ(std::tie(bc.kindofdisplay, bc.select, bc.cursor, bc.fold_curve, bc.fold_bins),
              std::tie(before.kindofdisplay, before.select, before.cursor, before.fold_curve,
                       before.fold_bins));
    EXPECT_EQ(std::tie(bc.xmag, bc.tv0, bc.tspan, bc.fold_f, bc.int_time),
              std::tie(before.xmag, before.tv0, before.tspan, before.fold_f, before.int_time));
    EXPECT_EQ(bc.act, before.act);
    EXPECT_EQ(bc.mags, before.mags);
    EXPECT_EQ(viewer.head, std::string(data + "   " + fold_title(d, bc)));
}

TEST_F(Session, WhatTheDataNoLongerHoldIsSaidNotAppliedElsewhere)
{
    load();
    session::Session s;
    // Only d.t[10] exists; a time 1e-9 later and a time outside the run both count as no longer in
    // the data.
    s.deletions[0] = {d.t[10], d.t[10] + 1e-9, 2459999.5};
    // Curve 7, and below curves 9 and 5, lie beyond the four data columns of night(), so each
    // gives a note and no change.
    s.deletions[7] = {d.t[1]};
    s.divisions = {{0, {1, 9}}};
    s.frequencies.curve = 5;
    s.sky = session::Sky::Added;
    s.sky_curve = 3;
    Restored r;
    quietly([&] { r = restore_session(viewer, s); });
    EXPECT_EQ(r.summary, "1 deletion (2 no longer in the data), the sky added");
    // One note per part that could not be applied, in the order deletions, divisions, frequencies.
    ASSERT_EQ(r.notes.size(), 4u);
    EXPECT_NE(r.notes[0].find("curve 0: 2 deleted time(s) no longer in the data"),
              std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[1].find("curve 7: not in the data"), std::string::npos) << r.notes[1];
    EXPECT_NE(r.notes[2].find("division of curve 0 by 1+9: not in the data"),
              std::string::npos) << r.notes[2];
    EXPECT_NE(r.notes[3].find("frequencies of curve 5"), std::string::npos) << r.notes[3];
    // Only sample 10 of curve 0 ends up deleted: no deletion was moved to a nearby time.
    for (int i = 0; i < d.nr; i++)
        ASSERT_EQ(d.del[0][i], i == 10 ? DELETED : PRESENT) << i;
    // Sky curve 3 is added to curve 0's reduced values, the one part applied besides the deletion.
    EXPECT_EQ(d.r_red[0][0], d.r_raw[0][0] + d.r_raw[3][0]);
}

// Counting the matching texts tells whether a message was shown once or repeated.
std::vector<std::string> foot_with(const std::string &part)
{
    std::vector<std::string> out;
    for (const std::string &t : screen.texts("bottom"))
        if (t.find(part) != std::string::npos)
            out.push_back(t);
    return out;
}

TEST_F(Session, WrittenAfterAChangeOnlyAndAFailureSaidOnce)
{
    load();
    viewer.keep = &keep;
    const std::string folder = scratch::path("sessions");
    const std::string path = folder + "/night.session.json";
    // The folder does not exist yet, so no session file can be there to read.
    quietly([&] { open_session(viewer, {path.c_str(), false, true}); });
    EXPECT_TRUE(screen.texts("bottom").empty());    /* no file: nothing to say */
    quietly([] { keep_session(viewer); });
    struct stat st;
    // stat fails because keep_session writes nothing until something has changed.
    EXPECT_NE(stat(path.c_str(), &st), 0);          /* nothing changed: nothing written */

    // The change makes the session due for writing; with no folder the write fails.
    quietly([] { gcommand(viewer, SHIFT_F1); });    /* the folder is missing */
    quietly([] { gcommand(viewer, '.'); });
    // Two failed attempts, one message: the failure is said once.
    EXPECT_EQ(foot_with("Session not saved to " + path).size(), 1u);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    quietly([] { gcommand(viewer, '.'); });
    // Once the folder exists the next change is saved, and the message says "again".
    EXPECT_EQ(foot_with("Session saved again to " + path).size(), 1u);
    session::Session back;
    std::string why;
    ASSERT_EQ(session::read(path, back, why), session::Found::Read) << why;
    // The file holds the state after the change, with curve 0 selected.
    EXPECT_EQ(back.view.select, 0);
    EXPECT_EQ(back.view.cursor, bc.cursor);
}

TEST_F(Session, ARefusedFileIsLeftAndAFreshStartKeepsTheOldOne)
{
    const std::string path = session::path_for(data);
    // Two texts the reader refuses: one with xmag 0, one with version 3.
    for (const char *text : {"{\"version\": 1, \"view\": {\"xmag\": 0}}", "{\"version\": 3}"}) {
        // Written under the data's name with the session suffix, the path that path_for gives, as
        // the slurp below relies on.
        scratch::write("night.dat" + std::string(session::SUFFIX), text);
        load();
        viewer.keep = &keep;
        quietly([] { open_session(viewer, {}); });
        const std::string said = screen.last_bottom();
        // rfind(prefix, 0) == 0 tests that the message starts with the prefix.
        EXPECT_EQ(said.rfind("Session refused: session file " + path + ": ", 0), 0u) << said;
        EXPECT_NE(said.find("not written in this run"), std::string::npos) << said;
        quietly([] { gcommand(viewer, SHIFT_F1); });
        // A later change leaves the refused file untouched.
        EXPECT_EQ(scratch::slurp(path), text);
    }
    load();
    // The fresh start moves the refused file aside before writing a new one.
    quietly([] { open_session(viewer, {nullptr, true, true}); });
    EXPECT_EQ(screen.last_bottom(), "Fresh start: the old session kept as " + path + ".bak");
    // The backup holds the second of the two refused texts, the last one written.
    EXPECT_EQ(scratch::slurp(path + ".bak"), "{\"version\": 3}");
    quietly([] { gcommand(viewer, SHIFT_F1); });
    EXPECT_EQ(session::from_text(scratch::slurp(path)).view.select, 0);
}

} // namespace

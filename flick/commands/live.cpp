/*
 * live.cpp - the load of the data file and its live re-read, with what
 * they mean for the view and the picture.
 *
 * load_file(v, fatal)
 *   Loaddata, then every curve shown at its start scale, the view of a
 *   fresh load and empty point buffers.  False with the fatal text when
 *   the file cannot be shown.
 *
 * reread_file(v)
 *   Re-reads v.file (ReLoaddata): the cursor and the mark kept within the
 *   samples, a file that cannot be read said on the foot strip.  A BLS
 *   or PDM periodogram that the re-read replaced by the amplitude
 *   spectrum (spectra followed, Control o) is searched again.
 *
 * reread_and_redraw(v)
 *   Re-reads v.file (ReLoaddata) and redraws as the display mode and the
 *   freeze flag ask:
 *   - TRANSFORMED: the window is cleared and drawn afresh (the spectra
 *     change with every re-read); when bc.freeze is FOLLOW the view then
 *     moves by the growth, when FROZEN it stays at the first sample.
 *   - other modes, FOLLOW: cleared, drawn afresh, moved by the growth.
 *   - other modes, FROZEN: nothing is drawn and the view keeps its place;
 *     bc.xmax keeps the length of the last drawing, so a later re-read
 *     that follows again moves the view by all the growth since then.
 *   A file that cannot be read is said on the foot strip.  The session is
 *   kept afterwards (a whole re-read divides at a new level; the view
 *   follows).
 */
#include "commands.h"

bool load_file(Viewer &v, std::string &fatal)
{
    if (!Loaddata(v.d, v.rs, v.file, v.log, fatal))
        return false;
    read_meta(v.d, v.file);
    v.d.sky_flag = v.d.sky_in_counts ? 1 : 0;
    if (sky_of(v.d) < 0)
        v.log.say("No curve is named sky, bkg or background: no sky channel\n");
    start_view(v.bc, v.d);
    init_plot(v.pl);
    return true;
}

Change reread_file(Viewer &v)
{
    const int pc = v.pg.curve;
    const bool periodogram = pc >= 0 && pc < v.d.nc && shows_periodogram(v.d, TRANSFORMED, pc);
    const Change change = ReLoaddata(v.d, v.rs, v.pw, v.file, v.bc.kindofdisplay, v.log);
    if (!change.failure.empty())
        mesg(v, change.failure.c_str());
    if (change.read)
        keep_within(v.bc, v.d);
    /* spectra followed: the periodogram is searched again on the new data */
    if (periodogram && change.read && pc < v.d.nc && !shows_periodogram(v.d, TRANSFORMED, pc))
        show_periodogram(v.pg, v.d, pc, v.pg.kind, v.bc.kindofdisplay, v.log);
    return change;
}

void reread_and_redraw(Viewer &v)
{
    BC &bc = v.bc;
    const double old_tv0 = bc.tv0;
    const double old_last = v.d.nr > 0 ? v.d.t[v.d.nr - 1] : 0.0;
    reread_file(v);
    int growth = v.d.nr - bc.xmax;
    int old_xoff = bc.xoff;
    Scene s = v.scene();
    if (time_view(bc) && bc.freeze == FOLLOW) {
        s.cv.clear_main();
        bc.tv0 = old_tv0;
        follow_time(bc, v.d, old_last);
        ReDraw(s);
        renew_readout(v);
        keep_session(v);
        return;
    }
    if (bc.kindofdisplay == TRANSFORMED) {
        s.cv.clear_main();
        XreDraw(s);
        if (bc.freeze == FOLLOW)
            follow(bc, v.d, growth, old_xoff);
        ReDraw(s);
    } else if (bc.freeze == FOLLOW) {
        s.cv.clear_main();
        XreDraw(s);
        follow(bc, v.d, growth, old_xoff);
        ReDraw(s);
    }
    renew_readout(v);
    keep_session(v);
}

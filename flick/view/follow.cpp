/*
 * follow.cpp - the view after a live re-read of the data file.
 *
 * reread_and_redraw()
 *   Re-reads File (ReLoaddata) and redraws as the display mode and the
 *   freeze flag ask:
 *   - TRANSFORMED: the window is cleared and drawn afresh (the spectra
 *     change with every re-read); when bc.freeze is FOLLOW the view then
 *     moves by the growth, when FROZEN it stays at the first sample.
 *   - other modes, FOLLOW: cleared, drawn afresh, moved by the growth.
 *   - other modes, FROZEN: nothing is drawn and the view keeps its place;
 *     bc.xmax keeps the length of the last drawing, so a later re-read
 *     that follows again moves the view by all the growth since then.
 *
 * follow(growth, old_xoff)
 *   given:    growth, samples gained since the last mapping (d.nr less
 *             bc.xmax; negative when the file became shorter); old_xoff,
 *             the first sample in view before the redraw
 *   Keeps the view at its place relative to the newest sample: the first
 *   sample in view becomes old_xoff + growth (0 when the file fits in the
 *   window, or when that would be before the first sample), and a cursor
 *   left before the view is brought to its first sample.
 */
#include "flick.h"

void follow(int growth, int old_xoff)
{
    if (d.nr > bc.xleng)
        bc.xoff = old_xoff + growth;
    else
        bc.xoff = 0;
    if (bc.xoff < 0)                /* the file may have become shorter */
        bc.xoff = 0;
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
}

void reread_and_redraw(void)
{
    ReLoaddata(File);
    int growth = d.nr - bc.xmax;
    int old_xoff = bc.xoff;
    if (bc.kindofdisplay == TRANSFORMED) {
        clear_main();
        XreDraw();
        if (bc.freeze == FOLLOW)
            follow(growth, old_xoff);
        ReDraw();
    } else if (bc.freeze == FOLLOW) {
        clear_main();
        XreDraw();
        follow(growth, old_xoff);
        ReDraw();
    }
}

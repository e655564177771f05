/*
 * cursor.cpp - the cursor, its readout on the foot strip, and the
 * selection of a curve by key or by click (commands.h).
 */
#include "commands.h"

#include <cstdio>

namespace {

/* The readout of the cursor sample on the foot strip. */
void say_readout(Viewer &v)
{
    char text[MSGLEN];
    readout(v.bc, v.d, v.bc.cursor, text, sizeof text);
    mesg(v, text);
}

} // namespace

bool is_readout(const std::string &text)
{
    return text.rfind("Curve# ", 0) == 0;
}

int move_cursor(Viewer &v, int x)
{
    const int p = cursor_target(v.bc, v.d, x);
    if (p < 0)
        return 0;
    v.bc.cursor = p;
    say_readout(v);
    Scene s = v.scene();
    if (follow_cursor(v.bc, v.d))
        ReDraw(s);          /* the view follows the cursor in time */
    show_cursor(s);
    v.bc.oselect = v.bc.select;
    return 0;
}

void chk_crv_sel(Viewer &v, int new_select)
{
    BC &bc = v.bc;
    if (new_select < v.d.nc) {
        bc.oselect = bc.select;
        bc.select = new_select;
        if (bc.fold_f > 0.0 && new_select >= 0) {
            bc.fold_curve = new_select;     /* the diagram shows the selection */
            status(v, fold_title(v.d, bc).c_str());
        }
        move_cursor(v, 0);
    } else {
        char text[MSGLEN];
        std::snprintf(text, sizeof text, "You have only %02d stars in your data", v.d.nc);
        tell(v, text);
        bc.select = bc.oselect;
    }
}

int click_at(Viewer &v, int x, int y)
{
    const DATA &d = v.d;
    BC &bc = v.bc;
    if (d.nr <= 0 || bc.xoff >= d.nr || x < bc.px || x > bc.px + static_cast<int>(bc.ww))
        return 0;
    int k = sample_at(bc, d, x);
    if (bc.select >= 0) {
        move_cursor(v, k - bc.cursor);
        return 0;
    }
    const int best = curve_at(v.scene(), k, y);
    if (best < 0)
        return 0;
    bc.cursor = k;
    chk_crv_sel(v, best);
    return 0;
}

void renew_readout(Viewer &v)
{
    if (!is_readout(v.foot))
        return;
    const BC &bc = v.bc;
    char text[MSGLEN] = "";
    if (bc.select >= 0 && bc.select < v.d.nc && cursor_target(bc, v.d, 0) >= 0)
        readout(v.bc, v.d, bc.cursor, text, sizeof text);
    if (v.foot != text)
        mesg(v, text);
}

/*
 * pointer_events.cpp - the mouse on the main window: the wheel zooms
 * about the pointer, button 1 dragged pans the view, and a click (a press
 * released within DRAG_SLOP pixels) moves the cursor or selects a curve.
 * The session is kept after a zoom and at the end of a drag or a click.
 */
#include "xframe.h"

namespace {

/* The buttons of a wheel: 4 up, 5 down. */
constexpr unsigned WHEEL_UP = Button4, WHEEL_DOWN = Button5;
constexpr int DRAG_SLOP = 3;    /* pixels a click may move and stay a click */

void press(Viewer &v, Drag &drag)
{
    const XButtonEvent &b = theEvent.xbutton;
    if (b.button == WHEEL_UP || b.button == WHEEL_DOWN) {
        if (zoom_time_at(v.bc, v.d, b.x, b.button == WHEEL_UP ? 1 : -1)) {
            Scene s = v.scene();
            ReDraw(s);
            renew_readout(v);
            keep_session(v);
        }
    } else if (b.button == Button1) {
        drag.pressed = true;
        drag.dragged = false;
        drag.press_x = b.x;
        drag.press_y = b.y;
        drag.press_xoff = v.bc.xoff;
        drag.press_tv0 = v.bc.tv0;
    }
}

void motion(Viewer &v, Drag &drag)
{
    if (!drag.pressed)
        return;
    /* only the latest position of a burst counts */
    while (XCheckTypedWindowEvent(theDisplay, theMain, MotionNotify, &theEvent))
        ;
    int dx = theEvent.xmotion.x - drag.press_x;
    if (!drag.dragged && (dx > DRAG_SLOP || dx < -DRAG_SLOP))
        drag.dragged = true;
    if (!drag.dragged)
        return;
    const int moved = time_view(v.bc) ? pan_time(v.bc, v.d, drag.press_tv0, dx)
                                      : pan_to(v.bc, v.d, drag.press_xoff, dx);
    if (moved) {
        Scene s = v.scene();
        ReDraw(s);
    }
}

} // namespace

void pointer_event(Viewer &v, Drag &drag)
{
    switch (theEvent.type) {
    case ButtonPress:
        press(v, drag);
        break;
    case MotionNotify:
        motion(v, drag);
        break;
    case ButtonRelease:
        if (theEvent.xbutton.button == Button1 && drag.pressed) {
            drag.pressed = false;
            if (drag.dragged)
                renew_readout(v);
            else
                click_at(v, drag.press_x, drag.press_y);
            keep_session(v);
        }
        break;
    default:
        break;
    }
}

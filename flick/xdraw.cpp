/*
 * xdraw.cpp - the X side of the screen primitives used by the drawing code.
 *
 * draw_run(p, npoints)   npoints window points on the main window with the
 *                        exclusive-or context: separate points when bc.cnct
 *                        is 0, one polyline otherwise
 * draw_segment(p)        the 2-point polyline p (the cursor)
 * clear_main()           clears the main window to its background
 * main_geometry(w, h)    current width and height of the main window in
 *                        pixels; returns 0 when the server cannot say
 */
#include "xframe.h"

void draw_run(const XPoint *p, int npoints)
{
    /* Xlib takes a non-const pointer but does not write through it. */
    XPoint *q = const_cast<XPoint *>(p);
    if (bc.cnct == 0)
        XDrawPoints(theDisplay, theMain, theGCi, q, npoints, CoordModeOrigin);
    else
        XDrawLines(theDisplay, theMain, theGCi, q, npoints, CoordModeOrigin);
}

void draw_segment(const XPoint *p)
{
    XDrawLines(theDisplay, theMain, theGCi, const_cast<XPoint *>(p), 2,
               CoordModeOrigin);
}

void clear_main(void)
{
    XClearWindow(theDisplay, theMain);
}

int main_geometry(unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned bw, depth;
    return XGetGeometry(theDisplay, theMain, &root, &x, &y, width, height, &bw,
                        &depth) != 0;
}

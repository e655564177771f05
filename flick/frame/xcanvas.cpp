/*
 * xdraw.cpp - the X side of the screen primitives used by the drawing code.
 *
 * draw_run(p, npoints)   npoints window points on the main window: in the
 *                        classic picture with the exclusive-or context,
 *                        one-pixel points when bc.cnct is 0, one polyline
 *                        otherwise; in the painted picture (bc.repaint)
 *                        plainly, points as POINT_SIZE squares
 * draw_segment(p)        the 2-point polyline p (the cursor)
 * clear_main()           clears the main window to its background
 * main_geometry(w, h)    current width and height of the main window in
 *                        pixels; returns 0 when the server cannot say
 * draw_text, text_width, text_height, fill_rect, draw_line
 *                        plain drawing in the current colour, in the font
 *
 * While a picture is being written (pngscreen::active) every primitive
 * draws there instead.
 */
#include "xframe.h"

#include "cairo_canvas.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int POINT_SIZE = 2;   /* pixels across a painted point */

} // namespace

void draw_run(const XPoint *p, int npoints)
{
    if (pngscreen::active()) {
        pngscreen::draw_run(p, npoints, bc.cnct != 0, bc.repaint ? POINT_SIZE : 1);
        return;
    }
    /* Xlib takes a non-const pointer but does not write through it. */
    XPoint *q = const_cast<XPoint *>(p);
    if (bc.repaint) {
        if (bc.cnct != 0) {
            XDrawLines(theDisplay, theMain, theGC, q, npoints, CoordModeOrigin);
            return;
        }
        std::vector<XRectangle> r(static_cast<std::size_t>(npoints > 0 ? npoints : 0));
        for (int i = 0; i < npoints; i++)
            r[i] = XRectangle{p[i].x, p[i].y, POINT_SIZE, POINT_SIZE};
        XFillRectangles(theDisplay, theMain, theGC, r.data(), npoints);
        return;
    }
    if (bc.cnct == 0)
        XDrawPoints(theDisplay, theMain, theGCi, q, npoints, CoordModeOrigin);
    else
        XDrawLines(theDisplay, theMain, theGCi, q, npoints, CoordModeOrigin);
}

void draw_segment(const XPoint *p)
{
    if (pngscreen::active()) {
        pngscreen::draw_segment(p);
        return;
    }
    XDrawLines(theDisplay, theMain, theGCi, const_cast<XPoint *>(p), 2,
               CoordModeOrigin);
}

void clear_main(void)
{
    if (pngscreen::active()) {
        pngscreen::clear_main();
        return;
    }
    XClearWindow(theDisplay, theMain);
}

int main_geometry(unsigned *width, unsigned *height)
{
    if (pngscreen::active())
        return pngscreen::main_geometry(width, height);
    Window root;
    int x, y;
    unsigned bw, depth;
    return XGetGeometry(theDisplay, theMain, &root, &x, &y, width, height, &bw,
                        &depth) != 0;
}

void draw_text(int x, int y, const char *string)
{
    if (pngscreen::active()) {
        pngscreen::draw_text(x, y, string);
        return;
    }
    /* the core font is Latin-1: the few other characters of the texts
     * (the help's ellipsis, dash and times) in plain letters */
    std::string s;
    for (const char *p = string; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            s += *p;
        } else if (std::strncmp(p, "\u2026", 3) == 0) {
            s += "...";
            p += 2;
        } else if (std::strncmp(p, "\u2013", 3) == 0) {
            s += "-";
            p += 2;
        } else if (std::strncmp(p, "\u00d7", 2) == 0) {
            s += "x";
            p += 1;
        } else if ((c & 0xC0) == 0xC0) {
            s += '?';
            while ((static_cast<unsigned char>(p[1]) & 0xC0) == 0x80)
                p++;
        }
    }
    XDrawString(theDisplay, theMain, theGC, x, y, s.c_str(), static_cast<int>(s.size()));
}

int text_width(const char *string)
{
    if (pngscreen::active() || theFontStruct == nullptr)
        return pngscreen::text_width(string);
    return XTextWidth(theFontStruct, string, static_cast<int>(std::strlen(string)));
}

int text_height(void)
{
    if (pngscreen::active() || theFontStruct == nullptr)
        return pngscreen::text_height();
    return theFontStruct->max_bounds.ascent + theFontStruct->max_bounds.descent;
}

void fill_rect(int x, int y, int width, int height)
{
    if (pngscreen::active()) {
        pngscreen::fill_rect(x, y, width, height);
        return;
    }
    if (width > 0 && height > 0)
        XFillRectangle(theDisplay, theMain, theGC, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
}

void draw_line(int x0, int y0, int x1, int y1)
{
    if (pngscreen::active()) {
        pngscreen::draw_line(x0, y0, x1, y1);
        return;
    }
    XDrawLine(theDisplay, theMain, theGC, x0, y0, x1, y1);
}

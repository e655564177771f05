/*
 * xcanvas.cpp - the canvas of the X window (xframe.h: XCanvas).
 *
 * draw_run(p, n, style)  n window points on the main window: exclusive-or
 *                        one-pixel points or one polyline (the classic
 *                        picture), or plainly, points as squares of
 *                        style.size pixels (the painted picture)
 *                        Every request is split so that none exceeds the
 *                        server's maximum request size.
 * draw_segment(p)        the 2-point polyline p (the cursor), exclusive-or
 * draw_segments(p, n)    n plain segments, split the same way
 * clear_main()           clears the main window to its background
 * main_geometry(w, h)    current width and height of the main window in
 *                        pixels; false when the server cannot say
 * draw_text, text_width, text_height, fill_rect, draw_line
 *                        plain drawing in the current colour, in the font
 * write_bottom, write_top   one line of text in the foot or head strip
 * change_color(name)     makes an X colour name the drawing colour
 */
#include "xframe.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/* The points as the X protocol takes them. */
std::vector<XPoint> x_points(const Point *p, int npoints)
{
    std::vector<XPoint> q(static_cast<std::size_t>(npoints > 0 ? npoints : 0));
    for (int i = 0; i < npoints; i++)
        q[i] = XPoint{p[i].x, p[i].y};
    return q;
}

/* Items of `units` 4-byte words each that one request may carry: the
 * server's limit without the big-requests extension (Xlib may take the
 * extended one, which a server can still refuse: "poly request too
 * large"), less the request's header. */
int items_per_request(int units)
{
    constexpr long HEADER = 3;          /* words of a poly request's header */
    const long max = XMaxRequestSize(theDisplay);
    return static_cast<int>(std::max(1L, (max - HEADER) / units));
}

/* f(first, count) over n items in pieces no request exceeds; a polyline
 * (overlap 1) repeats the last point of a piece as the next one's first,
 * so that it stays joined. */
template <class F>
void in_pieces(int n, int units, int overlap, F f)
{
    const int per = std::max(overlap + 1, items_per_request(units));
    for (int first = 0; first < n;) {
        const int count = std::min(per, n - first);
        f(first, count);
        if (first + count >= n)
            break;
        first += count - overlap;
    }
}

} // namespace

void XCanvas::draw_run(const Point *p, int npoints, const RunStyle &style)
{
    std::vector<XPoint> q = x_points(p, npoints);
    GC gc = style.exclusive ? theGCi : theGC;
    if (style.lines) {
        in_pieces(npoints, 1, 1, [&](int first, int count) {
            XDrawLines(theDisplay, theMain, gc, q.data() + first, count, CoordModeOrigin);
        });
        return;
    }
    if (style.size <= 1) {
        in_pieces(npoints, 1, 0, [&](int first, int count) {
            XDrawPoints(theDisplay, theMain, gc, q.data() + first, count, CoordModeOrigin);
        });
        return;
    }
    const unsigned short size = static_cast<unsigned short>(style.size);
    std::vector<XRectangle> r(q.size());
    for (int i = 0; i < npoints; i++)
        r[i] = XRectangle{p[i].x, p[i].y, size, size};
    in_pieces(npoints, 2, 0, [&](int first, int count) {
        XFillRectangles(theDisplay, theMain, gc, r.data() + first, count);
    });
}

void XCanvas::draw_segments(const Point *p, int n)
{
    std::vector<XSegment> seg(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int k = 0; k < n; k++)
        seg[k] = XSegment{p[2 * k].x, p[2 * k].y, p[2 * k + 1].x, p[2 * k + 1].y};
    in_pieces(n, 2, 0, [&](int first, int count) {
        XDrawSegments(theDisplay, theMain, theGC, seg.data() + first, count);
    });
}

void XCanvas::draw_segment(const Point *p)
{
    std::vector<XPoint> q = x_points(p, 2);
    XDrawLines(theDisplay, theMain, theGCi, q.data(), 2, CoordModeOrigin);
}

void XCanvas::clear_main()
{
    XClearWindow(theDisplay, theMain);
}

bool XCanvas::main_geometry(unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned bw, depth;
    return XGetGeometry(theDisplay, theMain, &root, &x, &y, width, height, &bw,
                        &depth) != 0;
}

void XCanvas::draw_text(int x, int y, const char *string)
{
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

int XCanvas::text_width(const char *string)
{
    return XTextWidth(theFontStruct, string, static_cast<int>(std::strlen(string)));
}

int XCanvas::text_height()
{
    return theFontStruct->max_bounds.ascent + theFontStruct->max_bounds.descent;
}

void XCanvas::fill_rect(int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        XFillRectangle(theDisplay, theMain, theGC, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
}

void XCanvas::draw_line(int x0, int y0, int x1, int y1)
{
    XDrawLine(theDisplay, theMain, theGC, x0, y0, x1, y1);
}

/* Replaces a strip's window by a fresh one showing `string`.  The strip
 * takes the next event off the queue (usually the release of the key that
 * caused the message) without handling it. */
static void write_strip(std::unique_ptr<XWIN> &strip, bool foot, const char *string)
{
    if (strip != nullptr)
        XDestroyWindow(theDisplay, strip->xid);
    else
        strip = std::make_unique<XWIN>();
    read_main_attributes();

    int h = font_height() + 4;
    int sx = foot ? 0 : 40;
    int sy = foot ? MainXWA.height - h : 0;
    XWIN *s = strip.get();
    s->parent = theMain;
    s->xid = XCreateSimpleWindow(theDisplay, theMain, sx, sy, MainXWA.width, h,
                                 1, theFGpix, theBGpix);
    XMapWindow(theDisplay, s->xid);

    XNextEvent(theDisplay, &theEvent);

    /* one line: a line feed or other control character ends the text */
    int len = 0;
    while (string[len] != '\0' && static_cast<unsigned char>(string[len]) >= 0x20)
        len++;
    XDrawString(theDisplay, s->xid, theGC, theFontStruct->max_bounds.width / 2,
                font_height(), string, len);
    XFlush(theDisplay);
}

void XCanvas::write_bottom(const char *string)
{
    write_strip(bottom_strip, true, string);
}

void XCanvas::write_top(const char *string)
{
    write_strip(top_strip, false, string);
}

void XCanvas::change_color(const char *new_color)
{
    if (!alloc_named(new_color, &theFGpix))
        theFGpix = WhitePixel(theDisplay, DefaultScreen(theDisplay));

    XGCValues gcv{};
    gcv.foreground = theFGpix;
    gcv.background = theBGpix;
    gcv.font = theFontStruct->fid;
    XChangeGC(theDisplay, theGC, GCForeground | GCBackground | GCFont, &gcv);
    gcv.function = GXxor;
    gcv.foreground = theBGpix ^ theFGpix;
    XChangeGC(theDisplay, theGCi, GCFunction | GCForeground | GCBackground | GCFont,
              &gcv);
}

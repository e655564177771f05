/*
 * canvas.h - what a picture is drawn on: the drawing primitives of the
 * viewer's window.  The frame provides two canvases, the X window and the
 * Cairo image (for -png and Control p); the tests record the calls.
 *
 * Window coordinates are pixels, origin top-left, y downwards.  Colours
 * are X colour names or "#rrggbb".
 */
#ifndef FLICK_CANVAS_H
#define FLICK_CANVAS_H

#include <string>

/* A window point: coordinates kept in 16 bits, as the X protocol has them. */
struct Point {
    short x = 0, y = 0;
};

/* How a run of points is drawn. */
struct RunStyle {
    bool lines = false;             /* one polyline; else single points */
    bool exclusive = false;         /* exclusive-or: drawn twice it is gone */
    int size = 1;                   /* pixels across a point */
};

class Canvas {
public:
    virtual ~Canvas() = default;
    /* The two strips of the window: one line of text each. */
    virtual void write_bottom(const char *string) = 0;  /* foot strip */
    virtual void write_top(const char *string) = 0;     /* head strip */
    virtual void change_color(const char *name) = 0;    /* current colour */
    virtual void draw_run(const Point *p, int npoints, const RunStyle &style) = 0;
    virtual void draw_segment(const Point *p) = 0;      /* 2 points, exclusive-or */
    virtual void clear_main() = 0;                      /* the background */
    /* Width and height of the window in pixels; false when unknown. */
    virtual bool main_geometry(unsigned *width, unsigned *height) = 0;
    /* Plain drawing in the current colour; text at baseline y from x. */
    virtual void draw_text(int x, int y, const char *string) = 0;
    virtual int text_width(const char *string) = 0;     /* pixels */
    virtual int text_height() = 0;                      /* ascent + descent */
    virtual void fill_rect(int x, int y, int width, int height) = 0;
    virtual void draw_line(int x0, int y0, int x1, int y1) = 0;
    /* n separate segments, p[2k] to p[2k+1]; one request where the
     * canvas can. */
    virtual void draw_segments(const Point *p, int n)
    {
        for (int k = 0; k < n; k++)
            draw_line(p[2 * k].x, p[2 * k].y, p[2 * k + 1].x, p[2 * k + 1].y);
    }
};

/* A canvas that is an image: it can be encoded as a file (PNG, or the
 * format the canvas was made for: PDF, SVG). */
class ImageCanvas : public Canvas {
public:
    /* The picture as the bytes of its file; false with the reason. */
    virtual bool encode(std::string &bytes, std::string &why) = 0;
};

#endif

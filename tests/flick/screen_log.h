/*
 * screen_log.h - a recording screen for the viewer's unit tests.
 *
 * It provides the screen primitives of the X frame: every call is appended
 * to `screen` as one readable entry, so a test can check what would have
 * been shown or drawn, in which colour and in which order.
 */
#ifndef SCREEN_LOG_H
#define SCREEN_LOG_H

#include "flick.h"

#include <string>
#include <vector>

struct ScreenCall {
    std::string what;               /* "bottom", "top", "color", "run",
                                       "segment", "clear" */
    std::string text;               /* strip text or colour name */
    std::vector<XPoint> points;     /* for "run" and "segment" */
    int cnct = 0;                   /* bc.cnct at a "run" */
};

struct ScreenLog {
    std::vector<ScreenCall> calls;
    unsigned width = 500, height = 300;  /* what main_geometry reports */
    bool geometry_fails = false;

    void clear() { calls.clear(); }
    /* texts of the strip writes, in order ("bottom" or "top") */
    std::vector<std::string> texts(const std::string &strip) const;
    /* last foot-strip text, or "" */
    std::string last_bottom() const;
    int count(const std::string &what) const;
};

extern ScreenLog screen;

/* Puts `d`, `bc` and the reduction state back to their start values, as
 * at process start with the colour table filled. */
void reset_records(void);

/* reset_records(), then the records as a load of nc curves of nr samples
 * leaves them, every value 0: each sample present (del -1), each curve
 * shown, undivided, with no spectrum yet, scale 1, magnification 1 and no
 * offset; the point buffers at MAXPLOT; the view of a load (xmag 1, its
 * zoom steps and bounds, xmax nr, nothing selected, following re-reads)
 * and a 500x300 window.  A test fills in its own values on top. */
void make_records(int nc, int nr);

#endif

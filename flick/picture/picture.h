/*
 * picture.h - the pictures of the viewer, drawn on a Canvas from the run
 * and the view.
 *
 * Two pictures share the mapping of samples to window points:
 *   the painted picture (bc.repaint): every change paints the window whole,
 *     with axes, legend, bands, a cursor that is easy to find, the key
 *     table over the plot on request, and the phase diagram (painted.cpp,
 *     axes.cpp, phase.cpp);
 *   the classic picture: one-pixel points drawn with exclusive-or over the
 *     whole window, updated by drawing the new points and the old ones
 *     again, so the window is never cleared in normal work (classic.cpp).
 * The entry points below (picture.cpp) pick the picture by bc.repaint.
 *
 * The record PLOT holds the window points of the last mapping and of the
 * last drawing.  A Scene names what a picture is drawn from and on.
 */
#ifndef FLICK_PICTURE_H
#define FLICK_PICTURE_H

#include "canvas.h"
#include "view.h"

#include <string>
#include <utility>
#include <vector>

constexpr int MAXPLOT = 30000;      /* points the buffers start with */

struct PLOT {
    std::vector<Point> n;           /* window points of the current view */
    std::vector<Point> o;           /* the points drawn last time */
    Point ncursor[2];               /* cursor segment just mapped */
    Point nocursor[2];              /* cursor segment on the screen */
    int nm = 0;                     /* points mapped into n */
    int no = 0;                     /* points held in o */
};

/* Rows of the key table shown by the help: keys, what they do. */
using HelpRows = std::vector<std::pair<std::string, std::string>>;

struct Scene {
    const DATA &d;
    BC &bc;
    PLOT &pl;
    Canvas &cv;
    const HelpRows *help = nullptr; /* the key table, for bc.help */
};

/* The point buffers as a load leaves them: MAXPLOT points, no cursor. */
void init_plot(PLOT &pl);
/* The canvas's size and text metrics; width and height 0 when unknown. */
Geometry geometry_of(Canvas &cv);

/* mapping.cpp
 *   ReMap       maps the samples in view of every shown curve into runs
 *               of points in pl.n (one run of the same length per shown
 *               curve)
 *   Cursor_Map  maps the cursor sample of the selected curve to a
 *               vertical segment, 1 to 10 pixels above the point
 *   curve_at    the shown curve nearest to row y in the view's column of
 *               sample k (its band, in the painted picture with bands);
 *               -1 when none is shown */
void ReMap(Scene &s);
void Cursor_Map(Scene &s);
int curve_at(const Scene &s, int k, int y);

/* picture.cpp: the entry points, for either picture
 *   QDraw          new set onto a cleared window; it becomes the old set
 *   Draw           new set, then the old set again to erase it
 *   Cursor_QDraw / Cursor_Draw   the same for the cursor segment
 *   show_cursor    the cursor mapped and drawn (Cursor_QDraw when none is
 *                  on the screen, else Cursor_Draw)
 *   XreDraw        the view from the first sample: geometry, mapping and
 *                  quick draw (the caller has cleared the window)
 *   DDraw          on exposure and resize: the same, the view kept
 *   ReDraw         mapping and update draw
 *   Refresh_Screen clear and draw everything afresh from the first
 *                  sample; a selection whose cursor is on the screen ends */
void QDraw(Scene &s);
void Draw(Scene &s);
void Cursor_QDraw(Scene &s);
void Cursor_Draw(Scene &s);
void show_cursor(Scene &s);
void XreDraw(Scene &s);
void DDraw(Scene &s);
void ReDraw(Scene &s);
void Refresh_Screen(Scene &s);

/* classic.cpp: the classic picture's drawing */
void classic_quick(Scene &s);
void classic_update(Scene &s);
void classic_cursor_quick(Scene &s);
void classic_cursor_update(Scene &s);

/* painted.cpp: clears the window and paints everything afresh */
void Paint(Scene &s);
/* axes.cpp: the time (or frequency) axis under the plot and the value
 * axis beside it, for mxl samples in view */
void time_axis(Scene &s, int mxl);
void value_axis(Scene &s);
/* phase.cpp: the phase diagram of bc.fold_curve at bc.fold_f */
void paint_fold(Scene &s);

/* export.cpp: the current view painted on an image, as a PNG file's
 * bytes; false with the reason. */
bool picture_png(Scene &s, ImageCanvas &image, std::string &bytes, std::string &why);

#endif

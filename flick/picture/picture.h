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

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int MAXPLOT = 30000;      /* points the buffers start with */

/* A spectrum computed for the screen on a fine grid over the view
 * (finespec.cpp), kept while the view and the spectrum stay. */
struct FineSpectrum {
    double f0 = 0.0;                /* frequency at the plot's left edge */
    double df = 0.0;                /* step of the grid */
    double fw = 1.0;                /* frequency across the plot's width */
    bool mirrored = false;          /* a spectral window: -fw/2 .. fw/2 */
    std::size_t key = 0;            /* what it was made from */
    std::vector<double> amp;        /* ppm (window: 0..1e6) from f0 */
};

struct PLOT {
    std::vector<Point> n;           /* window points of the current view
                                       (classic picture) */
    std::vector<Point> o;           /* the points drawn last time */
    Point ncursor[2];               /* cursor segment just mapped */
    Point nocursor[2];              /* cursor segment on the screen */
    int nm = 0;                     /* points mapped into n */
    int no = 0;                     /* points held in o */
    int mxl = 0;                    /* samples in view of each curve */
    std::vector<FineSpectrum> fine; /* per curve, painted spectra */
};

/* What one curve of the painted picture shows in view, thinned to the
 * pixel (thin.cpp). */
struct Marks {
    std::vector<Point> pts;         /* the data: points, or the polyline */
    std::vector<Point> above;       /* beyond the band's top, one a column */
    std::vector<Point> below;       /* beyond its bottom */
    std::vector<Point> bad;         /* deleted, NaN or flagged samples */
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

/* mapping.cpp: height m (0..wh-1) of value v of curve i above the
 * bottom of the overlaid picture, wrapped; false when not finite */
bool overlay_height(const BC &bc, int i, double v, std::uint32_t &m);

/* thin.cpp: the painted picture's points
 *   thin_curves(s, which, marks, threads)  thin_curve for each curve of
 *                         `which` into marks (one each, in order), the
 *                         work spread over at most `threads` threads (0:
 *                         the machine's cores); the same marks on any
 *                         number of threads
 *   thin_curve(s, i, m)   what curve i shows in view, at most a few
 *                         points a pixel column: in points every pixel
 *                         a sample falls on once (column by column, top
 *                         down); in lines the first,
 *                         lowest, highest and last point of each column
 *                         (M4: Jugel et al. 2014, PVLDB 7, 797); values
 *                         beyond the band as marks at its edge; deleted
 *                         and NaN samples apart (drawn only on request)
 *   sample_point(s, i, k, p)  the window point of sample (or spectrum
 *                         point) k of curve i; false when it is not drawn
 *                         there (deleted, not finite, out of view) */
void thin_curves(Scene &s, const std::vector<int> &which, std::vector<Marks> &marks,
                 unsigned threads);
void thin_curve(Scene &s, int i, Marks &m);
bool sample_point(const Scene &s, int i, int k, Point &p);

/* finespec.cpp: the spectrum of curve i as the screen shows it: on a
 * grid of at least FINE_PER_RESOLUTION points per 1/T over the view,
 * recomputed when the view or the spectrum changes; null when the
 * coarse spectrum is drawn instead (the grid would exceed FINE_MAX, or a
 * run of more than FINE_SAMPLES samples and another curve than the
 * selected one). */
constexpr double FINE_PER_RESOLUTION = 10.0;
constexpr std::size_t FINE_MAX = std::size_t(1) << 21;
constexpr int FINE_SAMPLES = 200000;    /* above: the selected curve's only */
const FineSpectrum *fine_spectrum(Scene &s, int i);
/* The bands of the spectra shown fitted to their fine spectra (a window:
 * 0 to 1). */
void fit_fine_bands(Scene &s);

/* painted.cpp: clears the window and paints everything afresh */
void Paint(Scene &s);
/* axes.cpp: the time (or frequency) axis under the plot and the value
 * axis beside it, for mxl samples in view */
void time_axis(Scene &s, int mxl);
void value_axis(Scene &s);
void band_units(Scene &s);
/* phase.cpp: the phase diagram of bc.fold_curve at bc.fold_f */
void paint_fold(Scene &s);
std::string fold_title(const DATA &d, const BC &bc);

/* export.cpp: the current view painted on an image, as the bytes of its
 * file (PNG, PDF or SVG, as the image was made); false with the reason. */
bool picture_png(Scene &s, ImageCanvas &image, std::string &bytes, std::string &why);

#endif

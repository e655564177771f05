/*
 * view.h - what is looked at: the samples in view and their zoom, the
 * cursor and the mark, the selected curve, which curves are shown, the
 * vertical scale and offset of each, the bands of the painted picture and
 * the plot area in the window.
 *
 * The record BC holds all of it.  Its owner hands it to the procedures
 * below by reference, with the run (DATA) they look at.  Nothing here
 * draws: the procedures change the view and say whether the picture must
 * be drawn again.
 *
 * Arguments: a curve c is -1 for all curves or 0..d.nc-1 for one; a
 * direction e is positive for up/in, negative for down/out, 0 refused.
 * Offsets, lengths and steps are in samples, scroll offsets in pixels.
 */
#ifndef FLICK_VIEW_H
#define FLICK_VIEW_H

#include "run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

constexpr short FOLLOW = 1;         /* bc.freeze: the view follows re-reads */
constexpr short FROZEN = 0;         /* bc.freeze: the view holds its place */
constexpr int SHOWN = 1;            /* bc.act: the curve is drawn */
constexpr int HIDDEN = 0;           /* bc.act: the curve is not drawn */

/* Start-up values. */
constexpr int WIN_X = 20;           /* default window position, pixels */
constexpr int WIN_Y = 20;
constexpr int WIN_WIDTH = 500;      /* default window size, pixels */
constexpr int WIN_HEIGHT = 300;
constexpr long INT_TIME = 2000;     /* re-read interval, seconds */
constexpr double XMAGS = 2.0;       /* one horizontal zoom step */
constexpr double XMAGMX = 64.0;     /* horizontal zoom bound */
constexpr double YMAGS = 2.0;       /* one vertical zoom step */
constexpr double YMAGMX = 4294967295.0; /* vertical zoom bound (2^32 - 1) */
constexpr const char *RAW_STATUS = "Raw Data"; /* bc.status at start */
constexpr int FOLD_BINS = 20;       /* bins of the phase diagram's means */

/* A curve's band in the painted picture. */
struct Band {
    int top = 0, height = 0;        /* window rows of the band */
    double lo = 0.0, hi = 1.0;      /* values at its bottom and top (in
                                       magnitudes: -mmag, see mags) */
    int mags = 0;                   /* 1: drawn in mmag about median */
    double median = 0.0;            /* the curve's median, for mags */
};

struct BC {
    std::vector<double> scale;      /* vertical divisor per curve */
    std::vector<int> yroll;         /* vertical offset per curve, pixels */
    std::vector<double> ymag;       /* vertical magnification per curve */
    std::vector<int> act;           /* SHOWN or HIDDEN, per curve */
    std::vector<int> act_old;       /* act at the last drawing */
    int dyroll = 0;                 /* vertical scroll step, pixels */
    int xoff = 0;                   /* first sample at the left edge */
    int dx = 0;                     /* page step, samples */
    int xleng = 0;                  /* samples across the window */
    int cursor = 0;                 /* sample under the cursor */
    int mark = 0;                   /* start of the scatter range */
    int marked = 0;                 /* 1: the mark was set (Control space)
                                       and no minimum has used it yet */
    int xmax = 0;                   /* d.nr at the last mapping */
    int cnct = 0;                   /* 0 points, 1 connected lines */
    int select = -1;                /* selected curve, -1 none */
    int oselect = -1;               /* curve whose cursor is on the screen
                                       (classic picture), -1 none */
    int kindofdisplay = RAW;        /* RAW, REDUCED or TRANSFORMED */
    short freeze = FOLLOW;          /* FOLLOW or FROZEN */
    int a = 0;                      /* shown curves at the last mapping */
    int ao = 0;                     /* a at the last drawing */
    unsigned wh = 0;                /* plot area height, pixels */
    unsigned ww = 0;                /* plot area width, pixels */
    double xmag = 1.0;              /* horizontal magnification */
    double xmags = XMAGS;           /* one horizontal zoom step */
    double xmagmx = XMAGMX;         /* bound of xmag */
    double ymags = YMAGS;           /* one vertical zoom step */
    double ymagmx = YMAGMX;         /* bound of every ymag */
    char color[MAXCRV][10] = {};    /* colour name of each curve */
    long int_time = INT_TIME;       /* re-read interval, seconds */
    char status[MSGLEN] = {};       /* text of the current display mode */
    /* The picture.  Zero everywhere is the classic one: XOR updates of
     * one-pixel points over the whole window. */
    int repaint = 0;                /* 1: every change paints the window
                                       whole (axes, legend, curves, cursor) */
    int axes = 0;                   /* 1: axes and legend in margins */
    int bands = 0;                  /* 1: each shown curve in a band of its
                                       own, fitted to its robust range */
    std::vector<Band> plot_bands;   /* per curve, by fit_bands */
    int help = 0;                   /* 1: the key table covers the plot */
    int px = 0, py = 0;             /* top-left corner of the plot area */
    unsigned winw = 0, winh = 0;    /* window size, pixels */
    int days = 0;                   /* 1: the times are Julian Dates */
    /* The phase diagram (key f): one curve folded on one frequency. */
    double fold_f = 0.0;            /* cycles per time unit; 0: not shown */
    int fold_curve = -1;            /* the folded curve */
    int fold_bins = FOLD_BINS;      /* binned means over the diagram */
    /* The time axis of the painted picture (timeview.cpp). */
    int time_x = 1;                 /* 1: x proportional to time; 0: by
                                       sample number */
    double tv0 = 0.0;               /* time at the left edge */
    double tspan = 0.0;             /* time across the plot area; 0: the
                                       whole run at the next sync */
    int t_sorted = 1;               /* the times rise (else by sample) */
    int show_bad = 0;               /* 1: deleted and NaN samples as faint
                                       crosses */
    std::vector<int> mags;          /* per curve, 1: in magnitudes */
    int light = 0;                  /* 1: light background (print) */
};

/* The window as the picture sees it: its size and the text metrics that
 * set the margins of the plot area. */
struct Geometry {
    unsigned width = 0, height = 0; /* pixels */
    int text_h = 0;                 /* ascent + descent of a line */
    int label_w = 0;                /* width of the widest tick label */
};

/* start.cpp: the view at start and after a load
 *   init_bc(bc)           as at process start: re-read interval, colours,
 *                         status text
 *   fill_colors(bc)       curve i is drawn in colour i
 *   init_view(bc, d)      the view a fresh load of d starts with (whole
 *                         file at magnification 1, nothing selected, raw
 *                         counts, following re-reads)
 *   start_view(bc, d)     after a load: every curve shown, its scale
 *                         from its level (a constant level c is drawn
 *                         about 50 * ymag pixels high), no offset, the
 *                         view of init_view, and every curve at twice
 *                         its natural height */
void init_bc(BC &bc);
void fill_colors(BC &bc);
void init_view(BC &bc, const DATA &d);
void start_view(BC &bc, const DATA &d);

/* navigate.cpp: the viewing keys; each returns 1 when applied (redraw),
 * 0 when refused. */
int ymag(BC &bc, const DATA &d, int c, int e);
int yroll(BC &bc, const DATA &d, int c, int e);
int page(BC &bc, const DATA &d, int e);
int xmag(BC &bc, int e);
int supsho(BC &bc, const DATA &d, int c);
int scur(BC &bc, int e);
int resety(BC &bc, const DATA &d, int c);
int resetx(BC &bc, int e);
/* The sample a cursor move by x lands on, or -1 when the move is refused:
 * outside the view, beyond the last sample or with no curve selected. */
int cursor_target(const BC &bc, const DATA &d, int x);
/* d.nc, at most the curves the view's tables hold (a re-read may report
 * fewer or more). */
int curves(const BC &bc, const DATA &d);

/* readout.cpp: the cursor readout of sample p of the selected curve */
void readout(BC &bc, const DATA &d, int p, char *text, std::size_t size);
/* Whether the times are Julian Dates, in days; remembered once seen. */
bool times_in_days(BC &bc, const DATA &d);

/* units.cpp: what the numbers on screen are (see there) */
constexpr int TIME_DAYS = 0, TIME_SECONDS = 1, TIME_BARE = 2;
int time_kind(BC &bc, const DATA &d);
std::string time_scale_name(BC &bc, const DATA &d);
std::string value_unit(const BC &bc, const DATA &d, int i, double &factor);

/* area.cpp: the plot area and the bands */
void plot_area(BC &bc, const Geometry &g);
/* The window size into the plot area, the view length, scroll and page
 * steps from it.  The first sample in view stays (within the data). */
void GetBC(BC &bc, const DATA &d, const Geometry &g);
void fit_bands(BC &bc, const DATA &d, int mxl);
int band_row(const BC &bc, int i, double v);
int band_row_clip(const BC &bc, int i, double v, int &clip);
double band_shift(const BC &bc, int i);

/* The rows of curve i's band with its constants taken once, for the
 * many values of a picture: row(v, clip) is band_row_clip(bc, i, v, clip),
 * the same arithmetic in the same order. */
struct BandRows {
    Band b;
    int h = 1;                      /* rows below the top row, at least 1 */
    double mag = 1.0;               /* the curve's vertical zoom */
    double shift = 0.0;             /* its scroll, pixels up */
    int row(double v, int &clip) const;
    int edge_row(double y, int &clip) const;  /* row() of y off the band */
};
BandRows band_rows(const BC &bc, int i);

constexpr double MMAG_PER_DEX = 2500.0; /* -mmag per decade of flux */

/* Value v on the band's scale: v, or -mmag (2500 log10(v / median)) in
 * magnitudes; -inf for v <= 0. */
inline double band_value(const Band &b, double v)
{
    if (!b.mags)
        return v;
    if (!(v > 0.0))
        return -HUGE_VAL;
    return MMAG_PER_DEX * std::log10(v / b.median);
}

inline int BandRows::row(double v, int &clip) const
{
    double frac = (band_value(b, v) - b.lo) / (b.hi - b.lo);
    frac = 0.5 + (frac - 0.5) * mag;
    double y = b.top + h - frac * h - shift;
    if (!(y >= b.top - 0.5 && y <= b.top + h + 0.5 && b.top >= 0))
        return edge_row(y, clip);       /* beyond the band, or no number */
    clip = 0;
    y = std::clamp(y, double(b.top), double(b.top + h));
    const int r = static_cast<int>(y);  /* std::lround without its call: */
    return r + (y - r >= 0.5);          /* y - r is exact for 0 <= y < 2^31 */
}

/* pointer.cpp: the mouse's view commands, and the first view */
int sample_at(const BC &bc, const DATA &d, int x);
int zoom_at(BC &bc, const DATA &d, int x, int e);
int pan_to(BC &bc, const DATA &d, int xoff0, int dx);
void fit_view(BC &bc, const DATA &d, const Geometry &g);
void fit_samples(BC &bc, const DATA &d);

/* timeview.cpp: the time axis of the painted picture.  While
 * time_view(bc) holds, the plot area shows the times tv0 .. tv0 + tspan,
 * x proportional to time, and bc.xoff, bc.xleng are the samples within
 * them (sync_time_view).  The horizontal keys and the mouse then work in
 * time: a page is the width of the plot area, a zoom step divides or
 * multiplies the span by bc.xmags about the cursor (or the pointer), the
 * jumps and resets go to the run's ends and to the whole run.  The
 * cursor moves by samples and the view follows it. */
bool time_view(const BC &bc);
void sync_time_view(BC &bc, const DATA &d);
/* Column of sample k in the plot area, by time or by number. */
int sample_column(const BC &bc, const DATA &d, int k);
/* The samples from .. to-1 that the view draws, column by column: each
 * span is a run of consecutive samples on column x, in order of k; in
 * the time view only the samples whose times lie in view.  Found by
 * binary search on the times when they are finite and rise (as on the
 * sample axis), else sample by sample; the same columns either way. */
struct ColumnSpan {
    int x;                          /* window column */
    int from, to;                   /* samples from .. to-1 */
};
void column_spans(const BC &bc, const DATA &d, int from, int to, std::vector<ColumnSpan> &spans);
/* Time under column x (time view). */
double time_at(const BC &bc, int x);
/* The keys' horizontal commands, in time or by samples as the view is. */
int page_view(BC &bc, const DATA &d, int e);
int zoom_view(BC &bc, const DATA &d, int e);
int jump_view(BC &bc, const DATA &d, int e);
int reset_view(BC &bc, const DATA &d, int e);
/* The view moved so that it holds the cursor's sample; 1 when moved. */
int follow_cursor(BC &bc, const DATA &d);
/* After a re-read: a view that showed the whole run shows the whole
 * grown run; one that showed its end follows the end. */
void follow_time(BC &bc, const DATA &d, double old_last);
/* The mouse in time: zoom about column x, pan from tv0_start by dx. */
int zoom_time_at(BC &bc, const DATA &d, int x, int e);
int pan_time(BC &bc, const DATA &d, double tv0_start, int dx);

/* The worker threads the view's and the picture's long loops may use:
 * the machine's cores. */
unsigned view_threads();

/* follow.cpp: the view after a re-read */
void follow(BC &bc, const DATA &d, int growth, int old_xoff);
void keep_within(BC &bc, const DATA &d);

#endif

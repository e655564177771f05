/*
 * screen_log.h - a recording canvas and the records of the viewer's unit
 * tests.
 *
 * ScreenLog is a Canvas: every call is appended to `calls` as one readable
 * entry, so a test can check what would have been shown or drawn, in
 * which colour and in which order.  The tests own one instance of each of
 * the viewer's records, as the frame does, and hand them to the code under
 * test: the run d, the view bc, the picture's points pl, the reader's
 * state rs, the prewhitening pw, the table of minima mt, the periodogram
 * pg, the recording screen, the terminal, and
 * `viewer` and `sc` that bundle them for the commands and the pictures.
 */
#ifndef SCREEN_LOG_H
#define SCREEN_LOG_H

#include "commands.h"

#include <string>
#include <vector>

struct ScreenCall {
    std::string what;               /* "bottom", "top", "color", "run",
                                       "segment", "clear", "text", "rect",
                                       "line" */
    std::string text;               /* strip text or colour name */
    std::vector<Point> points;      /* for "run" and "segment" */
    int cnct = 0;                   /* a "run" drawn as lines */
};

struct ScreenLog : Canvas {
    std::vector<ScreenCall> calls;
    unsigned width = 500, height = 300;  /* what main_geometry reports */
    bool geometry_fails = false;

    void clear() { calls.clear(); }
    /* texts of the strip writes, in order ("bottom" or "top") */
    std::vector<std::string> texts(const std::string &strip) const;
    /* last foot-strip text, or "" */
    std::string last_bottom() const;
    int count(const std::string &what) const;

    void write_bottom(const char *string) override;
    void write_top(const char *string) override;
    void change_color(const char *name) override;
    void draw_run(const Point *p, int npoints, const RunStyle &style) override;
    void draw_segment(const Point *p) override;
    void clear_main() override;
    bool main_geometry(unsigned *width, unsigned *height) override;
    void draw_text(int x, int y, const char *string) override;
    int text_width(const char *string) override;
    int text_height() override;
    void fill_rect(int x, int y, int width, int height) override;
    void draw_line(int x0, int y0, int x1, int y1) override;
};

extern DATA d;
extern BC bc;
extern PLOT pl;
extern ReadState rs;
extern Prewhitening pw;
extern MinimaTable mt;
extern Periodogram pg;
extern ScreenLog screen;
extern TerminalLog terminal;
extern Viewer viewer;               /* all of them, for the commands */
extern Scene sc;                    /* the pictures' view of them */

/* The window's geometry as the recording screen reports it. */
Geometry window(void);

/* Puts every record back to its start values, as at process start with
 * the colour table filled. */
void reset_records(void);

/* reset_records(), then the records as a load of nc curves of nr samples
 * leaves them, every value 0: each sample present (del -1), each curve
 * shown, undivided, with no spectrum yet, scale 1, magnification 1 and no
 * offset; the point buffers at MAXPLOT; the view of a load (xmag 1, its
 * zoom steps and bounds, xmax nr, nothing selected, following re-reads)
 * and a 500x300 window.  A test fills in its own values on top. */
void make_records(int nc, int nr);
/* The values that views show, copied. */
std::vector<std::vector<double>> values_of(const std::vector<Values> &views);

/* The file loaded as the viewer loads it (load_file); on a fatal error
 * the text goes to standard error and the process ends with status 1, as
 * the viewer does. */
void Loaddata(const char *path);
/* The file re-read as the viewer re-reads it (reread_file). */
Change ReLoaddata(const char *path);

#endif

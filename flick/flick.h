/*
 * flick.h - the state of the light-curve viewer and its procedures.
 *
 * All viewer state lives in two records: `d` (the curves and everything
 * derived from them) and `bc` (the view).  Every source reads and writes
 * their fields directly.
 *
 * The procedures are split in two groups.  The X frame (main.cpp,
 * initapp.cpp, xdraw.cpp, event.cpp) is the only code that talks to the
 * X server; it provides the few screen primitives declared at the end of
 * this header.  Everything else -- reader, mapping, drawing logic, view
 * commands, key table, reduction, spectra, statistics -- is plain code over
 * `d` and `bc` built into the library `flickcore`, which does not link Xlib
 * (it uses the Xlib header only for the XPoint type).
 */
#ifndef FLICK_H
#define FLICK_H

#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

/* Capacities at load.  The sample arrays start at MAXPTS entries and grow
 * when a file holds more samples; the point buffers start at MAXPLOT points
 * and grow when a view maps more.  MAXCRV is a hard limit: there are 20
 * colours and 20 selection keys. */
constexpr int MAXPTS = 50000;
constexpr int MAXCRV = 20;
constexpr int MAXPLOT = 30000;
constexpr int MSGLEN = 132;    /* message buffers */
constexpr std::size_t NAME_SHOWN = 20;  /* characters of a curve name shown */

/* Display modes (bc.kindofdisplay). */
constexpr int RAW = 0;
constexpr int REDUCED = 1;
constexpr int TRANSFORMED = 2;

/* Flag values.  Several flags keep their historical, inverted senses;
 * these names say which is which. */
constexpr int PRESENT = -1;         /* d.del: the sample is shown and used */
constexpr int DELETED = 1;          /* d.del: the sample is left out */
constexpr int INCLUDED = 0;         /* d.divide[c][j], j != c: curve j is in
                                       the comparison sum of curve c;
                                       d.divide[c][c]: curve c is divided */
constexpr int EXCLUDED = 1;         /* d.divide: the opposite of INCLUDED */
constexpr short FOLLOW = 1;         /* bc.freeze: the view follows re-reads */
constexpr short FROZEN = 0;         /* bc.freeze: the view holds its place */
constexpr int SHOWN = 1;            /* d.act: the curve is drawn */
constexpr int HIDDEN = 0;           /* d.act: the curve is not drawn */
constexpr short NO_SPECTRUM = 1;    /* d.transform: no spectrum computed */
constexpr short HAS_SPECTRUM = 0;   /* d.transform: spectrum computed */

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
constexpr const char *RAW_STATUS = "Raw Data"; /* d.status at start */

struct DATA {
    std::vector<XPoint> n;          /* window points of the current view */
    std::vector<XPoint> o;          /* the points drawn last time */
    XPoint ncursor[2];              /* cursor segment just mapped */
    XPoint nocursor[2];             /* cursor segment on the screen */
    std::vector<double> t;          /* time of each sample */
    std::vector<double> freq;       /* frequency grid of the spectrum */
    std::vector<std::vector<double>> r;      /* values on screen, per curve */
    std::vector<std::vector<int>> del;       /* PRESENT or DELETED */
    std::vector<std::vector<double>> r_raw;  /* counts as read */
    std::vector<std::vector<double>> r_red;  /* reduced values */
    std::vector<std::vector<double>> r_ft;   /* amplitude spectrum (ppm) */
    std::vector<std::vector<int>> divide;    /* [k][j] INCLUDED: curve j divides
                                                curve k; else EXCLUDED */
    std::vector<std::string> name;  /* curve names of the header row, "" none */
    std::vector<int> act;           /* SHOWN or HIDDEN */
    std::vector<int> act_old;       /* act at the last drawing */
    int nr;                         /* number of samples */
    int nm;                         /* points mapped into n */
    int nc;                         /* number of curves */
    int no;                         /* points held in o */
    double rms;                     /* last scatter measurement */
    short reducing;                 /* 1: every re-read divides again */
    short transforming;             /* 1: every re-read recomputes spectra */
    std::vector<short> transform;   /* NO_SPECTRUM or HAS_SPECTRUM */
    std::vector<short> ft_shown;    /* per curve, 1: r_ft holds its spectrum;
                                       0 or absent: its reduced values (refused) */
    char status[MSGLEN];            /* text of the current display mode */
};

struct BC {
    std::vector<double> scale;      /* vertical divisor per curve */
    std::vector<int> yroll;         /* vertical offset per curve, pixels */
    std::vector<double> ymag;       /* vertical magnification per curve */
    int dyroll;                     /* vertical scroll step, pixels */
    int xoff;                       /* first sample at the left edge */
    int dx;                         /* page step, samples */
    int xleng;                      /* samples across the window */
    int cursor;                     /* sample under the cursor */
    int mark;                       /* start of the scatter range */
    int xmax;                       /* d.nr at the last mapping */
    int cnct;                       /* 0 points, 1 connected lines */
    int select;                     /* selected curve, -1 none */
    int oselect;                    /* previously selected curve, -1 none */
    int kindofdisplay;              /* RAW, REDUCED or TRANSFORMED */
    short freeze;                   /* FOLLOW or FROZEN */
    int a;                          /* shown curves at the last mapping */
    int ao;                         /* a at the last drawing */
    unsigned wh;                    /* window height, pixels */
    unsigned ww;                    /* window width, pixels */
    double xmag;                    /* horizontal magnification */
    double xmags;                   /* one horizontal zoom step */
    double xmagmx;                  /* bound of xmag */
    double ymags;                   /* one vertical zoom step */
    double ymagmx;                  /* bound of every ymag */
    char color[MAXCRV][10];         /* colour name of each curve */
    long int_time;                  /* re-read interval, seconds */
    /* The picture.  Zero everywhere is the classic one: XOR updates of
     * one-pixel points over the whole window. */
    int repaint = 0;                /* 1: every change paints the window
                                       whole (axes, legend, curves, cursor) */
    int axes = 0;                   /* 1: axes and legend in margins */
    int bands = 0;                  /* 1: each shown curve in a band of its
                                       own, fitted to its robust range */
    int help = 0;                   /* 1: the key table covers the plot */
    int px = 0, py = 0;             /* top-left corner of the plot area */
    unsigned winw = 0, winh = 0;    /* window size, pixels */
    int days = 0;                   /* 1: the times are Julian Dates */
    /* The phase diagram (key f): one curve folded on one frequency. */
    double fold_f = 0.0;            /* cycles per time unit; 0: not shown */
    int fold_curve = -1;            /* the folded curve */
};

extern DATA d;
extern BC bc;
extern const char *File;            /* data file, set by -f */
extern const char *PngFile;         /* -png: picture file, no window */
extern const char *ModeName;        /* -mode: raw, reduced or transformed */
extern const char *KeysFlag;        /* -keys: print the key table */
extern const char *ClassicFlag;     /* -classic: the plain XOR picture */
extern int AppDone;                 /* 1 once Quit was asked for */

/* Switch descriptor of the command line. */
struct PARAM {
    const char *name;               /* the switch with its minus */
    const char *rem;                /* words describing the value */
    int type;                       /* 0 flag, 1 takes a value */
    int narg;                       /* 1 when given */
    const char **value;             /* variable receiving the value */
};

extern PARAM flickopt[];
extern const int N_flickopt;

/* flick.cpp: start-up values of the records
 *   init_records()  d, bc, the sky state and AppDone as at process start,
 *                   with the re-read interval, colours and status text.
 *   init_view()     the view a fresh load of d.nr samples of d.nc curves
 *                   starts with (whole file at magnification 1, nothing
 *                   selected, raw counts, following re-reads). */
void fill_colors(void);
void init_records(void);
void init_view(void);

/* prcsargs.cpp */
void prcsargs(int argc, char **argv, PARAM *X, int Nx, PARAM *P, int Np);

/* reader.cpp */
char *tok(char *p, int n);
int ntok(char *p);
void Loaddata(const char *ile);

/* reread.cpp: ReLoaddata returns nothing; data kept when the file cannot
 * be read (the foot strip says why) */
void ReLoaddata(const char *ile);

/* follow.cpp: the view after a re-read */
void follow(int growth, int old_xoff);
void reread_and_redraw(void);

/* mapping.cpp */
void GetBC(void);
void ReMap(void);
void Cursor_Map(void);
int curves(void);       /* d.nc, at most the curves the tables hold */

/* draw.cpp */
void QDraw(void);
void Draw(void);
void Cursor_QDraw(void);
void Cursor_Draw(void);
void XreDraw(void);
inline void DDraw(void) { XreDraw(); }  /* on exposure and resize */
void ReDraw(void);
void Refresh_Screen(void);

/* view.cpp */
int ymag(int c, int e);
int yroll(int c, int e);
int page(int e);
int xmag(int e);
int supsho(int c);
int move_cursor(int x);
int scur(int e);
int resety(int c);
int resetx(int e);
void chk_crv_sel(int new_select);

/* command.cpp: the command table, given a key code */
int gcommand(long code);

/* One entry of the key table: the codes first..last (last 0: first only)
 * run `run`.  `keys` and `does` make a row of the help and of the README's
 * table; an entry with null keys belongs to the row above it. */
struct KeyBinding {
    long first;
    long last;
    int (*run)(long code);
    const char *keys;
    const char *does;
};
extern const KeyBinding key_table[];
extern const int N_key_table;

/* keyhelp.cpp: the key table as text */
std::vector<std::pair<std::string, std::string>> key_rows(void);
std::string key_markdown(void);

/* plot.cpp: the painted picture (bc.repaint) */
struct Band {
    int top = 0, height = 0;        /* window rows of a curve's band */
    double lo = 0.0, hi = 1.0;      /* values at its bottom and top */
};
extern std::vector<Band> plot_bands;    /* per curve, by fit_bands */
void plot_area(unsigned width, unsigned height);
void fit_bands(int mxl);
int band_row(int i, double v);
double band_shift(int i);
bool times_in_days(void);

/* view.cpp: the cursor readout of sample p of the selected curve */
void readout(int p, char *text, std::size_t size);
void Paint(void);
int show_help(void);
int hide_help(void);
int toggle_axes(void);
int toggle_bands(void);

/* phase.cpp: the phase diagram of the painted picture */
void paint_fold(void);
int fold_view(void);                        /* the key: shows or closes it */

/* pointer.cpp: the mouse's view commands, and the first view */
int zoom_at(int x, int e);
int pan_to(int xoff0, int dx);
int click_at(int x, int y);
void fit_view(void);

/* export.cpp: pictures as PNG files (pngscreen) */
int mode_number(const char *name);          /* -1 for an unknown name */
bool write_png(const char *path, std::string &why);
int png_export(void);                       /* the key: asks a file name */
int render_png(const char *path, unsigned width, unsigned height, int mode);

/* modes.cpp */
int mode_select(int mode);
void copy_array(double *array1, double *array2);

/* red.cpp: sky and comparison-star reduction, message wrappers */
extern short sky_flag;
int add_sky(void);
int subtract_sky(void);
int divide(void);
void do_division(int curve);
int redo_reduction(int from);
int restore_curve(void);
void mesg(const char *message);
void interact(const char *message);
void answered(void);                        /* clears the question asked */
void status(const char *message);
int qaction(void *data);

/* dft.cpp: amplitude spectrum */
int ask_dft(void);
void do_dft(void);
void dft(const double *t, double *y, int npts);
void dft_curves(const std::vector<int> &curves);
const std::vector<double> &xvalues(int curve);

/* answer.cpp: the user's answers on the terminal.  read_word reads one
 * blank-delimited word, as scanf("%s") would, keeping only the first
 * keep + 1 characters (an overlong word is still recognised); false at
 * end of input before a word starts.  end_dialogue drops the rest of the
 * current line and clears the question from the foot strip. */
bool read_word(std::string &word, std::size_t keep);
void end_dialogue(void);

/* stats.cpp: scatter and export */
double rms(void);
int save_data(void);

/*
 * Screen primitives, provided by the X frame (initapp.cpp, xdraw.cpp).
 * They are the only way the code above reaches the window.
 */
void write_bottom(const char *string);      /* foot strip */
void write_top(const char *string);         /* head strip */
void change_color(const char *new_color);   /* current drawing colour */
void draw_run(const XPoint *p, int npoints); /* points or lines by bc.cnct */
void draw_segment(const XPoint *p);         /* 2-point polyline (cursor) */
void clear_main(void);                      /* clear the main window */
int main_geometry(unsigned *width, unsigned *height); /* 0 on failure */
/* For the painted picture (bc.repaint): plain (not XOR) drawing in the
 * current colour; text at baseline y from x. */
void draw_text(int x, int y, const char *string);
int text_width(const char *string);         /* pixels */
int text_height(void);                      /* ascent + descent, pixels */
void fill_rect(int x, int y, int width, int height);
void draw_line(int x0, int y0, int x1, int y1);

#endif

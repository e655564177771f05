/*
 * xframe.h - the frame of the viewer: the records it owns, the X display
 * and its window, the canvas of that window, the switches of the command
 * line and the procedures that talk to the X server.  Only the frame's
 * sources include it; nowhere else is an X header included.
 */
#ifndef XFRAME_H
#define XFRAME_H

#include "commands.h"
#include "switches.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <memory>

/* Window record, found through xwin_context. */
struct XWIN {
    Window xid;
    Window parent;
    void *data;                     /* D_BUTTON for a button */
    int (*event_handler)(XWIN *);
};

/* Button record. */
struct D_BUTTON {
    const char *label;
    int (*action)(void *);
    void *action_args;
    unsigned long pixel;            /* the label's colour: its border's */
};

/* Resource descriptor. */
struct APP_PARAMS {
    const char *name;
    const char **p_value_string;
};

extern Display *theDisplay;
extern Window theMain;
extern GC theGC;                    /* text: plain copy */
extern GC theGCi;                   /* curves and cursor: exclusive-or */
extern XFontStruct *theFontStruct;
extern unsigned long theBGpix, theFGpix;
extern const char *theAppName;
extern XEvent theEvent;
extern XWindowAttributes MainXWA;
extern XContext xwin_context;

/* The canvas of the main window (xcanvas.cpp). */
class XCanvas : public Canvas {
public:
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
    void draw_segments(const Point *p, int n) override;

    /* The two strips: made at their first message. */
    std::unique_ptr<XWIN> bottom_strip, top_strip;
};

/* initapp.cpp */
void initapp(int argc, char **argv, int x, int y, int width, int height,
             PARAM *P, int Np);
void AddNewEvent(Window xid, long event_mask);
void MakeXButton(int x, int y, unsigned width, unsigned height,
                 unsigned bdwidth, unsigned long bdcolor,
                 unsigned long bgcolor, Window parent, const char *label,
                 int (*button_action)(void *), void *action_data);
int button_handler(XWIN *p_xwin);
void expose_buttons(void);
void place_strips(XCanvas &canvas);
int font_height(void);
void read_main_attributes(void);
bool alloc_named(const char *name, unsigned long *pixel);

/* event.cpp: the key event in theEvent as a key code, and its command.
 * aky is 32 while an Alt key is held. */
struct Keyboard {
    long aky = 0;
};
void Xkcode(Keyboard &kb, long *key, long *meta);
int gkeys(Viewer &v, Keyboard &kb);

/* pointer_events.cpp: button 1 pressed, dragged and released, and the
 * wheel.  The state between a press and its release. */
struct Drag {
    bool pressed = false;
    bool dragged = false;
    int press_x = 0, press_y = 0, press_xoff = 0;
    double press_tv0 = 0.0;         /* the view's first time at the press */
};
void pointer_event(Viewer &v, Drag &drag);

#endif

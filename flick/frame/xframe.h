/*
 * xframe.h - the X frame of the viewer: display globals, window and button
 * records, and the procedures that talk to the X server.  Only the frame
 * sources (main.cpp, initapp.cpp, xdraw.cpp, event.cpp) include it.
 */
#ifndef XFRAME_H
#define XFRAME_H

#include "flick.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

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

/* initapp.cpp */
void initapp(int argc, char **argv, int x, int y, int width, int height,
             PARAM *P, int Np);
void AddNewEvent(Window xid, long event_mask);
void MakeXButton(int x, int y, unsigned width, unsigned height,
                 unsigned bdwidth, unsigned long bdcolor,
                 unsigned long bgcolor, Window parent, const char *label,
                 int (*button_action)(void *), void *action_data);
int button_handler(XWIN *p_xwin);
void place_strips(void);

/* event.cpp */
extern long aky;
void Xkcode(long *key, long *meta);
int gkeys(void);

#endif

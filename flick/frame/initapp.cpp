/*
 * initapp.cpp - the X frame of the viewer: display, resources, main window,
 * push buttons, the two message strips and the drawing colour.
 *
 * initapp(argc, argv, x, y, width, height, P, Np)
 *   x, y, width, height  default place and size of the main window, pixels
 *   P, Np                the program's switch table, parsed after the
 *                        frame's own (-display, -geometry)
 *   Returns once the main window is mapped; ends the process when the
 *   display, the font or the window attributes cannot be had.
 *
 * AddNewEvent(xid, mask)     adds mask to the events a window selects
 * MakeXButton(...)           creates and maps a push button
 * button_handler(p_xwin)     draws a button and runs its action on a press
 * expose_buttons()           an Expose for every button of the main window,
 *                            whose first one a strip may have taken
 * place_strips(canvas)       the strips to the window's new size
 */
#include "xframe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

Display *theDisplay;
Window theMain;
GC theGC;
GC theGCi;
XFontStruct *theFontStruct;
unsigned long theBGpix, theFGpix;
const char *theAppName;
XEvent theEvent;
XWindowAttributes MainXWA;
XContext xwin_context;

/* Values of the frame's switches. */
static const char *display_name = nullptr;
static const char *theGeom_cline = nullptr;

static PARAM app_options[] = {
    {"-display", "displayname", 1, 0, &display_name},
    {"-geometry", "geom", 1, 0, &theGeom_cline},
};
static const int N_app_options = sizeof app_options / sizeof app_options[0];

/* Resources and their defaults. */
static const char *theBGcolor = "black";
static const char *theFGcolor = "white";
static const char *theFont = "fixed";
static const char *theGeom_rsrc = nullptr;
static const char *theGeom = nullptr;

static APP_PARAMS app_resources[] = {
    {"background", &theBGcolor},
    {"foreground", &theFGcolor},
    {"font", &theFont},
    {"geometry", &theGeom_rsrc},
};
static const int num_resources = sizeof app_resources / sizeof app_resources[0];

/* A new, zeroed T; without memory the program ends with `message`. */
template <class T>
static T *new_or_exit(const char *message)
{
    T *p = new (std::nothrow) T{};
    if (p == nullptr) {
        std::fprintf(stderr, "%s", message);
        std::exit(1);
    }
    return p;
}

int font_height(void)
{
    return theFontStruct->max_bounds.ascent + theFontStruct->max_bounds.descent;
}

void read_main_attributes(void)
{
    if (XGetWindowAttributes(theDisplay, theMain, &MainXWA) == 0) {
        std::fprintf(stderr, "Error getting attributes of Main.\n");
        std::exit(2);
    }
}

/* Parses and allocates a colour name in the default colour map. */
bool alloc_named(const char *name, unsigned long *pixel)
{
    int scr = DefaultScreen(theDisplay);
    Colormap cmap = DefaultColormap(theDisplay, scr);
    XColor c;
    if (name == nullptr || XParseColor(theDisplay, cmap, name, &c) == 0
        || XAllocColor(theDisplay, cmap, &c) == 0)
        return false;
    *pixel = c.pixel;
    return true;
}

/* The display, the resources, the font and the two colours; ends the
 * process when the display or the font cannot be had. */
static void open_display(const char *program)
{
    theDisplay = XOpenDisplay(display_name);
    if (theDisplay == nullptr) {
        std::fprintf(stderr, "%s: can't open display named %s\n", program,
                     XDisplayName(display_name));
        std::exit(1);
    }
    int scr = DefaultScreen(theDisplay);
    for (int i = 0; i < num_resources; i++) {
        const char *v = XGetDefault(theDisplay, theAppName, app_resources[i].name);
        if (v != nullptr)
            *app_resources[i].p_value_string = v;
    }
    xwin_context = XUniqueContext();
    theFontStruct = XLoadQueryFont(theDisplay, theFont);
    if (theFontStruct == nullptr) {
        std::fprintf(stderr, "%s: display %s cannot load font ", theAppName,
                     DisplayString(theDisplay));
        std::fprintf(stderr, "%s\n", theFont);
        std::exit(1);
    }
    if (!alloc_named(theBGcolor, &theBGpix))
        theBGpix = BlackPixel(theDisplay, scr);
    if (!alloc_named(theFGcolor, &theFGpix))
        theFGpix = WhitePixel(theDisplay, scr);
}

/* Place and size of the main window: the -geometry switch, else the
 * resource, else the defaults given; ends the process on a size of no
 * pixels. */
static XSizeHints window_hints(int x, int y, int width, int height)
{
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    hints.min_width = width;
    hints.min_height = height;

    static char def_geom[64];
    std::snprintf(def_geom, sizeof def_geom, "%dx%d+%d+%d", width, height, x, y);
    if (theGeom_cline != nullptr)
        theGeom = theGeom_cline;
    else if (theGeom_rsrc != nullptr)
        theGeom = theGeom_rsrc;
    else
        theGeom = def_geom;

    int mask = XGeometry(theDisplay, DefaultScreen(theDisplay), theGeom, def_geom, 1,
                         theFontStruct->max_bounds.width, font_height(), 1, 1,
                         &hints.x, &hints.y, &hints.width, &hints.height);
    if (hints.width < 1 || hints.height < 1) {
        std::fprintf(stderr, "%s: bad geometry \"%s\": the width and the height must "
                             "be at least 1 pixel\n", theAppName, theGeom);
        std::exit(1);
    }
    if (mask & (XValue | YValue))
        hints.flags |= USPosition;
    if (mask & (WidthValue | HeightValue))
        hints.flags |= USSize;
    return hints;
}

/* The two graphics contexts: plain copy for text, exclusive-or for the
 * classic picture. */
static void make_contexts(void)
{
    XGCValues gcv{};
    gcv.foreground = theFGpix;
    gcv.background = theBGpix;
    gcv.font = theFontStruct->fid;
    theGC = XCreateGC(theDisplay, theMain, GCForeground | GCBackground | GCFont, &gcv);
    gcv.function = GXxor;
    gcv.foreground = theBGpix ^ theFGpix;
    theGCi = XCreateGC(theDisplay, theMain,
                       GCFunction | GCForeground | GCBackground | GCFont, &gcv);
}

void initapp(int argc, char **argv, int x, int y, int width, int height,
             PARAM *P, int Np)
{
    theAppName = argv[0];
    prcsargs(argc, argv, app_options, N_app_options, P, Np);
    open_display(argv[0]);
    XSizeHints hints = window_hints(x, y, width, height);
    int scr = DefaultScreen(theDisplay);
    theMain = XCreateSimpleWindow(theDisplay, RootWindow(theDisplay, scr),
                                  hints.x, hints.y, hints.width, hints.height,
                                  1, theFGpix, theBGpix);
    XSetStandardProperties(theDisplay, theMain, theAppName, theAppName, None,
                           argv, argc, &hints);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(theDisplay, theMain, &wm);
    make_contexts();

    XSetWindowAttributes swa{};
    swa.bit_gravity = NorthWestGravity;
    swa.colormap = DefaultColormap(theDisplay, scr);
    XChangeWindowAttributes(theDisplay, theMain, CWBitGravity | CWColormap, &swa);
    XSelectInput(theDisplay, theMain, ExposureMask);
    XMapWindow(theDisplay, theMain);
    read_main_attributes();
}

void AddNewEvent(Window xid, long event_mask)
{
    XWindowAttributes xwa;
    if (XGetWindowAttributes(theDisplay, xid, &xwa) == 0)
        return;
    XSelectInput(theDisplay, xid, event_mask | xwa.your_event_mask);
}

void MakeXButton(int x, int y, unsigned width, unsigned height,
                 unsigned bdwidth, unsigned long bdcolor,
                 unsigned long bgcolor, Window parent, const char *label,
                 int (*button_action)(void *), void *action_data)
{
    D_BUTTON *b = new_or_exit<D_BUTTON>("No memory for button's data");
    b->label = label;
    b->action = button_action;
    b->action_args = action_data;
    b->pixel = bdcolor;

    XWIN *w = new_or_exit<XWIN>("No memory for button");
    w->data = b;
    w->event_handler = button_handler;
    w->parent = parent;
    w->xid = XCreateSimpleWindow(theDisplay, parent, x, y, width, height,
                                 bdwidth, bdcolor, bgcolor);

    if (XSaveContext(theDisplay, w->xid, xwin_context,
                     reinterpret_cast<XPointer>(w)) != 0) {
        std::fprintf(stderr, "Error saving xwin_context data");
        std::exit(1);
    }
    XSelectInput(theDisplay, w->xid, ExposureMask | ButtonPressMask);
    XMapWindow(theDisplay, w->xid);
}

int button_handler(XWIN *p_xwin)
{
    if (theEvent.xany.window != p_xwin->xid)
        return 0;
    D_BUTTON *b = static_cast<D_BUTTON *>(p_xwin->data);
    switch (theEvent.type) {
    case ButtonPress:
        if (b->action != nullptr)
            b->action(b->action_args);
        break;
    case Expose:
        if (theEvent.xexpose.count == 0) {
            /* in its own colour, whatever the picture drew last */
            XGCValues was{};
            XGetGCValues(theDisplay, theGC, GCForeground, &was);
            XSetForeground(theDisplay, theGC, b->pixel);
            XClearWindow(theDisplay, p_xwin->xid);
            XDrawString(theDisplay, p_xwin->xid, theGC,
                        theFontStruct->max_bounds.width / 2, font_height(),
                        b->label, static_cast<int>(std::strlen(b->label)));
            XSetForeground(theDisplay, theGC, was.foreground);
        }
        break;
    default:
        break;
    }
    return 0;
}

void expose_buttons(void)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(theDisplay, theMain, &root, &parent, &children, &n) == 0)
        return;
    for (unsigned i = 0; i < n; i++) {
        XWIN *xw = nullptr;
        if (XFindContext(theDisplay, children[i], xwin_context,
                         reinterpret_cast<XPointer *>(&xw)) == 0
            && xw != nullptr && xw->event_handler == button_handler)
            XClearArea(theDisplay, children[i], 0, 0, 0, 0, True);
    }
    if (children != nullptr)
        XFree(children);
}

/* The strips to the window's new size: the foot strip at the bottom, both
 * as wide as the window. */
void place_strips(XCanvas &canvas)
{
    read_main_attributes();
    int h = font_height() + 4;
    if (canvas.bottom_strip != nullptr)
        XMoveResizeWindow(theDisplay, canvas.bottom_strip->xid, 0, MainXWA.height - h,
                          static_cast<unsigned>(MainXWA.width), static_cast<unsigned>(h));
    if (canvas.top_strip != nullptr)
        XResizeWindow(theDisplay, canvas.top_strip->xid, static_cast<unsigned>(MainXWA.width),
                      static_cast<unsigned>(h));
}

/*
 * main.cpp - entry of the light-curve viewer.
 *
 * flick [-display name] [-geometry geom] [-mode m] [-png file.png] -f file
 * flick -keys
 *
 * With -png no window is opened and no X server is needed: the picture
 * the viewer would show first (at the -geometry size, in the display mode
 * -mode raw|reduced|transformed) is written to the file.  -keys prints the
 * key table as Markdown.  -classic draws the plain picture: one-pixel XOR
 * points over the whole window, no axes, the curves overlaid, the first
 * view at magnification 1.
 *
 * Sets up the records, opens the window with its Quit button and head
 * strip, loads the file, then runs the main loop until Quit: each pass
 * re-reads the file when the re-read interval has passed (reread_and_redraw,
 * which redraws as the display mode and the freeze flag ask) and then
 * handles at most one X event.  Between passes with nothing to do the process sleeps on the X
 * connection until an event arrives or the next re-read is due, so an idle
 * viewer costs no processor time.  Exit status 0 after Quit.
 */
#include "stdfd.h"
#include "xframe.h"

#include <poll.h>
#include <sys/time.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char *qlabel = "Quit";

/* The buttons of a wheel: 4 up, 5 down. */
constexpr unsigned WHEEL_UP = Button4, WHEEL_DOWN = Button5;
constexpr int DRAG_SLOP = 3;    /* pixels a click may move and stay a click */

/* Wall clock, whole seconds (the fraction is ignored). */
static long clock_seconds(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<long>(tv.tv_sec);
}

/* Sleeps until the X connection has input or the clock reaches the first
 * second at which a re-read is due (more than int_time seconds after
 * time_bef).  The output buffer is flushed first so nothing drawn waits. */
static void wait_for_work(long time_bef)
{
    XFlush(theDisplay);
    if (bc.int_time < 0)
        return;

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    /* seconds left until time_bef + int_time + 1, without overflow */
    long long due_in = static_cast<long long>(time_bef) - tv.tv_sec + 1;
    long long interval = bc.int_time;
    const long long day = 86400;
    if (interval > day)
        interval = day;             /* wakes now and then; harmless */
    due_in += interval;
    long long ms = due_in * 1000 - tv.tv_usec / 1000;
    if (ms <= 0)
        return;
    if (ms > INT_MAX)
        ms = INT_MAX;

    struct pollfd pfd;
    pfd.fd = ConnectionNumber(theDisplay);
    pfd.events = POLLIN;
    pfd.revents = 0;
    poll(&pfd, 1, static_cast<int>(ms));
}

/* Pointer state between a press of button 1 and its release. */
static bool pressed = false;
static bool dragged = false;
static int press_x = 0, press_y = 0, press_xoff = 0;

static void pointer_event(void)
{
    switch (theEvent.type) {
    case ButtonPress:
        if (theEvent.xbutton.button == WHEEL_UP || theEvent.xbutton.button == WHEEL_DOWN) {
            if (zoom_at(theEvent.xbutton.x, theEvent.xbutton.button == WHEEL_UP ? 1 : -1))
                ReDraw();
        } else if (theEvent.xbutton.button == Button1) {
            pressed = true;
            dragged = false;
            press_x = theEvent.xbutton.x;
            press_y = theEvent.xbutton.y;
            press_xoff = bc.xoff;
        }
        break;
    case MotionNotify: {
        if (!pressed)
            break;
        /* only the latest position of a burst counts */
        while (XCheckTypedWindowEvent(theDisplay, theMain, MotionNotify, &theEvent))
            ;
        int dx = theEvent.xmotion.x - press_x;
        if (!dragged && (dx > DRAG_SLOP || dx < -DRAG_SLOP))
            dragged = true;
        if (dragged && pan_to(press_xoff, dx))
            ReDraw();
        break;
    }
    case ButtonRelease:
        if (theEvent.xbutton.button == Button1 && pressed) {
            pressed = false;
            if (!dragged)
                click_at(press_x, press_y);
        }
        break;
    default:
        break;
    }
}

static void dispatch_main_event(int lastevt)
{
    switch (theEvent.type) {
    case KeyPress:
    case KeyRelease:
        if (gkeys())
            ReDraw();
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        pointer_event();
        break;
    case Expose:
        if (theEvent.xexpose.count == 0) {
            clear_main();
            XreDraw();
        }
        break;
    case ConfigureNotify:
        place_strips();
        if (lastevt != Expose) {
            clear_main();
            XreDraw();
        }
        break;
    default:
        break;
    }
}

/* -keys and -png: no window, no X server. */
static int without_window(int argc, char **argv)
{
    const char *display_name = nullptr, *geom = nullptr;
    PARAM frame[] = {
        {"-display", "displayname", 1, 0, &display_name},
        {"-geometry", "geom", 1, 0, &geom},
    };
    prcsargs(argc, argv, frame, 2, flickopt, N_flickopt);
    if (KeysFlag != nullptr) {
        std::fputs(key_markdown().c_str(), stdout);
        return 0;
    }
    if (PngFile == nullptr) {
        std::fprintf(stderr, "flick: -png needs a file name\n");
        return 1;
    }
    unsigned w = WIN_WIDTH, h = WIN_HEIGHT;
    if (geom != nullptr) {
        int x, y;
        unsigned gw = w, gh = h;
        int m = XParseGeometry(geom, &x, &y, &gw, &gh);
        if (m & WidthValue)
            w = gw;
        if (m & HeightValue)
            h = gh;
        if (w == 0 || h == 0) {
            std::fprintf(stderr, "flick: bad geometry \"%s\": the width and the height "
                                 "must be at least 1 pixel\n", geom);
            return 1;
        }
    }
    int mode = RAW;
    if (ModeName != nullptr && (mode = mode_number(ModeName)) < 0) {
        std::fprintf(stderr, "flick: unknown mode \"%s\" (raw, reduced or transformed)\n",
                     ModeName);
        return 1;
    }
    if (File == nullptr)
        File = " ";
    return render_png(PngFile, w, h, mode);
}

int main(int argc, char **argv)
{
    /* before anything takes descriptor 0, 1 or 2 for a file or the X
     * connection */
    open_std_fds();
    /* a save beyond the file-size limit then fails with a report instead
     * of ending the viewer */
    std::signal(SIGXFSZ, SIG_IGN);

    /* progress lines reach a pipe or a log file as they are written */
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    init_records();
    /* the head strip names the display mode from the start */
    std::snprintf(d.status, sizeof d.status, "%s", "RAW MODE");
    bc.repaint = bc.axes = bc.bands = 1;

    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "-keys") == 0 || std::strcmp(argv[i], "-png") == 0)
            return without_window(argc, argv);

    initapp(argc, argv, WIN_X, WIN_Y, WIN_WIDTH, WIN_HEIGHT, flickopt, N_flickopt);
    /* -f given as the last argument leaves no name: no file then */
    if (File == nullptr)
        File = " ";
    if (ClassicFlag != nullptr)
        bc.repaint = bc.axes = bc.bands = 0;

    AddNewEvent(theMain, KeyPressMask | KeyReleaseMask | StructureNotifyMask
                             | ButtonPressMask | ButtonReleaseMask | Button1MotionMask);

    unsigned qwidth = static_cast<unsigned>(
        XTextWidth(theFontStruct, qlabel, static_cast<int>(std::strlen(qlabel))) + 4);
    unsigned qheight = static_cast<unsigned>(
        theFontStruct->max_bounds.ascent + theFontStruct->max_bounds.descent + 4);
    MakeXButton(1, 1, qwidth, qheight, 1, theFGpix, theBGpix, theMain, qlabel,
                qaction, nullptr);

    status(d.status);

    long time_bef = clock_seconds();
    Loaddata(File);
    times_in_days();            /* before a spectrum rebases the times */
    if (bc.repaint)
        fit_view();

    /* Without a window manager the main window's first exposure is the
     * event the head strip just took; draw the picture it would have. */
    if (theEvent.type == Expose && theEvent.xexpose.window == theMain
        && theEvent.xexpose.count == 0) {
        clear_main();
        XreDraw();
    }

    int lastevt = 0;
    while (AppDone == 0) {
        long time_now = clock_seconds();
        if (time_now - time_bef > bc.int_time) {
            reread_and_redraw();
            time_bef = time_now;
        }

        if (XPending(theDisplay) == 0) {
            wait_for_work(time_bef);
            continue;
        }
        XNextEvent(theDisplay, &theEvent);

        if (theEvent.xany.window == theMain)
            dispatch_main_event(lastevt);

        XWIN *xw = nullptr;
        if (XFindContext(theDisplay, theEvent.xany.window, xwin_context,
                         reinterpret_cast<XPointer *>(&xw)) == 0
            && xw != nullptr && xw->event_handler != nullptr)
            xw->event_handler(xw);

        lastevt = theEvent.type;
    }

    XCloseDisplay(theDisplay);
    std::exit(0);
}

/*
 * main.cpp - entry of the light-curve viewer.
 *
 * flick [-display name] [-geometry geom] [-mode m] [-png file.png]
 *       [-fresh] [-session file] [-interval seconds] -f file
 * flick -keys
 *
 * With -png no window is opened and no X server is needed: the picture
 * the viewer would show first (at the -geometry size, in the display mode
 * -mode raw|reduced|transformed) is written to the file.  -keys prints the
 * key table as Markdown.  -classic draws the plain picture: one-pixel XOR
 * points over the whole window, no axes, the curves overlaid, the first
 * view at magnification 1.
 *
 * The session of the file (keep.cpp) is restored after the load and kept
 * as the work goes; -session names its file, -fresh starts a new one (the
 * old kept as a backup), and -png restores it without writing it.
 * -interval sets the re-read interval, over the session's.
 *
 * Sets up the records, opens the window with its Quit button and head
 * strip, loads the file, then runs the main loop until Quit: each pass
 * re-reads the file when the re-read interval has passed (reread_and_redraw,
 * which redraws as the display mode and the freeze flag ask) and then
 * handles at most one X event.  Between passes with nothing to do the process sleeps on the X
 * connection until an event arrives or the next re-read is due, so an idle
 * viewer costs no processor time.  Exit status 0 after Quit.
 */
#include "cairo_canvas.h"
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
static void wait_for_work(long int_time, long time_bef)
{
    XFlush(theDisplay);
    if (int_time < 0)
        return;

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    /* seconds left until time_bef + int_time + 1, without overflow */
    long long due_in = static_cast<long long>(time_bef) - tv.tv_sec + 1;
    long long interval = int_time;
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

/* What the frame owns: the records, the terminal, the window's canvas,
 * the keyboard's and the pointer's state, and the switches. */
struct Frame {
    DATA d;
    BC bc;
    PLOT pl;
    ReadState rs;
    Prewhitening pw;
    MinimaTable mt;
    Periodogram pg;
    TerminalLog log;
    XCanvas screen;
    Keyboard kb;
    Drag drag;
    Switches sw;
    SessionKeep keep;
    Viewer v{d, bc, pl, rs, pw, mt, pg, screen, log};
    Frame() { v.keep = &keep; }
};

/* The seconds of -interval; false (said) for anything but a whole number
 * of seconds from 1 to 86400, as Control c takes them. */
static bool interval_switch(const char *text, long &seconds)
{
    constexpr long MIN_INTERVAL = 1, MAX_INTERVAL = 86400;
    char *end = nullptr;
    seconds = text != nullptr ? std::strtol(text, &end, 10) : 0;
    if (text != nullptr && end != text && *end == '\0' && seconds >= MIN_INTERVAL &&
        seconds <= MAX_INTERVAL)
        return true;
    std::fprintf(stderr, "flick: -interval needs a whole number of seconds from %ld to %ld\n",
                 MIN_INTERVAL, MAX_INTERVAL);
    return false;
}

/* How the switches open the session. */
static SessionStart session_start(const Switches &sw, bool writes, long interval = 0)
{
    SessionStart how;
    how.path = sw.SessionFile;
    how.fresh = sw.FreshFlag != nullptr;
    how.writes = writes;
    how.interval = interval;
    return how;
}

/* The window drawn again after an exposure or a resize; the view stays. */
static void expose(Viewer &v)
{
    Scene s = v.scene();
    s.cv.clear_main();
    DDraw(s);
}

static void dispatch_main_event(Frame &f, int lastevt)
{
    switch (theEvent.type) {
    case KeyPress:
    case KeyRelease:
        if (gkeys(f.v, f.kb)) {
            Scene s = f.v.scene();
            ReDraw(s);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        pointer_event(f.v, f.drag);
        break;
    case Expose:
        if (theEvent.xexpose.count == 0)
            expose(f.v);
        break;
    case ConfigureNotify:
        place_strips(f.screen);
        if (lastevt != Expose)
            expose(f.v);
        break;
    default:
        break;
    }
}

/* The size of -geometry for -png; false (said) for a size of no pixels. */
static bool png_size(const char *geom, unsigned &w, unsigned &h)
{
    w = WIN_WIDTH;
    h = WIN_HEIGHT;
    if (geom == nullptr)
        return true;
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
        return false;
    }
    return true;
}

/* -png: the first picture into a file, drawn by Cairo. */
static int picture_file(Frame &f, const char *geom)
{
    unsigned w, h;
    if (!png_size(geom, w, h))
        return 1;
    f.bc.light = f.sw.LightFlag != nullptr;
    int mode = -1;              /* the session's, else RAW */
    if (f.sw.ModeName != nullptr && (mode = mode_number(f.sw.ModeName)) < 0) {
        std::fprintf(stderr, "flick: unknown mode \"%s\" (raw, reduced or transformed)\n",
                     f.sw.ModeName);
        return 1;
    }
    std::unique_ptr<CairoCanvas> image =
        CairoCanvas::make(w, h, CairoCanvas::kind_of_name(f.sw.PngFile), f.bc.light != 0);
    if (image == nullptr) {
        std::fprintf(stderr, "flick: cannot make a %ux%u picture\n", w, h);
        return 1;
    }
    Viewer v{f.d, f.bc, f.pl, f.rs, f.pw, f.mt, f.pg, *image, f.log};
    v.file = f.sw.File != nullptr ? f.sw.File : " ";
    v.keep = &f.keep;
    f.d.sky_in_counts = f.sw.WithSkyFlag != nullptr;
    v.help = key_rows();
    return render_png(v, *image, f.sw.PngFile, mode, session_start(f.sw, false));
}

/* -keys and -png: no window, no X server. */
static int without_window(Frame &f, int argc, char **argv)
{
    const char *display_name = nullptr, *geom = nullptr;
    PARAM frame[] = {
        {"-display", "displayname", 1, 0, &display_name},
        {"-geometry", "geom", 1, 0, &geom},
    };
    prcsargs(argc, argv, frame, 2, f.sw.table, Switches::count);
    if (f.sw.KeysFlag != nullptr) {
        std::fputs(key_markdown().c_str(), stdout);
        return 0;
    }
    if (f.sw.PngFile == nullptr) {
        std::fprintf(stderr, "flick: -png needs a file name\n");
        return 1;
    }
    return picture_file(f, geom);
}

static int quit_button(void *viewer)
{
    return qaction(*static_cast<Viewer *>(viewer));
}

/* The window with its Quit button and head strip, the file loaded and
 * its session opened; ends the process when the file cannot be shown.
 * True when the picture is to be drawn now: without a window manager the
 * main window's first exposure is the event the head strip took, and a
 * message of the session on the foot strip may take it too. */
static bool open_window(Frame &f, int argc, char **argv)
{
    initapp(argc, argv, WIN_X, WIN_Y, WIN_WIDTH, WIN_HEIGHT, f.sw.table, Switches::count);
    /* -f given as the last argument leaves no name: no file then */
    f.v.file = f.sw.File != nullptr ? f.sw.File : " ";
    if (f.sw.ClassicFlag != nullptr)
        f.bc.repaint = f.bc.axes = f.bc.bands = 0;
    f.d.sky_in_counts = f.sw.WithSkyFlag != nullptr;
    f.bc.light = f.sw.LightFlag != nullptr;
    long interval = 0;
    if (f.sw.Interval != nullptr && !interval_switch(f.sw.Interval, interval))
        std::exit(1);

    AddNewEvent(theMain, KeyPressMask | KeyReleaseMask | StructureNotifyMask
                             | ButtonPressMask | ButtonReleaseMask | Button1MotionMask);
    unsigned qwidth = static_cast<unsigned>(
        XTextWidth(theFontStruct, qlabel, static_cast<int>(std::strlen(qlabel))) + 4);
    unsigned qheight = static_cast<unsigned>(font_height() + 4);
    MakeXButton(1, 1, qwidth, qheight, 1, theFGpix, theBGpix, theMain, qlabel,
                quit_button, &f.v);
    status(f.v, f.bc.status);

    std::string fatal;
    if (!load_file(f.v, fatal)) {
        std::fprintf(stderr, "%s\n", fatal.c_str());
        std::exit(1);
    }
    times_in_days(f.bc, f.d);   /* before a spectrum rebases the times */
    if (f.bc.repaint)
        fit_view(f.bc, f.d, geometry_of(f.screen));
    const bool exposed = theEvent.type == Expose && theEvent.xexpose.window == theMain
                         && theEvent.xexpose.count == 0;
    const long writes = f.v.foot_writes;
    open_session(f.v, session_start(f.sw, true, interval));    /* the switch wins */
    if (f.v.foot_writes == writes)
        return exposed;
    expose_buttons();           /* the session's messages took their events */
    return true;
}

/* Until Quit: a re-read when the interval has passed, then at most one X
 * event, or a sleep until one comes or the next re-read is due. */
static void main_loop(Frame &f, long time_bef)
{
    int lastevt = 0;
    while (f.v.AppDone == 0) {
        long time_now = clock_seconds();
        if (time_now - time_bef > f.bc.int_time) {
            reread_and_redraw(f.v);
            time_bef = time_now;
        }
        if (XPending(theDisplay) == 0) {
            wait_for_work(f.bc.int_time, time_bef);
            continue;
        }
        XNextEvent(theDisplay, &theEvent);
        if (theEvent.xany.window == theMain)
            dispatch_main_event(f, lastevt);
        XWIN *xw = nullptr;
        if (XFindContext(theDisplay, theEvent.xany.window, xwin_context,
                         reinterpret_cast<XPointer *>(&xw)) == 0
            && xw != nullptr && xw->event_handler != nullptr)
            xw->event_handler(xw);
        lastevt = theEvent.type;
    }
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

    Frame f;                    /* the records of the whole run */
    init_bc(f.bc);
    f.v.help = key_rows();
    f.v.make_image = [](const ImageRequest &req) -> std::unique_ptr<ImageCanvas> {
        return CairoCanvas::make(req.width, req.height, CairoCanvas::kind_of_name(req.name),
                                 req.light);
    };
    /* the head strip names the display mode from the start */
    std::snprintf(f.bc.status, sizeof f.bc.status, "%s", "RAW MODE");
    f.bc.repaint = f.bc.axes = f.bc.bands = 1;

    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "-keys") == 0 || std::strcmp(argv[i], "-png") == 0)
            return without_window(f, argc, argv);

    if (open_window(f, argc, argv))
        expose(f.v);
    long time_bef = clock_seconds();
    main_loop(f, time_bef);
    XCloseDisplay(theDisplay);
    std::exit(0);
}

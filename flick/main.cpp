/*
 * main.cpp - entry of the light-curve viewer.
 *
 * flick [-display name] [-geometry geom] -f file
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

static void dispatch_main_event(int lastevt)
{
    switch (theEvent.type) {
    case KeyPress:
    case KeyRelease:
        if (gkeys())
            ReDraw();
        break;
    case Expose:
        if (theEvent.xexpose.count == 0) {
            clear_main();
            XreDraw();
        }
        break;
    case ConfigureNotify:
        if (lastevt != Expose) {
            clear_main();
            XreDraw();
        }
        break;
    default:
        break;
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

    init_records();

    initapp(argc, argv, WIN_X, WIN_Y, WIN_WIDTH, WIN_HEIGHT, flickopt, N_flickopt);
    /* -f given as the last argument leaves no name: no file then */
    if (File == nullptr)
        File = " ";

    AddNewEvent(theMain, KeyPressMask | KeyReleaseMask | StructureNotifyMask);

    unsigned qwidth = static_cast<unsigned>(
        XTextWidth(theFontStruct, qlabel, static_cast<int>(std::strlen(qlabel))) + 4);
    unsigned qheight = static_cast<unsigned>(
        theFontStruct->max_bounds.ascent + theFontStruct->max_bounds.descent + 4);
    MakeXButton(1, 1, qwidth, qheight, 1, theFGpix, theBGpix, theMain, qlabel,
                qaction, nullptr);

    write_top("TESTE DE TUDO");

    long time_bef = clock_seconds();
    Loaddata(File);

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

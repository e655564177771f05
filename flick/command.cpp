/*
 * command.cpp - the command table of the viewer's keyboard.
 *
 * gcommand(code) runs the command bound to one key code and returns
 * non-zero when the main loop must redraw the curves.  A key code is
 * keysym | (modifiers << 16), modifiers being Shift 1, Control 4 (lock
 * keys already left out by the key decoder).  Any other modifier bit, the
 * alt flag (32), a release (code 0) or an unbound key matches no entry and
 * does nothing.
 *
 * The small commands -- freeze toggle, delete and restore of the cursor
 * sample, mark, deselect, re-read interval, spectrum toggle, scatter -- are
 * carried out here; the rest call the view, reduction and spectrum
 * procedures.
 */
#include "flick.h"
#include "freqcmd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long SHIFT = 1L << 16;
constexpr long CONTROL = 4L << 16;

/* keysyms of the bound keys */
constexpr long K_SPACE = 0x20, K_COMMA = 0x2C, K_MINUS = 0x2D,
               K_PERIOD = 0x2E, K_ZERO = 0x30;
constexpr long K_BACKSPACE = 0xFF08, K_TAB = 0xFF09, K_RETURN = 0xFF0D,
               K_ESCAPE = 0xFF1B, K_HOME = 0xFF50, K_LEFT = 0xFF51,
               K_UP = 0xFF52, K_RIGHT = 0xFF53, K_DOWN = 0xFF54,
               K_PRIOR = 0xFF55, K_NEXT = 0xFF56, K_END = 0xFF57,
               K_F1 = 0xFFBE, K_F10 = 0xFFC7, K_DELETE = 0xFFFF;

/* Tab: FOLLOW lets the view follow the data at every re-read, FROZEN
 * holds it. */
int toggle_freeze(void)
{
    bc.freeze = bc.freeze == FROZEN ? FOLLOW : FROZEN;
    const char *text = bc.freeze == FROZEN ? "Display is frozen\n"
                                      : "Display is being updated\n";
    status(text);
    mesg(text);
    return 0;
}

/* d and u: mark the cursor sample of the selected curve DELETED or
 * PRESENT, then step the cursor on. */
int mark_sample(int mark)
{
    if (bc.select < 0) {
        mesg(mark == DELETED ? "Need to select a curve before you delete a point!"
                      : "Need to select a curve before you unerase a point!");
        return 0;
    }
    if (bc.cursor < 0 || bc.cursor >= d.nr)
        return 0;           /* no such sample */
    d.del[bc.select][bc.cursor] = mark;
    move_cursor(1);
    return 1;
}

/* Bounds of the re-read interval, seconds: a shorter one would re-read
 * on every pass of the main loop, a longer one is a mistyped number. */
constexpr long MIN_INTERVAL = 1;
constexpr long MAX_INTERVAL = 86400;

/* Control c: read a new re-read interval (seconds) from the terminal.  The
 * first word of the answer counts and the rest of its line is dropped; a
 * word that is not a number, or a number outside MIN_INTERVAL ..
 * MAX_INTERVAL, is refused with a message and the interval stays. */
int new_interval(void)
{
    interact("Enter new time = ");
    const std::size_t keep = 40;    /* more digits than any long has */
    std::string word;
    const bool got = read_word(word, keep);
    if (got)
        end_dialogue();
    else
        std::clearerr(stdin);   /* a terminal may be read again later */
    Refresh_Screen();
    if (!got)
        return 0;

    char msg[MSGLEN];
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str()) {
        std::snprintf(msg, sizeof msg, "Not a number: the interval stays %ld s",
                      bc.int_time);
    } else if (errno == ERANGE || value < MIN_INTERVAL || value > MAX_INTERVAL) {
        std::snprintf(msg, sizeof msg,
                      "The interval must be %ld to %ld s: it stays %ld s",
                      MIN_INTERVAL, MAX_INTERVAL, bc.int_time);
    } else {
        bc.int_time = value;
        return 0;
    }
    mesg(msg);
    std::printf("%s\n", msg);
    std::fflush(stdout);
    return 0;
}

/* Control o: whether every re-read recomputes the spectra. */
int toggle_transforming(void)
{
    if (d.transforming != 0) {
        std::printf("Turning FT computation off\n");
        d.transforming = 0;
    } else {
        std::printf("Turning FT computation on\n");
        d.transforming = 1;
    }
    std::fflush(stdout);
    return 0;
}

/* r: scatter of the selected curve between the mark and the cursor. */
int scatter(void)
{
    double s = rms();
    if (s < 0.0)
        return 0;           /* refused; rms has said why */
    d.rms = s;
    std::printf("%lf\n", d.rms);
    std::fflush(stdout);
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "RMS = %lf\n", d.rms);
    mesg(msg);
    return 0;
}

/* Control f: amplitude spectrum. */
int spectrum(void)
{
    int v = ask_dft();
    std::printf("DFT done %d\n", v);
    std::fflush(stdout);
    return v;
}

} // namespace

int gcommand(long code)
{
    if (code >= (SHIFT | K_F1) && code <= (SHIFT | K_F10)) {
        chk_crv_sel(static_cast<int>(code - (SHIFT | K_F1)));
        return 0;
    }
    if (code >= (CONTROL | K_F1) && code <= (CONTROL | K_F10)) {
        chk_crv_sel(10 + static_cast<int>(code - (CONTROL | K_F1)));
        return 0;
    }

    switch (code) {
    /* no modifier */
    case K_COMMA:      move_cursor(-1); return 0;
    case K_MINUS:      return subtract_sky();
    case K_PERIOD:     move_cursor(1); return 0;
    case K_ZERO:       return add_sky();
    case 'd':          return mark_sample(DELETED);
    case 'o':          return page(1);
    case 'p':          return page(-1);
    case 'r':          return scatter();
    case 'u':          return mark_sample(PRESENT);
    case K_BACKSPACE:  return resetx(0);
    case K_TAB:        return toggle_freeze();
    case K_RETURN:     return resety(-1);
    case K_ESCAPE:     Refresh_Screen(); return 0;
    case K_HOME:       move_cursor(bc.xoff - bc.cursor); return 0;
    case K_UP:         return yroll(bc.select, 1);
    case K_DOWN:       return yroll(bc.select, -1);
    case K_PRIOR:      return ymag(bc.select, 1);
    case K_NEXT:       return ymag(bc.select, -1);
    case K_END:        move_cursor(bc.xleng + bc.xoff - bc.cursor - 1); return 0;
    case K_DELETE:     return supsho(bc.select);

    /* Shift */
    case SHIFT | K_COMMA:     move_cursor(-10); return 0;
    case SHIFT | K_PERIOD:    move_cursor(10); return 0;
    case SHIFT | K_BACKSPACE: return resetx(1);
    case SHIFT | K_LEFT:      return xmag(-1);
    case SHIFT | K_RIGHT:     return xmag(1);

    /* Control */
    case CONTROL | K_SPACE:   bc.mark = bc.cursor; return 0;
    case CONTROL | K_COMMA:   move_cursor(-100); return 0;
    case CONTROL | K_PERIOD:  move_cursor(100); return 0;
    case CONTROL | 'a':       bc.select = -1; return 0;
    case CONTROL | 'b':       return restore_curve();
    case CONTROL | 'c':       return new_interval();
    case CONTROL | 'd':       return divide();
    case CONTROL | 'f':       return spectrum();
    case CONTROL | 'o':       return toggle_transforming();
    case CONTROL | 'r':       return mode_select(REDUCED);
    case CONTROL | 't':       return mode_select(TRANSFORMED);
    case CONTROL | 'u':       return mode_select(RAW);
    case CONTROL | 'w':       return save_data();
    case CONTROL | K_BACKSPACE: return resetx(-1);
    case CONTROL | K_HOME:    return scur(0);
    case CONTROL | K_LEFT:    return page(-10);
    case CONTROL | K_RIGHT:   return page(10);
    case CONTROL | K_END:     return scur(-1);

    /* Shift and Control */
    case SHIFT | CONTROL | K_ESCAPE: qaction(nullptr); return 0;

    default: {
        const int v = freq_key(code);   /* n z g w t: frequency analysis */
        return v < 0 ? 0 : v;
    }
    }
}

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
 * The table key_table below is the one list of the keys: gcommand looks
 * codes up in it, and the help window and `flick -keys` (the README's
 * table) are written from its rows.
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
constexpr long K_SLASH = 0x2F, K_QUESTION = 0x3F;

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

/* n z g w t: frequency analysis (freqcmd.cpp). */
int freq_command(long code)
{
    const int v = freq_key(code);
    return v < 0 ? 0 : v;
}

/* Shift and Control F1 .. F10: select a curve. */
int select_curve(long code)
{
    if (code >= (SHIFT | K_F1) && code <= (SHIFT | K_F10))
        chk_crv_sel(static_cast<int>(code - (SHIFT | K_F1)));
    else
        chk_crv_sel(10 + static_cast<int>(code - (CONTROL | K_F1)));
    return 0;
}

} // namespace

/* Rows of the help: `keys` names the keys of a row and `does` says what they
 * do; an entry whose keys are null belongs to the row above it. */
const KeyBinding key_table[] = {
    {SHIFT | K_F1, SHIFT | K_F10, select_curve,
     "Shift F1 … F10, Control F1 … F10", "select curve 0–9, 10–19"},
    {CONTROL | K_F1, CONTROL | K_F10, select_curve, nullptr, nullptr},
    {CONTROL | 'a', 0, [](long) { bc.select = -1; return 0; },
     "Control a", "no curve selected (commands act on all curves)"},
    {K_COMMA, 0, [](long) { move_cursor(-1); return 0; },
     "comma / period (Shift ×10, Control ×100)", "cursor left / right"},
    {K_PERIOD, 0, [](long) { move_cursor(1); return 0; }, nullptr, nullptr},
    {SHIFT | K_COMMA, 0, [](long) { move_cursor(-10); return 0; }, nullptr, nullptr},
    {SHIFT | K_PERIOD, 0, [](long) { move_cursor(10); return 0; }, nullptr, nullptr},
    {CONTROL | K_COMMA, 0, [](long) { move_cursor(-100); return 0; }, nullptr, nullptr},
    {CONTROL | K_PERIOD, 0, [](long) { move_cursor(100); return 0; }, nullptr, nullptr},
    {K_HOME, 0, [](long) { move_cursor(bc.xoff - bc.cursor); return 0; },
     "Home, End", "cursor to the first / last sample in view"},
    {K_END, 0, [](long) { move_cursor(bc.xleng + bc.xoff - bc.cursor - 1); return 0; },
     nullptr, nullptr},
    {'o', 0, [](long) { return page(1); },
     "o, p, Control Left / Right", "page right / left (10 pages)"},
    {'p', 0, [](long) { return page(-1); }, nullptr, nullptr},
    {CONTROL | K_LEFT, 0, [](long) { return page(-10); }, nullptr, nullptr},
    {CONTROL | K_RIGHT, 0, [](long) { return page(10); }, nullptr, nullptr},
    {SHIFT | K_LEFT, 0, [](long) { return xmag(-1); },
     "Shift Left / Right", "horizontal zoom out / in"},
    {SHIFT | K_RIGHT, 0, [](long) { return xmag(1); }, nullptr, nullptr},
    {K_UP, 0, [](long) { return yroll(bc.select, 1); },
     "Up, Down, Prior, Next", "vertical scroll and zoom"},
    {K_DOWN, 0, [](long) { return yroll(bc.select, -1); }, nullptr, nullptr},
    {K_PRIOR, 0, [](long) { return ymag(bc.select, 1); }, nullptr, nullptr},
    {K_NEXT, 0, [](long) { return ymag(bc.select, -1); }, nullptr, nullptr},
    {K_RETURN, 0, [](long) { return resety(-1); },
     "Return, BackSpace (Shift, Control)", "reset vertical / horizontal view"},
    {K_BACKSPACE, 0, [](long) { return resetx(0); }, nullptr, nullptr},
    {SHIFT | K_BACKSPACE, 0, [](long) { return resetx(1); }, nullptr, nullptr},
    {CONTROL | K_BACKSPACE, 0, [](long) { return resetx(-1); }, nullptr, nullptr},
    {CONTROL | K_HOME, 0, [](long) { return scur(0); },
     "Control Home / End", "to the start / end of the data"},
    {CONTROL | K_END, 0, [](long) { return scur(-1); }, nullptr, nullptr},
    {K_DELETE, 0, [](long) { return supsho(bc.select); },
     "Delete", "hide or show the selected curve (all curves with none selected)"},
    {'d', 0, [](long) { return mark_sample(DELETED); },
     "d, u", "delete / restore the sample under the cursor"},
    {'u', 0, [](long) { return mark_sample(PRESENT); }, nullptr, nullptr},
    {CONTROL | K_SPACE, 0, [](long) { bc.mark = bc.cursor; return 0; },
     "Control space, r", "mark; scatter between mark and cursor"},
    {'r', 0, [](long) { return scatter(); }, nullptr, nullptr},
    {CONTROL | 'u', 0, [](long) { return mode_select(RAW); },
     "Control u, r, t", "RAW, REDUCED, TRANSFORMED display"},
    {CONTROL | 'r', 0, [](long) { return mode_select(REDUCED); }, nullptr, nullptr},
    {CONTROL | 't', 0, [](long) { return mode_select(TRANSFORMED); }, nullptr, nullptr},
    {K_ZERO, 0, [](long) { return add_sky(); },
     "0, minus", "add / subtract the sky channel"},
    {K_MINUS, 0, [](long) { return subtract_sky(); }, nullptr, nullptr},
    {CONTROL | 'd', 0, [](long) { return divide(); },
     "Control d, Control b", "divide by comparison stars; restore"},
    {CONTROL | 'b', 0, [](long) { return restore_curve(); }, nullptr, nullptr},
    {CONTROL | 'f', 0, [](long) { return spectrum(); },
     "Control f, Control o", "amplitude spectrum; spectra followed on re-read on/off"},
    {CONTROL | 'o', 0, [](long) { return toggle_transforming(); }, nullptr, nullptr},
    {'n', 0, freq_command,
     "n, z", "next frequency of the selected curve (prewhitening; the table is printed on the terminal); take the last one back"},
    {'z', 0, freq_command, nullptr, nullptr},
    {'g', 0, freq_command,
     "g", "frequency range and oversampling for n (fmin fmax K, typed in the terminal; 0 0 0: the spectrum's grid)"},
    {'w', 0, freq_command,
     "w", "spectral window of the selected curve (TRANSFORMED mode)"},
    {'t', 0, freq_command,
     "t", "save the frequency table to a file"},
    {'f', 0, [](long) { return fold_view(); },
     "f", "phase diagram of the selected curve on the cursor's frequency (TRANSFORMED) or one typed in; f again closes it"},
    {CONTROL | 'w', 0, [](long) { return save_data(); },
     "Control w", "save the curves on screen to a file"},
    {K_TAB, 0, [](long) { return toggle_freeze(); },
     "Tab", "freeze / follow the growing file"},
    {CONTROL | 'c', 0, [](long) { return new_interval(); },
     "Control c", "new re-read interval (seconds, typed in the terminal)"},
    {K_ESCAPE, 0, [](long) { Refresh_Screen(); return 0; },
     "Escape", "refresh the window"},
    {SHIFT | CONTROL | K_ESCAPE, 0, [](long) { qaction(nullptr); return 0; },
     "Shift Control Escape, Quit button", "quit"},
    {'x', 0, [](long) { return toggle_axes(); },
     "x", "axes and legend on / off"},
    {'s', 0, [](long) { return toggle_bands(); },
     "s", "curves in bands of their own / overlaid"},
    {'l', 0, [](long) { bc.cnct = bc.cnct == 0 ? 1 : 0; return 1; },
     "l", "points / joined lines"},
    {CONTROL | 'p', 0, [](long) { return png_export(); },
     "Control p", "write the picture to a PNG file (name typed in the terminal)"},
    {K_QUESTION, 0, [](long) { return show_help(); },
     "? or F1", "this list of keys over the plot; any key closes it"},
    {SHIFT | K_SLASH, 0, [](long) { return show_help(); }, nullptr, nullptr},
    {K_F1, 0, [](long) { return show_help(); }, nullptr, nullptr},
};
const int N_key_table = sizeof key_table / sizeof key_table[0];

int gcommand(long code)
{
    if (code == 0)
        return 0;               /* a release */
    if (bc.help != 0)
        return hide_help();     /* any key closes the help */
    for (const KeyBinding &k : key_table) {
        long last = k.last != 0 ? k.last : k.first;
        if (code >= k.first && code <= last)
            return k.run(code);
    }
    return 0;
}

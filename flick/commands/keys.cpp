/*
 * keys.cpp - the command table of the viewer's keyboard.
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
 * procedures.  After a view command that moved the view the cursor and its
 * readout are drawn again; after any command a readout that no longer
 * tells the truth is renewed.
 */
#include "commands.h"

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
int toggle_freeze(Viewer &v)
{
    BC &bc = v.bc;
    bc.freeze = bc.freeze == FROZEN ? FOLLOW : FROZEN;
    const char *text = bc.freeze == FROZEN ? "Display is frozen\n"
                                      : "Display is being updated\n";
    status(v, text);
    mesg(v, text);
    return 0;
}

/* d and u: mark the cursor sample of the selected curve DELETED or
 * PRESENT, then step the cursor on.  A spectrum's points are no samples:
 * refused while the curve shows its spectrum. */
int mark_sample(Viewer &v, int mark)
{
    const BC &bc = v.bc;
    if (bc.select < 0) {
        tell(v, mark == DELETED ? "Need to select a curve before you delete a point!"
                                : "Need to select a curve before you unerase a point!");
        return 0;
    }
    if (bc.cursor < 0 || bc.cursor >= v.d.nr)
        return 0;           /* no such sample */
    if (shows_spectrum(v.d, bc.kindofdisplay, bc.select)) {
        tell(v, "Samples are deleted and restored in RAW or REDUCED mode");
        return 0;
    }
    v.d.del[bc.select][bc.cursor] = mark;
    move_cursor(v, 1);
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
int new_interval(Viewer &v)
{
    BC &bc = v.bc;
    const std::size_t keep = 40;    /* more digits than any long has */
    std::string word;
    const bool got = ask_word(v, "Enter new time = ", keep, word);
    if (got)
        end_dialogue(v);
    Scene s = v.scene();
    Refresh_Screen(s);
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
    mesg(v, msg);
    v.log.say(std::string(msg) + "\n");
    return 0;
}

/* Control o: whether every re-read recomputes the spectra. */
int toggle_transforming(Viewer &v)
{
    if (v.d.transforming != 0) {
        v.log.say("Turning FT computation off\n");
        v.d.transforming = 0;
    } else {
        v.log.say("Turning FT computation on\n");
        v.d.transforming = 1;
    }
    return 0;
}

/* r: scatter of the selected curve between the mark and the cursor. */
int scatter(Viewer &v)
{
    double s = rms(v);
    if (s < 0.0)
        return 0;           /* refused; rms has said why */
    v.d.rms = s;
    v.log.say(strf("%lf\n", v.d.rms));
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "RMS = %lf\n", v.d.rms);
    mesg(v, msg);
    return 0;
}

/* Control f: amplitude spectrum. */
int spectrum_key(Viewer &v)
{
    int r = ask_dft(v);
    v.log.say(strf("DFT done %d\n", r));
    return r;
}

/* n z g w t: frequency analysis (freqkeys.cpp). */
int freq_command(Viewer &v, long code)
{
    const int r = freq_key(v, code);
    return r < 0 ? 0 : r;
}

/* e, Shift e, Shift t, v: minima and periodograms (timingkeys.cpp). */
int timing_command(Viewer &v, long code)
{
    const int r = timing_key(v, code);
    return r < 0 ? 0 : r;
}

/* Shift and Control F1 .. F10: select a curve. */
int select_curve(Viewer &v, long code)
{
    if (code >= (SHIFT | K_F1) && code <= (SHIFT | K_F10))
        chk_crv_sel(v, static_cast<int>(code - (SHIFT | K_F1)));
    else
        chk_crv_sel(v, 10 + static_cast<int>(code - (CONTROL | K_F1)));
    return 0;
}

/* A view command that moved the view: the cursor and its readout again. */
int moved(Viewer &v, int applied)
{
    if (applied)
        move_cursor(v, 0);
    return applied;
}

/* Control a: no curve selected; the painted picture shows it at once. */
int deselect(Viewer &v)
{
    v.bc.select = -1;
    return v.bc.repaint ? 1 : 0;
}

/* One key's command, then the session kept.  What it said on the
 * terminal also stands on the foot strip when it wrote nothing there
 * itself; a message left from before goes.  The readout is renewed. */
int run_key(Viewer &v, const KeyBinding &k, long code)
{
    const bool stale = !v.foot.empty() && !is_readout(v.foot);
    const long writes = v.foot_writes;
    v.log.last.clear();
    const int r = k.run(v, code);
    keep_session(v);
    if (v.foot_writes == writes) {
        if (!v.log.last.empty())
            mesg(v, v.log.last.c_str());
        else if (stale)
            answered(v);
    }
    renew_readout(v);
    return r;
}

} // namespace

/* Rows of the help: `keys` names the keys of a row and `does` says what they
 * do; an entry whose keys are null belongs to the row above it. */
const KeyBinding key_table[] = {
    {SHIFT | K_F1, SHIFT | K_F10, select_curve,
     "Shift F1 … F10, Control F1 … F10", "select curve 0–9, 10–19"},
    {CONTROL | K_F1, CONTROL | K_F10, select_curve, nullptr, nullptr},
    {CONTROL | 'a', 0, [](Viewer &v, long) { return deselect(v); },
     "Control a", "no curve selected (commands act on all curves)"},
    {K_COMMA, 0, [](Viewer &v, long) { move_cursor(v, -1); return 0; },
     "comma / period (Shift ×10, Control ×100)", "cursor left / right"},
    {K_PERIOD, 0, [](Viewer &v, long) { move_cursor(v, 1); return 0; }, nullptr, nullptr},
    {SHIFT | K_COMMA, 0, [](Viewer &v, long) { move_cursor(v, -10); return 0; }, nullptr, nullptr},
    {SHIFT | K_PERIOD, 0, [](Viewer &v, long) { move_cursor(v, 10); return 0; }, nullptr, nullptr},
    {CONTROL | K_COMMA, 0, [](Viewer &v, long) { move_cursor(v, -100); return 0; }, nullptr, nullptr},
    {CONTROL | K_PERIOD, 0, [](Viewer &v, long) { move_cursor(v, 100); return 0; }, nullptr, nullptr},
    {K_HOME, 0, [](Viewer &v, long) { move_cursor(v, v.bc.xoff - v.bc.cursor); return 0; },
     "Home, End", "cursor to the first / last sample in view"},
    {K_END, 0, [](Viewer &v, long) { move_cursor(v, v.bc.xleng + v.bc.xoff - v.bc.cursor - 1); return 0; },
     nullptr, nullptr},
    {'o', 0, [](Viewer &v, long) { return moved(v, page_view(v.bc, v.d, 1)); },
     "o, p, Control Left / Right", "page right / left (10 pages)"},
    {'p', 0, [](Viewer &v, long) { return moved(v, page_view(v.bc, v.d, -1)); }, nullptr, nullptr},
    {CONTROL | K_LEFT, 0, [](Viewer &v, long) { return moved(v, page_view(v.bc, v.d, -10)); }, nullptr, nullptr},
    {CONTROL | K_RIGHT, 0, [](Viewer &v, long) { return moved(v, page_view(v.bc, v.d, 10)); }, nullptr, nullptr},
    {SHIFT | K_LEFT, 0, [](Viewer &v, long) { return moved(v, zoom_view(v.bc, v.d, -1)); },
     "Shift Left / Right", "horizontal zoom out / in"},
    {SHIFT | K_RIGHT, 0, [](Viewer &v, long) { return moved(v, zoom_view(v.bc, v.d, 1)); }, nullptr, nullptr},
    {K_UP, 0, [](Viewer &v, long) { return moved(v, yroll(v.bc, v.d, v.bc.select, 1)); },
     "Up, Down, Prior, Next", "vertical scroll and zoom"},
    {K_DOWN, 0, [](Viewer &v, long) { return moved(v, yroll(v.bc, v.d, v.bc.select, -1)); }, nullptr, nullptr},
    {K_PRIOR, 0, [](Viewer &v, long) { return moved(v, ymag(v.bc, v.d, v.bc.select, 1)); }, nullptr, nullptr},
    {K_NEXT, 0, [](Viewer &v, long) { return moved(v, ymag(v.bc, v.d, v.bc.select, -1)); }, nullptr, nullptr},
    {K_RETURN, 0, [](Viewer &v, long) { return resety(v.bc, v.d, -1); },
     "Return, BackSpace (Shift, Control)", "reset vertical / horizontal view"},
    {K_BACKSPACE, 0, [](Viewer &v, long) { return reset_view(v.bc, v.d, 0); }, nullptr, nullptr},
    {SHIFT | K_BACKSPACE, 0, [](Viewer &v, long) { return reset_view(v.bc, v.d, 1); }, nullptr, nullptr},
    {CONTROL | K_BACKSPACE, 0, [](Viewer &v, long) { return reset_view(v.bc, v.d, -1); }, nullptr, nullptr},
    {CONTROL | K_HOME, 0, [](Viewer &v, long) { return jump_view(v.bc, v.d, 0); },
     "Control Home / End", "to the start / end of the data"},
    {CONTROL | K_END, 0, [](Viewer &v, long) { return jump_view(v.bc, v.d, -1); }, nullptr, nullptr},
    {K_DELETE, 0, [](Viewer &v, long) { return supsho(v.bc, v.d, v.bc.select); },
     "Delete", "hide or show the selected curve (all curves with none selected)"},
    {'d', 0, [](Viewer &v, long) { return mark_sample(v, DELETED); },
     "d, u", "delete / restore the sample under the cursor"},
    {'u', 0, [](Viewer &v, long) { return mark_sample(v, PRESENT); }, nullptr, nullptr},
    {CONTROL | K_SPACE, 0, [](Viewer &v, long) { v.bc.mark = v.bc.cursor; v.bc.marked = 1; return 0; },
     "Control space, r", "mark; scatter between mark and cursor"},
    {'r', 0, [](Viewer &v, long) { return scatter(v); }, nullptr, nullptr},
    {CONTROL | 'u', 0, [](Viewer &v, long) { return mode_select(v, RAW); },
     "Control u, r, t", "RAW, REDUCED, TRANSFORMED display"},
    {CONTROL | 'r', 0, [](Viewer &v, long) { return mode_select(v, REDUCED); }, nullptr, nullptr},
    {CONTROL | 't', 0, [](Viewer &v, long) { return mode_select(v, TRANSFORMED); }, nullptr, nullptr},
    {K_ZERO, 0, [](Viewer &v, long) { return add_sky(v); },
     "0, minus", "add / subtract the sky channel"},
    {K_MINUS, 0, [](Viewer &v, long) { return subtract_sky(v); }, nullptr, nullptr},
    {CONTROL | 'd', 0, [](Viewer &v, long) { return divide(v); },
     "Control d, Control b", "divide by comparison stars; restore"},
    {CONTROL | 'b', 0, [](Viewer &v, long) { return restore_curve(v); }, nullptr, nullptr},
    {CONTROL | 'f', 0, [](Viewer &v, long) { return spectrum_key(v); },
     "Control f, Control o", "amplitude spectrum; spectra followed on re-read on/off"},
    {CONTROL | 'o', 0, [](Viewer &v, long) { return toggle_transforming(v); }, nullptr, nullptr},
    {'n', 0, freq_command,
     "n, z", "next frequency of the selected curve (prewhitening; the table is printed on the terminal); take the last one back"},
    {'z', 0, freq_command, nullptr, nullptr},
    {'g', 0, freq_command,
     "g", "frequency range and oversampling for n (fmin fmax K, typed in the terminal; 0 0 0: the spectrum's grid)"},
    {'w', 0, freq_command,
     "w", "spectral window of the selected curve (TRANSFORMED mode)"},
    {'t', 0, freq_command,
     "t", "save the frequency table to a file"},
    {'e', 0, timing_command,
     "e, Shift e", "time of minimum of the selected curve about the cursor (Kwee & van Woerden; from the mark when one is set); take the last one back"},
    {SHIFT | 'e', 0, timing_command, nullptr, nullptr},
    {SHIFT | 't', 0, timing_command,
     "Shift t", "save the table of minima to a file"},
    {'v', 0, timing_command,
     "v", "the selected curve's amplitude spectrum, BLS periodogram and PDM periodogram in turn (TRANSFORMED mode)"},
    {'f', 0, [](Viewer &v, long) { return fold_view(v); },
     "f", "phase diagram of the selected curve on the cursor's frequency (TRANSFORMED) or one typed in; f again closes it"},
    {CONTROL | 'w', 0, [](Viewer &v, long) { return save_data(v); },
     "Control w", "save the curves on screen to a file"},
    {K_TAB, 0, [](Viewer &v, long) { return toggle_freeze(v); },
     "Tab", "freeze / follow the growing file"},
    {CONTROL | 'c', 0, [](Viewer &v, long) { return new_interval(v); },
     "Control c", "new re-read interval (seconds, typed in the terminal)"},
    {K_ESCAPE, 0, [](Viewer &v, long) { Scene s = v.scene(); Refresh_Screen(s); return 0; },
     "Escape", "refresh the window"},
    {SHIFT | CONTROL | K_ESCAPE, 0, [](Viewer &v, long) { qaction(v); return 0; },
     "Shift Control Escape, Quit button", "quit"},
    {'x', 0, [](Viewer &v, long) { return toggle_axes(v); },
     "x", "axes and legend on / off"},
    {'s', 0, [](Viewer &v, long) { return toggle_bands(v); },
     "s", "curves in bands of their own / overlaid"},
    {'l', 0, [](Viewer &v, long) { v.bc.cnct = v.bc.cnct == 0 ? 1 : 0; return 1; },
     "l", "points / joined lines"},
    {'i', 0, [](Viewer &v, long) { return toggle_time_axis(v); },
     "i", "x axis in time / by sample number"},
    {'m', 0, [](Viewer &v, long) { return toggle_magnitudes(v); },
     "m", "the selected band (all bands with none selected) in flux / in mmag about its median"},
    {'c', 0, [](Viewer &v, long) { return toggle_bad_marks(v); },
     "c", "deleted, NaN and flagged samples shown as faint crosses / hidden"},
    {'b', 0, [](Viewer &v, long) { return ask_fold_bins(v); },
     "b", "number of bins of the phase diagram's means (typed in the terminal; 0: none)"},
    {CONTROL | 'p', 0, [](Viewer &v, long) { return png_export(v); },
     "Control p", "write the picture on screen to a PNG, PDF or SVG file (the name typed in the terminal says which)"},
    {K_QUESTION, 0, [](Viewer &v, long) { return show_help(v); },
     "? or F1", "this list of keys over the plot; any key closes it"},
    {SHIFT | K_SLASH, 0, [](Viewer &v, long) { return show_help(v); }, nullptr, nullptr},
    {K_F1, 0, [](Viewer &v, long) { return show_help(v); }, nullptr, nullptr},
};
const int N_key_table = sizeof key_table / sizeof key_table[0];

int gcommand(Viewer &v, long code)
{
    if (code == 0)
        return 0;               /* a release */
    if (v.bc.help != 0)
        return hide_help(v);    /* any key closes the help */
    for (const KeyBinding &k : key_table) {
        long last = k.last != 0 ? k.last : k.first;
        if (code >= k.first && code <= last)
            return run_key(v, k, code);
    }
    return 0;
}

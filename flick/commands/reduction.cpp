/*
 * reduction.cpp - the keys of the reduction and of the spectrum.
 *
 * add_sky(v), subtract_sky(v)   0 and minus: the sky channel added to or
 *     taken from every star; a refusal goes to standard output.  Return 1
 *     (redraw) when done.
 * divide(v)   Control d: asks on the terminal which curves form the
 *     comparison sum of the selected curve, the sky channel never among
 *     them (one character per question;
 *     the rest of the line of the last answer is then dropped), then
 *     divides the curve and puts it on screen.  REDUCED mode only.
 * restore_curve(v)   Control b: the counts back into the reduced values of
 *     the selected curve, or of every curve with none selected.
 * ask_dft(v)   Control f: the spectrum of the selected curve, or of every
 *     curve (the curve whose cursor is on the screen, bc.oselect, is then
 *     selected again); TRANSFORMED mode only.  A periodogram of another
 *     curve, on the frequencies replaced, is dropped.
 */
#include "commands.h"

#include <cstdio>
#include <string>

namespace {

/* A sky key: the run's step, its refusal said on the terminal. */
int sky_key(Viewer &v, bool (*step)(DATA &, std::string &))
{
    std::string refusal;
    if (step(v.d, refusal))
        return 1;
    v.log.say(refusal);
    return 0;
}

} // namespace

int add_sky(Viewer &v)
{
    return sky_key(v, ::add_sky);
}

int subtract_sky(Viewer &v)
{
    return sky_key(v, ::subtract_sky);
}

namespace {

/* The comparisons of curve c, asked curve by curve; false when the input
 * ends first. */
bool ask_comparisons(Viewer &v, int c, std::vector<int> &row)
{
    char msg[MSGLEN];
    const int sky = sky_of(v.d);
    for (int i = 0; i < v.d.nc; i++) {
        if (i == c || i == sky)
            continue;           /* the sky is never a comparison star */
        for (;;) {
            std::snprintf(msg, sizeof msg, "Wanna include curve#%02d? (y/n)", i);
            const int ch = ask_char(v, msg);
            if (ch == EOF) {
                tell(v, "Division abandoned: no more input");
                return false;
            }
            if (ch == 'y' || ch == 'n') {
                row[i] = ch == 'y' ? INCLUDED : EXCLUDED;
                break;
            }
            mesg(v, "You must type 'y' or 'n' only\n");
        }
    }
    end_dialogue(v);            /* the rest of the line answers nothing else */
    return true;
}

} // namespace

int divide(Viewer &v)
{
    if (v.bc.kindofdisplay != REDUCED) {
        tell(v, "You must switch display to REDUCED mode first");
        return 0;
    }
    const int c = v.bc.select;
    if (c < 0 || c >= v.d.nc) {
        tell(v, "You must first select a curve to be divided");
        return 0;
    }
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "Active curve = # %02d\n", c);
    mesg(v, msg);
    std::snprintf(msg, sizeof msg,
                  "You may divide curve #%02d by the sum of one, or more,"
                  "                 of the following curves\n", c);
    mesg(v, msg);

    /* The answers are only kept; nothing changes before all are in. */
    std::vector<int> row = v.d.divide[c];
    if (!ask_comparisons(v, c, row))
        return 0;
    const std::string refusal = division_refusal(v.d, c, row);
    if (!refusal.empty()) {
        tell(v, refusal.c_str());
        return 0;
    }
    divide_curve(v.d, c, row, v.log);
    return 1;
}

int restore_curve(Viewer &v)
{
    if (v.bc.kindofdisplay != REDUCED) {
        tell(v, "You must be in REDUCE mode");
        return 0;
    }
    ::restore_curve(v.d, v.bc.select);
    return 1;
}

int ask_dft(Viewer &v)
{
    if (v.bc.kindofdisplay != TRANSFORMED) {
        tell(v, "You must switch display to TRANSFORMED mode first");
        return 0;
    }
    const bool all = v.bc.select < 0;
    do_dft(v.d, v.bc.select, v.log);
    if (!all)
        drop_periodograms(v.d, v.bc.select, TRANSFORMED);
    if (all)        /* the curve whose cursor is on the screen, selected again */
        v.bc.select = v.bc.oselect;
    return 1;
}

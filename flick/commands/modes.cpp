/*
 * modes.cpp - the three display modes.
 *
 * mode_select(v, mode)
 *   given:    mode, 0 RAW, 1 REDUCED or 2 TRANSFORMED
 *   returns:  1 when the plot must be redrawn, 0 when nothing changed
 *   Makes `mode` current: the head strip shows its name, bc.cnct follows
 *   it (lines for the spectrum, points otherwise) and d.r of every curve,
 *   hidden ones included, becomes a snapshot of the counts, the reduced
 *   values or the spectrum.  The view stays where it is.
 *
 * mode_number(name)   RAW, REDUCED or TRANSFORMED for "raw", "reduced" or
 *                     "transformed"; -1 otherwise
 */
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

const char mode_names[3][MSGLEN] = {
    "RAW MODE",
    "REDUCED MODE",
    "TRANSFORMED MODE",
};

} // namespace

int mode_select(Viewer &v, int mode)
{
    BC &bc = v.bc;
    if (mode == bc.kindofdisplay) {
        tell(v, "You are already in this mode");
        return 0;
    }
    if (mode < RAW || mode > TRANSFORMED)   /* no such mode: leave all as is */
        return 0;

    std::snprintf(bc.status, sizeof bc.status, "%s", mode_names[mode]);
    status(v, bc.status);

    bc.kindofdisplay = mode;
    bc.cnct = mode == TRANSFORMED ? 1 : 0;
    show_version(v.d, mode);
    return 1;
}

int mode_number(const char *name)
{
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, "raw") == 0)
        return RAW;
    if (std::strcmp(name, "reduced") == 0)
        return REDUCED;
    if (std::strcmp(name, "transformed") == 0)
        return TRANSFORMED;
    return -1;
}

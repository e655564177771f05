/*
 * modes.cpp - the three display modes and the one-curve copy.
 *
 * mode_select(mode)
 *   given:    mode, 0 RAW, 1 REDUCED or 2 TRANSFORMED
 *   returns:  1 when the plot must be redrawn, 0 when nothing changed
 *   Makes `mode` current: the head strip shows its name, bc.cnct follows
 *   it (lines for the spectrum, points otherwise) and d.r of every curve,
 *   hidden ones included, becomes a snapshot of the counts, the reduced
 *   values or the spectrum.
 *
 * copy_array(array1, array2)
 *   given:    array2, source of d.nr values; array1, destination
 *   Copies array2[i] into array1[i] for i from 0 to d.nr - 1.
 */
#include "flick.h"

#include <cstdio>

static const char mode_names[3][MSGLEN] = {
    "RAW MODE",
    "REDUCED MODE",
    "TRANSFORMED MODE",
};

int mode_select(int mode)
{
    if (mode == bc.kindofdisplay) {
        mesg("You are already in this mode");
        return 0;
    }
    if (mode < RAW || mode > TRANSFORMED)   /* no such mode: leave all as is */
        return 0;

    std::snprintf(d.status, sizeof d.status, "%s", mode_names[mode]);
    status(d.status);

    bc.kindofdisplay = mode;
    bc.cnct = mode == TRANSFORMED ? 1 : 0;

    const std::vector<std::vector<double>> &from =
        mode == RAW ? d.r_raw : mode == REDUCED ? d.r_red : d.r_ft;
    for (int j = 0; j < d.nc; j++)
        for (int i = 0; i < d.nr; i++)
            d.r[j][i] = from[j][i];
    return 1;
}

void copy_array(double *array1, double *array2)
{
    for (int i = 0; i < d.nr; i++)
        array1[i] = array2[i];
}

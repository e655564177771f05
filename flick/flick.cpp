/*
 * flick.cpp - the viewer's records and its table of switches.
 */
#include "flick.h"

#include <cstring>

DATA d;
BC bc;
const char *File = " ";
int AppDone = 0;

PARAM flickopt[] = {
    {"-f", "filename ...", 1, 0, &File},
};
const int N_flickopt = sizeof flickopt / sizeof flickopt[0];

/* Curve i is drawn in colour i. */
void fill_colors(void)
{
    static const char *const names[MAXCRV] = {
        "white", "green", "yellow", "orange", "turquoise",
        "magenta", "wheat", "khaki", "maroon", "orchid",
        "acqua", "steelblue", "lightblue", "pink", "peach",
        "orchid", "orchid", "orchid", "orchid", "orchid",
    };
    for (int i = 0; i < MAXCRV; i++) {
        std::strncpy(bc.color[i], names[i], sizeof bc.color[i] - 1);
        bc.color[i][sizeof bc.color[i] - 1] = '\0';
    }
}

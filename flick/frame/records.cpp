/*
 * flick.cpp - the viewer's records and its table of switches.
 */
#include "flick.h"

#include <cstdio>
#include <cstring>

// Holds the viewer's global data and view records with the switch table that writes the command
// line into the global strings. init_records empties both records, then sets the re-read interval,
// the curve colours and the raw-mode status text. init_view sets the view from whatever d holds
// when it is called: its width from d.nr and its curve count from d.nc.
DATA d;
BC bc;
const char *File = " ";
const char *PngFile = nullptr;
const char *ModeName = nullptr;
const char *KeysFlag = nullptr;
const char *ClassicFlag = nullptr;
int AppDone = 0;

// Type 1 entries take the next argument as their value; type 0 entries store their own switch
// text.
PARAM flickopt[] = {
    {"-f", "filename ...", 1, 0, &File},
    {"-png", "file.png", 1, 0, &PngFile},
    {"-mode", "raw|reduced|transformed", 1, 0, &ModeName},
    {"-keys", "", 0, 0, &KeysFlag},
    {"-classic", "", 0, 0, &ClassicFlag},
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
        // Copies at most one byte less than the field and then writes the terminator, so an
        // over-long name is cut and still ends.
        std::strncpy(bc.color[i], names[i], sizeof bc.color[i] - 1);
        bc.color[i][sizeof bc.color[i] - 1] = '\0';
    }
}

void init_records(void)
{
    d = DATA{};
    bc = BC{};
    sky_flag = 0;
    AppDone = 0;
    bc.int_time = INT_TIME;
    fill_colors();
    std::snprintf(d.status, sizeof d.status, "%s", RAW_STATUS);
}

void init_view(void)
{
    bc.xmax = d.nr;
    bc.xoff = 0;
    bc.xmag = 1.0;
    bc.xmags = XMAGS;
    bc.xmagmx = XMAGMX;
    bc.ymags = YMAGS;
    bc.ymagmx = YMAGMX;
    // Both a and ao start at the curve count.
    bc.a = bc.ao = d.nc;
    bc.cnct = 0;
    bc.select = -1;
    bc.kindofdisplay = RAW;
    bc.freeze = FOLLOW;
    bc.oselect = -1;
    bc.cursor = 0;
}

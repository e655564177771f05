/*
 * prcsargs.cpp - the command-line switches of the viewer.
 *
 * prcsargs(argc, argv, X, Nx, P, Np)
 *   argc, argv  the command line as given to main
 *   X, Nx       the window frame's switch table and its length
 *   P, Np       the program's switch table and its length
 *
 * Each argument is matched exactly (case-sensitive, whole text) against X
 * first, then P.  A recognised switch of type 0 stores its own text in its
 * variable, one of type 1 stores the argument that follows it (the variable
 * becomes null when the switch is the last argument); both set narg to 1.
 * Unknown arguments are reported on standard error and skipped.  When the
 * last argument examined was not recognised the usage is written, and if
 * the first argument is "-help" the process then ends with status 0.
 */
#include "switches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static PARAM *find_switch(const char *arg, PARAM *X, int Nx, PARAM *P, int Np)
{
    for (int i = 0; i < Nx; i++)
        if (std::strcmp(arg, X[i].name) == 0)
            return &X[i];
    for (int i = 0; i < Np; i++)
        if (std::strcmp(arg, P[i].name) == 0)
            return &P[i];
    return nullptr;
}

void prcsargs(int argc, char **argv, PARAM *X, int Nx, PARAM *P, int Np)
{
    bool last_known = true;

    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        PARAM *e = find_switch(arg, X, Nx, P, Np);
        if (e == nullptr) {
            last_known = false;
            if (std::strcmp(arg, "-help") != 0) {
                if (arg[0] == '-')
                    std::fprintf(stderr, "\nInvalid Switch: %s ", arg);
                else
                    std::fprintf(stderr, " %s ", arg);
            }
            continue;
        }
        last_known = true;
        if (e->type == 0) {
            *e->value = arg;
            e->narg = 1;
        } else if (e->type == 1) {
            *e->value = i + 1 < argc ? argv[i + 1] : nullptr;
            e->narg = 1;
            i++;
        }
    }

    if (argc < 2 || last_known)
        return;

    std::fprintf(stderr, "\nUSAGE:\n%% %s ", argv[0]);
    for (int i = 0; i < Nx; i++)
        std::fprintf(stderr, " [ %s %s ] ", X[i].name, X[i].rem);
    for (int i = 0; i < Np; i++)
        std::fprintf(stderr, " [ %s %s ] ", P[i].name, P[i].rem);
    std::fprintf(stderr, "\n\n");

    if (std::strcmp(argv[1], "-help") == 0)
        std::exit(0);
}

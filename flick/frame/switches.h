/*
 * switches.h - the command line of the viewer: switch descriptors, the
 * viewer's own switches and the parser (prcsargs.cpp).
 */
#ifndef FLICK_SWITCHES_H
#define FLICK_SWITCHES_H

/* Switch descriptor of the command line. */
struct PARAM {
    const char *name;               /* the switch with its minus */
    const char *rem;                /* words describing the value */
    int type;                       /* 0 flag, 1 takes a value */
    int narg;                       /* 1 when given */
    const char **value;             /* variable receiving the value */
};

/* The viewer's own switches (switches.cpp). */
struct Switches {
    const char *File = " ";         /* data file, set by -f */
    const char *PngFile = nullptr;  /* -png: picture file, no window */
    const char *ModeName = nullptr; /* -mode: raw, reduced or transformed */
    const char *KeysFlag = nullptr; /* -keys: print the key table */
    const char *ClassicFlag = nullptr; /* -classic: the plain XOR picture */
    const char *WithSkyFlag = nullptr; /* -withsky: the counts hold the sky */
    const char *LightFlag = nullptr;   /* -light: light background, for print */
    const char *FreshFlag = nullptr;   /* -fresh: a new session, the old kept */
    const char *SessionFile = nullptr; /* -session: the session file to use */
    const char *Interval = nullptr;    /* -interval: re-read interval, s */
    PARAM table[10];                /* the switches, pointing at the above */
    Switches();
    Switches(const Switches &) = delete;
    Switches &operator=(const Switches &) = delete;
    static constexpr int count = 10;
};

/* prcsargs.cpp: each argument matched against X, then P (see there) */
void prcsargs(int argc, char **argv, PARAM *X, int Nx, PARAM *P, int Np);

#endif

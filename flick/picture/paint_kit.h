/*
 * paint_kit.h - what the parts of the painted picture share: its colours,
 * the tick length, the place of a shown curve among the shown ones, and
 * text placed by its left end, centre or right end.
 */
#ifndef FLICK_PAINT_KIT_H
#define FLICK_PAINT_KIT_H

#include "picture.h"

#include <string>

constexpr int TICK = 5;                 /* tick length, pixels */
constexpr const char *FRAME_COLOR = "#7f7f7f";
constexpr const char *LABEL_COLOR = "#cccccc";
constexpr const char *DIM_COLOR = "#595959";
constexpr const char *HELP_BG = "#1f1f1f";
constexpr int POINT_SIZE = 2;           /* pixels across a painted point */

constexpr const char *LIGHT_BG = "white";

/* The colour a name is painted in: as named, or on the light background
 * (bc.light, for print) a darker one that shows on white. */
inline const char *ink(const BC &bc, const char *name)
{
    struct Pair { const char *dark, *light; };
    static const Pair pairs[] = {
        {"white", "black"}, {"yellow", "#a08000"}, {"khaki", "#7a7030"},
        {"wheat", "#8b6b3a"}, {"green", "#008000"}, {"lightblue", "#3070a0"},
        {"pink", "#c04070"}, {"turquoise", "#208878"}, {"orange", "#c06000"},
        {FRAME_COLOR, "#606060"}, {LABEL_COLOR, "#303030"}, {DIM_COLOR, "#b0b0b0"},
    };
    if (!bc.light)
        return name;
    for (const Pair &p : pairs)
        if (std::string(p.dark) == name)
            return p.light;
    return name;
}

/* Index of the shown curve i among the shown ones, -1 when hidden. */
inline int shown_index(const Scene &s, int i)
{
    if (i < 0 || i >= curves(s.bc, s.d) || s.bc.act[i] != SHOWN)
        return -1;
    int n = 0;
    for (int k = 0; k < i; k++)
        n += s.bc.act[k] == SHOWN;
    return n;
}

enum class Align { Left, Centre, Right };

/* Text at baseline y, placed about x. */
inline void text_at(Canvas &cv, int x, int y, const char *s, Align align)
{
    int w = cv.text_width(s);
    cv.draw_text(align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w, y, s);
}

#endif

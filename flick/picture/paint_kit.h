/*
 * paint_kit.h - what the parts of the painted picture share: its colours,
 * the tick length, the place of a shown curve among the shown ones, and
 * text placed by its left end, centre or right end.
 */
#ifndef FLICK_PAINT_KIT_H
#define FLICK_PAINT_KIT_H

#include "picture.h"

constexpr int TICK = 5;                 /* tick length, pixels */
constexpr const char *FRAME_COLOR = "#7f7f7f";
constexpr const char *LABEL_COLOR = "#cccccc";
constexpr const char *DIM_COLOR = "#595959";
constexpr const char *HELP_BG = "#1f1f1f";
constexpr int POINT_SIZE = 2;           /* pixels across a painted point */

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

/*
 * follow.cpp - the view after a live re-read of the data file.
 *
 * follow(bc, d, growth, old_xoff)
 *   given:    growth, samples gained since the last mapping (d.nr less
 *             bc.xmax; negative when the file became shorter); old_xoff,
 *             the first sample in view before the redraw
 *   Keeps the view at its place relative to the newest sample: the first
 *   sample in view becomes old_xoff + growth (0 when the file fits in the
 *   window, or when that would be before the first sample), and a cursor
 *   left before the view is brought to its first sample.
 *
 * keep_within(bc, d)
 *   The cursor and the mark kept within the samples of d.
 */
#include "view.h"

#include <algorithm>

void follow(BC &bc, const DATA &d, int growth, int old_xoff)
{
    if (d.nr > bc.xleng)
        bc.xoff = old_xoff + growth;
    else
        bc.xoff = 0;
    if (bc.xoff < 0)                /* the file may have become shorter */
        bc.xoff = 0;
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
}

void keep_within(BC &bc, const DATA &d)
{
    const int last = d.nr > 0 ? d.nr - 1 : 0;
    bc.cursor = std::min(std::max(bc.cursor, 0), last);
    bc.mark = std::min(std::max(bc.mark, 0), last);
}

/* A screen that shows nothing, for benchmarks of the viewer's plain code. */
#include "flick.h"

#include <string>

void write_bottom(const char *) {}
void write_top(const char *) {}
void change_color(const char *) {}
void draw_run(const XPoint *, int) {}
void draw_segment(const XPoint *) {}
void clear_main(void) {}
// Reports a fixed 500 by 300 main area and returns 1, so callers go on as if a window existed.
int main_geometry(unsigned *width, unsigned *height)
{
    *width = 500;
    *height = 300;
    return 1;
}
void draw_text(int, int, const char *) {}
// Width is six units per character, e.g. "abc" gives 18; the string must be non-null and
// terminated.
int text_width(const char *string)
{
    return 6 * static_cast<int>(std::char_traits<char>::length(string));
}
int text_height(void)
{
    return 13;
}
void fill_rect(int, int, int, int) {}
void draw_line(int, int, int, int) {}

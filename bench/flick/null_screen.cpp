/* A screen that shows nothing, for benchmarks of the viewer's plain code. */
#include "flick.h"

void write_bottom(const char *) {}
void write_top(const char *) {}
void change_color(const char *) {}
void draw_run(const XPoint *, int) {}
void draw_segment(const XPoint *) {}
void clear_main(void) {}
int main_geometry(unsigned *width, unsigned *height)
{
    *width = 500;
    *height = 300;
    return 1;
}

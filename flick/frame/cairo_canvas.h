/*
 * pngscreen.h - the viewer's screen drawn into an image with Cairo, for
 * writing PNG files without an X server.
 *
 * While a screen is open (begin .. end) the viewer's screen primitives
 * (flick.h) are routed here: the X frame forwards every call.  The image
 * is the window as the viewer shows it: black background, the head strip
 * (from x = 40) and the foot strip as framed one-line boxes, the curves and
 * text in the colours the viewer names.
 *
 * begin(w, h)          opens a w by h pixel screen, cleared; false when
 *                      Cairo cannot make it
 * active()             whether a screen is open
 * save(path, why)      writes the screen as PNG; false with a reason
 * end()                closes the screen
 * rgb(name, r, g, b)   the colour of an X colour name or "#rrggbb" (0..1
 *                      each); false for a name it does not know (drawn
 *                      white, as the X server does)
 * The primitives take the same arguments as those of flick.h.
 */
#ifndef PNGSCREEN_H
#define PNGSCREEN_H

#include <X11/Xlib.h>   /* XPoint only */

#include <string>

namespace pngscreen {

bool begin(unsigned width, unsigned height);
bool active(void);
bool save(const char *path, std::string &why);
void end(void);
bool rgb(const char *name, double &r, double &g, double &b);

void write_bottom(const char *string);
void write_top(const char *string);
void change_color(const char *name);
void draw_run(const XPoint *p, int npoints, bool lines, int size);
void draw_segment(const XPoint *p);
void clear_main(void);
int main_geometry(unsigned *width, unsigned *height);
void draw_text(int x, int y, const char *string);
int text_width(const char *string);
int text_height(void);
void fill_rect(int x, int y, int width, int height);
void draw_line(int x0, int y0, int x1, int y1);

} // namespace pngscreen

#endif

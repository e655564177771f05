/*
 * pngscreen.cpp - the viewer's screen primitives drawn with Cairo into an
 * image surface (see pngscreen.h).
 *
 * The text metrics are those of the X frame's default font ("fixed",
 * 6 by 13 pixels), so that the plot area, and with it every curve pixel,
 * falls where it falls in the window.  Curves and lines are drawn without
 * antialiasing, in the exact colours of their names.
 */
#include "cairo_canvas.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pngscreen {

namespace {

constexpr int CHAR_W = 6;               /* the "fixed" font's cell */
constexpr int ASCENT = 11, DESCENT = 2;
constexpr double FONT_SIZE = 10.0;
constexpr int HEAD_X = 40;              /* the head strip leaves the Quit button */
constexpr const char *QUIT = "Quit";

cairo_surface_t *surface = nullptr;
cairo_t *cr = nullptr;
unsigned W = 0, H = 0;
std::string head, foot;

/* The X colour names the viewer uses, with the values of the X server's
 * colour database. */
struct Named {
    const char *name;
    unsigned rgb;
};
const Named NAMES[] = {
    {"white", 0xffffff}, {"black", 0x000000}, {"green", 0x00ff00},
    {"yellow", 0xffff00}, {"orange", 0xffa500}, {"turquoise", 0x40e0d0},
    {"magenta", 0xff00ff}, {"wheat", 0xf5deb3}, {"khaki", 0xf0e68c},
    {"maroon", 0xb03060}, {"orchid", 0xda70d6}, {"steelblue", 0x4682b4},
    {"lightblue", 0xadd8e6}, {"pink", 0xffc0cb}, {"red", 0xff0000},
    {"blue", 0x0000ff}, {"cyan", 0x00ffff}, {"gray", 0xbebebe},
    {"grey", 0xbebebe},
};

int text_len(const char *s)
{
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; p++)
        n += (*p & 0xC0) != 0x80;       /* count UTF-8 characters */
    return n;
}

/* Up to the first control character: a line feed is not drawn. */
std::string one_line(const char *s)
{
    std::string out;
    for (const char *p = s; *p && static_cast<unsigned char>(*p) >= 0x20; p++)
        out += *p;
    return out;
}

void set_rgb(const char *name)
{
    double r, g, b;
    if (!rgb(name, r, g, b))
        r = g = b = 1.0;
    cairo_set_source_rgb(cr, r, g, b);
}

void text(double x, double baseline, const std::string &s)
{
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, s.c_str());
}

/* A strip or the button: a framed black box with one line of text. */
void box(int x, int y, int w, int h, const std::string &s)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x, y, w + 2, h + 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w + 1, h + 1);
    cairo_stroke(cr);
    text(x + 1 + CHAR_W / 2, y + 1 + ASCENT + DESCENT, s);
}

} // namespace

bool rgb(const char *name, double &r, double &g, double &b)
{
    unsigned v = 0;
    bool found = false;
    if (name != nullptr && name[0] == '#' && std::strlen(name) == 7) {
        char *end = nullptr;
        v = static_cast<unsigned>(std::strtoul(name + 1, &end, 16));
        found = end != nullptr && *end == '\0';
    } else if (name != nullptr) {
        for (const Named &n : NAMES)
            if (strcasecmp(n.name, name) == 0) {
                v = n.rgb;
                found = true;
            }
    }
    if (!found)
        v = 0xffffff;
    r = ((v >> 16) & 0xff) / 255.0;
    g = ((v >> 8) & 0xff) / 255.0;
    b = (v & 0xff) / 255.0;
    return found;
}

bool begin(unsigned width, unsigned height)
{
    end();
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                         static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        return false;
    }
    cr = cairo_create(surface);
    W = width;
    H = height;
    head.clear();
    foot.clear();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, FONT_SIZE);
    clear_main();
    return true;
}

bool active(void)
{
    return cr != nullptr;
}

bool save(const char *path, std::string &why)
{
    if (!active()) {
        why = "no picture";
        return false;
    }
    /* the frame's child windows lie over the picture */
    int h = ASCENT + DESCENT + 4;
    box(1, 1, text_len(QUIT) * CHAR_W + 4 - 2, h - 2, QUIT);
    if (!head.empty())
        box(HEAD_X, 0, static_cast<int>(W), h, head);
    if (!foot.empty())
        box(0, static_cast<int>(H) - h, static_cast<int>(W), h, foot);
    cairo_surface_flush(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, path);
    if (st != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(st);
        return false;
    }
    return true;
}

void end(void)
{
    if (cr != nullptr)
        cairo_destroy(cr);
    if (surface != nullptr)
        cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
}

void write_bottom(const char *string)
{
    foot = one_line(string);
}

void write_top(const char *string)
{
    head = one_line(string);
}

void change_color(const char *name)
{
    set_rgb(name);
}

void draw_run(const XPoint *p, int npoints, bool lines, int size)
{
    if (npoints <= 0)
        return;
    if (lines) {
        cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
        for (int i = 1; i < npoints; i++)
            cairo_line_to(cr, p[i].x + 0.5, p[i].y + 0.5);
        if (npoints == 1)
            cairo_line_to(cr, p[0].x + 0.5, p[0].y + 0.5);
        cairo_stroke(cr);
        return;
    }
    for (int i = 0; i < npoints; i++)
        cairo_rectangle(cr, p[i].x, p[i].y, size, size);
    cairo_fill(cr);
}

void draw_segment(const XPoint *p)
{
    draw_line(p[0].x, p[0].y, p[1].x, p[1].y);
}

void clear_main(void)
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

int main_geometry(unsigned *width, unsigned *height)
{
    if (!active())
        return 0;
    *width = W;
    *height = H;
    return 1;
}

void draw_text(int x, int y, const char *string)
{
    /* text keeps its antialiasing; only lines and points are exact */
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    text(x, y, one_line(string));
    cairo_restore(cr);
}

int text_width(const char *string)
{
    return text_len(string) * CHAR_W;
}

int text_height(void)
{
    return ASCENT + DESCENT;
}

void fill_rect(int x, int y, int width, int height)
{
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

void draw_line(int x0, int y0, int x1, int y1)
{
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
}

} // namespace pngscreen

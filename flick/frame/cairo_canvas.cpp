/*
 * cairo_canvas.cpp - the viewer's canvas drawn with Cairo into an image
 * surface (see cairo_canvas.h).
 */
#include "cairo_canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Draws the viewer's window with Cairo, either into a PNG image surface or onto a PDF or SVG page
// whose bytes collect in stream_. make builds the surface and context and sets 1-pixel strokes
// without antialiasing, so lines land on whole pixels as in the X window. It then clears to the
// background. The drawing calls paint in whatever source colour change_color last set. write_top
// and write_bottom only store the strip texts; encode draws the Quit button and both strips over
// the picture and then serializes it, so it belongs after all other drawing.
constexpr int CHAR_W = 6;               /* the "fixed" font's cell */
constexpr int ASCENT = 11, DESCENT = 2;
constexpr double FONT_SIZE = 10.0;
constexpr int HEAD_X = 40;              /* the head strip leaves the Quit button */
constexpr const char *QUIT = "Quit";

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

// A byte counts unless it is a UTF-8 continuation byte (10xxxxxx), so "é" (0xC3 0xA9) counts as
// one character and gets one 6-pixel cell.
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
    // Stops at the first byte below 0x20, so "ab\ncd" gives "ab". Bytes from 0x80 up pass, which
    // keeps UTF-8 text whole.
    for (const char *p = s; *p && static_cast<unsigned char>(*p) >= 0x20; p++)
        out += *p;
    return out;
}

/* Appends what Cairo writes of a PNG file to a string. */
cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    // The closure is whichever std::string was given with the callback (stream_ or the caller's
    // bytes); each chunk is appended and success is always reported.
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

void CairoCanvas::text(double x, double baseline, const std::string &s)
{
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, s.c_str());
}

/* A strip or the button: a framed box with one line of text, black
 * (white on the light background). */
void CairoCanvas::box(int x, int y, int w, int h, const std::string &s)
{
    // The fill covers w+2 by h+2 pixels, and the stroke sits half a pixel in so its 1-pixel frame
    // covers the fill's outer pixels. The contrasting colour stays the source after the box is
    // drawn.
    const double bg = light_ ? 1.0 : 0.0;
    cairo_set_source_rgb(cr_, bg, bg, bg);
    cairo_rectangle(cr_, x, y, w + 2, h + 2);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, 1 - bg, 1 - bg, 1 - bg);
    cairo_rectangle(cr_, x + 0.5, y + 0.5, w + 1, h + 1);
    cairo_stroke(cr_);
    // The text starts half a cell in (1 + 3 pixels). Its baseline is 1 + 13 pixels below the top,
    // so it sits inside a 17-pixel strip.
    text(x + 1 + CHAR_W / 2, y + 1 + ASCENT + DESCENT, s);
}

bool rgb(const char *name, double &r, double &g, double &b)
{
    unsigned v = 0;
    bool found = false;
    // Accepts only '#' followed by six characters that strtoul reads to the end as hex; "#ff8000"
    // gives r = 1, g = 128/255 ≈ 0.502, b = 0.
    if (name != nullptr && name[0] == '#' && std::strlen(name) == 7) {
        char *end = nullptr;
        v = static_cast<unsigned>(std::strtoul(name + 1, &end, 16));
        found = end != nullptr && *end == '\0';
    } else if (name != nullptr) {
        // A case-insensitive linear search, so "Gray" and "GREY" both match.
        for (const Named &n : NAMES)
            if (strcasecmp(n.name, name) == 0) {
                v = n.rgb;
                found = true;
            }
    }
    // An unknown or null name yields white and false.
    if (!found)
        v = 0xffffff;
    r = ((v >> 16) & 0xff) / 255.0;
    g = ((v >> 8) & 0xff) / 255.0;
    b = (v & 0xff) / 255.0;
    return found;
}

CairoCanvas::Kind CairoCanvas::kind_of_name(const std::string &name)
{
    auto ends = [&](const char *ext) {
        const std::size_t n = std::strlen(ext);
        return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ext) == 0;
    };
    // The suffix test ignores case: "plot.PDF" is PDF, while "plot" or "plot.png" is PNG.
    return ends(".pdf") ? Kind::PDF : ends(".svg") ? Kind::SVG : Kind::PNG;
}

std::unique_ptr<CairoCanvas> CairoCanvas::make(unsigned width, unsigned height, Kind kind,
                                               bool light)
{
    std::unique_ptr<CairoCanvas> c(new CairoCanvas);
    c->kind_ = kind;
    c->light_ = light;
    // PDF and SVG output goes through append into the member stream_, and encode copies it out
    // once the surface is finished.
    if (kind == Kind::PDF)
        c->surface_ = cairo_pdf_surface_create_for_stream(append, &c->stream_, width, height);
    else if (kind == Kind::SVG) {
        c->surface_ = cairo_svg_surface_create_for_stream(append, &c->stream_, width, height);
        // Pixel units give the SVG page the window's size in pixels.
        cairo_svg_surface_set_document_unit(c->surface_, CAIRO_SVG_UNIT_PX);   /* as the window */
    }
    else
        c->surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                 static_cast<int>(height));
    if (cairo_surface_status(c->surface_) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    c->cr_ = cairo_create(c->surface_);
    c->w_ = width;
    c->h_ = height;
    cairo_set_antialias(c->cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(c->cr_, 1.0);
    // Square caps extend each end by half a pixel, so endpoints are painted and a zero-length path
    // still shows one pixel.
    cairo_set_line_cap(c->cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_select_font_face(c->cr_, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c->cr_, FONT_SIZE);
    c->clear_main();
    return c;
}

CairoCanvas::~CairoCanvas()
{
    if (cr_ != nullptr)
        cairo_destroy(cr_);
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

bool CairoCanvas::encode(std::string &bytes, std::string &why)
{
    /* the frame's child windows lie over the picture */
    int h = ASCENT + DESCENT + 4;
    // The strip height is 13 + 4 = 17. The Quit box goes at (1,1) with w = 4·6 + 2 = 26 and h =
    // 15, which after box's +2 covers 28 by 17 pixels. The head strip starts at x = 40, and the
    // foot strip's top is 17 pixels above the bottom.
    box(1, 1, text_len(QUIT) * CHAR_W + 4 - 2, h - 2, QUIT);
    if (!head_.empty())
        box(HEAD_X, 0, static_cast<int>(w_), h, head_);
    if (!foot_.empty())
        box(0, static_cast<int>(h_) - h, static_cast<int>(w_), h, foot_);
    bytes.clear();
    cairo_status_t st;
    if (kind_ == Kind::PNG) {
        cairo_surface_flush(surface_);
        st = cairo_surface_write_to_png_stream(surface_, append, &bytes);
    } else {
        // show_page emits the page, and finishing the surface pushes the rest of its output
        // through append into stream_ before it is copied.
        cairo_show_page(cr_);
        cairo_surface_finish(surface_);   /* the page is complete in stream_ */
        st = cairo_surface_status(surface_);
        bytes = stream_;
    }
    if (st != CAIRO_STATUS_SUCCESS) {
        // On failure, why gets Cairo's own message for the status.
        why = cairo_status_to_string(st);
        return false;
    }
    return true;
}

void CairoCanvas::write_bottom(const char *string)
{
    foot_ = one_line(string);
}

void CairoCanvas::write_top(const char *string)
{
    head_ = one_line(string);
}

void CairoCanvas::change_color(const char *name)
{
    double r, g, b;
    if (!rgb(name, r, g, b))
        r = g = b = 1.0;
    cairo_set_source_rgb(cr_, r, g, b);
}

void CairoCanvas::draw_run(const Point *p, int npoints, const RunStyle &style)
{
    // A non-positive count draws nothing.
    if (npoints <= 0)
        return;
    // With lines, one stroke joins the points' pixel centres. A single point becomes a zero-length
    // segment, which the square cap turns into a 1-by-1 dot.
    if (style.lines) {
        cairo_move_to(cr_, p[0].x + 0.5, p[0].y + 0.5);
        for (int i = 1; i < npoints; i++)
            cairo_line_to(cr_, p[i].x + 0.5, p[i].y + 0.5);
        if (npoints == 1)
            cairo_line_to(cr_, p[0].x + 0.5, p[0].y + 0.5);
        cairo_stroke(cr_);
        return;
    }
    // Without lines, each point gets a style.size square with its top-left corner at the point,
    // and all squares are filled in one pass.
    for (int i = 0; i < npoints; i++)
        cairo_rectangle(cr_, p[i].x, p[i].y, style.size, style.size);
    cairo_fill(cr_);
}

void CairoCanvas::draw_segment(const Point *p)
{
    // p must hold two points.
    draw_line(p[0].x, p[0].y, p[1].x, p[1].y);
}

void CairoCanvas::clear_main()
{
    const double bg = light_ ? 1.0 : 0.0;
    // save and restore keep the current drawing colour across the clear.
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, bg, bg, bg);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

bool CairoCanvas::main_geometry(unsigned *width, unsigned *height)
{
    *width = w_;
    *height = h_;
    return true;
}

void CairoCanvas::draw_text(int x, int y, const char *string)
{
    /* text keeps its antialiasing; only lines and points are exact */
    cairo_save(cr_);
    // Text alone is antialiased; the restore brings back the exact pixels for later lines.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    text(x, y, one_line(string));
    cairo_restore(cr_);
}

int CairoCanvas::text_width(const char *string)
{
    // Widths come from character counts rather than Cairo's font metrics, so layout matches the X
    // font: "Quit" is 24 pixels.
    return text_len(string) * CHAR_W;
}

int CairoCanvas::text_height()
{
    return ASCENT + DESCENT;
}

void CairoCanvas::fill_rect(int x, int y, int width, int height)
{
    cairo_rectangle(cr_, x, y, width, height);
    cairo_fill(cr_);
}

void CairoCanvas::draw_line(int x0, int y0, int x1, int y1)
{
    cairo_move_to(cr_, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr_);
}

void CairoCanvas::draw_segments(const Point *p, int n)
{
    // p holds 2n points read in pairs (p[2k], p[2k+1]), and all n segments go out in a single
    // stroke.
    for (int k = 0; k < n; k++) {
        cairo_move_to(cr_, p[2 * k].x + 0.5, p[2 * k].y + 0.5);
        cairo_line_to(cr_, p[2 * k + 1].x + 0.5, p[2 * k + 1].y + 0.5);
    }
    cairo_stroke(cr_);
}

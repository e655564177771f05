/*
 * cairo_canvas.h - the viewer's window drawn with Cairo into a PNG image,
 * or a PDF or SVG page, for pictures written without an X server (-png)
 * or from the window (Control p).
 *
 * The image is the window as the viewer shows it: black background, the
 * head strip (from x = 40) and the foot strip as framed one-line boxes,
 * the curves and text in the colours the viewer names.  The text metrics
 * are those of the X frame's default font ("fixed", 6 by 13 pixels), so
 * that the plot area, and with it every curve pixel, falls where it falls
 * in the window.  Curves and lines are drawn without antialiasing, in the
 * exact colours of their names.
 *
 * CairoCanvas::make(w, h, kind, light)
 *                           a w by h pixel image (PNG), or page of w by h
 *                           points (PDF, SVG), cleared to black (white with
 *                           light); null when Cairo cannot make it
 * kind_of_name(name)        PDF or SVG for a name ending in .pdf or .svg
 *                           (any case), else PNG
 * rgb(name, r, g, b)        the colour of an X colour name or "#rrggbb"
 *                           (0..1 each); false for a name it does not know
 *                           (drawn white, as the X server does)
 */
#ifndef FLICK_CAIRO_CANVAS_H
#define FLICK_CAIRO_CANVAS_H

#include "canvas.h"

#include <memory>
#include <string>

struct _cairo_surface;
struct _cairo;

bool rgb(const char *name, double &r, double &g, double &b);

class CairoCanvas : public ImageCanvas {
public:
    enum class Kind { PNG, PDF, SVG };
    static Kind kind_of_name(const std::string &name);
    static std::unique_ptr<CairoCanvas> make(unsigned width, unsigned height,
                                             Kind kind = Kind::PNG, bool light = false);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas &) = delete;
    CairoCanvas &operator=(const CairoCanvas &) = delete;

    void write_bottom(const char *string) override;
    void write_top(const char *string) override;
    void change_color(const char *name) override;
    void draw_run(const Point *p, int npoints, const RunStyle &style) override;
    void draw_segment(const Point *p) override;
    void clear_main() override;
    bool main_geometry(unsigned *width, unsigned *height) override;
    void draw_text(int x, int y, const char *string) override;
    int text_width(const char *string) override;
    int text_height() override;
    void fill_rect(int x, int y, int width, int height) override;
    void draw_line(int x0, int y0, int x1, int y1) override;
    void draw_segments(const Point *p, int n) override;
    bool encode(std::string &bytes, std::string &why) override;

private:
    CairoCanvas() = default;
    void box(int x, int y, int w, int h, const std::string &s);
    void text(double x, double baseline, const std::string &s);

    _cairo_surface *surface_ = nullptr;
    _cairo *cr_ = nullptr;
    unsigned w_ = 0, h_ = 0;
    Kind kind_ = Kind::PNG;
    bool light_ = false;
    std::string head_, foot_;
    std::string stream_;            /* what a PDF or SVG surface wrote */
};

#endif

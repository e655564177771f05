/*
 * plot.cpp - the painted picture: a plot area inside the window with axes
 * and a legend, the curves in bands or overlaid, a cursor that is easy to
 * find, and the key table over the plot on request.
 *
 * plot_area(width, height)
 *   given:    the window size in pixels
 *   Sets bc.winw, bc.winh, the plot area's corner bc.px, bc.py and its
 *   size bc.ww, bc.wh.  With bc.repaint and bc.axes the area leaves
 *   margins for the strips, the legend and the tick labels; otherwise it is
 *   the whole window.
 *
 * fit_bands(mxl)
 *   given:    mxl samples in view from bc.xoff
 *   Fills plot_bands: for each curve its band (top row and height, pixels)
 *   and the value range fitted into it: the 1st to 99th percentile of the
 *   samples present (padded by a twentieth on each side), or in
 *   TRANSFORMED mode zero to the highest peak in view.
 *
 * band_row(i, v)
 *   returns:  the window row of value v of curve i in its band, the curve's
 *             vertical zoom (ymag, about the band's middle) and scroll
 *             (yroll, pixels up; beyond half the height it counts down)
 *             applied, clamped to the band
 *
 * Paint()       clears the window and paints everything afresh
 * toggle_axes(), toggle_bands()   the keys; return 1 (redraw), the view
 *               keeps its first sample and cursor
 * show_help(), hide_help()   the key table over the plot on and off;
 *               both return 0 (they paint themselves)
 */
#include "flick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

std::vector<Band> plot_bands;

namespace {

constexpr double JD_FLOOR = 2400000.0;  /* times above this are Julian Dates */
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double MICROHZ_PER_CD = 1e6 / SECONDS_PER_DAY;
constexpr int BAND_GAP = 6;             /* pixels between two bands */
constexpr int TICK = 5;                 /* tick length, pixels */
constexpr int MARK = 4;                 /* half size of the cursor's ring */
constexpr double LOW_PCT = 0.01, HIGH_PCT = 0.99;
constexpr double PAD = 0.05;            /* share of the range added each side */
const char *const FRAME_COLOR = "#7f7f7f";
const char *const LABEL_COLOR = "#cccccc";
const char *const DIM_COLOR = "#595959";
const char *const HELP_BG = "#1f1f1f";

int strip_height(void)
{
    return text_height() + 6;           /* the X strips: text, 4 + border */
}

/* A "nice" step (1, 2 or 5 times a power of ten) giving about n ticks. */
double nice_step(double span, int n)
{
    if (!(span > 0.0) || !std::isfinite(span))
        return 0.0;
    double raw = span / n;
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / p;
    double m = f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0;
    return m * p;
}

/* Decimals that show a step of size `step` exactly enough. */
int decimals_for(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    int dec = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return std::clamp(dec, 0, 9);
}

bool julian(void)
{
    return times_in_days();
}

int column_of(int j)
{
    long len = bc.xleng > 0 ? bc.xleng : 1;
    return bc.px + static_cast<int>((static_cast<long>(j) * bc.ww) / len);
}

/* Index of the shown curve i among the shown ones, -1 when hidden. */
int shown_index(int i)
{
    if (i < 0 || i >= curves() || d.act[i] != 1)
        return -1;
    int s = 0;
    for (int k = 0; k < i; k++)
        s += d.act[k] == 1;
    return s;
}

/* Value of curve i drawn at window row y in the overlaid picture. */
double overlay_value(int i, int y)
{
    double s = bc.scale[i];
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    double m = static_cast<double>(bc.py) + bc.wh - y;
    return (m - bc.yroll[i]) / bc.ymag[i] * s;
}

int overlay_row(int i, double v)
{
    double s = bc.scale[i];
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    return bc.py + static_cast<int>(bc.wh) -
           static_cast<int>(std::trunc(v / s * bc.ymag[i]) + bc.yroll[i]);
}

void text_at(int x, int y, const char *s, int align)
{
    /* align: 0 left, 1 centre, 2 right of x */
    int w = text_width(s);
    draw_text(align == 0 ? x : align == 1 ? x - w / 2 : x - w, y, s);
}

const char *value_name(void)
{
    switch (bc.kindofdisplay) {
    case REDUCED: return "relative flux";
    case TRANSFORMED: return "amplitude";
    default: return "counts";
    }
}

/* Spectra are kept in ppm; above a thousand ppm they read better in ppt. */
double amplitude_unit(const char **name)
{
    double peak = 0.0;
    for (const Band &b : plot_bands)
        peak = std::max(peak, b.hi);
    if (bc.select >= 0 && bc.select < static_cast<int>(plot_bands.size()))
        peak = plot_bands[bc.select].hi;
    if (peak >= 1000.0) {
        *name = "ppt";
        return 1e-3;
    }
    *name = "ppm";
    return 1.0;
}

/* The time axis: ticks at nice values of time since the first sample. */
void time_axis(int mxl)
{
    int base = bc.py + static_cast<int>(bc.wh);
    int th = text_height();
    char buf[96];
    if (mxl < 2)
        return;
    int first = bc.xoff, last = bc.xoff + mxl - 1;

    if (bc.kindofdisplay == TRANSFORMED) {
        if (static_cast<int>(d.freq.size()) <= last)
            return;
        double f0 = d.freq[first], f1 = d.freq[last];
        double step = nice_step(f1 - f0, 6);
        if (step <= 0.0)
            return;
        int dec = decimals_for(step);
        for (double f = std::ceil(f0 / step) * step; f <= f1; f += step) {
            int j = static_cast<int>(std::lower_bound(d.freq.begin() + first,
                                                      d.freq.begin() + last + 1, f) -
                                     (d.freq.begin() + first));
            int x = column_of(j);
            change_color(FRAME_COLOR);
            draw_line(x, base, x, base + TICK);
            change_color(LABEL_COLOR);
            std::snprintf(buf, sizeof buf, "%.*f", dec, f);
            text_at(x, base + TICK + th, buf, 1);
        }
        if (julian())
            std::snprintf(buf, sizeof buf,
                          "frequency [c/d]   1 c/d = %.4f uHz   view %.2f - %.2f uHz",
                          MICROHZ_PER_CD, f0 * MICROHZ_PER_CD, f1 * MICROHZ_PER_CD);
        else
            std::snprintf(buf, sizeof buf, "frequency [cycles per time unit]");
        text_at(bc.px, base + TICK + 2 * th + 2, buf, 0);
        return;
    }

    double t0 = d.t[0];
    double scale = 1.0;
    const char *unit = "";
    double ta = d.t[first] - t0, tb = d.t[last] - t0;
    if (julian()) {
        double span_s = (tb - ta) * SECONDS_PER_DAY;
        if (span_s < 600.0) { scale = SECONDS_PER_DAY; unit = "s"; }
        else if (span_s < 36000.0) { scale = 1440.0; unit = "min"; }
        else if (span_s < 3 * SECONDS_PER_DAY) { scale = 24.0; unit = "h"; }
        else { scale = 1.0; unit = "d"; }
    }
    double a = ta * scale, b = tb * scale;
    double step = nice_step(b - a, 6);
    if (step > 0.0) {
        int dec = decimals_for(step);
        for (double v = std::ceil(a / step) * step; v <= b + step * 1e-9; v += step) {
            double t = t0 + v / scale;
            int j = static_cast<int>(std::lower_bound(d.t.begin() + first,
                                                      d.t.begin() + last + 1, t) -
                                     (d.t.begin() + first));
            int x = column_of(j);
            change_color(FRAME_COLOR);
            draw_line(x, base, x, base + TICK);
            change_color(LABEL_COLOR);
            std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
            text_at(x, base + TICK + th, buf, 1);
        }
    }
    change_color(LABEL_COLOR);
    if (julian())
        std::snprintf(buf, sizeof buf, "time [%s] since JD %.6f", unit, t0);
    else
        std::snprintf(buf, sizeof buf, "time since %.10g", t0);
    text_at(bc.px, base + TICK + 2 * th + 2, buf, 0);
}

/* Left axis: values of the selected curve, or tick marks only. */
void value_axis(void)
{
    int th = text_height();
    char buf[64];
    int sel = bc.select;
    bool shown = shown_index(sel) >= 0;

    const char *unit = "";
    double ufac = 1.0;
    if (bc.kindofdisplay == TRANSFORMED)
        ufac = amplitude_unit(&unit);

    if (bc.bands) {
        for (int i = 0; i < curves(); i++) {
            if (d.act[i] != 1 || i >= static_cast<int>(plot_bands.size()))
                continue;
            const Band &bd = plot_bands[i];
            if (i != sel) {
                change_color(FRAME_COLOR);
                draw_line(bc.px - TICK, bd.top, bc.px, bd.top);
                draw_line(bc.px - TICK, bd.top + bd.height - 1, bc.px, bd.top + bd.height - 1);
                continue;
            }
            /* the value range the band shows, zoom and scroll applied */
            double span = bd.hi - bd.lo;
            int h = bd.height > 1 ? bd.height - 1 : 1;
            double sh = band_shift(i);
            double mag = bc.ymag[i] > 0.0 ? bc.ymag[i] : 1.0;
            /* row y <-> value: frac = (bottom - y - sh)/h, v = lo + span*(0.5+(frac-0.5)/mag) */
            auto value_at = [&](double y) {
                double frac = (bd.top + h - y - sh) / h;
                return bd.lo + span * (0.5 + (frac - 0.5) / mag);
            };
            double lo = value_at(bd.top + h);
            double hi = value_at(bd.top);
            double step = nice_step((hi - lo) * ufac, std::max(2, bd.height / (3 * th)));
            if (step <= 0.0)
                continue;
            int dec = decimals_for(step);
            for (double v = std::ceil(lo * ufac / step) * step; v <= hi * ufac; v += step) {
                int y = band_row(i, v / ufac);
                change_color(FRAME_COLOR);
                draw_line(bc.px - TICK, y, bc.px, y);
                change_color(bc.color[i]);
                std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
                text_at(bc.px - TICK - 2, y + th / 2 - 1, buf, 2);
            }
        }
    } else {
        int bottom = bc.py + static_cast<int>(bc.wh);
        if (!shown) {
            change_color(FRAME_COLOR);
            for (int k = 0; k <= 4; k++) {
                int y = bc.py + static_cast<int>(bc.wh * k / 4);
                draw_line(bc.px - TICK, y, bc.px, y);
            }
        } else {
            double lo = overlay_value(sel, bottom), hi = overlay_value(sel, bc.py);
            double step = nice_step((hi - lo) * ufac, 5);
            if (step > 0.0) {
                int dec = decimals_for(step);
                for (double v = std::ceil(lo * ufac / step) * step; v <= hi * ufac; v += step) {
                    int y = overlay_row(sel, v / ufac);
                    if (y < bc.py || y > bottom)
                        continue;
                    change_color(FRAME_COLOR);
                    draw_line(bc.px - TICK, y, bc.px, y);
                    change_color(bc.color[sel]);
                    std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
                    text_at(bc.px - TICK - 2, y + th / 2 - 1, buf, 2);
                }
            }
        }
    }

    /* the name of the values, above the axis */
    change_color(LABEL_COLOR);
    if (bc.kindofdisplay == TRANSFORMED)
        std::snprintf(buf, sizeof buf, "%s [%s]", value_name(), unit);
    else
        std::snprintf(buf, sizeof buf, "%s", value_name());
    draw_text(4, bc.py - 4, buf);
}

/* The legend: curve numbers, with the names of a header row, in their
 * colours after the value name. */
void legend(void)
{
    char buf[64];
    int x = 4 + text_width("relative flux  ") + text_width("amplitude [ppm]") / 2;
    int y = bc.py - 4;
    change_color(LABEL_COLOR);
    for (int i = 0; i < curves(); i++) {
        std::string label = std::to_string(i);
        if (i < static_cast<int>(d.name.size()) && !d.name[i].empty())
            label += " " + d.name[i].substr(0, NAME_SHOWN);
        if (i == bc.select)
            label = "[" + label + "]";
        std::snprintf(buf, sizeof buf, "%s", label.c_str());
        change_color(d.act[i] == 1 ? bc.color[i] : DIM_COLOR);
        draw_text(x, y, buf);
        int w = text_width(buf);
        if (i == bc.select)
            draw_line(x, y + 2, x + w, y + 2);
        x += w + text_width("  ");
    }
}

void draw_cursor(void)
{
    int s = shown_index(bc.select);
    if (s < 0 || bc.a <= 0 || bc.cursor < bc.xoff)
        return;
    int mxl = d.nm / bc.a;
    int j = bc.cursor - bc.xoff;
    if (j >= mxl)
        return;
    const XPoint &p = d.n[static_cast<std::size_t>(s) * mxl + j];
    int top = bc.py, h = static_cast<int>(bc.wh);
    if (bc.bands && bc.select < static_cast<int>(plot_bands.size())) {
        top = plot_bands[bc.select].top;
        h = plot_bands[bc.select].height;
    }
    change_color(bc.color[bc.select]);
    /* a dotted vertical line through the band, and a ring about the point */
    for (int y = top; y < top + h; y += 4)
        draw_line(p.x, y, p.x, std::min(y + 1, top + h - 1));
    draw_line(p.x - MARK, p.y - MARK, p.x + MARK, p.y - MARK);
    draw_line(p.x - MARK, p.y + MARK, p.x + MARK, p.y + MARK);
    draw_line(p.x - MARK, p.y - MARK, p.x - MARK, p.y + MARK);
    draw_line(p.x + MARK, p.y - MARK, p.x + MARK, p.y + MARK);
}

void draw_help(void)
{
    auto rows = key_rows();
    int th = text_height() + 2;
    int kw = 0, dw = 0;
    for (const auto &r : rows) {
        kw = std::max(kw, text_width(r.first.c_str()));
        dw = std::max(dw, text_width(r.second.c_str()));
    }
    int w = kw + dw + 30, h = th * static_cast<int>(rows.size() + 2) + 10;
    int x0 = std::max(0, (static_cast<int>(bc.winw) - w) / 2);
    int y0 = std::max(0, (static_cast<int>(bc.winh) - h) / 2);
    change_color(HELP_BG);
    fill_rect(x0, y0, w, h);
    change_color(LABEL_COLOR);
    draw_line(x0, y0, x0 + w - 1, y0);
    draw_line(x0, y0 + h - 1, x0 + w - 1, y0 + h - 1);
    draw_line(x0, y0, x0, y0 + h - 1);
    draw_line(x0 + w - 1, y0, x0 + w - 1, y0 + h - 1);
    int y = y0 + 5 + th;
    change_color("white");
    draw_text(x0 + 10, y, "Keys (any key closes this list)");
    for (const auto &r : rows) {
        y += th;
        change_color("yellow");
        draw_text(x0 + 10, y, r.first.c_str());
        change_color("white");
        draw_text(x0 + 20 + kw, y, r.second.c_str());
    }
}

} // namespace

/* Whether the times are Julian Dates, in days.  Remembered once seen: a
 * spectrum counts the times from the first sample afterwards. */
bool times_in_days(void)
{
    if (d.nr > 0 && !d.t.empty() && d.t[0] > JD_FLOOR)
        bc.days = 1;
    return bc.days != 0;
}

double band_shift(int i)
{
    double sh = bc.yroll[i];
    if (sh > bc.wh / 2.0)
        sh -= bc.wh;                    /* a scroll down, folded by yroll() */
    return sh;
}

void plot_area(unsigned width, unsigned height)
{
    bc.winw = width;
    bc.winh = height;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (bc.repaint && bc.axes) {
        int th = text_height();
        left = text_width("-0.00000") + TICK + 6;
        right = 12;
        top = strip_height() + th + 8;
        bottom = strip_height() + TICK + 2 * th + 8;
    } else if (bc.repaint) {
        top = strip_height() + 2;
        bottom = strip_height() + 2;
    }
    int w = static_cast<int>(width) - left - right;
    int h = static_cast<int>(height) - top - bottom;
    if (w < 8 || h < 8) {              /* too small for margins */
        left = top = 0;
        w = static_cast<int>(width);
        h = static_cast<int>(height);
    }
    bc.px = left;
    bc.py = top;
    bc.ww = static_cast<unsigned>(w);
    bc.wh = static_cast<unsigned>(h);
}

void fit_bands(int mxl)
{
    int nc = curves();
    plot_bands.assign(nc, Band{});
    int a = 0;
    for (int i = 0; i < nc; i++)
        a += d.act[i] == 1;
    int gap = a > 1 ? BAND_GAP : 0;
    int bh = a > 0 ? (static_cast<int>(bc.wh) - gap * (a - 1)) / a : 0;
    if (bh < 1)
        bh = 1;

    std::vector<double> v;
    int s = 0;
    for (int i = 0; i < nc; i++) {
        Band &b = plot_bands[i];
        b.top = bc.py + s * (bh + gap);
        b.height = bh;
        if (d.act[i] == 1)
            s++;
        v.clear();
        bool spectrum = bc.kindofdisplay == TRANSFORMED;
        int from = spectrum ? bc.xoff : 0;
        int to = spectrum ? bc.xoff + mxl : d.nr;
        to = std::min(to, static_cast<int>(d.r[i].size()));
        for (int k = std::max(from, 0); k < to; k++)
            if (d.del[i][k] < 0 && std::isfinite(d.r[i][k]))
                v.push_back(d.r[i][k]);
        if (v.empty()) {
            b.lo = 0.0;
            b.hi = 1.0;
            continue;
        }
        if (spectrum) {
            b.lo = 0.0;
            b.hi = *std::max_element(v.begin(), v.end());
            b.hi *= 1.0 + PAD;
        } else {
            std::size_t lo_k = static_cast<std::size_t>(LOW_PCT * (v.size() - 1));
            std::size_t hi_k = static_cast<std::size_t>(std::ceil(HIGH_PCT * (v.size() - 1)));
            std::nth_element(v.begin(), v.begin() + lo_k, v.end());
            b.lo = v[lo_k];
            std::nth_element(v.begin(), v.begin() + hi_k, v.end());
            b.hi = v[hi_k];
            double pad = (b.hi - b.lo) * PAD;
            b.lo -= pad;
            b.hi += pad;
        }
        if (!(b.hi > b.lo)) {
            double m = std::fabs(b.lo) > 0.0 ? std::fabs(b.lo) * 0.01 : 1.0;
            b.lo -= m;
            b.hi += m;
        }
    }
}

int band_row(int i, double v)
{
    const Band &b = plot_bands[i];
    int h = b.height > 1 ? b.height - 1 : 1;
    double frac = (v - b.lo) / (b.hi - b.lo);
    double mag = bc.ymag[i] > 0.0 ? bc.ymag[i] : 1.0;
    frac = 0.5 + (frac - 0.5) * mag;
    double y = b.top + h - frac * h - band_shift(i);
    if (!(y >= b.top))                  /* also nan */
        y = b.top;
    if (y > b.top + h)
        y = b.top + h;
    return static_cast<int>(std::lround(y));
}

void Paint(void)
{
    clear_main();
    if (bc.fold_f > 0.0) {
        paint_fold();
        if (bc.help)
            draw_help();
        return;
    }
    int mxl = bc.a > 0 ? d.nm / bc.a : 0;
    if (bc.axes && bc.py > 0) {
        change_color(FRAME_COLOR);
        int x1 = bc.px + static_cast<int>(bc.ww), y1 = bc.py + static_cast<int>(bc.wh);
        draw_line(bc.px - 1, bc.py - 1, x1, bc.py - 1);
        draw_line(bc.px - 1, y1, x1, y1);
        draw_line(bc.px - 1, bc.py - 1, bc.px - 1, y1);
        draw_line(x1, bc.py - 1, x1, y1);
        if (d.nr > 0)
            time_axis(mxl);
        value_axis();
        legend();
    }
    int s = 0;
    for (int i = 0; i < curves(); i++) {
        if (d.act[i] != 1)
            continue;
        change_color(bc.color[i]);
        draw_run(d.n.data() + static_cast<std::size_t>(s) * mxl, mxl);
        s++;
    }
    if (bc.select >= 0)
        draw_cursor();
    if (bc.help)
        draw_help();
}

int show_help(void)
{
    bc.help = 1;
    if (bc.repaint)
        Paint();
    else
        mesg("Keys: see the README (the help list needs the painted picture)");
    return 0;
}

int hide_help(void)
{
    bc.help = 0;
    if (bc.repaint)
        Paint();
    else
        Refresh_Screen();
    return 0;
}

/* The plot area again for the current window, keeping the view's start. */
static void new_area(void)
{
    int xoff = bc.xoff, cursor = bc.cursor;
    GetBC();
    bc.xoff = xoff;
    bc.cursor = cursor;
}

int toggle_axes(void)
{
    bc.axes = bc.axes == 0 ? 1 : 0;
    new_area();
    return 1;
}

int toggle_bands(void)
{
    bc.bands = bc.bands == 0 ? 1 : 0;
    return 1;
}

/*
 * axes.cpp - the axes of the painted picture: the time (or frequency)
 * axis under the plot area and the value axis beside it, with ticks at
 * "nice" values and their labels.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double MICROHZ_PER_CD = 1e6 / SECONDS_PER_DAY;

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

int column_of(const BC &bc, int j)
{
    long len = bc.xleng > 0 ? bc.xleng : 1;
    return bc.px + static_cast<int>((static_cast<long>(j) * bc.ww) / len);
}

/* Value of curve i drawn at window row y in the overlaid picture. */
double overlay_value(const BC &bc, int i, int y)
{
    double s = bc.scale[i];
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    double m = static_cast<double>(bc.py) + bc.wh - y;
    return (m - bc.yroll[i]) / bc.ymag[i] * s;
}

int overlay_row(const BC &bc, int i, double v)
{
    double s = bc.scale[i];
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    return bc.py + static_cast<int>(bc.wh) -
           static_cast<int>(std::trunc(v / s * bc.ymag[i]) + bc.yroll[i]);
}

const char *value_name(const BC &bc)
{
    switch (bc.kindofdisplay) {
    case REDUCED: return "relative flux";
    case TRANSFORMED: return "amplitude";
    default: return "counts";
    }
}

/* Spectra are kept in ppm; above a thousand ppm they read better in ppt. */
double amplitude_unit(const BC &bc, const char **name)
{
    double peak = 0.0;
    for (const Band &b : bc.plot_bands)
        peak = std::max(peak, b.hi);
    if (bc.select >= 0 && bc.select < static_cast<int>(bc.plot_bands.size()))
        peak = bc.plot_bands[bc.select].hi;
    if (peak >= 1000.0) {
        *name = "ppt";
        return 1e-3;
    }
    *name = "ppm";
    return 1.0;
}

/* A tick of the time axis at column x, labelled. */
void time_tick(Scene &s, int x, int base, const char *label)
{
    s.cv.change_color(FRAME_COLOR);
    s.cv.draw_line(x, base, x, base + TICK);
    s.cv.change_color(LABEL_COLOR);
    text_at(s.cv, x, base + TICK + s.cv.text_height(), label, Align::Centre);
}

/* The frequency axis of the spectra in view. */
void frequency_axis(Scene &s, int first, int last, int base)
{
    const DATA &d = s.d;
    char buf[96];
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
        std::snprintf(buf, sizeof buf, "%.*f", dec, f);
        time_tick(s, column_of(s.bc, j), base, buf);
    }
    if (times_in_days(s.bc, d))
        std::snprintf(buf, sizeof buf,
                      "frequency [c/d]   1 c/d = %.4f uHz   view %.2f - %.2f uHz",
                      MICROHZ_PER_CD, f0 * MICROHZ_PER_CD, f1 * MICROHZ_PER_CD);
    else
        std::snprintf(buf, sizeof buf, "frequency [cycles per time unit]");
    text_at(s.cv, s.bc.px, base + TICK + 2 * s.cv.text_height() + 2, buf, Align::Left);
}

/* The unit of a time span of span_d days: its name and how many make a
 * day. */
double time_unit(double span_d, const char **unit)
{
    const double span_s = span_d * SECONDS_PER_DAY;
    if (span_s < 600.0) { *unit = "s"; return SECONDS_PER_DAY; }
    if (span_s < 36000.0) { *unit = "min"; return 1440.0; }
    if (span_s < 3 * SECONDS_PER_DAY) { *unit = "h"; return 24.0; }
    *unit = "d";
    return 1.0;
}

/* Ticks at steps of `step` between values a and b of the curve's scale
 * (value v at row row(v)), labelled in colour `color`. */
template <class Row>
void value_ticks(Scene &s, double lo, double hi, double step, const char *color, Row row)
{
    Canvas &cv = s.cv;
    char buf[64];
    const int th = cv.text_height();
    int dec = decimals_for(step);
    for (double v = std::ceil(lo / step) * step; v <= hi; v += step) {
        int y = row(v);
        if (y == INT32_MIN)
            continue;
        cv.change_color(FRAME_COLOR);
        cv.draw_line(s.bc.px - TICK, y, s.bc.px, y);
        cv.change_color(color);
        std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
        text_at(cv, s.bc.px - TICK - 2, y + th / 2 - 1, buf, Align::Right);
    }
}

/* Band i: ticks at its ends, or for the selected curve its values, zoom
 * and scroll applied. */
void band_ticks(Scene &s, int i, double ufac)
{
    const BC &bc = s.bc;
    const Band &bd = bc.plot_bands[i];
    if (i != bc.select) {
        s.cv.change_color(FRAME_COLOR);
        s.cv.draw_line(bc.px - TICK, bd.top, bc.px, bd.top);
        s.cv.draw_line(bc.px - TICK, bd.top + bd.height - 1, bc.px, bd.top + bd.height - 1);
        return;
    }
    double span = bd.hi - bd.lo;
    int h = bd.height > 1 ? bd.height - 1 : 1;
    double sh = band_shift(bc, i);
    double mag = bc.ymag[i] > 0.0 ? bc.ymag[i] : 1.0;
    /* row y <-> value: frac = (bottom - y - sh)/h, v = lo + span*(0.5+(frac-0.5)/mag) */
    auto value_at = [&](double y) {
        double frac = (bd.top + h - y - sh) / h;
        return bd.lo + span * (0.5 + (frac - 0.5) / mag);
    };
    double lo = value_at(bd.top + h);
    double hi = value_at(bd.top);
    double step = nice_step((hi - lo) * ufac, std::max(2, bd.height / (3 * s.cv.text_height())));
    if (step <= 0.0)
        return;
    value_ticks(s, lo * ufac, hi * ufac, step, bc.color[i],
                [&](double v) { return band_row(bc, i, v / ufac); });
}

/* The overlaid picture: the selected curve's values, or plain ticks. */
void overlay_ticks(Scene &s, double ufac)
{
    const BC &bc = s.bc;
    const int sel = bc.select;
    const int bottom = bc.py + static_cast<int>(bc.wh);
    if (shown_index(s, sel) < 0) {
        s.cv.change_color(FRAME_COLOR);
        for (int k = 0; k <= 4; k++) {
            int y = bc.py + static_cast<int>(bc.wh * k / 4);
            s.cv.draw_line(bc.px - TICK, y, bc.px, y);
        }
        return;
    }
    double lo = overlay_value(bc, sel, bottom), hi = overlay_value(bc, sel, bc.py);
    double step = nice_step((hi - lo) * ufac, 5);
    if (step <= 0.0)
        return;
    value_ticks(s, lo * ufac, hi * ufac, step, bc.color[sel], [&](double v) {
        int y = overlay_row(bc, sel, v / ufac);
        return y < bc.py || y > bottom ? INT32_MIN : y;
    });
}

} // namespace

/* The time axis: ticks at nice values of time since the first sample. */
void time_axis(Scene &s, int mxl)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    const int base = bc.py + static_cast<int>(bc.wh);
    if (mxl < 2)
        return;
    const int first = bc.xoff, last = bc.xoff + mxl - 1;
    if (bc.kindofdisplay == TRANSFORMED) {
        frequency_axis(s, first, last, base);
        return;
    }
    const double t0 = d.t[0];
    const double ta = d.t[first] - t0, tb = d.t[last] - t0;
    const char *unit = "";
    const bool jd = times_in_days(s.bc, d);
    const double scale = jd ? time_unit(tb - ta, &unit) : 1.0;
    const double a = ta * scale, b = tb * scale;
    const double step = nice_step(b - a, 6);
    char buf[96];
    if (step > 0.0) {
        int dec = decimals_for(step);
        for (double v = std::ceil(a / step) * step; v <= b + step * 1e-9; v += step) {
            double t = t0 + v / scale;
            int j = static_cast<int>(std::lower_bound(d.t.begin() + first,
                                                      d.t.begin() + last + 1, t) -
                                     (d.t.begin() + first));
            std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
            time_tick(s, column_of(bc, j), base, buf);
        }
    }
    s.cv.change_color(LABEL_COLOR);
    if (jd)
        std::snprintf(buf, sizeof buf, "time [%s] since JD %.6f", unit, t0);
    else
        std::snprintf(buf, sizeof buf, "time since %.10g", t0);
    text_at(s.cv, bc.px, base + TICK + 2 * s.cv.text_height() + 2, buf, Align::Left);
}

/* Left axis: values of the selected curve, or tick marks only; the name
 * of the values above it. */
void value_axis(Scene &s)
{
    const BC &bc = s.bc;
    const char *unit = "";
    double ufac = 1.0;
    if (bc.kindofdisplay == TRANSFORMED)
        ufac = amplitude_unit(bc, &unit);
    if (bc.bands) {
        for (int i = 0; i < curves(bc, s.d); i++)
            if (bc.act[i] == SHOWN && i < static_cast<int>(bc.plot_bands.size()))
                band_ticks(s, i, ufac);
    } else {
        overlay_ticks(s, ufac);
    }
    char buf[64];
    s.cv.change_color(LABEL_COLOR);
    if (bc.kindofdisplay == TRANSFORMED)
        std::snprintf(buf, sizeof buf, "%s [%s]", value_name(bc), unit);
    else
        std::snprintf(buf, sizeof buf, "%s", value_name(bc));
    s.cv.draw_text(4, bc.py - 4, buf);
}

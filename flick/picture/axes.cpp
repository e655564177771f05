/*
 * axes.cpp - the axes of the painted picture: the time (or frequency)
 * axis under the plot area and a value axis beside every band, with ticks
 * at "nice" values (1, 2 or 5 times a power of ten) and their labels.
 *
 * time_axis(s, mxl)
 *   In the time view the ticks stand at round times, evenly spaced, where
 *   those times fall (a gap in the run is a gap between ticks); by sample
 *   number at the samples nearest to them.  The label names the scale:
 *   "time [h] since BJD_TDB 2459001.234567" for Julian Dates (the file's
 *   scale, else JD), "time [min] since 12.5 s" for seconds, "time since
 *   X" otherwise.  In TRANSFORMED mode the frequency: c/d with the uHz of
 *   one c/d for days, Hz for seconds, cycles per time unit otherwise;
 *   with a periodogram shown, the periods in view (d, s or the time unit)
 *   instead of the uHz.
 * value_axis(s)
 *   With bands: every shown band has its own scale, ticks and numbers in
 *   the curve's colour, and its unit (value_unit) written in its top
 *   left corner; a band in magnitudes is labelled in mmag, brighter up.
 *   Overlaid: the scale of the selected curve, or of the first shown.
 * band_units(s)
 *   Each band's unit in its top right corner.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double MICROHZ_PER_CD = 1e6 / SECONDS_PER_DAY;
constexpr int TIME_TICKS = 6;           /* about as many ticks across */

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

/* A tick of the time axis at column x, labelled. */
void time_tick(Scene &s, int x, int base, const char *label)
{
    s.cv.change_color(ink(s.bc, FRAME_COLOR));
    s.cv.draw_line(x, base, x, base + TICK);
    s.cv.change_color(ink(s.bc, LABEL_COLOR));
    text_at(s.cv, x, base + TICK + s.cv.text_height(), label, Align::Centre);
}

void axis_label(Scene &s, int base, const char *text)
{
    s.cv.change_color(ink(s.bc, LABEL_COLOR));
    text_at(s.cv, s.bc.px, base + TICK + 2 * s.cv.text_height() + 2, text, Align::Left);
}

/* Whether a shown curve shows a periodogram. */
bool periodogram_in_view(const Scene &s)
{
    for (int i = 0; i < curves(s.bc, s.d); i++)
        if (s.bc.act[i] == SHOWN && shows_periodogram(s.d, s.bc.kindofdisplay, i))
            return true;
    return false;
}

/* The label of a periodogram's frequency axis: the frequency unit and the
 * periods from f1 down to f0. */
void periodogram_label(int kind, double f0, double f1, char *buf, std::size_t size)
{
    const char *per = kind == TIME_DAYS ? "c/d" : kind == TIME_SECONDS ? "Hz" : "cycles per time unit";
    const char *tu = kind == TIME_DAYS ? " d" : kind == TIME_SECONDS ? " s" : "";
    std::snprintf(buf, size, "frequency [%s]   periods in view %.4g - %.4g%s", per, 1.0 / f1,
                  1.0 / f0, tu);
}

/* The frequency axis of the spectra in view. */
void frequency_axis(Scene &s, int first, int last, int base)
{
    const DATA &d = s.d;
    char buf[128];
    if (static_cast<int>(d.freq.size()) <= last)
        return;
    double f0 = d.freq[first], f1 = d.freq[last];
    double step = nice_step(f1 - f0, TIME_TICKS);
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
    const int kind = time_kind(s.bc, d);
    if (periodogram_in_view(s))
        periodogram_label(kind, f0, f1, buf, sizeof buf);
    else if (kind == TIME_DAYS)
        std::snprintf(buf, sizeof buf,
                      "frequency [c/d]   1 c/d = %.4f uHz   view %.2f - %.2f uHz",
                      MICROHZ_PER_CD, f0 * MICROHZ_PER_CD, f1 * MICROHZ_PER_CD);
    else if (kind == TIME_SECONDS)
        std::snprintf(buf, sizeof buf, "frequency [Hz]   view %.4g - %.4g mHz", f0 * 1e3,
                      f1 * 1e3);
    else
        std::snprintf(buf, sizeof buf, "frequency [cycles per time unit]");
    axis_label(s, base, buf);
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

/* Column of time t: in time, or at the sample nearest after it. */
int time_column(const Scene &s, int first, int last, double t)
{
    const BC &bc = s.bc;
    if (time_view(bc)) {
        const double f = (t - bc.tv0) / bc.tspan * bc.ww;
        return bc.px + static_cast<int>(std::clamp(std::floor(f), 0.0, bc.ww - 1.0));
    }
    const auto at = std::lower_bound(s.d.t.begin() + first, s.d.t.begin() + last + 1, t);
    return column_of(bc, static_cast<int>(at - (s.d.t.begin() + first)));
}

/* The label under the time axis. */
void time_label(Scene &s, int base, int kind, const char *unit, double t0)
{
    char buf[128];
    const std::string scale = time_scale_name(s.bc, s.d);
    if (kind == TIME_DAYS)
        std::snprintf(buf, sizeof buf, "time [%s] since %s %.6f", unit, scale.c_str(), t0);
    else if (kind == TIME_SECONDS)
        std::snprintf(buf, sizeof buf, "time [%s] since %.10g s", unit, t0);
    else
        std::snprintf(buf, sizeof buf, "time since %.10g", t0);
    axis_label(s, base, buf);
}

/* Ticks at steps of `step` between values lo and hi of a scale (value v
 * at row row(v), INT32_MIN: not shown), labelled with label(v) in colour
 * `color`. */
template <class Row, class Label>
void value_ticks(Scene &s, double lo, double hi, double step, const char *color, Row row,
                 Label label)
{
    Canvas &cv = s.cv;
    char buf[64];
    const int th = cv.text_height();
    int dec = decimals_for(step);
    for (double v = std::ceil(lo / step) * step; v <= hi; v += step) {
        int y = row(v);
        if (y == INT32_MIN)
            continue;
        cv.change_color(ink(s.bc, FRAME_COLOR));
        cv.draw_line(s.bc.px - TICK, y, s.bc.px, y);
        cv.change_color(ink(s.bc, color));
        const double shown = label(std::fabs(v) < step * 1e-6 ? 0.0 : v);
        std::snprintf(buf, sizeof buf, "%.*f", dec, shown == 0.0 ? 0.0 : shown);
        text_at(cv, s.bc.px - TICK - 2, y + th / 2 - 1, buf, Align::Right);
    }
}

/* Band i's scale: ticks with numbers (at least one), its values zoomed
 * and scrolled as drawn, and its unit in its corner. */
void band_ticks(Scene &s, int i)
{
    const BC &bc = s.bc;
    const Band &bd = bc.plot_bands[i];
    double ufac = 1.0;
    value_unit(bc, s.d, i, ufac);
    const int th = s.cv.text_height();
    double span = bd.hi - bd.lo;
    int h = bd.height > 1 ? bd.height - 1 : 1;
    double sh = band_shift(bc, i);
    double mag = bc.ymag[i] > 0.0 ? bc.ymag[i] : 1.0;
    /* row y <-> value: frac = (bottom - y - sh)/h, v = lo + span*(0.5+(frac-0.5)/mag) */
    auto value_at = [&](double y) {
        double frac = (bd.top + h - y - sh) / h;
        return bd.lo + span * (0.5 + (frac - 0.5) / mag);
    };
    const double lo = value_at(bd.top + h), hi = value_at(bd.top);
    const int n = std::max(1, bd.height / (2 * th));
    double step = nice_step((hi - lo) * ufac, n);
    if (n == 1 || step <= 0.0)      /* room for one number: the middle */
        step = nice_step((hi - lo) * ufac, 2);
    if (step <= 0.0)
        return;
    const double sign = bd.mags ? -1.0 : 1.0;   /* -mmag drawn, mmag written */
    value_ticks(s, lo * ufac, hi * ufac, step, bc.color[i],
                [&](double v) { return band_row(bc, i, v / ufac); },
                [&](double v) { return sign * v; });
}

/* The overlaid picture: the selected curve's values, else the first
 * shown curve's. */
void overlay_ticks(Scene &s)
{
    const BC &bc = s.bc;
    int sel = bc.select;
    for (int i = 0; shown_index(s, sel) < 0 && i < curves(bc, s.d); i++)
        sel = bc.act[i] == SHOWN ? i : sel;
    if (shown_index(s, sel) < 0)
        return;
    const int bottom = bc.py + static_cast<int>(bc.wh);
    double ufac = 1.0;
    const std::string unit = value_unit(bc, s.d, sel, ufac);
    double lo = overlay_value(bc, sel, bottom), hi = overlay_value(bc, sel, bc.py);
    double step = nice_step((hi - lo) * ufac, 5);
    if (step <= 0.0)
        return;
    value_ticks(s, lo * ufac, hi * ufac, step, bc.color[sel], [&](double v) {
        int y = overlay_row(bc, sel, v / ufac);
        return y < bc.py || y > bottom ? INT32_MIN : y;
    }, [](double v) { return v; });
    s.cv.change_color(ink(bc, LABEL_COLOR));
    s.cv.draw_text(4, bc.py - 4, unit.c_str());
}

} // namespace

/* The time axis: ticks at nice values of time since the first sample. */
void time_axis(Scene &s, int mxl)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    const int base = bc.py + static_cast<int>(bc.wh);
    if (mxl < 2 && !time_view(bc))
        return;
    const int first = std::clamp(bc.xoff, 0, d.nr - 1);
    const int last = std::clamp(bc.xoff + mxl - 1, first, d.nr - 1);
    if (bc.kindofdisplay == TRANSFORMED) {
        if (last > first)
            frequency_axis(s, first, last, base);
        return;
    }
    const double t0 = d.t[0];
    const bool timed = time_view(bc);
    const double ta = (timed ? bc.tv0 : d.t[first]) - t0;
    const double tb = (timed ? bc.tv0 + bc.tspan : d.t[last]) - t0;
    const char *unit = "";
    const int kind = time_kind(s.bc, d);
    const double per_unit = kind == TIME_SECONDS ? SECONDS_PER_DAY : 1.0;
    const double scale = kind == TIME_BARE ? 1.0 : time_unit((tb - ta) / per_unit, &unit) / per_unit;
    const double a = ta * scale, b = tb * scale;
    const double step = nice_step(b - a, TIME_TICKS);
    char buf[64];
    if (step > 0.0) {
        int dec = decimals_for(step);
        for (double v = std::ceil(a / step) * step; v <= b + step * 1e-9; v += step) {
            std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : v);
            time_tick(s, time_column(s, first, last, t0 + v / scale), base, buf);
        }
    }
    time_label(s, base, kind, unit, t0);
}

void value_axis(Scene &s)
{
    const BC &bc = s.bc;
    if (!bc.bands) {
        overlay_ticks(s);
        return;
    }
    for (int i = 0; i < curves(bc, s.d); i++)
        if (bc.act[i] == SHOWN && i < static_cast<int>(bc.plot_bands.size()))
            band_ticks(s, i);
}

void band_units(Scene &s)
{
    const BC &bc = s.bc;
    const int th = s.cv.text_height();
    if (!bc.axes || !bc.bands)
        return;
    s.cv.change_color(ink(bc, LABEL_COLOR));
    for (int i = 0; i < curves(bc, s.d) && i < static_cast<int>(bc.plot_bands.size()); i++) {
        const Band &bd = bc.plot_bands[i];
        double factor;
        const std::string unit = value_unit(bc, s.d, i, factor);
        if (bc.act[i] == SHOWN && bd.height >= 2 * th)
            text_at(s.cv, bc.px + static_cast<int>(bc.ww) - 3, bd.top + th, unit.c_str(),
                    Align::Right);
    }
}

/*
 * phase.cpp - the phase diagram: one curve folded on one frequency.
 *
 * paint_fold(s)
 *   Given  bc.fold_curve  the curve, bc.fold_f its frequency in cycles per
 *          time unit, the plot area bc.px, bc.py, bc.ww, bc.wh
 *   Draws  every sample that is not deleted at its phase, twice over
 *          (phase 0 to 2 across the plot area, the time counted from the
 *          first sample), against its value: the counts in RAW mode, the
 *          reduced values otherwise, scaled to the 1st-99th percentile,
 *          with a value axis (numbers and the curve's unit) beside it, and
 *          over the points the means of bc.fold_bins equal bins of phase
 *          (none for 0).
 * fold_title(d, bc)   the diagram's title, for the head strip.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double LOW_PCT = 0.01, HIGH_PCT = 0.99;  /* robust range */
constexpr double PAD = 0.05;         /* share of the range added each side */
constexpr int CYCLES = 2;            /* the diagram shows phases 0 to 2 */
constexpr int MEAN_SIZE = 4;         /* pixels across a binned mean's mark */

const double *fold_values(const Scene &s, int c)
{
    return s.bc.kindofdisplay == RAW ? s.d.r_raw[c].data() : s.d.r_red[c].data();
}

bool fold_possible(const Scene &s)
{
    const BC &bc = s.bc;
    return bc.fold_f > 0.0 && bc.fold_curve >= 0 && bc.fold_curve < s.d.nc && s.d.nr > 0;
}

/* Value at a fraction q (0..1) of the sorted values, nearest rank. */
double rank_value(std::vector<double> &v, double q)
{
    auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void phase_axis(Scene &s, int x0, int w, int y1)
{
    Canvas &cv = s.cv;
    cv.change_color(ink(s.bc, FRAME_COLOR));
    cv.draw_line(x0, y1, x0 + w - 1, y1);
    for (int q = 0; q <= 2 * CYCLES; q++) {
        int x = x0 + static_cast<int>(std::lround(q * (w - 1) / (2.0 * CYCLES)));
        cv.draw_line(x, y1, x, y1 + TICK);
        char label[16];
        std::snprintf(label, sizeof label, "%.1f", q / 2.0);
        cv.change_color(ink(s.bc, LABEL_COLOR));
        cv.draw_text(x - cv.text_width(label) / 2, y1 + TICK + cv.text_height(), label);
        cv.change_color(ink(s.bc, FRAME_COLOR));
    }
    cv.change_color(ink(s.bc, LABEL_COLOR));
    cv.draw_text(x0, y1 + TICK + 2 * cv.text_height() + 2, "phase");
}

/* The value range of the diagram: the robust range of the kept values,
 * padded. */
void fold_range(std::vector<double> &kept, double &lo, double &hi)
{
    lo = rank_value(kept, LOW_PCT);
    hi = rank_value(kept, HIGH_PCT);
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double pad = PAD * (hi - lo);
    lo -= pad;
    hi += pad;
}

/* The value axis of the diagram: ticks and numbers from lo to hi over
 * rows y0 .. y0 + h - 1, and the unit above it. */
void fold_value_axis(Scene &s, double lo, double hi, int y0, int h, const std::string &unit)
{
    Canvas &cv = s.cv;
    const BC &bc = s.bc;
    const int th = cv.text_height();
    const double span = hi - lo;
    double raw = span / std::max(2, h / (2 * th));
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / p;
    const double step = (f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0) * p;
    const int dec = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 9);
    const double sign = unit == "mmag" ? -1.0 : 1.0;
    char label[32];
    for (double v = std::ceil(lo / step) * step; v <= hi && step > 0.0; v += step) {
        const int y = y0 + static_cast<int>(std::lround((hi - v) / span * (h - 1)));
        cv.change_color(ink(bc, FRAME_COLOR));
        cv.draw_line(bc.px - TICK, y, bc.px, y);
        cv.change_color(ink(bc, LABEL_COLOR));
        std::snprintf(label, sizeof label, "%.*f", dec, std::fabs(v) < step * 1e-6 ? 0.0 : sign * v);
        text_at(cv, bc.px - TICK - 2, y + th / 2 - 1, label, Align::Right);
    }
    cv.draw_text(4, bc.py - 4, unit.c_str());
}

/* The binned means over the phase, drawn twice (0 to 2) as a line with
 * marks, in the label colour over the points. */
void fold_means(Scene &s, const std::vector<double> &phase, const double *v,
                const std::vector<char> &kept, double lo, double hi)
{
    const BC &bc = s.bc;
    const int bins = bc.fold_bins;
    if (bins <= 0)
        return;
    std::vector<double> sum(bins, 0.0);
    std::vector<int> n(bins, 0);
    for (std::size_t i = 0; i < kept.size(); i++)
        if (kept[i]) {
            const int b = std::min(bins - 1, static_cast<int>(phase[i] * bins));
            sum[b] += v[i];
            n[b]++;
        }
    std::vector<Point> line;
    const int w = static_cast<int>(bc.ww), h = static_cast<int>(bc.wh);
    for (int k = 0; k < CYCLES; k++)
        for (int b = 0; b < bins; b++) {
            if (n[b] == 0)
                continue;
            const double p = (k + (b + 0.5) / bins) / CYCLES;
            const double yf = std::clamp((hi - sum[b] / n[b]) / (hi - lo), 0.0, 1.0) * (h - 1);
            line.push_back(Point{static_cast<short>(bc.px + std::lround(p * (w - 1))),
                                 static_cast<short>(bc.py + std::lround(yf))});
        }
    s.cv.change_color(ink(bc, bc.light ? "black" : "red"));
    RunStyle st;
    st.lines = true;
    s.cv.draw_run(line.data(), static_cast<int>(line.size()), st);
    st.lines = false;
    st.size = MEAN_SIZE;
    for (Point &q : line) {
        q.x = static_cast<short>(q.x - MEAN_SIZE / 2);
        q.y = static_cast<short>(q.y - MEAN_SIZE / 2);
    }
    s.cv.draw_run(line.data(), static_cast<int>(line.size()), st);
}

} // namespace

std::string fold_title(const DATA &d, const BC &bc)
{
    std::string name = bc.fold_curve >= 0 && bc.fold_curve < static_cast<int>(d.name.size())
                           ? d.name[bc.fold_curve] : std::string();
    if (!name.empty())
        name = " (" + name.substr(0, NAME_SHOWN) + ")";
    return strf("Phase diagram: curve %d%s folded on f = %.10g, period %.10g", bc.fold_curve,
                name.c_str(), bc.fold_f, 1.0 / bc.fold_f);
}

void paint_fold(Scene &s)
{
    if (!fold_possible(s))
        return;
    const DATA &d = s.d;
    const BC &bc = s.bc;
    Canvas &cv = s.cv;
    const int c = bc.fold_curve;
    const double *v = fold_values(s, c);
    const std::vector<double> phase = sample_phases(d, bc.fold_f);

    std::vector<double> values;
    std::vector<char> kept(d.nr, 0);
    for (int i = 0; i < d.nr; i++)
        if (d.del[c][i] == PRESENT && std::isfinite(v[i]) && std::isfinite(phase[i])) {
            kept[i] = 1;
            values.push_back(v[i]);
        }
    const int x0 = bc.px, y0 = bc.py;
    const int w = static_cast<int>(bc.ww), h = static_cast<int>(bc.wh);
    phase_axis(s, x0, w, y0 + h);
    if (values.empty() || w < 2 || h < 2)
        return;
    double lo, hi;
    fold_range(values, lo, hi);
    double factor;
    fold_value_axis(s, lo, hi, y0, h, value_unit(bc, d, c, factor));

    std::vector<Point> pts;
    pts.reserve(values.size() * CYCLES);
    for (int i = 0; i < d.nr; i++) {
        if (!kept[i])
            continue;
        double yf = (hi - v[i]) / (hi - lo) * (h - 1);
        int y = y0 + static_cast<int>(std::lround(std::clamp(yf, 0.0, h - 1.0)));
        for (int k = 0; k < CYCLES; k++) {
            double p = (phase[i] + k) / CYCLES;     /* 0..1 across the area */
            int x = x0 + static_cast<int>(std::lround(p * (w - 1)));
            pts.push_back(Point{static_cast<short>(x), static_cast<short>(y)});
        }
    }
    RunStyle st;                    /* a fold is drawn as points */
    st.size = POINT_SIZE;
    cv.change_color(ink(bc, bc.color[c]));
    cv.draw_run(pts.data(), static_cast<int>(pts.size()), st);
    fold_means(s, phase, v, kept, lo, hi);
}

/*
 * phase.cpp - the phase diagram: one curve folded on one frequency.
 *
 * paint_fold(s)
 *   Given  bc.fold_curve  the curve, bc.fold_f its frequency in cycles per
 *          time unit, the plot area bc.px, bc.py, bc.ww, bc.wh
 *   Draws  every sample that is not deleted at its phase, twice over
 *          (phase 0 to 2 across the plot area, the time counted from the
 *          first sample), against its value: the counts in RAW mode, the
 *          reduced values otherwise, scaled to the 1st-99th percentile.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double LOW_PCT = 0.01, HIGH_PCT = 0.99;  /* robust range */
constexpr double PAD = 0.05;         /* share of the range added each side */
constexpr int CYCLES = 2;            /* the diagram shows phases 0 to 2 */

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

void phase_axis(Canvas &cv, int x0, int w, int y1)
{
    cv.change_color(FRAME_COLOR);
    cv.draw_line(x0, y1, x0 + w - 1, y1);
    for (int q = 0; q <= 2 * CYCLES; q++) {
        int x = x0 + static_cast<int>(std::lround(q * (w - 1) / (2.0 * CYCLES)));
        cv.draw_line(x, y1, x, y1 + TICK);
        char label[16];
        std::snprintf(label, sizeof label, "%.1f", q / 2.0);
        cv.change_color(LABEL_COLOR);
        cv.draw_text(x - cv.text_width(label) / 2, y1 + TICK + cv.text_height(), label);
        cv.change_color(FRAME_COLOR);
    }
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

} // namespace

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

    std::vector<double> kept;
    for (int i = 0; i < d.nr; i++)
        if (d.del[c][i] == PRESENT && std::isfinite(v[i]) && std::isfinite(phase[i]))
            kept.push_back(v[i]);
    const int x0 = bc.px, y0 = bc.py;
    const int w = static_cast<int>(bc.ww), h = static_cast<int>(bc.wh);

    char title[96];
    std::snprintf(title, sizeof title, "curve %d folded on f = %.10g; phase", c, bc.fold_f);
    cv.change_color(LABEL_COLOR);
    cv.draw_text(x0 + 4, y0 + cv.text_height(), title);
    phase_axis(cv, x0, w, y0 + h);
    if (kept.empty() || w < 2 || h < 2)
        return;
    double lo, hi;
    fold_range(kept, lo, hi);

    std::vector<Point> pts;
    pts.reserve(kept.size() * CYCLES);
    for (int i = 0; i < d.nr; i++) {
        if (d.del[c][i] != PRESENT || !std::isfinite(v[i]) || !std::isfinite(phase[i]))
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
    cv.change_color(bc.color[c]);
    cv.draw_run(pts.data(), static_cast<int>(pts.size()), st);
}

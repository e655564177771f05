/*
 * phase.cpp - the phase diagram: one curve folded on one frequency.
 *
 * fold_view()
 *   The key.  With a diagram shown it closes it.  Otherwise it folds the
 *   selected curve on the frequency under the cursor when the curve's
 *   spectrum is on screen (TRANSFORMED mode), or on a frequency typed in
 *   the terminal.  Returns 1 (repaint) when the picture changes.
 *
 * paint_fold()
 *   Given  bc.fold_curve  the curve, bc.fold_f its frequency in cycles per
 *          time unit, the plot area bc.px, bc.py, bc.ww, bc.wh
 *   Draws  every sample that is not deleted at its phase, twice over
 *          (phase 0 to 2 across the plot area, the time counted from the
 *          first sample), against its value: the counts in RAW mode, the
 *          reduced values otherwise, scaled to the 1st-99th percentile.
 */
#include "flick.h"
#include "freq/freq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double LOW_PCT = 0.01, HIGH_PCT = 0.99;  /* robust range */
constexpr double PAD = 0.05;         /* share of the range added each side */
constexpr int TICK = 5;              /* tick length, pixels */
constexpr int CYCLES = 2;            /* the diagram shows phases 0 to 2 */
constexpr std::size_t WORD_KEEP = 64;
const char *const FRAME_COLOR = "#7f7f7f";
const char *const LABEL_COLOR = "#cccccc";

const std::vector<double> &fold_values(int c)
{
    return bc.kindofdisplay == RAW ? d.r_raw[c] : d.r_red[c];
}

bool fold_possible(void)
{
    return bc.fold_f > 0.0 && bc.fold_curve >= 0 && bc.fold_curve < d.nc && d.nr > 0;
}

/* Value at a fraction q (0..1) of the sorted values, nearest rank. */
double rank_value(std::vector<double> &v, double q)
{
    auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void phase_axis(int x0, int w, int y1)
{
    change_color(FRAME_COLOR);
    draw_line(x0, y1, x0 + w - 1, y1);
    for (int q = 0; q <= 2 * CYCLES; q++) {
        int x = x0 + static_cast<int>(std::lround(q * (w - 1) / (2.0 * CYCLES)));
        draw_line(x, y1, x, y1 + TICK);
        char label[16];
        std::snprintf(label, sizeof label, "%.1f", q / 2.0);
        change_color(LABEL_COLOR);
        draw_text(x - text_width(label) / 2, y1 + TICK + text_height(), label);
        change_color(FRAME_COLOR);
    }
}

} // namespace

void paint_fold(void)
{
    if (!fold_possible())
        return;
    const int c = bc.fold_curve;
    const std::vector<double> &v = fold_values(c);
    const std::vector<double> phase = freq::fold(d.t.data(), static_cast<std::size_t>(d.nr), bc.fold_f);

    std::vector<double> kept;
    for (int i = 0; i < d.nr; i++)
        if (d.del[c][i] == PRESENT && std::isfinite(v[i]) && std::isfinite(phase[i]))
            kept.push_back(v[i]);
    const int x0 = bc.px, y0 = bc.py;
    const int w = static_cast<int>(bc.ww), h = static_cast<int>(bc.wh);

    char title[96];
    std::snprintf(title, sizeof title, "curve %d folded on f = %.10g; phase", c, bc.fold_f);
    change_color(LABEL_COLOR);
    draw_text(x0 + 4, y0 + text_height(), title);
    phase_axis(x0, w, y0 + h);
    if (kept.empty() || w < 2 || h < 2)
        return;

    double lo = rank_value(kept, LOW_PCT), hi = rank_value(kept, HIGH_PCT);
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double pad = PAD * (hi - lo);
    lo -= pad;
    hi += pad;

    std::vector<XPoint> pts;
    pts.reserve(kept.size() * CYCLES);
    for (int i = 0; i < d.nr; i++) {
        if (d.del[c][i] != PRESENT || !std::isfinite(v[i]) || !std::isfinite(phase[i]))
            continue;
        double yf = (hi - v[i]) / (hi - lo) * (h - 1);
        int y = y0 + static_cast<int>(std::lround(std::clamp(yf, 0.0, h - 1.0)));
        for (int k = 0; k < CYCLES; k++) {
            double p = (phase[i] + k) / CYCLES;     /* 0..1 across the area */
            int x = x0 + static_cast<int>(std::lround(p * (w - 1)));
            pts.push_back(XPoint{static_cast<short>(x), static_cast<short>(y)});
        }
    }
    const int cnct = bc.cnct;
    bc.cnct = 0;                    /* a fold is drawn as points */
    change_color(bc.color[c]);
    draw_run(pts.data(), static_cast<int>(pts.size()));
    bc.cnct = cnct;
}

int fold_view(void)
{
    if (bc.fold_f > 0.0) {
        bc.fold_f = 0.0;
        bc.fold_curve = -1;
        mesg("Phase diagram closed");
        return 1;
    }
    if (!bc.repaint) {
        mesg("The phase diagram needs the painted picture (not -classic)");
        return 0;
    }
    if (bc.select < 0 || bc.select >= d.nc || d.nr < 2) {
        mesg("Need to select a curve to fold!");
        return 0;
    }
    const int c = bc.select;
    double f = 0.0;
    const bool spectrum_shown = bc.kindofdisplay == TRANSFORMED &&
        c < static_cast<int>(d.ft_shown.size()) && d.ft_shown[c] != 0 &&
        bc.cursor >= 0 && bc.cursor < static_cast<int>(d.freq.size());
    if (spectrum_shown) {
        f = d.freq[bc.cursor];
    } else {
        interact("Fold on frequency (cycles per time unit) = ");
        std::string word;
        if (!read_word(word, WORD_KEEP)) {
            mesg("No frequency read: no phase diagram");
            return 0;
        }
        end_dialogue();
        char *end = nullptr;
        f = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !std::isfinite(f) || !(f > 0.0)) {
            mesg("The frequency must be a positive number: no phase diagram");
            return 0;
        }
    }
    bc.fold_f = f;
    bc.fold_curve = c;
    std::printf("Phase diagram of curve %d at frequency %.10g\n", c, f);
    std::fflush(stdout);
    return 1;
}

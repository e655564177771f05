/*
 * area.cpp - the plot area in the window, the view's length and steps
 * from it, and the bands of the painted picture.
 *
 * plot_area(bc, g)
 *   given:    the window's geometry g
 *   Sets bc.winw, bc.winh, the plot area's corner bc.px, bc.py and its
 *   size bc.ww, bc.wh.  With bc.repaint and bc.axes the area leaves
 *   margins for the strips, the legend and the tick labels; otherwise it is
 *   the whole window.
 *
 * GetBC(bc, d, g)
 *   The plot area for g, the view length (ww / xmag / 5), the page step
 *   (a tenth of it) and the scroll step (a twentieth of the height).  The
 *   first sample in view stays where it was; the caller that wants the
 *   start sets bc.xoff first.  Nothing changes for a geometry of no size
 *   (the window's size could not be had).
 *
 * fit_bands(bc, d, mxl)
 *   given:    mxl samples in view from bc.xoff
 *   Fills bc.plot_bands: for each curve its band (top row and height,
 *   pixels) and the value range fitted into it: the 1st to 99th percentile
 *   of the samples present with finite values (padded by a twentieth on
 *   each side; of an evenly spread choice of SAMPLE_CAP of them in a longer
 *   run), or in TRANSFORMED mode zero to the highest peak in view (a PDM
 *   periodogram: its lowest to its highest Theta in view).  A curve
 *   shown in magnitudes (bc.mags) is fitted in -mmag about its median.
 *   The curves are fitted side by side on the cores (view_threads).
 *
 * band_row(bc, i, v), band_row_clip(bc, i, v, clip)
 *   returns:  the window row of value v of curve i in its band, the curve's
 *             vertical zoom (ymag, about the band's middle) and scroll
 *             (yroll, pixels up; beyond half the height it counts down)
 *             applied, clamped to the band; clip says whether v lay above
 *             the band (1), below it (-1), within it (0) or is no finite
 *             value on the band's scale (2)
 * band_rows(bc, i)   the same rows for many values (view.h)
 */
#include "reader.h"
#include "view.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr int BAND_GAP = 6;             /* pixels between two bands */
constexpr int TICK = 5;                 /* tick length, pixels */
constexpr double LOW_PCT = 0.01, HIGH_PCT = 0.99;
constexpr double PAD = 0.05;            /* share of the range added each side */
constexpr std::size_t SAMPLE_CAP = 200000;  /* values a range is fitted on */
constexpr std::size_t PARALLEL_VALUES = 1 << 16;   /* fewer: on one thread */

/* How a band's range is fitted to its values. */
enum class Fit {
    robust,     /* samples: the 1st to 99th percentile, padded */
    from_zero,  /* a spectrum: zero to the highest peak, padded */
    whole       /* a phase-dispersion periodogram: its lowest to its
                   highest Theta, padded (its dips are what counts) */
};

/* The range of the values v of a band, as fit says. */
void fit_range(Band &b, std::vector<double> &v, Fit fit)
{
    if (v.empty()) {
        b.lo = 0.0;
        b.hi = 1.0;
        return;
    }
    if (fit == Fit::from_zero) {
        b.lo = 0.0;
        b.hi = *std::max_element(v.begin(), v.end());
        b.hi *= 1.0 + PAD;
    } else if (fit == Fit::whole) {
        const auto mm = std::minmax_element(v.begin(), v.end());
        const double pad = (*mm.second - *mm.first) * PAD;
        b.lo = *mm.first - pad;
        b.hi = *mm.second + pad;
    } else {
        std::size_t lo_k = static_cast<std::size_t>(LOW_PCT * (v.size() - 1));
        std::size_t hi_k = static_cast<std::size_t>(std::ceil(HIGH_PCT * (v.size() - 1)));
        std::nth_element(v.begin(), v.begin() + lo_k, v.end());
        b.lo = v[lo_k];
        /* what follows lo_k is no smaller: the hi_k-th is among it */
        if (hi_k > lo_k)
            std::nth_element(v.begin() + lo_k + 1, v.begin() + hi_k, v.end());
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

} // namespace

double band_shift(const BC &bc, int i)
{
    double sh = bc.yroll[i];
    if (sh > bc.wh / 2.0)
        sh -= bc.wh;                    /* a scroll down, folded by yroll() */
    return sh;
}

void plot_area(BC &bc, const Geometry &g)
{
    bc.winw = g.width;
    bc.winh = g.height;
    const int strip = g.text_h + 6;     /* the X strips: text, 4 + border */
    int left = 0, right = 0, top = 0, bottom = 0;
    if (bc.repaint && bc.axes) {
        left = g.label_w + TICK + 6;
        right = 12;
        top = strip + g.text_h + 8;
        bottom = strip + TICK + 2 * g.text_h + 8;
    } else if (bc.repaint) {
        top = strip + 2;
        bottom = strip + 2;
    }
    int w = static_cast<int>(g.width) - left - right;
    int h = static_cast<int>(g.height) - top - bottom;
    if (w < 8 || h < 8) {              /* too small for margins */
        left = top = 0;
        w = static_cast<int>(g.width);
        h = static_cast<int>(g.height);
    }
    bc.px = left;
    bc.py = top;
    bc.ww = static_cast<unsigned>(w);
    bc.wh = static_cast<unsigned>(h);
}

void GetBC(BC &bc, const DATA &d, const Geometry &g)
{
    if (g.width == 0 && g.height == 0)
        return;                         /* the size could not be had */
    bc.xmax = d.nr;
    plot_area(bc, g);
    bc.dyroll = static_cast<int>(bc.wh / 20);
    double len = static_cast<double>(bc.ww) / bc.xmag / 5.0;
    bc.xleng = std::isfinite(len) && len < 2147483647.0 ? static_cast<int>(len) : 0;
    bc.dx = bc.xleng / 10;
    if (bc.xoff > 0 && bc.xoff >= d.nr)
        bc.xoff = std::max(0, d.nr - 1);
    sync_time_view(bc, d);
}

namespace {

/* The finite values of curve i that a band is fitted on: the samples
 * present (every SAMPLE_CAP-th share of them in a long run), or the
 * points of a spectrum in view. */
void band_values(const BC &bc, const DATA &d, int i, int mxl, std::vector<double> &v)
{
    const bool spectrum = bc.kindofdisplay == TRANSFORMED;
    v.clear();
    int from = spectrum ? bc.xoff : 0;
    int to = spectrum ? bc.xoff + mxl : d.nr;
    to = std::min(to, static_cast<int>(d.r[i].size()));
    from = std::max(from, 0);
    const std::size_t n = to > from ? static_cast<std::size_t>(to - from) : 0;
    const std::size_t stride = spectrum ? 1 : std::max<std::size_t>(1, n / SAMPLE_CAP);
    const bool all = shows_spectrum(d, bc.kindofdisplay, i);  /* no deletion marks */
    const Values &r = d.r[i];
    const std::vector<Mark> &del = d.del[i];
    v.reserve(n / stride + 1);
    for (std::size_t k = from; k < static_cast<std::size_t>(to); k += stride)
        if ((all || del[k] == PRESENT) && std::isfinite(r[k]))
            v.push_back(r[k]);
}

/* The median of the positive values of v (1 when there is none). */
double positive_median(const std::vector<double> &v)
{
    std::vector<double> p;
    for (double x : v)
        if (x > 0.0)
            p.push_back(x);
    if (p.empty())
        return 1.0;
    auto mid = p.begin() + static_cast<long>(p.size() / 2);
    std::nth_element(p.begin(), mid, p.end());
    return *mid;
}

/* The range of curve i's band fitted to its values (b.top and b.height
 * already set). */
void fit_band(const BC &bc, const DATA &d, int i, int mxl, Band &b)
{
    const bool spectrum = bc.kindofdisplay == TRANSFORMED;
    std::vector<double> v;
    band_values(bc, d, i, mxl, v);
    b.mags = !spectrum && i < static_cast<int>(bc.mags.size()) && bc.mags[i] ? 1 : 0;
    if (b.mags) {
        b.median = positive_median(v);
        std::vector<double> q;
        for (double x : v)
            if (x > 0.0)
                q.push_back(band_value(b, x));
        v.swap(q);
    }
    const bool theta = shows_periodogram(d, bc.kindofdisplay, i) && d.ft_source[i] == FT_OF_PDM;
    fit_range(b, v, theta ? Fit::whole : spectrum ? Fit::from_zero : Fit::robust);
}

} // namespace

unsigned view_threads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void fit_bands(BC &bc, const DATA &d, int mxl)
{
    int nc = curves(bc, d);
    bc.plot_bands.assign(nc, Band{});
    int a = 0;
    for (int i = 0; i < nc; i++)
        a += bc.act[i] == SHOWN;
    int gap = a > 1 ? BAND_GAP : 0;
    int bh = a > 0 ? (static_cast<int>(bc.wh) - gap * (a - 1)) / a : 0;
    if (bh < 1)
        bh = 1;

    int s = 0;
    for (int i = 0; i < nc; i++) {
        Band &b = bc.plot_bands[i];
        b.top = bc.py + s * (bh + gap);
        b.height = bh;
        if (bc.act[i] == SHOWN)
            s++;
    }
    /* the curves' ranges are independent: side by side on the cores */
    const std::size_t values = static_cast<std::size_t>(std::max(d.nr, mxl)) * nc;
    const unsigned threads = values < PARALLEL_VALUES ? 1 : view_threads();
    run_tasks(static_cast<std::size_t>(nc), threads, [&](std::size_t i) {
        fit_band(bc, d, static_cast<int>(i), mxl, bc.plot_bands[i]);
    });
}

int band_row(const BC &bc, int i, double v)
{
    int clip;
    return band_row_clip(bc, i, v, clip);
}

BandRows band_rows(const BC &bc, int i)
{
    BandRows r;
    r.b = bc.plot_bands[i];
    r.h = r.b.height > 1 ? r.b.height - 1 : 1;
    r.mag = bc.ymag[i] > 0.0 ? bc.ymag[i] : 1.0;
    r.shift = band_shift(bc, i);
    return r;
}

int band_row_clip(const BC &bc, int i, double v, int &clip)
{
    return band_rows(bc, i).row(v, clip);
}

/* Row y beyond the band's rows, or no number: its edge, and clip. */
int BandRows::edge_row(double y, int &clip) const
{
    clip = std::isfinite(y) ? 0 : 2;
    if (std::isinf(y))
        clip = y < 0 ? 1 : -1;          /* a flux of 0 in magnitudes: faint */
    if (!(y >= b.top - 0.5)) {          /* also nan */
        y = b.top;
        clip = clip == 0 ? 1 : clip;
    }
    if (y > b.top + h + 0.5) {
        y = b.top + h;
        clip = clip == 0 ? -1 : clip;
    }
    return static_cast<int>(std::lround(std::clamp(y, double(b.top), double(b.top + h))));
}

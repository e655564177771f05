/*
 * thin.cpp - the points of the painted picture, thinned to the pixel.
 *
 * thin_curve(s, i, m)
 *   Given  the run s.d, the view s.bc (bands fitted, the view synced) and
 *          a shown curve i
 *   Fills  m with what curve i shows in view, in window pixels: every
 *          sample present with a finite value within its band once per
 *          pixel it falls on (points), or the first, lowest, highest and
 *          last point of each pixel column (lines: the M4 aggregation of
 *          Jugel et al. 2014, PVLDB 7, 797, which draws the same pixels
 *          as the whole polyline); a value beyond its band as one mark
 *          per column at the edge it passed; deleted, NaN and flagged
 *          samples apart, once per pixel.  So a view of any number of
 *          samples costs at most a few points per column and band.
 *   A spectrum is drawn from its fine grid (finespec.cpp) when there is
 *   one, x proportional to frequency; it carries no deletion marks.
 *
 * sample_point(s, i, k, p)
 *   The window point of sample (or spectrum point) k of curve i, as
 *   thin_curve places it; false when it is not drawn.
 */
#include "picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

Point at(int x, int y)
{
    return Point{static_cast<short>(x), static_cast<short>(y)};
}

/* One curve's points gathered column by column. */
class Thinner {
public:
    Thinner(bool lines, int top, int rows, Marks &m)
        : lines_(lines), top_(top), seen_(static_cast<std::size_t>(rows) + 2, 0),
          bad_seen_(static_cast<std::size_t>(rows) + 2, 0), m_(m)
    {
    }

    /* A point at column x, row y; clip 1 above the band, -1 below. */
    void add(int x, int y, int clip)
    {
        if (x != x_)
            flush(x);
        if (clip > 0 && above_x_ != x) {
            m_.above.push_back(at(x, y));
            above_x_ = x;
        } else if (clip < 0 && below_x_ != x) {
            m_.below.push_back(at(x, y));
            below_x_ = x;
        }
        if (lines_)
            extremes(at(x, y));
        else if (clip == 0 && first_time(seen_, y))
            m_.pts.push_back(at(x, y));
    }

    /* A sample that is no data, at column x, row y. */
    void bad(int x, int y)
    {
        if (x != x_)
            flush(x);
        if (first_time(bad_seen_, y))
            m_.bad.push_back(at(x, y));
    }

    void finish() { flush(INT_MIN); }

private:
    bool first_time(std::vector<unsigned char> &seen, int y)
    {
        const long r = static_cast<long>(y) - top_;
        if (r < 0 || r >= static_cast<long>(seen.size()) || seen[r])
            return false;
        seen[r] = 1;
        touched_.push_back(static_cast<int>(r));
        return true;
    }

    void extremes(Point p)
    {
        if (count_ == 0)
            first_ = low_ = high_ = p;
        if (p.y > low_.y) { low_ = p; low_at_ = count_; }
        if (p.y < high_.y) { high_ = p; high_at_ = count_; }
        last_ = p;
        count_++;
    }

    void push_line(Point p)
    {
        if (m_.pts.empty() || m_.pts.back().x != p.x || m_.pts.back().y != p.y)
            m_.pts.push_back(p);
    }

    void flush(int next)
    {
        for (int r : touched_)
            seen_[r] = bad_seen_[r] = 0;
        touched_.clear();
        if (count_ > 0) {
            push_line(first_);
            push_line(low_at_ < high_at_ ? low_ : high_);
            push_line(low_at_ < high_at_ ? high_ : low_);
            push_line(last_);
        }
        count_ = low_at_ = high_at_ = 0;
        x_ = next;
    }

    bool lines_;
    int top_;
    std::vector<unsigned char> seen_, bad_seen_;
    std::vector<int> touched_;
    Marks &m_;
    int x_ = INT_MIN, above_x_ = INT_MIN, below_x_ = INT_MIN;
    Point first_, low_, high_, last_;
    int count_ = 0, low_at_ = 0, high_at_ = 0;
};

bool in_bands(const BC &bc, int i)
{
    return bc.bands && i < static_cast<int>(bc.plot_bands.size());
}

/* Row of value v of curve i: in its band (clip as band_row_clip), or in
 * the overlaid picture (clip 2 when not finite). */
int row_of(const BC &bc, int i, double v, int &clip)
{
    if (in_bands(bc, i))
        return band_row_clip(bc, i, v, clip);
    std::uint32_t m = 0;
    clip = overlay_height(bc, i, v, m) ? 0 : 2;
    return bc.py + static_cast<int>(bc.wh) - static_cast<int>(m);
}

/* Top row and rows of the area curve i is drawn in. */
void area_of(const BC &bc, int i, int &top, int &rows)
{
    top = in_bands(bc, i) ? bc.plot_bands[i].top : bc.py;
    rows = in_bands(bc, i) ? bc.plot_bands[i].height : static_cast<int>(bc.wh) + 1;
}

/* Whether sample k of the view is drawn at all (time view: within the
 * times of the plot area). */
bool in_time(const BC &bc, const DATA &d, bool timed, int k)
{
    return !timed || (d.t[k] >= bc.tv0 && d.t[k] <= bc.tv0 + bc.tspan);
}

void thin_samples(const Scene &s, int i, Thinner &th, bool spectrum)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    const bool timed = time_view(bc);
    int top, rows;
    area_of(bc, i, top, rows);
    const int end = std::min({bc.xoff + s.pl.mxl, d.nr, static_cast<int>(d.r[i].size())});
    for (int k = std::max(0, bc.xoff); k < end; k++) {
        if (!in_time(bc, d, timed, k))
            continue;
        const int x = sample_column(bc, d, k);
        const double v = d.r[i][k];
        int clip = 2;
        const int y = std::isfinite(v) ? row_of(bc, i, v, clip) : top + rows / 2;
        if ((!spectrum && d.del[i][k] != PRESENT) || clip == 2) {
            if (bc.show_bad)
                th.bad(x, y);
            continue;
        }
        th.add(x, y, clip);
    }
}

/* Column of frequency f of a fine spectrum; a window is centred on 0. */
int fine_column(const BC &bc, const FineSpectrum &fs, double f)
{
    const double w = bc.ww;
    const double share = fs.mirrored ? 0.5 + f / fs.fw : (f - fs.f0) / fs.fw;
    return bc.px + static_cast<int>(std::clamp(std::floor(share * w), 0.0, std::max(0.0, w - 1)));
}

void thin_fine(const Scene &s, int i, const FineSpectrum &fs, Thinner &th)
{
    const long nf = static_cast<long>(fs.amp.size());
    const long from = fs.mirrored ? -(nf - 1) : 0;
    for (long k = from; k < nf; k++) {
        int clip = 2;
        const double a = fs.amp[static_cast<std::size_t>(k < 0 ? -k : k)];
        const int y = row_of(s.bc, i, a, clip);
        if (clip != 2)
            th.add(fine_column(s.bc, fs, fs.f0 + static_cast<double>(k) * fs.df), y, clip);
    }
}

} // namespace

void thin_curve(Scene &s, int i, Marks &m)
{
    m = Marks{};
    int top, rows;
    area_of(s.bc, i, top, rows);
    Thinner th(s.bc.cnct != 0, top, rows, m);
    const bool spectrum = shows_spectrum(s.d, s.bc.kindofdisplay, i);
    const FineSpectrum *fs = spectrum ? fine_spectrum(s, i) : nullptr;
    if (fs != nullptr)
        thin_fine(s, i, *fs, th);
    else
        thin_samples(s, i, th, spectrum);
    th.finish();
}

bool sample_point(const Scene &s, int i, int k, Point &p)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    if (i < 0 || i >= d.nc || k < 0 || k >= d.nr || k < bc.xoff || k >= bc.xoff + s.pl.mxl)
        return false;
    const bool spectrum = shows_spectrum(d, bc.kindofdisplay, i);
    if (!in_time(bc, d, time_view(bc), k) || (!spectrum && d.del[i][k] != PRESENT))
        return false;
    int clip = 2;
    const int y = std::isfinite(d.r[i][k]) ? row_of(bc, i, d.r[i][k], clip) : 0;
    if (clip == 2)
        return false;
    p = at(sample_column(bc, d, k), y);
    return true;
}

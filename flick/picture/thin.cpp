/*
 * thin.cpp - the points of the painted picture, thinned to the pixel.
 *
 * thin_curves(s, which, marks, threads)
 *   Given  the run s.d, the view s.bc (bands fitted, the view synced),
 *          the shown curves `which` and the most threads to use (0: the
 *          machine's cores)
 *   Fills  marks[j] with what curve which[j] shows in view, in window
 *          pixels: every sample present with a finite value within its
 *          band once per pixel it falls on (points, column by column,
 *          each column top down), or the first,
 *          lowest, highest and last point of each pixel column (lines:
 *          the M4 aggregation of Jugel et al. 2014, PVLDB 7, 797, which
 *          draws the same pixels as the whole polyline); a value beyond
 *          its band as one mark per column at the edge it passed;
 *          deleted, NaN and flagged samples apart, once per pixel.  So a
 *          view of any number of samples costs at most a few points per
 *          column and band.
 *   The samples of each column are found once for all curves (binary
 *   search on the times: column_spans); each curve's columns are cut in
 *   blocks that are thinned side by side on the cores and joined in
 *   order.  Nothing a column draws depends on another column, so the
 *   marks are the same on any number of threads.
 *   A spectrum is drawn from its fine grid (finespec.cpp) when there is
 *   one, x proportional to frequency; it carries no deletion marks.
 *
 * thin_curve(s, i, m)   thin_curves for the one curve i, on the cores.
 *
 * sample_point(s, i, k, p)
 *   The window point of sample (or spectrum point) k of curve i, as
 *   thin_curve places it; false when it is not drawn.
 */
#include "picture.h"
#include "reader.h"
#include "rowsteps.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr long PARALLEL_SAMPLES = 1 << 16;  /* fewer in view: on one thread */
constexpr long BLOCK_SAMPLES = 1 << 12;     /* the least a block is given */
constexpr unsigned BLOCKS_PER_THREAD = 4;   /* so that unequal blocks even out */

Point at(int x, int y)
{
    return Point{static_cast<short>(x), static_cast<short>(y)};
}

/* One curve's points gathered column by column: column(x) starts a
 * column, add() and bad() put a point on it. */
class Thinner {
public:
    Thinner(bool lines, int top, int rows, Marks &m)
        : lines_(lines), top_(top), seen_(static_cast<std::size_t>(rows) + 2, 0),
          bad_seen_(static_cast<std::size_t>(rows) + 2, 0), m_(m)
    {
    }

    void column(int x)
    {
        if (x != x_)
            flush(x);
    }

    /* A point at row y of the column; clip 1 above the band, -1 below. */
    void add(int y, int clip)
    {
        if (clip > 0 && above_x_ != x_) {
            m_.above.push_back(at(x_, y));
            above_x_ = x_;
        } else if (clip < 0 && below_x_ != x_) {
            m_.below.push_back(at(x_, y));
            below_x_ = x_;
        }
        if (lines_)
            extremes(at(x_, y));
        else if (clip == 0 && first_time(seen_, y))
            hits_.push_back(y);
    }

    /* A sample that is no data, at row y of the column. */
    void bad(int y)
    {
        if (first_time(bad_seen_, y))
            m_.bad.push_back(at(x_, y));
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
        std::sort(hits_.begin(), hits_.end());     /* a column top down */
        for (int y : hits_)
            m_.pts.push_back(at(x_, y));
        hits_.clear();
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
    std::vector<int> hits_;         /* rows of the column's points */
    Marks &m_;
    int x_ = INT_MIN, above_x_ = INT_MIN, below_x_ = INT_MIN;
    Point first_, low_, high_, last_;
    int count_ = 0, low_at_ = 0, high_at_ = 0;
};

bool in_bands(const BC &bc, int i)
{
    return bc.bands && i < static_cast<int>(bc.plot_bands.size());
}

/* Where the values of curve i go: its band, or the overlaid picture. */
struct Rows {
    Rows(const BC &bc_, int i_)
        : bc(bc_), i(i_), band(in_bands(bc_, i_)),
          br(band ? band_rows(bc_, i_) : BandRows{}),
          top(band ? bc_.plot_bands[i_].top : bc_.py),
          rows(band ? bc_.plot_bands[i_].height : static_cast<int>(bc_.wh) + 1)
    {
    }

    /* Row of value v (clip as band_row_clip; 2 when the overlay cannot
     * place it). */
    int of(double v, int &clip) const
    {
        if (band)
            return br.row(v, clip);
        std::uint32_t m = 0;
        clip = overlay_height(bc, i, v, m) ? 0 : 2;
        return bc.py + static_cast<int>(bc.wh) - static_cast<int>(m);
    }

    const BC &bc;
    int i;
    bool band;
    BandRows br;
    int top, rows;                  /* the area the curve is drawn in */
};

/* Whether sample k of the view is drawn at all (time view: within the
 * times of the plot area). */
bool in_time(const BC &bc, const DATA &d, int k)
{
    return !time_view(bc) || (d.t[k] >= bc.tv0 && d.t[k] <= bc.tv0 + bc.tspan);
}

/* What curve i shows of the samples of spans first .. last-1, its rows
 * by row_of(v, clip) (the band's or the overlay's). */
template <class RowOf>
void thin_values(const Scene &s, int i, const ColumnSpan *first, const ColumnSpan *last,
                 int no_row, RowOf row_of, Thinner &th)
{
    const DATA &d = s.d;
    const bool spectrum = shows_spectrum(d, s.bc.kindofdisplay, i);
    const bool show_bad = s.bc.show_bad != 0;
    const double *r = d.r[i].data();
    const Mark *del = d.del[i].data();
    const int end = static_cast<int>(d.r[i].size());
    for (const ColumnSpan *sp = first; sp != last && sp->from < end; sp++) {
        th.column(sp->x);
        const int to = std::min(sp->to, end);
        for (int k = sp->from; k < to; k++) {
            const double v = r[k];
            const bool gone = !spectrum && del[k] != PRESENT;
            if (gone && !show_bad)
                continue;
            int clip = 2;
            const int y = std::isfinite(v) ? row_of(v, clip) : no_row;
            if (gone || clip == 2) {
                if (show_bad)
                    th.bad(y);
                continue;
            }
            th.add(y, clip);
        }
    }
}

/* A column's samples by their band's steps, handed on to the thinner
 * only where they can change what it keeps: in points each step once,
 * in lines the first sample, each that reaches a new lowest or highest
 * step (so every new lowest or highest row, and the first beyond the
 * band's edges) and the last. */
class StepColumn {
public:
    StepColumn(const RowSteps &st, Thinner &th)
        : st_(st), th_(th), seen_(static_cast<std::size_t>(st.steps()), 0)
    {
    }

    void start(int x)
    {
        if (x == x_)
            return;
        finish();
        x_ = x;
        th_.column(x);
    }

    /* Points: the steps of samples from .. to-1 present (all of them in
     * a spectrum) with finite values, each the first time it comes. */
    void mark(const double *r, const Mark *del, bool all, int from, int to)
    {
        const unsigned char *seen = seen_.data();
        const RowSteps::Finder find = st_.finder();
        for (int k = from; k < to; k++) {
            const double v = r[k];
            if ((all || del[k] == PRESENT) && std::isfinite(v)) {
                const int s = find.step(v);
                if (!seen[s])
                    first_seen(s);
            }
        }
    }

    /* Lines: the step k of the column's next sample. */
    void add(int k)
    {
        if (!any_ || k < lo_ || k > hi_) {
            lo_ = any_ ? std::min(lo_, k) : k;
            hi_ = any_ ? std::max(hi_, k) : k;
            any_ = passed_last_ = true;
            pass(k);
        } else {
            passed_last_ = false;
            last_ = k;
        }
    }

    void finish()
    {
        if (any_ && !passed_last_)
            pass(last_);
        for (int k : touched_)
            seen_[k] = 0;
        touched_.clear();
        any_ = false;
    }

private:
    void pass(int k) { th_.add(st_.row(k), st_.clip(k)); }

    void first_seen(int k)
    {
        seen_[k] = 1;
        touched_.push_back(k);
        pass(k);
    }

    const RowSteps &st_;
    Thinner &th_;
    std::vector<unsigned char> seen_;
    std::vector<int> touched_;
    int x_ = INT_MIN;
    bool any_ = false, passed_last_ = false;
    int lo_ = 0, hi_ = 0, last_ = 0;
};

/* thin_values by the steps of curve i's band, where no crosses are
 * asked for (deleted and NaN samples are then passed over). */
void thin_stepped(const Scene &s, int i, const ColumnSpan *first, const ColumnSpan *last,
                  const RowSteps &st, Thinner &th)
{
    const DATA &d = s.d;
    const bool spectrum = shows_spectrum(d, s.bc.kindofdisplay, i);
    const double *r = d.r[i].data();
    const Mark *del = d.del[i].data();
    const int end = static_cast<int>(d.r[i].size());
    const bool lines = s.bc.cnct != 0;
    const RowSteps::Finder find = st.finder();
    StepColumn col(st, th);
    for (const ColumnSpan *sp = first; sp != last && sp->from < end; sp++) {
        col.start(sp->x);
        const int to = std::min(sp->to, end);
        if (!lines) {
            col.mark(r, del, spectrum, sp->from, to);
            continue;
        }
        for (int k = sp->from; k < to; k++) {
            const double v = r[k];
            if ((spectrum || del[k] == PRESENT) && std::isfinite(v))
                col.add(find.step(v));
        }
    }
    col.finish();
}

void thin_spans(const Scene &s, int i, const ColumnSpan *first, const ColumnSpan *last,
                const RowSteps &st, Thinner &th)
{
    if (st.tabled() && !s.bc.show_bad) {
        thin_stepped(s, i, first, last, st, th);
        return;
    }
    const Rows rows(s.bc, i);
    const int no_row = rows.top + rows.rows / 2;    /* a NaN's cross */
    if (rows.band)
        thin_values(s, i, first, last, no_row,
                    [&rows](double v, int &clip) { return rows.br.row(v, clip); }, th);
    else
        thin_values(s, i, first, last, no_row,
                    [&rows](double v, int &clip) { return rows.of(v, clip); }, th);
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
    const Rows rows(s.bc, i);
    const long nf = static_cast<long>(fs.amp.size());
    const long from = fs.mirrored ? -(nf - 1) : 0;
    for (long k = from; k < nf; k++) {
        int clip = 2;
        const double a = fs.amp[static_cast<std::size_t>(k < 0 ? -k : k)];
        const int y = rows.of(a, clip);
        if (clip != 2) {
            th.column(fine_column(s.bc, fs, fs.f0 + static_cast<double>(k) * fs.df));
            th.add(y, clip);
        }
    }
}

/* Where the spans are cut into blocks: starts[b] .. starts[b+1]-1 is
 * block b, about samples / blocks samples each, cut only where the
 * column changes (a column is never split). */
std::vector<std::size_t> block_starts(const std::vector<ColumnSpan> &spans, long samples,
                                      long blocks)
{
    std::vector<std::size_t> starts{0};
    long done = 0;
    for (std::size_t e = 0; e < spans.size(); e++) {
        const long due = samples * static_cast<long>(starts.size()) / blocks;
        if (done >= due && e > starts.back() && spans[e].x != spans[e - 1].x)
            starts.push_back(e);
        done += spans[e].to - spans[e].from;
    }
    starts.push_back(spans.size());
    return starts;
}

/* Blocks each curve is cut in: one on one thread or for a small view,
 * else enough for every thread to have a few. */
long blocks_per_curve(unsigned threads, std::size_t curves, long samples)
{
    if (threads <= 1 || curves == 0 || samples * static_cast<long>(curves) < PARALLEL_SAMPLES)
        return 1;
    const long want = (static_cast<long>(threads * BLOCKS_PER_THREAD) + curves - 1) / curves;
    return std::clamp(want, 1L, std::max(1L, samples / BLOCK_SAMPLES));
}

/* One piece of work: curve which[j], spans a .. b-1, or its fine
 * spectrum. */
struct Block {
    std::size_t j, a, b;
    const FineSpectrum *fine;
};

/* Marks b appended to marks a. */
void append(Marks &a, Marks &b)
{
    for (auto part : {&Marks::pts, &Marks::above, &Marks::below, &Marks::bad}) {
        if ((a.*part).empty())
            (a.*part).swap(b.*part);
        else
            (a.*part).insert((a.*part).end(), (b.*part).begin(), (b.*part).end());
    }
}

/* The blocks of every curve of `which`, in order. */
std::vector<Block> plan_blocks(Scene &s, const std::vector<int> &which,
                               const std::vector<ColumnSpan> &spans, long samples, long blocks)
{
    const std::vector<std::size_t> starts = block_starts(spans, samples, blocks);
    std::vector<Block> plan;
    for (std::size_t j = 0; j < which.size(); j++) {
        const int i = which[j];
        const bool spectrum = shows_spectrum(s.d, s.bc.kindofdisplay, i);
        const FineSpectrum *fs = spectrum ? fine_spectrum(s, i) : nullptr;
        if (fs != nullptr) {
            plan.push_back(Block{j, 0, 0, fs});
            continue;
        }
        for (std::size_t b = 0; b + 1 < starts.size(); b++)
            plan.push_back(Block{j, starts[b], starts[b + 1], nullptr});
    }
    return plan;
}

} // namespace

void thin_curves(Scene &s, const std::vector<int> &which, std::vector<Marks> &marks,
                 unsigned threads)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    marks.assign(which.size(), Marks{});
    std::vector<ColumnSpan> spans;
    column_spans(bc, d, bc.xoff, std::min(bc.xoff + s.pl.mxl, d.nr), spans);
    long samples = 0;
    for (const ColumnSpan &sp : spans)
        samples += sp.to - sp.from;
    if (threads == 0)
        threads = view_threads();
    const long blocks = blocks_per_curve(threads, which.size(), samples);
    const std::vector<Block> plan = plan_blocks(s, which, spans, samples, blocks);
    std::vector<RowSteps> steps(which.size());
    for (std::size_t j = 0; j < which.size(); j++)
        if (in_bands(bc, which[j]))
            steps[j] = RowSteps(band_rows(bc, which[j]));
    std::vector<Marks> parts(plan.size());
    const bool spread = threads > 1 && samples * static_cast<long>(which.size()) >= PARALLEL_SAMPLES;
    run_tasks(plan.size(), spread ? threads : 1, [&](std::size_t t) {
        const Block &b = plan[t];
        const int i = which[b.j];
        const Rows rows(bc, i);
        Thinner th(bc.cnct != 0, rows.top, rows.rows, parts[t]);
        if (b.fine != nullptr)
            thin_fine(s, i, *b.fine, th);
        else
            thin_spans(s, i, spans.data() + b.a, spans.data() + b.b, steps[b.j], th);
        th.finish();
    });
    for (std::size_t t = 0; t < plan.size(); t++)
        append(marks[plan[t].j], parts[t]);
}

void thin_curve(Scene &s, int i, Marks &m)
{
    std::vector<Marks> one;
    thin_curves(s, {i}, one, 0);
    m = std::move(one[0]);
}

bool sample_point(const Scene &s, int i, int k, Point &p)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    if (i < 0 || i >= d.nc || k < 0 || k >= d.nr || k < bc.xoff || k >= bc.xoff + s.pl.mxl)
        return false;
    const bool spectrum = shows_spectrum(d, bc.kindofdisplay, i);
    if (!in_time(bc, d, k) || (!spectrum && d.del[i][k] != PRESENT))
        return false;
    int clip = 2;
    const int y = std::isfinite(d.r[i][k]) ? Rows(bc, i).of(d.r[i][k], clip) : 0;
    if (clip == 2)
        return false;
    p = at(sample_column(bc, d, k), y);
    return true;
}

/*
 * minimum.cpp - the viewer's times of minimum (searches.h).
 *
 * add_minimum(mt, d, c, mode, w, log)
 *   Given  curve c of the run d as mode shows it (RAW: counts, REDUCED:
 *          reduced values), the window w.from .. w.to in the unit of d.t
 *   Does   takes the samples within the window that are present and have
 *          a finite time and value, in time order, and measures the time
 *          of minimum by Kwee & van Woerden (timing::measure); with
 *          w.recentre the window of the same width is centred again on
 *          that time and measured again, the second time standing when
 *          it is found.  The event goes to the end of mt; its line
 *          (minimum_text) is said on log.
 *   Returns false, with the reason said and mt unchanged, when the
 *          window holds no minimum the method can time.
 */
#include "searches.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/* The kept samples of curve c within from..to, in time order. */
void window_samples(const DATA &d, int c, int mode, double from, double to,
                    std::vector<double> &t, std::vector<double> &y)
{
    std::vector<std::pair<double, double>> s;
    for (int i = 0; i < d.nr; i++) {
        const double ti = d.t[i], yi = d.r[c][i];
        if (ti >= from && ti <= to && std::isfinite(ti) && std::isfinite(yi)
            && point_present(d, mode, c, i))
            s.emplace_back(ti, yi);
    }
    std::sort(s.begin(), s.end());
    t.clear();
    y.clear();
    for (const auto &p : s) {
        t.push_back(p.first);
        y.push_back(p.second);
    }
}

timing::Measurement measure_window(const DATA &d, int c, int mode, double from, double to,
                                   std::size_t &samples)
{
    std::vector<double> t, y;
    window_samples(d, c, mode, from, to, t, y);
    samples = t.size();
    return timing::measure(t.data(), y.data(), t.size(), timing::Method::kvw, false);
}

/* Decimals that show a time to a tenth of its error. */
int time_decimals(double sigma)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return 6;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(sigma))) + 1, 0, 12);
}

} // namespace

bool add_minimum(MinimaTable &mt, const DATA &d, int c, int mode, const MinimumWindow &w,
                 Log &log)
{
    std::size_t samples = 0;
    timing::Measurement m = measure_window(d, c, mode, w.from, w.to, samples);
    if (!m.problem && w.recentre) {
        const double half = 0.5 * (w.to - w.from);
        std::size_t again = 0;
        const timing::Measurement m2 = measure_window(d, c, mode, m.event.time - half,
                                                      m.event.time + half, again);
        if (!m2.problem)
            m = m2;
    }
    if (m.problem) {
        const int dec = time_decimals((w.to - w.from) / 100.0);
        log.say(strf("No minimum of curve %d in %.*f .. %.*f (%zu samples): %s\n", c, dec,
                     w.from, dec, w.to, samples, m.problem));
        return false;
    }
    mt.events.push_back(m.event);
    mt.curve.push_back(c);
    log.say(minimum_text(mt, mt.events.size() - 1));
    return true;
}

bool undo_minimum(MinimaTable &mt, Log &log)
{
    if (mt.events.empty())
        return false;
    mt.events.pop_back();
    mt.curve.pop_back();
    log.say(strf("Minimum %zu taken back; %zu in the table\n", mt.events.size() + 1,
                 mt.events.size()));
    return true;
}

std::string minimum_text(const MinimaTable &mt, std::size_t k)
{
    const timing::Event &e = mt.events[k];
    const int dec = time_decimals(e.sigma);
    return strf("Minimum %zu of curve %d: t = %.*f +- %.2g (%s, %zu points, depth %.4g)\n",
                k + 1, mt.curve[k], dec, e.time, e.sigma, timing::method_name(e.method),
                e.npts, e.depth);
}

std::string minima_file(const MinimaTable &mt)
{
    return stream_text([&](std::FILE *f) { timing::write_events(f, mt.events, true); });
}

/*
 * start.cpp - the view at process start and after a load.
 */
#include "reader.h"
#include "view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void fill_colors(BC &bc)
{
    static const char *const names[MAXCRV] = {
        "white", "green", "yellow", "orange", "turquoise",
        "magenta", "wheat", "khaki", "maroon", "orchid",
        "acqua", "steelblue", "lightblue", "pink", "peach",
        "orchid", "orchid", "orchid", "orchid", "orchid",
    };
    for (int i = 0; i < MAXCRV; i++) {
        std::strncpy(bc.color[i], names[i], sizeof bc.color[i] - 1);
        bc.color[i][sizeof bc.color[i] - 1] = '\0';
    }
}

void init_bc(BC &bc)
{
    bc = BC{};
    bc.int_time = INT_TIME;
    fill_colors(bc);
    std::snprintf(bc.status, sizeof bc.status, "%s", RAW_STATUS);
}

void init_view(BC &bc, const DATA &d)
{
    bc.xmax = d.nr;
    bc.xoff = 0;
    bc.xmag = 1.0;
    bc.xmags = XMAGS;
    bc.xmagmx = XMAGMX;
    bc.ymags = YMAGS;
    bc.ymagmx = YMAGMX;
    bc.a = bc.ao = d.nc;
    bc.cnct = 0;
    bc.select = -1;
    bc.kindofdisplay = RAW;
    bc.freeze = FOLLOW;
    bc.oselect = -1;
    bc.cursor = 0;
    bc.marked = 0;
    bc.tspan = 0.0;                 /* the whole run, in time */
    bc.fold_f = 0.0;
    bc.fold_curve = -1;
}

namespace {

constexpr long PARALLEL_SAMPLES = 1 << 16;  /* fewer: on one thread */

/* scale = (first value + 2 * sum of the samples) / (100 * samples):
 * a constant level c is drawn about 50 * ymag pixels high.  Values that
 * are not finite (NaN fluxes of a FITS table) are left out, or the whole
 * curve would have no level. */
double level_scale(const std::vector<double> &v, int nr)
{
    int n = nr;
    for (int j = 0; j < nr; j++)
        n -= !std::isfinite(v[j]);
    double s = nr > 0 && std::isfinite(v[0]) ? v[0] : 0.0;   /* no sample: no first value */
    for (int pass = 0; pass < 2; pass++)    /* in this order, as always */
        for (int j = 0; j < nr; j++)
            if (std::isfinite(v[j]))
                s += v[j];
    return s / (n * 100.0);
}

} // namespace

void start_view(BC &bc, const DATA &d)
{
    const int nc = d.nc;
    bc.act.assign(nc, SHOWN);
    bc.act_old.assign(nc, SHOWN);
    bc.scale.assign(nc, 0.0);
    bc.yroll.assign(nc, 0);
    bc.ymag.assign(nc, 1.0);
    bc.mags.assign(nc, 0);
    /* each curve's level on its own core: the same sums in the same order */
    const bool long_run = static_cast<long>(d.nr) * nc >= PARALLEL_SAMPLES;
    run_tasks(static_cast<std::size_t>(nc), long_run ? view_threads() : 1, [&](std::size_t k) {
        bc.scale[k] = level_scale(d.r_raw[k], d.nr);
    });
    init_view(bc, d);
    /* Every curve starts at twice its natural height. */
    ymag(bc, d, -1, 1);
}

/*
 * amplitude.cpp - the entry points for amplitude spectra: one spectrum,
 * with the path chosen by size, and batches of whole spectra spread over
 * the cores, curves on the same times sharing one plan.
 *
 * amplitude(t, y, n, g, amp[, opt])
 *   Given  t, y  n samples: times (rebased by the caller, any unit) and
 *                values (mean removed by the caller)
 *          g     the grid of nf frequencies, cycles per unit of t
 *   Returns amp  amp[k] = (2/n) |sum_i y[i] exp(i TWOPI f_k t[i])|
 *
 * amplitude_many(jobs, count, threads, progress)
 *   Every job's spectrum, whole spectra shared among the cores.
 */
#include "sums.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace spectrum {

namespace {
/* Sample-frequency pairs above which the transform is quicker.  Measured
 * on the viewer's grid (nf = n), one core each, best of seven:
 *       n     direct    transform
 *    1000    0.35 ms      1.3 ms
 *    2000    1.6 ms       3.2 ms
 *    3000    3.6 ms       3.1 ms
 *    5000   13.7 ms       7.7 ms
 * so the two meet near n = 2500, some 6e6 pairs.  Spread over eight cores
 * the direct sums win up to a few times more pairs, but the re-read keeps
 * every core busy with whole curves, so the single-core figure decides. */
constexpr double CROSSOVER_PAIRS = 6.0e6;

/* The workspaces of the spectra of a batch computed side by side, at most,
 * in bytes (at least one spectrum is computed at a time). */
constexpr std::size_t BATCH_BUDGET = std::size_t(2) << 30;

bool same_grid(const Grid &a, const Grid &b)
{
    return a.f0 == b.f0 && a.df == b.df && a.nf == b.nf && a.accumulated == b.accumulated;
}

/* Jobs of one plan: the same samples' times and the same grid. */
struct Group {
    const Job *first = nullptr;
    std::unique_ptr<Plan> plan;      /* none: it could not be made */
};

/* The group of each job, made of the jobs with spectra to compute. */
std::vector<Group> group_jobs(const Job *jobs, std::size_t count, std::vector<long> &group_of)
{
    std::vector<Group> groups;
    group_of.assign(count, -1);
    for (std::size_t j = 0; j < count; j++) {
        const Job &job = jobs[j];
        for (std::size_t g = 0; g < groups.size() && group_of[j] < 0; g++) {
            const Job &f = *groups[g].first;
            if (f.n == job.n && same_grid(f.grid, job.grid) &&
                (f.t == job.t || (job.n > 0 && std::memcmp(f.t, job.t, job.n * sizeof(double)) == 0)))
                group_of[j] = (long)g;
        }
        if (group_of[j] < 0) {
            group_of[j] = (long)groups.size();
            groups.push_back(Group{&job, nullptr});
        }
    }
    return groups;
}

/* The plans of the groups, several at once; a plan that runs out of
 * memory is left out. */
void make_plans(std::vector<Group> &groups, unsigned threads)
{
    const unsigned each = groups.size() > 1 ? 1 : threads;
    std::atomic<std::size_t> next{0};
    detail::run_on_cores(threads, groups.size(), [&](unsigned) {
        for (std::size_t g; (g = next.fetch_add(1)) < groups.size();) {
            const Job &f = *groups[g].first;
            Options opt;
            opt.threads = each;
            try {
                groups[g].plan = std::make_unique<Plan>(f.t, f.n, f.grid, opt);
            } catch (const std::bad_alloc &) {
            }
        }
    });
}

} // namespace

Method choose(std::size_t n, std::size_t nf)
{
    return (double)n * (double)nf < CROSSOVER_PAIRS ? Method::direct : Method::transform;
}

void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp, const Options &opt)
{
    if (g.nf == 0)
        return;
    Plan(t, n, g, opt).amplitude(y, amp);
}

void amplitude(const double *t, const double *y, std::size_t n, const Grid &g,
               double *amp)
{
    amplitude(t, y, n, g, amp, Options());
}

void amplitude_many(Job *jobs, std::size_t count, unsigned threads,
                    const std::function<void(int)> &progress)
{
    if (count == 0)
        return;
    std::vector<long> group_of;
    std::vector<Group> groups = group_jobs(jobs, count, group_of);
    make_plans(groups, threads);

    /* As many spectra side by side as there are cores and their
     * workspaces allow, each on its share of the cores. */
    std::size_t widest = 1;
    for (const Group &g : groups)
        if (g.plan)
            widest = std::max(widest, g.plan->workspace());
    const unsigned ncores = detail::cores(threads);
    const std::size_t side_by_side = std::clamp<std::size_t>(
        BATCH_BUDGET / widest, 1, std::min<std::size_t>(ncores, count));
    const unsigned each = (unsigned)std::max<std::size_t>(1, ncores / side_by_side);

    std::atomic<std::size_t> next{0};
    detail::Progress report(count, progress);
    detail::run_on_cores((unsigned)side_by_side, count, [&](unsigned worker) {
        for (std::size_t j; (j = next.fetch_add(1)) < count;) {
            Job &job = jobs[j];
            job.ok = false;
            if (const Plan *plan = groups[(std::size_t)group_of[j]].plan.get()) {
                try {
                    plan->amplitude(job.y, job.amp, each);
                    job.ok = true;
                } catch (const std::bad_alloc &) {
                }
            }
            report.one_done(worker == 0);
        }
    });
}

} // namespace spectrum

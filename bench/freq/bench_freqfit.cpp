// Time and peak memory of freqfit on a long multi-frequency run, beside a
// prewhitening written with scipy.
//
// Run by hand after a build (not part of the test suite):
//
//     build/bench/freq/bench_freqfit [samples] [path/to/freqfit]
//
// Writes a light curve of 50,000 samples by default (a 30-day campaign of
// three sites, a third of a day apart, each observing 8 hours a night, with
// gaps) holding 10 sinusoids and white noise, then runs freqfit on it: on
// the default grid with the default stop, and on 0..60 c/d oversampled 10
// times.  For each run it prints the wall time, the processor time and the
// peak resident memory of the child as the kernel reports it at its exit,
// and how many of the 10 frequencies came back.
//
// Then freqfit --max 10 and prewhiten_scipy.py (astropy's Lomb-Scargle
// and scipy's least_squares on the same grid, 10 frequencies) run in
// turn, three times each, the best time of each kept; the table gives both
// and their ratio, and the largest difference between the frequencies
// they found.  Skipped when python3 lacks scipy or astropy.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Mode {
    double f, amp, phase;
};

const Mode MODES[10] = {
    {9.8, 20.0, 0.1},  {12.35, 14.0, 0.4}, {15.1, 9.0, 0.7},  {15.19, 7.0, 0.2},
    {18.7, 5.0, 0.9},  {21.4, 4.0, 0.3},   {24.05, 3.0, 0.6}, {27.9, 2.5, 0.05},
    {33.3, 2.0, 0.5},  {41.2, 1.5, 0.8},
};

struct Outcome {
    int status = -1;
    double wall = 0.0, cpu = 0.0;
    long maxrss_kb = 0;
};

double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

Outcome run(const std::vector<std::string> &args, const std::string &out)
{
    Outcome o;
    std::fflush(stdout);    /* nothing buffered goes into the child */
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(127);
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0)
        return o;
    o.wall = now() - start;
    o.cpu = ru.ru_utime.tv_sec + 1e-6 * ru.ru_utime.tv_usec + ru.ru_stime.tv_sec +
            1e-6 * ru.ru_stime.tv_usec;
    o.maxrss_kb = ru.ru_maxrss;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

/* The sorted frequencies of a table: the number in the given column (0 or
 * 1) of each line, comment lines left out. */
std::vector<double> frequencies(const std::string &path, int column)
{
    std::vector<double> f;
    std::FILE *in = std::fopen(path.c_str(), "r");
    if (!in)
        return f;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
        double v[2];
        if (line[0] != '#' && std::sscanf(line, "%lf %lf", &v[0], &v[1]) == 2)
            f.push_back(v[column]);
    }
    std::fclose(in);
    std::sort(f.begin(), f.end());
    return f;
}

/* The best of tries runs. */
Outcome best_of(int tries, const std::vector<std::string> &args, const std::string &out)
{
    Outcome best;
    for (int i = 0; i < tries; i++) {
        const Outcome o = run(args, out);
        if (i == 0 || (o.status == 0 && o.wall < best.wall))
            best = o;
    }
    return best;
}

/* freqfit --max 10 against the scipy script, both on the default grid. */
int against_scipy(const std::string &exe, const std::string &input, const std::string &dir)
{
    if (std::system(PYTHON " -c 'import scipy, astropy' >/dev/null 2>&1") != 0) {
        std::printf("scipy or astropy not found: the comparison is skipped\n");
        return 0;
    }
    const std::string ours = dir + "/ours", theirs = dir + "/theirs";
    constexpr int TRIES = 3;
    const Outcome a = best_of(TRIES, {exe, "--max", "10", input}, ours);
    const Outcome b = best_of(TRIES, {"/usr/bin/env", PYTHON, SCIPY_SCRIPT, input, "10"},
                              theirs);
    const std::vector<double> fa = frequencies(ours, 1), fb = frequencies(theirs, 0);
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    double diff = fa.size() == fb.size() && !fa.empty() ? 0.0 : INFINITY;
    for (std::size_t k = 0; k < fa.size() && k < fb.size(); k++)
        diff = std::max(diff, std::fabs(fa[k] - fb[k]));
    std::printf("10 frequencies, default grid (best of %d):\n"
                "  freqfit          status %d  wall %.2f s  cpu %.2f s  peak memory %.1f MB\n"
                "  scipy + astropy  status %d  wall %.2f s  cpu %.2f s  peak memory %.1f MB\n"
                "  freqfit %.1f times faster; frequencies %zu and %zu, largest difference %.2g\n",
                TRIES, a.status, a.wall, a.cpu, a.maxrss_kb / 1024.0, b.status, b.wall, b.cpu,
                b.maxrss_kb / 1024.0, b.wall / a.wall, fa.size(), fb.size(), diff);
    return a.status != 0 || b.status != 0;
}

/* How many of the modes the table holds within 0.01 c/d, and its rows. */
int recovered(const std::string &path, int *rows)
{
    std::FILE *f = std::fopen(path.c_str(), "r");
    if (!f)
        return 0;
    char line[512];
    bool found[10] = {};
    *rows = 0;
    while (std::fgets(line, sizeof line, f)) {
        int n;
        double fr;
        if (line[0] == '#' || std::sscanf(line, "%d %lf", &n, &fr) != 2)
            continue;
        ++*rows;
        for (int k = 0; k < 10; k++)
            if (std::fabs(fr - MODES[k].f) < 0.01)
                found[k] = true;
    }
    std::fclose(f);
    int count = 0;
    for (bool b : found)
        count += b;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    const long samples = argc > 1 ? std::atol(argv[1]) : 50000;
    const std::string exe = argc > 2 ? argv[2] : FREQFIT_EXE;

    char dir[] = "/tmp/freqfit-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string input = std::string(dir) + "/run.dat";
    const std::string table = std::string(dir) + "/table";

    /* 30 nights x 3 sites x 8 h, one night in five lost per site: the
     * cadence that gives the number of samples asked for. */
    const double hours = 30 * 3 * 8 * 0.8;
    const double dt = hours / 24.0 / samples;
    std::vector<double> t;
    for (int night = 0; night < 30 && (long)t.size() < samples; night++)
        for (int site = 0; site < 3; site++) {
            if ((night + 2 * site) % 5 == 0)
                continue;
            for (double h = 0.0; h < 8.0 / 24.0 && (long)t.size() < samples; h += dt)
                t.push_back(2460200.0 + night + site / 3.0 + h);
        }
    std::mt19937_64 rng(1);
    std::normal_distribution<double> noise(0.0, 5.0);
    std::FILE *f = std::fopen(input.c_str(), "w");
    if (!f) {
        std::perror(input.c_str());
        return 1;
    }
    for (double ti : t) {
        double v = 1000.0 + noise(rng);
        for (const Mode &m : MODES)
            v += m.amp * std::sin(2 * M_PI * (m.f * (ti - t[0]) + m.phase));
        std::fprintf(f, "%.7f %.4f\n", ti, v);
    }
    std::fclose(f);

    std::printf("samples: %zu over %.2f days, 10 frequencies, noise 5\n", t.size(),
                t.back() - t.front());
    struct Case {
        const char *name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"default grid and stop", {exe, input}},
        {"0..60 c/d, oversample 10", {exe, "--fmax", "60", "--oversample", "10", input}},
    };
    int failed = 0;
    for (const Case &c : cases) {
        const Outcome o = run(c.args, table);
        int rows = 0;
        const int got = recovered(table, &rows);
        std::printf("%-26s status %d  wall %.2f s  cpu %.2f s  peak memory %.1f MB  "
                    "%d rows, %d of 10 modes\n",
                    c.name, o.status, o.wall, o.cpu, o.maxrss_kb / 1024.0, rows, got);
        failed |= o.status != 0;
    }
    failed |= against_scipy(exe, input, dir);
    std::remove(input.c_str());
    std::remove(table.c_str());
    rmdir(dir);
    return failed;
}

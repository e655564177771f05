// Time and peak memory of freqfit on a long multi-frequency run.
//
// Run by hand after a build (not part of the test suite):
//
//     build/bench/freq/bench_freqfit [samples] [path/to/freqfit]
//
// Writes a light curve of 50,000 samples by default (a 30-day campaign of
// three sites, a third of a day apart, each observing 8 hours a night, with
// gaps) holding 10 sinusoids and white noise, then runs freqfit on it twice:
// on the default grid (k+1)/(2T), and on 0..60 c/d oversampled 10 times.
// For each run it prints the wall time, the processor time and the peak
// resident memory of the child as the kernel reports it at its exit, and
// how many of the 10 frequencies came back.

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
        {"default grid (k+1)/(2T)", {exe, input}},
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
    std::remove(input.c_str());
    std::remove(table.c_str());
    rmdir(dir);
    return failed;
}

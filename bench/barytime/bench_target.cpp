// Throughput and peak memory of barytime's target mode.
//
// Run by hand after a build (not part of the test suite):
//
//     build/bench/barytime/barytime_target_bench [lines] [path/to/barytime]
//
// Writes a file of lines (ten million by default: UTC Julian Dates one
// second apart from 2460000.5, written with 12 decimals, and a magnitude) and runs barytime on it in target mode for a star with a
// proper motion: as pairs at the geocentre, as pairs for a site, the same
// with an Earth orientation table (--eop, a made-up EOP C04 file) and with
// the Shapiro delay, and with --lines for a site.  Prints times per second
// and the peak resident memory of the child.  Then times the library's
// Corrector alone, in process, for the same times.

#include "child.h"

#include "bjd.h"
#include "eop.h"

#include <erfa.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A daily EOP C04 table (14 C04 layout) of made-up values around the
// times; false when it cannot be written.
bool write_table(const std::string &path, double first_mjd, int days)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (int d = 0; d < days; ++d) {
        int y, m, dd;
        double fd;
        const double mjd = first_mjd + d;
        eraJd2cal(2400000.5, mjd, &y, &m, &dd, &fd);
        std::fprintf(f, "%4d%4d%4d%7.0f%11.6f%11.6f%12.7f\n", y, m, dd, mjd, 0.1 + 1e-3 * d,
                     0.3 - 5e-4 * d, -0.02 - 1e-3 * d);
    }
    return std::fclose(f) == 0;
}

/* n times one second apart from JD 2460000.5, each with a magnitude. */
bool write_times(const std::string &path, long n)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (long i = 0; i < n; ++i) {
        const long s = i + 43200;   // seconds from JD 2460000.0
        std::fprintf(f, "%ld.%012.0f %.3f\n", 2460000 + s / 86400,
                     static_cast<double>(s % 86400) / 86400.0 * 1e12,
                     12.0 + 0.001 * static_cast<double>(i % 1000));
    }
    return std::fclose(f) == 0;
}

/* The program exe on the n lines of input in each mode; the number of
 * modes that failed. */
int program_runs(const char *exe, const std::string &input, const std::string &output,
                 const std::string &table, long n)
{
    const char *star[] = {"--ra", "18:36:56.336", "--dec", "+38:47:01.28", "--pm", "200.94",
                          "286.23", "--epoch", "2000.0"};
    struct Mode {
        const char *name;
        bool site, lines, eop, shapiro;
    } modes[] = {{"pairs, geocentre", false, false, false, false},
                 {"pairs, site", true, false, false, false},
                 {"pairs, site, eop", true, false, true, false},
                 {"pairs, site, shapiro", true, false, false, true},
                 {"--lines, site", true, true, false, false}};
    int failed = 0;
    for (const Mode &m : modes) {
        std::vector<const char *> args{exe};
        args.insert(args.end(), std::begin(star), std::end(star));
        if (m.site)
            args.insert(args.end(), {"--site", "-17.8792", "28.7606", "2326"});
        if (m.lines)
            args.push_back("--lines");
        if (m.eop)
            args.insert(args.end(), {"--eop", table.c_str()});
        if (m.shapiro)
            args.push_back("--shapiro");
        const Outcome o = run(args, input.c_str(), output.c_str());
        if (o.status != 0 || o.lines != n) {
            std::fprintf(stderr, "%s: status %d, %ld lines of %ld\n", m.name, o.status, o.lines, n);
            ++failed;
            continue;
        }
        std::printf("%-22s wall %7.3f s %10.0f times/s, cpu %7.3f s %10.0f times/s, "
                    "peak memory %.1f MiB\n",
                    m.name, o.seconds, static_cast<double>(n) / o.seconds, o.cpu_seconds,
                    static_cast<double>(n) / o.cpu_seconds, o.maxrss_kib / 1024.0);
    }
    return failed;
}

/* The library alone: the same times, as two-part Julian Dates. */
void library_runs(const bjd::Eop &eop, long n)
{
    const bjd::Target tg{279.2347, 38.7837, 200.94, 286.23, 2000.0};
    const bjd::Site site{-17.8792, 28.7606, 2326.0};
    struct Lib {
        const char *name;
        const bjd::Site *site;
        bjd::Model model;
    } libs[] = {{"geocentre", nullptr, {}}, {"site", &site, {}}, {"site, eop, shapiro", &site, {true, &eop}}};
    for (const Lib &l : libs) {
        bjd::Corrector corr(tg, l.site, bjd::Scale::UTC, l.model);
        double sum = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        for (long i = 0; i < n; ++i) {
            double b1, b2;
            const long sec = i + 43200;
            corr.correct(2460000.0 + static_cast<double>(sec / 86400),
                         static_cast<double>(sec % 86400) / 86400.0, b1, b2);
            sum += b2;
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        std::printf("Corrector, %-18s wall %7.3f s %10.0f times/s, cpu %7.3f s %10.0f times/s "
                    "(checksum %.3f)\n",
                    l.name, secs, static_cast<double>(n) / secs, cpu,
                    static_cast<double>(n) / cpu, sum);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    const char *exe = argc > 2 ? argv[2] : BARYTIME_EXE;

    char dir[] = "/tmp/barytime-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string input = std::string(dir) + "/times";
    const std::string output = std::string(dir) + "/out";
    if (!write_times(input, n)) {
        std::perror(input.c_str());
        return 1;
    }
    const std::string table = std::string(dir) + "/eop.txt";
    const double first_mjd = 59990.0;   // 10 days before the first time
    const int table_days = static_cast<int>(n / 86400) + 20;
    if (!write_table(table, first_mjd, table_days)) {
        std::perror(table.c_str());
        return 1;
    }
    std::printf("lines: %ld (one second apart)\n", n);
    const int failed = program_runs(exe, input, output, table, n);
    const bjd::Eop eop = bjd::read_eop(table);
    std::remove(input.c_str());
    std::remove(output.c_str());
    std::remove(table.c_str());
    rmdir(dir);
    library_runs(eop, n);
    return failed ? 1 : 0;
}

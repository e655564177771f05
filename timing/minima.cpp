/*
 * minima - times of minimum of one light curve, O-C and a new ephemeris,
 * for pipelines.
 *
 *   minima [--t0 T0 --period P [--q Q]] [--window W] [--method kvw|poly]
 *          [--fit linear|quadratic] [--maxima] [--secondary] FILE
 *
 * Reads FILE as freqfit does (a time and a value per line, comments and
 * header lines skipped, taken in time order) and measures times of
 * minimum: with T0 and P, in a window of width W (default P/10) about
 * each T(E) = T0 + P E + Q E^2 within the data; without them, with W, in a
 * window about each minimum found in the light curve; with neither, the
 * whole file as one window.  Standard output: a header line starting with
 * '#' naming the columns, then one line per event
 *     cycle time sigma o_c method npts depth
 * (cycle and o_c only with an ephemeris), times in the file's unit, the
 * depth in the value's unit.  --fit adds a last line
 *     # ephemeris T0 sigma_T0 P sigma_P [Q sigma_Q]
 * the weighted fit of a linear or quadratic ephemeris to the events.  A
 * summary and the windows that gave no time go to standard error.
 *
 * --method    kvw (Kwee & van Woerden 1956, default) or poly (symmetric
 *             polynomial, bootstrap error)
 * --maxima    times of maximum (a light curve in magnitudes)
 * --secondary with an ephemeris, also the windows half a cycle later
 *
 * Status 0 on success; 1 with a message on standard error and no table for
 * a file that cannot be read or holds bad numbers or fewer than 3 samples,
 * or a fit with too few events; 2 for a wrong command line.
 */
#include "freq/samples.h"
#include "textio/textio.h"
#include "timing/timing.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MIN_SAMPLES = 3;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;

const char USAGE[] =
    "usage: minima [--t0 T0 --period P [--q Q]] [--window W] [--method kvw|poly]\n"
    "              [--fit linear|quadratic] [--maxima] [--secondary] FILE\n";

struct Failure {
    int status;
    std::string message;
};

struct Command {
    timing::Search search;
    bool have_t0 = false, have_period = false, have_q = false;
    bool fit = false, quadratic = false;
    bool help = false;
    const char *path = nullptr;
};

double number_arg(const std::string &opt, const char *text, bool positive)
{
    double v = 0.0;
    if (!text || !textio::to_double(text, v) || !std::isfinite(v) || (positive && !(v > 0.0)))
        throw Failure{STATUS_USAGE, opt + (positive ? " needs a positive number" : " needs a number")};
    return v;
}

const char *word_arg(const std::string &opt, const char *text, const char *one, const char *two)
{
    if (!text || (std::string(text) != one && std::string(text) != two))
        throw Failure{STATUS_USAGE, opt + " needs " + one + " or " + two};
    return text;
}

Command parse(int argc, char **argv)
{
    Command c;
    timing::Search &s = c.search;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char *val = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--t0") {
            s.ephemeris.t0 = number_arg(a, val, false), c.have_t0 = true, i++;
        } else if (a == "--period") {
            s.ephemeris.period = number_arg(a, val, true), c.have_period = true, i++;
        } else if (a == "--q") {
            s.ephemeris.q = number_arg(a, val, false), c.have_q = true, i++;
        } else if (a == "--window") {
            s.window = number_arg(a, val, true), i++;
        } else if (a == "--method") {
            s.method = std::string(word_arg(a, val, "kvw", "poly")) == "poly"
                           ? timing::Method::poly : timing::Method::kvw;
            i++;
        } else if (a == "--fit") {
            c.quadratic = std::string(word_arg(a, val, "linear", "quadratic")) == "quadratic";
            c.fit = true, i++;
        } else if (a == "--maxima") {
            s.maxima = true;
        } else if (a == "--secondary") {
            s.secondary = true;
        } else if (a == "-h" || a == "--help") {
            c.help = true;
            return c;
        } else if (a.size() > 1 && a[0] == '-') {
            throw Failure{STATUS_USAGE, "unknown option " + a};
        } else if (c.path) {
            throw Failure{STATUS_USAGE, "one data file only"};
        } else {
            c.path = argv[i];
        }
    }
    if (!c.path)
        throw Failure{STATUS_USAGE, "no data file"};
    if (c.have_t0 != c.have_period)
        throw Failure{STATUS_USAGE, "--t0 and --period go together"};
    s.use_ephemeris = c.have_t0;
    if (!s.use_ephemeris && (c.have_q || c.fit || s.secondary))
        throw Failure{STATUS_USAGE, "--q, --fit and --secondary need --t0 and --period"};
    return c;
}

void write_fit(const timing::EphemerisFit &f)
{
    std::printf("# ephemeris %.15g %.3g %.15g %.3g", f.ephemeris.t0, f.sigma_t0,
                f.ephemeris.period, f.sigma_period);
    if (f.quadratic)
        std::printf(" %.6g %.3g", f.ephemeris.q, f.sigma_q);
    std::putchar('\n');
}

void report(const freq::SampleFile &data, const Command &c, const timing::Found &found)
{
    for (const timing::Skipped &k : found.skipped) {
        std::fprintf(stderr, "minima: window at %.15g", k.centre);
        if (c.search.use_ephemeris)
            std::fprintf(stderr, " (cycle %.10g)", k.cycle);
        std::fprintf(stderr, ", %zu samples: %s\n", k.samples, k.problem);
    }
    std::fprintf(stderr, "minima: %zu samples over %.10g, %zu %s (%s), %zu windows without one\n",
                 data.t.size(), data.t.back() - data.t.front(), found.events.size(),
                 c.search.maxima ? "maxima" : "minima", timing::method_name(c.search.method),
                 found.skipped.size());
}

int run(int argc, char **argv)
{
    const Command c = parse(argc, argv);
    if (c.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const freq::SampleFile data = freq::read_samples(c.path, freq::SampleFormat{MIN_SAMPLES});
    const timing::Found found =
        timing::find_minima(data.t.data(), data.y.data(), data.t.size(), c.search);

    timing::EphemerisFit fit;
    if (c.fit) {
        std::vector<double> cycle, time, sigma;
        for (const timing::Event &e : found.events)
            cycle.push_back(e.cycle), time.push_back(e.time), sigma.push_back(e.sigma);
        fit = timing::fit_ephemeris(cycle.data(), time.data(), sigma.data(), cycle.size(),
                                    c.quadratic);
    }
    timing::write_events(stdout, found.events, c.search.use_ephemeris);
    if (c.fit)
        write_fit(fit);
    std::fflush(stdout);
    report(data, c, found);
    return std::ferror(stdout) ? STATUS_DATA : 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const Failure &f) {
        std::fprintf(stderr, "minima: %s\n", f.message.c_str());
        if (f.status == STATUS_USAGE)
            std::fputs(USAGE, stderr);
        return f.status;
    } catch (const freq::FileError &e) {
        std::fprintf(stderr, "minima: %s\n", e.what());
        return STATUS_DATA;
    } catch (const timing::Error &e) {
        std::fprintf(stderr, "minima: %s\n", e.what());
        return STATUS_DATA;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "minima: not enough memory\n");
        return STATUS_DATA;
    }
}

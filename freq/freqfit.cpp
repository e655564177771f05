/*
 * freqfit - prewhitening of one light curve, for pipelines.
 *
 *   freqfit [--fmin F] [--fmax F] [--oversample K] [--snr S] [--fap P]
 *           [--max N] [--box W] [--weights] [--mag] [--window]
 *           [--spectrum FILE] [--residuals FILE] [--session FILE] [--curve K] FILE
 *
 * Reads FILE (freq/samples.h): a time and a value per line (with --weights also the value's
 * error; blanks, tabs or commas between fields; further fields are
 * ignored), lines starting with '#' and header lines (first field not a
 * number) skipped.  The samples are taken in time order.  Finds
 * frequencies one at a time (the strongest sinusoid of the residuals:
 * the highest peaks of their spectrum refined by one-frequency fits; then
 * all frequencies fitted together by least squares) until the next one
 * has S/N below S (default 4) or a false-alarm probability above P
 * (default 0.001), or N are found (default 50).  Standard output: a
 * header line starting with '#' naming the columns, then one line per
 * frequency
 *     n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap combination
 * frequency in cycles per time unit, amplitude in the value's unit (mmag
 * with --mag), phase in cycles of A sin(2 pi (f t + phase)) with t counted
 * from the first sample; combination names a sum, difference or harmonic
 * of stronger frequencies within 1.5/T ("f1+f2", "2f1"), "-" for none.
 * A summary goes to standard error.
 *
 * --oversample K    grid points per 1/T (default 10)
 * --weights         the third column is the error of each value: weights
 *                   1/error^2 in the spectra, the fit and its errors
 * --mag             the values are magnitudes: everything in mmag
 * --spectrum FILE   the amplitude spectrum of the last residuals on the
 *                   grid searched, one "frequency amplitude" line per
 *                   grid point, 17 significant digits (with --max 0: of
 *                   the data)
 * --window          the spectral window instead of that spectrum; without
 *                   --spectrum it goes to standard output and nothing is
 *                   fitted
 * --residuals FILE  "time residual" for every sample
 * --box W           width of the noise box (default 2 c/d for Julian
 *                   Dates, else 1/20 of the frequency range)
 * --method bls|pdm  a period search instead (search_main.cpp)
 * --session FILE    the viewer's session of FILE (freqfit_session.cpp):
 *                   its deletions, divisions and sky applied, its
 *                   frequencies the start, its grid and stop settings
 *                   where none are given
 * --curve K         curve K of a file of several curves (time, then one
 *                   value per curve; default the session's, else 0);
 *                   with either, --weights is refused (no error column)
 *
 * Status 0 on success; 1 with a message on standard error and no table
 * for a file that cannot be read or holds bad numbers or fewer than 3
 * samples, a grid too large for the memory, or memory running out; 2 for
 * a wrong command line.
 */
#include "freq/freq.h"
#include "freq/freqfit_session.h"
#include "freq/samples.h"
#include "textio/textio.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <string>
#include <vector>

/* freqfit --method bls|pdm (search_main.cpp). */
int period_search(int argc, char **argv);

namespace {

constexpr std::size_t MIN_SAMPLES = 3;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;
constexpr double MMAG_PER_MAG = 1000.0;

const char USAGE[] =
    "usage: freqfit [--fmin F] [--fmax F] [--oversample K] [--snr S] [--fap P]\n"
    "               [--max N] [--box W] [--weights] [--mag] [--window]\n"
    "               [--spectrum FILE] [--residuals FILE] [--session FILE] [--curve K]\n"
    "               FILE\n"
    "       freqfit --method bls|pdm ... FILE   (period searches)\n";

struct Failure {
    int status;
    std::string message;
};

double number_arg(const char *opt, const char *text)
{
    double v = 0.0;
    if (!text || !textio::to_double(text, v) || !std::isfinite(v) || v < 0.0)
        throw Failure{STATUS_USAGE, std::string(opt) + " needs a number, not negative"};
    return v;
}

void write_pairs(const char *path, const std::vector<double> &x, const std::vector<double> &y)
{
    FILE *out = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "w");
    if (!out)
        throw Failure{STATUS_DATA, std::string(path) + ": " + std::strerror(errno)};
    for (std::size_t i = 0; i < x.size(); i++)
        std::fprintf(out, "%.17g %.17g\n", x[i], y[i]);
    const bool bad = std::ferror(out) != 0;
    if ((out != stdout && std::fclose(out) != 0) || bad)
        throw Failure{STATUS_DATA, std::string(path) + ": write error"};
}

struct Command {
    freq::Options opt;
    bool window = false, weights = false, mag = false;
    const char *spectrum_path = nullptr, *residuals_path = nullptr, *path = nullptr;
    const char *session_path = nullptr, *curve_arg = nullptr;
    std::set<std::string> given;        /* the options given, by name */
};

/* One option at argv[i] (with its value at argv[i+1]); returns the
 * arguments taken. */
int option(Command &c, const std::string &a, const char *val)
{
    freq::Options &opt = c.opt;
    if (a == "--fmin")
        opt.range.fmin = number_arg(a.c_str(), val);
    else if (a == "--fmax")
        opt.range.fmax = number_arg(a.c_str(), val);
    else if (a == "--oversample") {
        opt.range.oversample = number_arg(a.c_str(), val);
        if (!(opt.range.oversample > 0.0))
            throw Failure{STATUS_USAGE, "--oversample must be positive"};
    } else if (a == "--snr")
        opt.snr_stop = number_arg(a.c_str(), val);
    else if (a == "--fap") {
        opt.fap_stop = number_arg(a.c_str(), val);
        if (!(opt.fap_stop > 0.0 && opt.fap_stop <= 1.0))
            throw Failure{STATUS_USAGE, "--fap needs a probability above 0, at most 1"};
    } else if (a == "--box")
        opt.box = number_arg(a.c_str(), val);
    else if (a == "--max") {
        const double n = number_arg(a.c_str(), val);
        if (n != std::floor(n) || n > 1e6)
            throw Failure{STATUS_USAGE, "--max needs a whole number"};
        opt.max_terms = (int)n;
    } else if (a == "--spectrum" || a == "--residuals") {
        if (!val)
            throw Failure{STATUS_USAGE, a + " needs a file name"};
        (a == "--spectrum" ? c.spectrum_path : c.residuals_path) = val;
    } else if (a == "--session" || a == "--curve") {
        if (!val)
            throw Failure{STATUS_USAGE, a + " needs a value"};
        (a == "--session" ? c.session_path : c.curve_arg) = val;
    } else {
        bool *flag = a == "--window" ? &c.window : a == "--weights" ? &c.weights
                   : a == "--mag" ? &c.mag : nullptr;
        if (!flag)
            throw Failure{STATUS_USAGE, "unknown option " + a};
        *flag = true;
        return 1;
    }
    return 2;
}

/* The command line into c; false when it asks for no analysis (the
 * help, or a period search, whose status is then in status). */
bool parse(int argc, char **argv, Command &c, int &status)
{
    for (int i = 1; i < argc;) {
        const std::string a = argv[i];
        if (a == "--method") {
            status = period_search(argc, argv);
            return false;
        }
        if (a == "-h" || a == "--help") {
            std::fputs(USAGE, stdout);
            status = 0;
            return false;
        }
        if (a.size() > 1 && a[0] == '-') {
            i += option(c, a, i + 1 < argc ? argv[i + 1] : nullptr);
            c.given.insert(a);
            continue;
        }
        if (c.path)
            throw Failure{STATUS_USAGE, "one data file only"};
        c.path = argv[i++];
    }
    if (!c.path)
        throw Failure{STATUS_USAGE, "no data file"};
    if (c.weights && (c.session_path || c.curve_arg))
        throw Failure{STATUS_USAGE, "--weights cannot go with --session or --curve: a file of "
                                    "several curves holds no error column"};
    return true;
}

/* The samples to analyse: the file's, or through the session. */
freqfit::Input load(Command &c)
{
    freqfit::Input in;
    if (c.session_path || c.curve_arg) {
        try {
            in = freqfit::read_input(c.path, c.session_path, c.curve_arg, c.given, c.opt);
        } catch (const freqfit::InputError &e) {
            throw Failure{e.status, e.what()};
        }
    } else {
        freq::SampleFile f = freq::read_samples(
            c.path, {MIN_SAMPLES, c.weights ? freq::Columns::ValueError : freq::Columns::Value});
        in.t = std::move(f.t);
        in.y = std::move(f.y);
        in.sigma = std::move(f.sigma);
    }
    if (c.mag) {
        for (std::vector<double> *v : {&in.y, &in.sigma})
            for (double &x : *v)
                x *= MMAG_PER_MAG;
        for (freq::Term &t : in.start)      /* the session's table in mmag too */
            t.amp *= MMAG_PER_MAG, t.sigma_amp *= MMAG_PER_MAG;
    }
    return in;
}

int run(int argc, char **argv)
{
    Command c;
    int status = 0;
    if (!parse(argc, argv, c, status))
        return status;
    const freqfit::Input data = load(c);
    const freq::Series s{data.t.data(), data.y.data(), data.t.size(),
                         data.deleted.empty() ? nullptr : data.deleted.data(),
                         data.sigma.empty() ? nullptr : data.sigma.data()};

    if (c.window && !c.spectrum_path) {
        const spectrum::Grid g = freq::search_grid(c.opt.range, s.n, freq::time_span(s));
        write_pairs("-", spectrum::frequencies(g), freq::spectral_window(s, g));
        return 0;
    }

    const freq::Result res = freq::prewhiten(s, c.opt, data.start);
    if (c.spectrum_path)
        write_pairs(c.spectrum_path, spectrum::frequencies(res.grid),
                    c.window ? freq::spectral_window(s, res.grid) : res.spectrum);
    if (c.residuals_path)
        write_pairs(c.residuals_path, data.t, res.fit.residuals);

    const bool written = freq::write_table(stdout, res.fit);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "freqfit: %zu samples over %.10g, %zu frequencies; zero point %.10g%s, "
                 "residual rms %.6g; stopped: %s\n",
                 res.fit.used, data.t.back() - data.t.front(), res.fit.terms.size(),
                 res.fit.zero, c.mag ? " mmag" : "", res.fit.rms, res.stop.c_str());
    return written ? 0 : STATUS_DATA;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const Failure &f) {
        std::fprintf(stderr, "freqfit: %s\n", f.message.c_str());
        if (f.status == STATUS_USAGE)
            std::fputs(USAGE, stderr);
        return f.status;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "freqfit: not enough memory\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "freqfit: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "freqfit: stopped by an unexpected error\n");
    }
    return STATUS_DATA;
}

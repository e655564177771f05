/*
 * freqfit - prewhitening of one light curve, for pipelines.
 *
 *   freqfit [--fmin F] [--fmax F] [--oversample K] [--snr S] [--max N]
 *           [--box W] [--window] [--spectrum FILE] [--residuals FILE]
 *           [--session FILE] [--curve K] FILE
 *
 * Reads FILE: a time and a value per line (blanks, tabs or commas between
 * fields; further fields are ignored), lines starting with '#' and header
 * lines (first field not a number) skipped.  The samples are taken in time
 * order.  Finds frequencies one at a time (highest peak of the residual
 * spectrum, refined, all frequencies fitted together by least squares)
 * until the next one has S/N below S (default 4) or N are found (default
 * 50).  Standard output: a header line starting with '#' naming the columns,
 * then one line per frequency
 *     n frequency sigma_f amplitude sigma_A phase sigma_phase snr
 * frequency in cycles per time unit, amplitude in the value's unit, phase
 * in cycles of A sin(2 pi (f t + phase)) with t counted from the first
 * sample.  A summary goes to standard error.
 *
 * --spectrum FILE   the amplitude spectrum of the last residuals, one
 *                   "frequency amplitude" line per grid point, 17
 *                   significant digits (with --max 0: of the data)
 * --window          the spectral window instead of that spectrum; without
 *                   --spectrum it goes to standard output and nothing is
 *                   fitted
 * --residuals FILE  "time residual" for every sample
 * --box W           width of the noise box (default 2 c/d for Julian
 *                   Dates, else 1/20 of the frequency range)
 * --session FILE    the viewer's session of FILE: its deletions, divisions
 *                   and sky applied, its frequencies the start, its grid
 *                   and stop settings where none are given
 * --curve K         curve K of a file of several curves (time, then one
 *                   value per curve; default the session's, else 0)
 *
 * Status 0 on success; 1 with a message on standard error and no table
 * for a file that cannot be read or holds bad numbers or fewer than 3
 * samples; 2 for a wrong command line.
 */
#include "freq/freq.h"
#include "freq/freqfit_session.h"
#include "session/session.h"
#include "textio/textio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MIN_SAMPLES = 3;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;

const char USAGE[] =
    "usage: freqfit [--fmin F] [--fmax F] [--oversample K] [--snr S] [--max N]\n"
    "               [--box W] [--window] [--spectrum FILE] [--residuals FILE]\n"
    "               [--session FILE] [--curve K] FILE\n";

struct Failure {
    int status;
    std::string message;
};

struct Samples {
    std::vector<double> t, y;
};

/* The samples of the file, in time order. */
Samples read_samples(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure{STATUS_DATA, std::string(path) + ": " + std::strerror(errno)};
    std::string buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Failure{STATUS_DATA, std::string(path) + ": read error"};
    if (!buf.empty() && buf.back() != '\n')
        buf.push_back('\n');    /* the last line counts without its line feed */

    Samples raw;
    std::size_t pos = 0, lineno = 0;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (textio::next_line(buf, pos, line)) {
        lineno++;
        if (textio::classify(line) != textio::Kind::Sample)
            continue;
        textio::split(line, fields);
        double t = 0.0, y = 0.0;
        if (fields.size() < 2 || !textio::to_double(fields[0], t) ||
            !textio::to_double(fields[1], y) || !std::isfinite(t) || !std::isfinite(y))
            throw Failure{STATUS_DATA, std::string(path) + ":" + std::to_string(lineno) +
                                           ": expected a time and a value, finite numbers"};
        raw.t.push_back(t);
        raw.y.push_back(y);
    }
    if (raw.t.size() < MIN_SAMPLES)
        throw Failure{STATUS_DATA, std::string(path) + ": fewer than " +
                                       std::to_string(MIN_SAMPLES) + " samples"};

    std::vector<std::size_t> order(raw.t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return raw.t[a] < raw.t[b]; });
    Samples s;
    for (std::size_t i : order) {
        s.t.push_back(raw.t[i]);
        s.y.push_back(raw.y[i]);
    }
    return s;
}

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

int run(int argc, char **argv)
{
    freq::Options opt;
    bool window = false;
    const char *spectrum_path = nullptr, *residuals_path = nullptr, *path = nullptr;
    const char *session_path = nullptr, *curve_arg = nullptr;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char *val = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--fmin") {
            opt.range.fmin = number_arg(argv[i], val), i++;
        } else if (a == "--fmax") {
            opt.range.fmax = number_arg(argv[i], val), i++;
        } else if (a == "--oversample") {
            opt.range.oversample = number_arg(argv[i], val), i++;
            if (!(opt.range.oversample > 0.0))
                throw Failure{STATUS_USAGE, "--oversample must be positive"};
        } else if (a == "--snr") {
            opt.snr_stop = number_arg(argv[i], val), i++;
        } else if (a == "--box") {
            opt.box = number_arg(argv[i], val), i++;
        } else if (a == "--max") {
            const double n = number_arg(argv[i], val);
            i++;
            if (n != std::floor(n) || n > 1e6)
                throw Failure{STATUS_USAGE, "--max needs a whole number"};
            opt.max_terms = (int)n;
        } else if (a == "--window") {
            window = true;
        } else if (a == "--spectrum" || a == "--residuals") {
            if (!val)
                throw Failure{STATUS_USAGE, a + " needs a file name"};
            (a == "--spectrum" ? spectrum_path : residuals_path) = val;
            i++;
        } else if (a == "--session" || a == "--curve") {
            if (!val)
                throw Failure{STATUS_USAGE, a + " needs a value"};
            (a == "--session" ? session_path : curve_arg) = val;
            i++;
        } else if (a == "-h" || a == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            throw Failure{STATUS_USAGE, "unknown option " + a};
        } else if (path) {
            throw Failure{STATUS_USAGE, "one data file only"};
        } else {
            path = argv[i];
        }
    }
    if (!path)
        throw Failure{STATUS_USAGE, "no data file"};

    freqfit::Input in;     /* through a session: deletions and a start */
    try {
        if (session_path || curve_arg)
            in = freqfit::read_input(path, session_path, curve_arg, argc, argv, opt);
    } catch (const freqfit::InputError &e) {
        throw Failure{e.status, e.what()};
    }
    const Samples data =
        in.t.empty() ? read_samples(path) : Samples{std::move(in.t), std::move(in.y)};
    const freq::Series s{data.t.data(), data.y.data(), data.t.size(),
                         in.deleted.empty() ? nullptr : in.deleted.data()};

    if (window && !spectrum_path) {
        const freq::Result r = freq::analyse(s, {}, opt.range, opt.box);
        write_pairs("-", spectrum::frequencies(r.grid), freq::spectral_window(s, r.grid));
        return 0;
    }

    const freq::Result res = session::prewhiten_from(s, in.start, opt);
    if (spectrum_path)
        write_pairs(spectrum_path, spectrum::frequencies(res.grid),
                    window ? freq::spectral_window(s, res.grid) : res.spectrum);
    if (residuals_path)
        write_pairs(residuals_path, data.t, res.fit.residuals);

    const bool written = freq::write_table(stdout, res.fit);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "freqfit: %zu samples over %.10g, %zu frequencies; zero point %.10g, "
                 "residual rms %.6g; stopped: %s\n",
                 res.fit.used, data.t.back() - data.t.front(), res.fit.terms.size(),
                 res.fit.zero, res.fit.rms, res.stop.c_str());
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
    } catch (const freq::Error &e) {
        std::fprintf(stderr, "freqfit: %s\n", e.what());
        return STATUS_DATA;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "freqfit: not enough memory\n");
        return STATUS_DATA;
    }
}

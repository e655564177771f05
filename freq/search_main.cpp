/*
 * search_main.cpp - freqfit --method bls|pdm: a period search of one light
 * curve, for pipelines.
 *
 *   freqfit --method bls [--fmin F] [--fmax F] [--oversample K]
 *           [--durations D[,D...]] [--spectrum FILE] FILE
 *   freqfit --method pdm [--fmin F] [--fmax F] [--oversample K]
 *           [--bins N] [--covers C] [--spectrum FILE] FILE
 *
 * Reads FILE as freqfit does, searches the frequencies from F (fmin) to F
 * (fmax) in steps of 1/(K T) (defaults: bls_grid(), pdm_grid()) and writes
 * a header line starting with '#' naming the columns and one line with
 * the best period:
 *     bls: period frequency duration epoch depth sigma_depth sr sde in_box
 *     pdm: period frequency theta
 * --spectrum FILE writes the periodogram, "frequency SR" (bls) or
 * "frequency Theta" (pdm) per grid point, 17 significant digits ("-":
 * standard output, after the result).  --durations are the box lengths in
 * the time unit (default: 0.01 to 0.1 of each period); --bins and --covers
 * Stellingwerf's Nb and Nc (default 10 and 2).  A summary goes to standard
 * error.  Status as freqfit's.
 */
#include "freq/periods.h"
#include "freq/samples.h"
#include "textio/textio.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MIN_SAMPLES = 10;
constexpr int STATUS_DATA = 1;
constexpr int STATUS_USAGE = 2;
constexpr double MAX_BINS = 100000.0;

const char USAGE[] =
    "usage: freqfit --method bls [--fmin F] [--fmax F] [--oversample K]\n"
    "               [--durations D[,D...]] [--spectrum FILE] FILE\n"
    "       freqfit --method pdm [--fmin F] [--fmax F] [--oversample K]\n"
    "               [--bins N] [--covers C] [--spectrum FILE] FILE\n";

struct Usage {
    std::string message;
};

struct Request {
    bool bls = true;
    freq::Range range;
    freq::BlsOptions box;
    freq::PdmOptions dispersion;
    bool durations = false, bins = false;
    const char *spectrum_path = nullptr, *path = nullptr;
};

double positive(const std::string &opt, const char *text)
{
    double v = 0.0;
    if (!text || !textio::to_double(text, v) || !std::isfinite(v) || !(v > 0.0))
        throw Usage{opt + " needs a positive number"};
    return v;
}

int whole(const std::string &opt, const char *text, int least)
{
    const double v = positive(opt, text);
    if (v != std::floor(v) || v < least || v > MAX_BINS)
        throw Usage{opt + " needs a whole number from " + std::to_string(least)};
    return (int)v;
}

std::vector<double> duration_list(const char *text)
{
    if (!text)
        throw Usage{"--durations needs a list of positive numbers"};
    std::vector<double> out;
    textio::Fields fields{std::string_view(text)};
    for (std::string_view f; fields.next(f);)
        out.push_back(positive("--durations", std::string(f).c_str()));
    if (out.empty())
        throw Usage{"--durations needs a list of positive numbers"};
    return out;
}

Request parse(int argc, char **argv)
{
    Request q;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char *val = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--method") {
            if (!val || (std::strcmp(val, "bls") != 0 && std::strcmp(val, "pdm") != 0))
                throw Usage{"--method needs bls or pdm"};
            q.bls = std::strcmp(val, "bls") == 0, i++;
        } else if (a == "--fmin" || a == "--fmax" || a == "--oversample") {
            const double v = positive(a, val);
            (a == "--fmin" ? q.range.fmin : a == "--fmax" ? q.range.fmax : q.range.oversample) = v;
            i++;
        } else if (a == "--durations") {
            q.box.durations = duration_list(val), q.durations = true, i++;
        } else if (a == "--bins") {
            q.dispersion.bins = whole(a, val, 2), q.bins = true, i++;
        } else if (a == "--covers") {
            q.dispersion.covers = whole(a, val, 1), q.bins = true, i++;
        } else if (a == "--spectrum") {
            if (!val)
                throw Usage{"--spectrum needs a file name"};
            q.spectrum_path = val, i++;
        } else if (a.size() > 1 && a[0] == '-') {
            throw Usage{"unknown option " + a + " for a period search"};
        } else if (q.path) {
            throw Usage{"one data file only"};
        } else {
            q.path = argv[i];
        }
    }
    if (!q.path)
        throw Usage{"no data file"};
    if ((q.bls && q.bins) || (!q.bls && q.durations))
        throw Usage{q.bls ? "--bins and --covers go with --method pdm"
                          : "--durations goes with --method bls"};
    return q;
}

/* "frequency value" lines into path ("-": standard output); false on a
 * write error, errno kept for the message. */
bool write_periodogram(const char *path, const std::vector<double> &f,
                       const std::vector<double> &v)
{
    const bool to_stdout = std::strcmp(path, "-") == 0;
    std::FILE *out = to_stdout ? stdout : std::fopen(path, "w");
    if (!out)
        return false;
    for (std::size_t k = 0; k < f.size(); k++)
        std::fprintf(out, "%.17g %.17g\n", f[k], v[k]);
    const bool bad = std::ferror(out) != 0;
    return !(to_stdout ? bad : (std::fclose(out) != 0 || bad));
}

int search(const Request &q)
{
    const freq::SampleFile data = freq::read_samples(q.path, freq::SampleFormat{MIN_SAMPLES});
    const freq::Series s{data.t.data(), data.y.data(), data.t.size(), nullptr};
    const spectrum::Grid g =
        q.bls ? freq::bls_grid(s, q.range, q.box) : freq::pdm_grid(s, q.range, q.dispersion);
    const std::vector<double> f = spectrum::frequencies(g);
    std::vector<double> periodogram;
    if (q.bls) {
        const freq::Bls b = freq::box_least_squares(s, f.data(), f.size(), q.box);
        std::printf("# period frequency duration epoch depth sigma_depth sr sde in_box\n"
                    "%.15g %.15g %.6g %.15g %.6g %.3g %.6g %.4g %zu\n",
                    b.period, b.frequency, b.duration, b.epoch, b.depth, b.sigma_depth, b.sr,
                    b.sde, b.in_box);
        periodogram = b.power;
    } else {
        const freq::Pdm p = freq::phase_dispersion(s, f.data(), f.size(), q.dispersion);
        std::printf("# period frequency theta\n%.15g %.15g %.6g\n", p.period, p.frequency,
                    p.theta_min);
        periodogram = p.theta;
    }
    std::fflush(stdout);
    if (q.spectrum_path && !write_periodogram(q.spectrum_path, f, periodogram)) {
        std::fprintf(stderr, "freqfit: %s: %s\n", q.spectrum_path, std::strerror(errno));
        return STATUS_DATA;
    }
    std::fprintf(stderr, "freqfit: %s of %zu samples at %zu frequencies from %.10g to %.10g\n",
                 q.bls ? "box least squares" : "phase dispersion", data.t.size(), f.size(),
                 f.front(), f.back());
    return std::ferror(stdout) ? STATUS_DATA : 0;
}

} // namespace

int period_search(int argc, char **argv)
{
    try {
        return search(parse(argc, argv));
    } catch (const Usage &u) {
        std::fprintf(stderr, "freqfit: %s\n%s", u.message.c_str(), USAGE);
        return STATUS_USAGE;
    } catch (const freq::FileError &e) {
        std::fprintf(stderr, "freqfit: %s\n", e.what());
        return STATUS_DATA;
    } catch (const freq::Error &e) {
        std::fprintf(stderr, "freqfit: %s\n", e.what());
        return STATUS_DATA;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "freqfit: not enough memory\n");
        return STATUS_DATA;
    }
}

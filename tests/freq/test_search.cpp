/*
 * freqfit --method bls|pdm as a pipeline runs it: a light-curve file in,
 * the best period and the periodogram out, status and messages.
 */
#include "program.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef FREQFIT

namespace {

// Runs the program named by FREQFIT with the argument string; the Outcome gives the exit status,
// standard output and standard error that the tests check.
Outcome run(const std::string &args)
{
    return run_program(FREQFIT, args);
}

// Turns text into rows of numbers and skips empty lines and lines that start with '#'. Each row
// reads numbers up to the first token that is not one, so "# h\n1 2\n5 x" gives {{1,2},{5}}.
std::vector<std::vector<double>> rows(const std::string &text)
{
    std::vector<std::vector<double>> r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::vector<double> v;
        for (double x; ls >> x;)
            v.push_back(x);
        r.push_back(v);
    }
    return r;
}

/* 24 nights of 8 hours of a star with a box transit (P 1.9137 d, 0.09 d
 * long, 0.008 deep) and a sawtooth of period 0.3917 d; the file's
 * samples out of time order. */
const double TRANSIT_P = 1.9137, TRANSIT_EPOCH = 2459500.4, SAW_P = 0.3917;

// Builds the same curve on every call because the generator has a fixed seed. Each of the 24
// nights covers a third of a day in steps of 0.004 d, about 84 samples a night.
std::string light_curve(bool transit)
{
    std::mt19937_64 rng(5);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::ostringstream text;
    text.precision(12);
    text << "# time flux\n";
    std::vector<std::string> lines;
    for (int d = 0; d < 24; d++)
        for (double x = 0.0; x < 1.0 / 3.0; x += 0.004) {
            const double t = 2459500.0 + d + x;
            double v = 1.0 + noise(rng);
            if (transit)
                v -= std::fabs(std::remainder(t - TRANSIT_EPOCH, TRANSIT_P)) < 0.045 ? 0.008 : 0.0;
            else
                v += 0.05 * (t / SAW_P - std::floor(t / SAW_P));
            std::ostringstream l;
            l.precision(12);
            l << t << " " << v << "\n";
            lines.push_back(l.str());
        }
    // Multiplying the index by 7919 modulo the count visits each line exactly once when the count
    // shares no factor with 7919, and it scatters neighbouring times.
    for (std::size_t i = 0; i < lines.size(); i++)   /* interleave: not in time order */
        text << lines[(i * 7919) % lines.size()];
    return text.str();
}

TEST(PeriodSearch, BoxLeastSquaresLineAndPeriodogram)
{
    const std::string file = scratch::write("transit.txt", light_curve(true));
    const std::string pg = scratch::path("bls.txt");
    const Outcome o = run("--method bls --durations 0.06,0.09,0.12 --spectrum " + pg + " " + file);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')),
              "# period frequency duration epoch depth sigma_depth sr sde in_box");
    // The header starts with '#', so rows() drops it and leaves only the single result row, whose
    // nine columns follow the header.
    const auto r = rows(o.out);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 9u);
    EXPECT_NEAR(r[0][0], TRANSIT_P, 0.002);
    EXPECT_NEAR(r[0][2], 0.09, 0.015);
    // The epoch is compared modulo the period, so the program may report any transit, not only the
    // first.
    EXPECT_NEAR(std::remainder(r[0][3] - TRANSIT_EPOCH, TRANSIT_P), 0.0, 0.02);
    // The depth may differ from 0.008 by up to three times the reported sigma_depth in column 5.
    EXPECT_NEAR(r[0][4], 0.008, 3.0 * r[0][5]);

    // The periodogram file needs two columns per row and a strictly increasing first column, and
    // the result's sr must equal its largest second column.
    const auto p = rows(scratch::slurp(pg));
    ASSERT_GT(p.size(), 1000u);
    double highest = 0.0;
    for (std::size_t k = 0; k < p.size(); k++) {
        ASSERT_EQ(p[k].size(), 2u);
        if (k) {
            EXPECT_GT(p[k][0], p[k - 1][0]);
        }
        highest = std::max(highest, p[k][1]);
    }
    EXPECT_NEAR(r[0][6], highest, 1e-5 * highest);
    EXPECT_NE(o.err.find("box least squares"), std::string::npos);
}

TEST(PeriodSearch, PhaseDispersionOfASawtooth)
{
    const std::string file = scratch::write("saw.txt", light_curve(false));
    // "--spectrum -" sends the periodogram to standard output after the result row, so r holds
    // both.
    const Outcome o = run("--fmax 10 --method pdm --bins 8 --covers 3 --spectrum - " + file);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "# period frequency theta");
    const auto r = rows(o.out);
    ASSERT_GT(r.size(), 100u);      /* the result, then the periodogram */
    ASSERT_EQ(r[0].size(), 3u);
    EXPECT_NEAR(r[0][0], SAW_P, 0.001);
    EXPECT_LT(r[0][2], 0.3);
    EXPECT_LE(r.back()[0], 10.0);
    double least = 1e9;
    for (std::size_t k = 1; k < r.size(); k++)
        least = std::min(least, r[k][1]);
    // The result's theta must be no larger than any theta in the periodogram, allowing for
    // rounding.
    EXPECT_LE(r[0][2], least * (1.0 + 1e-6));
}

TEST(PeriodSearch, CommandLineAndInputErrors)
{
    const std::string good = scratch::write("good.txt", light_curve(true));
    const std::string bad = scratch::write("bad.txt", "1 2\n2 3\n3 4\n4 5 6\n5 x\n");
    std::string few_text;
    // Nine samples, one short of the ten the program needs.
    for (int i = 0; i < 9; i++)
        few_text += std::to_string(i) + " " + std::to_string(i % 3) + "\n";
    const std::string few = scratch::write("few.txt", few_text);
    struct Case {
        std::string args;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"--method fourier " + good, 2, "--method needs bls or pdm"},
        {"--method", 2, "--method needs bls or pdm"},
        {"--method pdm --durations 0.1 " + good, 2, "--durations goes with --method bls"},
        {"--method bls --bins 8 " + good, 2, "--bins and --covers go with --method pdm"},
        {"--method pdm --bins 1 " + good, 2, "--bins needs a whole number from 2"},
        {"--method pdm --covers 1.5 " + good, 2, "--covers needs a whole number"},
        {"--method bls --durations 0.1,x " + good, 2, "--durations needs a positive number"},
        {"--method bls --fmin -1 " + good, 2, "--fmin needs a positive number"},
        {"--snr 4 --method bls " + good, 2, "unknown option --snr"},
        {"--method bls", 2, "no data file"},
        {"--method bls " + bad, 1, "bad.txt:5: expected a time and a value"},
        {"--method pdm " + few, 1, "fewer than 10 samples"},
        {"--method bls --fmin 5 --fmax 1 " + good, 1, "highest frequency is below the lowest"},
    };
    // Usage errors exit with 2 and errors in the data exit with 1. In every case the message goes
    // to standard error and nothing goes to standard output.
    for (const Case &c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
        EXPECT_EQ(o.out, "") << c.args;
    }
}

} // namespace

#endif

/*
 * freqfit as a pipeline runs it: files in, table and files out, status.
 */
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef FREQFIT

namespace {

// Holds the exit status of the freqfit process and everything it wrote to standard output and
// standard error. The status is -1 when the process did not exit normally, for example when a
// signal ended it; no case expects that value.
struct Outcome {
    int status;
    std::string out, err;
};

// Gives each test its own temporary directory: SetUp creates it and TearDown removes it. write
// puts inputs there, run sends the program's streams to fixed file names there, and rows parses
// the table text. Runs within one test therefore happen one after another, each overwriting the
// last run's stdout and stderr files.
class Freqfit : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/freqfit-test.XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place, so dir takes the unique name only after
        // the call succeeds; on failure the assertion ends the test before any run.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // Removes the directory together with every input written and every file the program produced
    // in it.
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    // Writes in binary mode so that CRLF endings and a missing last line feed reach the program
    // unchanged. The temporary ofstream is closed at the end of its statement, before the path is
    // returned for the command line.
    std::string write(const std::string &name, const std::string &text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Reads the whole file as bytes; a file that could not be opened gives an empty string.
    static std::string slurp(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    /* freqfit with args, after the shell commands of prefix. */
    Outcome run(const std::string &args, const std::string &prefix = "")
    {
        // The command goes through the shell, so prefix may set limits such as ulimit that apply
        // only to that shell and freqfit. Standard input comes from /dev/null so the program never
        // waits on a terminal. Both streams go to files so they can be read in full after the
        // process has ended.
        const std::string out = dir + "/stdout", err = dir + "/stderr";
        const int rc = std::system((prefix + std::string(FREQFIT) + " " + args + " >" + out +
                                    " 2>" + err + " </dev/null").c_str());
        // std::system returns a wait status, not the exit code; WIFEXITED and WEXITSTATUS extract
        // the code.
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
    }

    /* Rows of numbers of a text, comment lines left out. */
    static std::vector<std::vector<double>> rows(const std::string &text)
    {
        // For each line, reads numbers from its start until the first word that is not a number.
        // For example, a table row ending in the combination "-" gives nine numbers. Blank lines
        // and lines starting with '#' are skipped.
        std::vector<std::vector<double>> r;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream ls(line);
            std::vector<double> v;
            double x;
            while (ls >> x)
                v.push_back(x);
            r.push_back(v);
        }
        return r;
    }
};

/* Two modes and a little noise; times in days from an arbitrary start. */
Curve two_modes()
{
    // Six nights of the three-site pattern at a 4-minute cadence (4/1440 d), with modes at 8.25
    // and 11.6 c/d of amplitude 12 and 5, zero point 1000 and noise sigma 1. The fixed seed 42
    // makes every call give the same curve.
    return synthesise(multisite_times(2460100.25, 6, 4.0 / 1440.0),
                      {{8.25, 12.0, 0.3}, {11.6, 5.0, 0.7}}, 1000.0, 1.0, 42);
}

// Writes one line per sample: the time to 9 decimals, sep, the value to 6 decimals, then eol. The
// same samples can therefore be laid out in different text forms.
std::string as_text(const Curve &c, const char *sep, const char *eol)
{
    std::string s;
    char line[128];
    for (std::size_t i = 0; i < c.t.size(); i++) {
        std::snprintf(line, sizeof line, "%.9f%s%.6f%s", c.t[i], sep, c.y[i], eol);
        s += line;
    }
    return s;
}

TEST_F(Freqfit, TableIsTheSameForEveryTextForm)
{
    const Curve c = two_modes();
    const std::string plain = write("plain.dat", as_text(c, " ", "\n"));
    const Outcome ref = run("--fmax 20 --oversample 10 " + plain);
    ASSERT_EQ(ref.status, 0) << ref.err;
    // rfind with position 0 can only match at the start, so this checks that the header is the
    // output's very first line.
    EXPECT_EQ(ref.out.rfind("# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap "
                            "combination\n", 0), 0u);
    const auto table = rows(ref.out);
    ASSERT_EQ(table.size(), 2u) << ref.out;
    const double expect[2][3] = {{8.25, 12.0, 0.3}, {11.6, 5.0, 0.7}};
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(table[k].size(), 9u);     /* and the combination, "-" */
        EXPECT_EQ(table[k][0], k + 1);
        // Columns are n, f, sigma_f, A, sigma_A, phase, sigma_phase, snr and fap. Each fitted
        // value must lie within three of its own quoted errors of the true one.
        EXPECT_NEAR(table[k][1], expect[k][0], 3 * table[k][2]);
        EXPECT_NEAR(table[k][3], expect[k][1], 3 * table[k][4]);
        EXPECT_NEAR(table[k][5], expect[k][2], 3 * table[k][6]);
        EXPECT_GE(table[k][7], 4.0);
        EXPECT_LE(table[k][8], 1e-3);
    }
    // Neither mode is a sum, difference or harmonic of the other, so the combination column holds
    // "-".
    EXPECT_NE(ref.out.find(" -\n"), std::string::npos);

    struct Form { const char *name; std::string text; };
    // Every form carries the same numbers, in a different layout: a header word line, comment
    // lines, CRLF with tabs, no final newline, or extra columns. Each must give stdout identical
    // byte for byte to the reference.
    const Form forms[] = {
        {"csv with header", "time,flux\n" + as_text(c, ",", "\n")},
        {"comments", "# a run\n#\n" + as_text(c, " ", "\n") + "# end\n"},
        {"crlf and tabs", "JD\tmag\r\n" + as_text(c, "\t", "\r\n")},
        {"no last line feed", as_text(c, "  ", "\n").substr(0, as_text(c, "  ", "\n").size() - 1)},
        {"more columns", [&] {
             std::string s;
             char line[160];
             for (std::size_t i = 0; i < c.t.size(); i++) {
                 std::snprintf(line, sizeof line, "%.9f %.6f 17 -3\n", c.t[i], c.y[i]);
                 s += line;
             }
             return s;
         }()},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        // Every form overwrites the same form.dat before its run.
        const Outcome o = run("--fmax 20 --oversample 10 " + write("form.dat", f.text));
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, ref.out);
    }
}

/* With --max 0 the spectrum is the data's: 2|sum (y - ybar) e^{i 2pi f t}|/N
 * on the default grid searched, from 1/(2T) to N/(2T) in steps of
 * 1/(10T), written to 17 significant digits. */
TEST_F(Freqfit, SpectrumAndWindowAreTheLiteralSumsOnTheDefaultGrid)
{
    std::vector<double> t, y;
    // Forty samples 0.01 d apart with a 0.3 d gap after sample 20. This makes the times uneven, so
    // the grid and sums are tested off a regular cadence.
    for (int i = 0; i < 40; i++) {
        t.push_back(100.0 + i * 0.01 + (i > 20 ? 0.3 : 0.0));
        y.push_back(std::sin(2 * M_PI * 7.0 * t.back()) + 0.25 * std::cos(0.37 * i * i));
    }
    std::string text;
    for (int i = 0; i < 40; i++) {
        char line[80];
        // %.17g writes each double so that it reads back exactly, so the reference sums below use
        // the very values the program reads.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", t[i], y[i]);
        text += line;
    }
    const std::string data = write("d.dat", text);
    // --max 0 fits no frequency, so stdout carries no table rows and only the spectrum file is
    // written.
    const Outcome o = run("--max 0 --spectrum " + dir + "/spectrum.txt " + data);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(rows(o.out).empty());
    // The window is the same sum with every value replaced by 1, with no mean subtracted and
    // divided by N without the factor 2, as checked against u below.
    const Outcome w = run("--window --spectrum " + dir + "/win.txt " + data);
    ASSERT_EQ(w.status, 0) << w.err;

    const std::string spectrum_text = slurp(dir + "/spectrum.txt");
    const auto amps = rows(spectrum_text);
    const auto win = rows(slurp(dir + "/win.txt"));
    // From 1/(2T) to N/(2T) in steps of 1/(10T) there are (N - 1)/(2T) · 10T steps, plus the first
    // point; with N = 40 that is 196.
    ASSERT_EQ(amps.size(), 196u);      /* 5 (N - 1) + 1 */
    ASSERT_EQ(win.size(), 196u);
    double mean = 0.0;
    for (double v : y)
        mean += v;
    mean /= 40;
    // With the gap, T = 100.69 - 100 = 0.69 d. The grid then runs from 0.5/0.69 ≈ 0.725 c/d at k =
    // 0 to 20/0.69 ≈ 28.99 c/d at k = 195.
    const double T = t[39] - t[0];
    for (int k = 0; k < 196; k++) {
        const double f = 0.5 / T + k * (0.1 / T);
        std::complex<long double> z = 0.0L, u = 0.0L;
        for (int i = 0; i < 40; i++) {
            // Measuring times from t[0] leaves the modulus unchanged. It keeps the angle under
            // about 2π · 29 · 0.69 ≈ 126 rad instead of growing with t ≈ 100.
            const long double a = 6.283185307L * f * (t[i] - t[0]);
            z += (long double)(y[i] - mean) * std::polar(1.0L, a);
            u += std::polar(1.0L, a);
        }
        // A relative 1e-15 is only a few units in the last place of a double, so each grid
        // frequency must match 0.5/T + k/(10T) almost exactly.
        EXPECT_NEAR(amps[k][0], f, 1e-15 * f);
        EXPECT_NEAR(amps[k][1], (double)(2.0L * std::abs(z) / 40), 1e-13);
        EXPECT_NEAR(win[k][0], f, 1e-15 * f);
        EXPECT_NEAR(win[k][1], (double)(std::abs(u) / 40), 1e-13);
    }
    /* 17 significant digits: the first line's amplitude as printed */
    std::istringstream first(spectrum_text);
    std::string freq_word, amp_word;
    first >> freq_word >> amp_word;
    // Keeps the part before any exponent. The loop then counts digits from the first nonzero one
    // on, skipping sign, point and leading zeros; for example, 0.012345678901234567 counts 17.
    const std::string mantissa = amp_word.substr(0, amp_word.find_first_of("eE"));
    std::size_t digits = 0;
    bool leading = true;
    for (char ch : mantissa)
        if (std::isdigit((unsigned char)ch) && !(leading && ch == '0')) {
            digits++;
            leading = false;
        }
    EXPECT_EQ(digits, 17u) << amp_word;
}

TEST_F(Freqfit, ResidualsAreTheDataLessTheTabulatedFit)
{
    const Curve c = two_modes();
    // --residuals writes, for each sample, its time and the data less the fitted model.
    const Outcome o = run("--fmax 20 --oversample 10 --residuals " + dir + "/res.txt " +
                          write("d.dat", as_text(c, " ", "\n")));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto table = rows(o.out);
    const auto res = rows(slurp(dir + "/res.txt"));
    ASSERT_EQ(res.size(), c.t.size());
    /* the residuals less their mean against the data less the tabulated
     * sinusoids (less their mean): the zero point is not in the table */
    std::vector<double> a, b;
    for (std::size_t i = 0; i < c.t.size(); i++) {
        // Times come back as the input times, to within the 9 decimals with which they were
        // written.
        EXPECT_NEAR(res[i][0], c.t[i], 1e-9);
        double model = 0.0;
        for (const auto &row : table)
            model += row[3] * std::sin(2 * M_PI * (row[1] * (c.t[i] - c.t[0]) + row[5]));
        a.push_back(res[i][1]);
        b.push_back(c.y[i] - model);
    }
    double ma = 0.0, mb = 0.0;
    for (std::size_t i = 0; i < a.size(); i++) {
        ma += a[i] / a.size();
        mb += b[i] / b.size();
    }
    for (std::size_t i = 0; i < a.size(); i++)
        EXPECT_NEAR(a[i] - ma, b[i] - mb, 1e-5) << i;
}

TEST_F(Freqfit, ErrorsGiveAMessageAStatusAndNoTable)
{
    // Each case has its arguments, the expected status and a piece of text that stderr must
    // contain. As the cases show, 1 means bad data or a bad file and 2 a bad command line.
    struct Case { const char *what; std::string args; int status; const char *says; };
    // Four valid samples, so the option cases fail only because of their option.
    const std::string ok = write("ok.dat", "1 2\n2 3\n3 5\n4 4\n");
    const Case cases[] = {
        {"missing file", dir + "/none.dat", 1, "none.dat"},
        {"two samples", write("two.dat", "# t v\n1 2\n2 3\n"), 1, "fewer than 3"},
        {"bad value", write("bad.dat", "1 2\n2 x3\n3 4\n4 5\n"), 1, ":2:"},
        {"time only", write("short.dat", "1 2\n2\n3 4\n4 5\n"), 1, ":2:"},
        {"not finite", write("nan.dat", "1 2\n2 nan\n3 4\n4 5\n"), 1, ":2:"},
        {"same times", write("same.dat", "1 2\n1 3\n1 4\n"), 1, "span"},
        {"unknown option", "--frobnicate " + ok, 2, "--frobnicate"},
        {"negative fmax", "--fmax -1 " + ok, 2, "--fmax"},
        {"fmax below fmin", "--fmin 3 --fmax 2 " + ok, 1, "below"},
        {"no file", "--max 3", 2, "no data file"},
        {"a directory", dir, 1, "is a directory"},
        {"fap above 1", "--fap 2 " + ok, 2, "--fap"},
        {"fap 0", "--fap 0 " + ok, 2, "--fap"},
        {"no error", "--weights " + write("w1.dat", "1 2 0.1\n2 3\n3 4 0.1\n4 5 0.1\n"), 1, ":2:"},
        {"error 0", "--weights " + write("w2.dat", "1 2 0.1\n2 3 0\n3 4 0.1\n4 5 0.1\n"), 1,
         ":2:"},
        {"value beyond 1e100", write("big.dat", "1 2\n2 3e300\n3 4\n4 5\n"), 1, "1e100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status);
        // A failing run must write nothing to stdout, neither a header nor any rows.
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

/* A grid the memory cannot hold is refused at once with a message: 500
 * samples over 20 days up to 1e6 c/d are 2e8 frequencies, some 20 GB,
 * under an address-space limit of 4 GB. */
TEST_F(Freqfit, GridBeyondTheMemoryIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves a large shadow mapping, so an address-space limit would make the
    // program fail before its own check runs.
    GTEST_SKIP() << "the sanitizer's shadow memory does not live under an address-space limit";
#endif
    const Curve c = synthesise(random_times(2460000.5, 20.0, 500, 3), {{5.0, 1.0, 0.0}}, 0.0,
                               0.1, 4);
    // ulimit -v counts kilobytes, so 4000000 is about 4 GB. The limit applies to the shell that
    // runs freqfit, not to the test process.
    const Outcome o = run("--fmax 1e6 " + write("long.dat", as_text(c, " ", "\n")),
                          "ulimit -v 4000000; ");
    // Status 1 with both phrases shows that the program refused the grid itself. A process ended
    // by a signal would give -1 from run.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("frequencies needs"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("memory available"), std::string::npos) << o.err;
}

/* --weights: errors as weights, integer weights k the same as k copies;
 * --mag: magnitudes, amplitudes in mmag. */
TEST_F(Freqfit, WeightsAndMagnitudes)
{
    // 150 random times over 6 days, with amplitudes 0.02 and 0.008 on a level of 12 and noise
    // 0.002.
    const Curve c = synthesise(random_times(2460000.5, 6.0, 150, 5),
                               {{7.3, 0.02, 0.1}, {11.1, 0.008, 0.4}}, 12.0, 0.002, 6);
    std::string weighted, copies;
    for (std::size_t i = 0; i < c.t.size(); i++) {
        // k runs through 1, 2, 3. Sample i gets the error 0.002/√k, so its weight 1/σ² is k times
        // that of an error of 0.002, while the copies file repeats the line k times. For example,
        // i = 2 gives k = 3 and an error of about 0.001155.
        const int k = 1 + (int)(i % 3);
        char line[160];
        std::snprintf(line, sizeof line, "%.9f %.9f %.17g\n", c.t[i], c.y[i],
                      0.002 / std::sqrt((double)k));
        weighted += line;
        std::snprintf(line, sizeof line, "%.9f %.9f\n", c.t[i], c.y[i]);
        for (int j = 0; j < k; j++)
            copies += line;
    }
    // --max 2 fits exactly two frequencies, and --fmax 20 keeps both 7.3 and 11.1 c/d on the grid.
    const std::string opts = "--fmax 20 --max 2 ";
    const Outcome a = run(opts + "--weights " + write("weighted.dat", weighted));
    const Outcome b = run(opts + write("copies.dat", copies));
    const Outcome m = run(opts + "--mag --weights " + write("mag.dat", weighted));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(m.status, 0) << m.err;
    const auto ta = rows(a.out), tb = rows(b.out), tm = rows(m.out);
    ASSERT_EQ(ta.size(), 2u);
    ASSERT_EQ(tb.size(), 2u);
    ASSERT_EQ(tm.size(), 2u);
    for (int k = 0; k < 2; k++) {
        EXPECT_NEAR(ta[k][1], tb[k][1], 1e-12 * ta[k][1]);
        EXPECT_NEAR(ta[k][3], tb[k][3], 1e-8 * ta[k][3]);
        EXPECT_NEAR(ta[k][5], tb[k][5], 1e-8);
        // With --mag the amplitude column is in mmag, 1000 times the value for the same weighted
        // run without it.
        EXPECT_NEAR(tm[k][3], 1000.0 * ta[k][3], 1e-8 * tm[k][3]);   /* mmag */
    }
    // The unit is announced on stderr.
    EXPECT_NE(m.err.find("mmag"), std::string::npos) << m.err;
}

} // namespace

#endif

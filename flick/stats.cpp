/*
 * stats.cpp - scatter of the selected curve between mark and cursor, and
 * export of the values on screen to a text file.
 *
 * Both work on the plotted array d.r, so they measure or write whatever
 * the current display mode shows: counts, reduced values or amplitudes
 * (ppm).  The X column is the time d.t in the raw and reduced modes and
 * the frequency d.freq in the transformed mode.
 */
#include "flick.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

/*
 * rms - sample standard deviation of curve bc.select over the samples
 * bc.mark <= i < bc.cursor that are not deleted.
 *
 * Returns the scatter s (same unit as the values on screen) and prints
 * "First Last Used scatter mean mean/scatter" on standard output.
 * Returns -1.0 (a scatter is never negative) when there is nothing to
 * measure: no curve selected, or fewer than two usable samples.  The
 * reason is then shown on the foot strip and nothing is printed.
 */
double rms(void)
{
    int c = bc.select;
    if (c < 0 || c >= d.nc) {
        mesg("Need to select a curve before you measure the scatter!");
        return -1.0;
    }

    /* the stretch can only cover samples that exist */
    int first = bc.mark < 0 ? 0 : bc.mark;
    int last = bc.cursor < d.nr ? bc.cursor : d.nr;

    int n = 0;
    double sum = 0.0;
    for (int i = first; i < last; i++) {
        if (d.del[c][i] != PRESENT)
            continue;
        n++;
        sum += d.r[c][i];
    }
    if (n < 2) {
        mesg("Need two or more points from the mark up to the cursor!");
        return -1.0;
    }
    double m = sum / n;

    double sq = 0.0;
    for (int i = first; i < last; i++) {
        if (d.del[c][i] != PRESENT)
            continue;
        sq += (d.r[c][i] - m) * (d.r[c][i] - m);
    }
    double s = std::sqrt(sq / (n - 1));

    std::printf("First %d Last %d Used %d %lf %lf %lf\n",
                bc.mark, bc.cursor, n, s, m, m / s);
    std::fflush(stdout);
    return s;
}

/* Reads one blank-delimited word from standard input, as scanf("%s")
 * would, but keeps only the first `keep` + 1 characters so that an overlong
 * word can be recognised without overrunning anything.  Returns false at
 * end of input before a word starts. */
static bool read_word(std::string &word, std::size_t keep)
{
    int ch;
    do {
        ch = std::getchar();
    } while (ch != EOF && std::isspace(ch));
    if (ch == EOF)
        return false;

    word.clear();
    while (ch != EOF && !std::isspace(ch)) {
        if (word.size() <= keep)
            word.push_back(static_cast<char>(ch));
        ch = std::getchar();
    }
    if (ch != EOF)
        std::ungetc(ch, stdin);  /* the rest of the line stays unread */
    return true;
}

/*
 * save_data - writes the values on screen to a file whose name is typed on
 * standard input after the prompt "Output filename = ".
 *
 * With a curve selected: one line "%15.7lf %le\n" (X, value) per sample
 * that is not deleted.  With none: "%15.7lf " then "%le " per curve and a
 * newline, for every sample not deleted in any curve.  A name that cannot
 * be opened brings the prompt back; a name of more than MSGLEN - 1
 * characters is refused; end of input abandons the save.  Returns 0 (no
 * redraw).
 */
int save_data(void)
{
    const std::size_t maxname = MSGLEN - 1;
    std::FILE *out = nullptr;
    bool too_long = false;

    while (out == nullptr) {
        /* a refusal is said together with the prompt: one strip write */
        interact(too_long ? "File name longer than 131 characters. "
                            "Output filename = "
                          : "Output filename = ");
        too_long = false;
        std::string name;
        if (!read_word(name, maxname)) {
            std::clearerr(stdin);   /* a terminal may be read again later */
            mesg("No file name read: nothing saved");
            return 0;
        }
        if (name.size() > maxname) {
            too_long = true;
            continue;
        }
        std::printf("%s\n", name.c_str());
        std::fflush(stdout);
        out = std::fopen(name.c_str(), "w");
    }

    const std::vector<double> &x =
        bc.kindofdisplay == TRANSFORMED ? d.freq : d.t;

    if (bc.select >= 0) {
        int c = bc.select;
        for (int i = 0; i < d.nr; i++)
            if (d.del[c][i] == PRESENT)
                std::fprintf(out, "%15.7lf %le\n", x[i], d.r[c][i]);
    } else {
        for (int i = 0; i < d.nr; i++) {
            bool deleted = false;
            for (int j = 0; j < d.nc; j++)
                deleted = deleted || d.del[j][i] != PRESENT;
            if (deleted)
                continue;
            std::fprintf(out, "%15.7lf ", x[i]);
            for (int j = 0; j < d.nc; j++)
                std::fprintf(out, "%le ", d.r[j][i]);
            std::fputc('\n', out);
        }
    }
    std::fclose(out);
    return 0;
}

/*
 * reader.cpp - the light-curve file and its first load.
 *
 * The file is plain text, one sample per line: the time, then one count
 * per curve (the sky channel last), separated by one or more blanks.  A
 * carriage return before a field is skipped like a blank, so CR LF files
 * read correctly; a tab is not a separator.  The first line fixes the
 * number of curves and is also sample 0.  Only complete lines are
 * samples: a last line without its line feed is still being written and is
 * left for a later read.  Lines of any length are read whole.
 *
 * tok(p, n)   start of field n (from 1) of line p, or the line feed or
 *             terminator that ends the line when it has fewer fields.
 * ntok(p)     number of fields of line p.
 * Loaddata(ile)  reads file ile into d and bc and sets the view defaults;
 *             ends the process (status 1) when the file is unusable.
 */
#include "flick.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\r';
}

bool field_end(char c)
{
    return c == ' ' || c == '\n' || c == '\0';
}

bool line_end(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

[[noreturn]] void refuse(const char *text)
{
    std::fprintf(stderr, "%s\n", text);
    std::exit(1);
}

/* One whole line, with its line feed, into a growing buffer. */
struct LineReader {
    char *buf = nullptr;
    size_t cap = 0;
    ~LineReader() { std::free(buf); }
    /* false at end of file (or on a read error): buf then holds no line */
    bool read(FILE *f)
    {
        if (getline(&buf, &cap, f) < 0) {
            if (buf)
                buf[0] = '\0';
            return false;
        }
        return true;
    }
};

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

/* Value of field n of line p; 0.0 when the field is missing or does not
 * begin with a number. */
double field(char *p, int n)
{
    return std::strtod(tok(p, n), nullptr);
}

} // namespace

char *tok(char *p, int n)
{
    for (int i = 1; i < n; i++) {
        while (blank(*p))
            p++;
        while (!field_end(*p))
            p++;
    }
    while (blank(*p))
        p++;
    return p;
}

/* One pass over the line; the same count as trying tok(p, 1), tok(p, 2),
 * ... until one lands on the end of the line. */
int ntok(char *p)
{
    int n = 0;
    for (;;) {
        while (blank(*p))
            p++;
        if (line_end(*p))
            return n;
        n++;
        while (!field_end(*p))
            p++;
    }
}

void Loaddata(const char *ile)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(ile, "r"));
    if (!file) {
        std::fprintf(stderr, " Cannot find file\n");
        std::exit(1);
    }
    FILE *f = file.get();
    LineReader line;

    /* Counting pass: every read until end of file is counted; the last one
     * finds no line or an incomplete one, hence one less sample. */
    long reads = 0;
    while (!std::feof(f)) {
        bool got = line.read(f);
        reads++;
        if (!got && !std::feof(f))
            break;              /* read error: stop counting */
    }
    std::rewind(f);
    long count = reads - 1;
    if (count > 2147483646L)
        refuse("The data file has too many lines");
    int nsamples = static_cast<int>(count);

    /* The first line: echoed, and its fields give the curves. */
    if (!line.read(f))
        refuse("The data file is empty");
    std::puts(line.buf);
    int nc = ntok(line.buf) - 1;
    if (nc < 0)
        refuse("The first line of the data file holds no field");
    if (nc > MAXCRV) {
        char text[MSGLEN];
        std::snprintf(text, sizeof text,
                      "The data file has %d curves; at most %d can be shown", nc, MAXCRV);
        refuse(text);
    }
    d.nc = nc;
    d.reducing = 0;

    /* Sample arrays for MAXPTS samples, or for all of them when more. */
    std::size_t cap = nsamples > MAXPTS ? static_cast<std::size_t>(nsamples) : MAXPTS;
    try {
        d.r.assign(nc, {});
        d.del.assign(nc, {});
        d.r_raw.assign(nc, {});
        d.r_red.assign(nc, {});
        d.r_ft.assign(nc, {});
        d.divide.assign(nc, {});
        d.transform.assign(nc, 0);
        d.t.assign(cap, 0.0);
        d.freq.assign(cap, 0.0);
        bc.scale.assign(nc, 0.0);
        d.act.assign(nc, 0);
        d.act_old.assign(nc, 0);
        bc.yroll.assign(nc, 0);
        bc.ymag.assign(nc, 0.0);
    } catch (const std::bad_alloc &) {
        refuse("Cannot allocate memory");
    }

    d.t[0] = field(line.buf, 1);
    try {
        for (int k = 0; k < nc; k++) {
            d.r[k].assign(cap, 0.0);
            d.r_raw[k].assign(cap, 0.0);
            d.r_red[k].assign(cap, 0.0);
            d.r_ft[k].assign(cap, 0.0);
            d.del[k].assign(cap, 0);
            d.divide[k].assign(nc, 0);
            d.transform[k] = NO_SPECTRUM;
            double v = field(line.buf, k + 2);
            d.r_raw[k][0] = d.r[k][0] = v;
            d.del[k][0] = PRESENT;
            bc.scale[k] = v;
            bc.ymag[k] = 1.0;
            bc.yroll[k] = 0;
            d.act[k] = d.act_old[k] = SHOWN;
        }
    } catch (const std::bad_alloc &) {
        refuse("Cannot allocate memory for the curves");
    }

    d.nr = nsamples;

    try {
        d.n.assign(MAXPLOT, XPoint{0, 0});
        d.o.assign(MAXPLOT, XPoint{0, 0});
    } catch (const std::bad_alloc &) {
        refuse("Memory Allocation Error");
    }
    d.ncursor[0] = d.ncursor[1] = XPoint{0, 0};
    d.nocursor[0] = d.nocursor[1] = XPoint{0, 0};

    /* Reading pass.  Every sample adds to its curve's scale. */
    std::rewind(f);
    for (int j = 0; j < d.nr; j++) {
        if (!line.read(f)) {
            d.nr = j;           /* the file shrank meanwhile */
            break;
        }
        d.t[j] = field(line.buf, 1);
        for (int k = 0; k < nc; k++) {
            d.r_raw[k][j] = field(line.buf, k + 2);
            d.del[k][j] = PRESENT;
            bc.scale[k] += d.r_raw[k][j];
        }
    }
    file.reset();

    /* Copy pass: every version of the curves starts as the counts, and
     * every sample adds to the scale once more. */
    for (int j = 0; j < d.nr; j++) {
        for (int k = 0; k < nc; k++) {
            d.r[k][j] = d.r_ft[k][j] = d.r_red[k][j] = d.r_raw[k][j];
            bc.scale[k] += d.r[k][j];
        }
    }

    /* scale = (first value + 2 * sum of the samples) / (100 * samples):
     * a constant level c is drawn about 50 * ymag pixels high. */
    for (int k = 0; k < nc; k++)
        bc.scale[k] = bc.scale[k] / (d.nr * 100.0);

    for (int k = 0; k < nc; k++)
        for (int j = 0; j < nc; j++)
            d.divide[k][j] = EXCLUDED;

    init_view();

    /* Every curve starts at twice its natural height. */
    ymag(-1, 1);
}

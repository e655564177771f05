/*
 * bench_session.cpp - what keeping the session costs after a key on a
 * large run.
 *
 *   bench_session [samples [curves [deleted]]]   (default 1000000, 20, 1000)
 *
 * Makes the records of a run of `samples` samples of `curves` curves in
 * memory, `deleted` samples of each curve deleted, and times, per key
 * (the mean of REPEATS):
 *   records   the records as a session (session_of);
 *   text      that session as the file's text;
 *   unchanged a key that changes nothing the session holds (keep_session:
 *             the session made and compared, nothing written);
 *   write     a key that moves the cursor (keep_session: made, compared
 *             and written atomically, flushed to the disk);
 * and prints them with the size of the file.
 */
#include "commands.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int REPEATS = 20;
const double T0 = 2460000.5;            /* first time, days */
const double STEP = 10.0 / 86400.0;     /* ten seconds */

/* A canvas that draws nothing: the keys' pictures are not timed. */
struct NoCanvas : Canvas {
    void write_bottom(const char *) override {}
    void write_top(const char *) override {}
    void change_color(const char *) override {}
    void draw_run(const Point *, int, const RunStyle &) override {}
    void draw_segment(const Point *) override {}
    void clear_main() override {}
    bool main_geometry(unsigned *w, unsigned *h) override
    {
        *w = 1000;
        *h = 700;
        return true;
    }
    void draw_text(int, int, const char *) override {}
    int text_width(const char *s) override { return 6 * static_cast<int>(std::string(s).size()); }
    int text_height() override { return 13; }
    void fill_rect(int, int, int, int) override {}
    void draw_line(int, int, int, int) override {}
};

/* Mean milliseconds of f over REPEATS calls. */
double per_call(const std::function<void(int)> &f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < REPEATS; k++)
        f(k);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / REPEATS;
}

void make_run(DATA &d, BC &bc, long nr, int nc, long deleted)
{
    d.nr = static_cast<int>(nr);
    d.nc = nc;
    d.t.resize(nr);
    for (long j = 0; j < nr; j++)
        d.t[j] = T0 + j * STEP;
    d.r_raw.assign(nc, std::vector<double>(nr, 1000.0));
    d.del.assign(nc, std::vector<Mark>(nr, PRESENT));
    for (int k = 0; k < nc; k++)
        for (long m = 0; m < deleted; m++)
            d.del[k][(m * 7919 + k) % nr] = DELETED;
    d.divide.assign(nc, std::vector<int>(nc, EXCLUDED));
    d.transform.assign(nc, NO_SPECTRUM);
    show_version(d, RAW);
    init_bc(bc);
    bc.repaint = bc.axes = bc.bands = 1;
    start_view(bc, d);
}

} // namespace

int main(int argc, char **argv)
{
    const long nr = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int nc = argc > 2 ? std::atoi(argv[2]) : 20;
    const long deleted = argc > 3 ? std::atol(argv[3]) : 1000;
    if (nr < 2 || nc < 1 || nc > MAXCRV || deleted < 0 || deleted > nr) {
        std::fprintf(stderr, "usage: bench_session [samples [curves 1..%d [deleted]]]\n", MAXCRV);
        return 2;
    }
    DATA d;
    BC bc;
    PLOT pl;
    ReadState rs;
    Prewhitening pw;
    MinimaTable mt;
    Periodogram pg;
    QuietLog quiet;
    NoCanvas screen;
    SessionKeep keep;
    Viewer v{d, bc, pl, rs, pw, mt, pg, screen, quiet};
    make_run(d, bc, nr, nc, deleted);
    const char *tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/bench_session.session.json";
    v.file = "bench_session";
    v.keep = &keep;
    open_session(v, {path.c_str(), true, true});

    std::string text;
    const double records = per_call([&](int) { session::Session s = session_of(v); });
    const double as_text = per_call([&](int) { text = session::to_text(session_of(v)); });
    const double unchanged = per_call([&](int) { keep_session(v); });
    const double write = per_call([&](int k) {
        bc.cursor = k + 1;
        keep_session(v);
    });
    struct stat st {};
    stat(path.c_str(), &st);
    std::printf("%ld samples x %d curves, %ld deleted each (file %.1f kB)\n", nr, nc, deleted,
                st.st_size / 1024.0);
    std::printf("  records as a session   %8.2f ms\n", records);
    std::printf("  and as its text        %8.2f ms\n", as_text);
    std::printf("  a key, nothing written %8.2f ms\n", unchanged);
    std::printf("  a key, written         %8.2f ms\n", write);
    std::remove(path.c_str());
    return 0;
}

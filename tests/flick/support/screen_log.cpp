/*
 * Defines the global records, the recording ScreenLog, and the single Viewer and Scene built over
 * them that the viewer's tests share, plus helpers that reset, size and load those records.
 * Because viewer and sc are built once from the globals, reset_records assigns fresh values into
 * the same objects instead of rebuilding them. A test calls make_records or Loaddata, runs viewer
 * code, then reads back screen.calls. Each ScreenLog drawing method appends one entry per call,
 * main_geometry reports the stored size, and the text metrics are fixed.
 */
#include "screen_log.h"

#include <cstdio>
#include <cstdlib>

DATA d;
BC bc;
PLOT pl;
ReadState rs;
Prewhitening pw;
MinimaTable mt;
Periodogram pg;
ScreenLog screen;
TerminalLog terminal;
// Built from the globals above during static initialization, which runs in order of definition
// within this file, so they exist by then.
Viewer viewer(d, bc, pl, rs, pw, mt, pg, screen, terminal);
Scene sc{d, bc, pl, screen, &viewer.help};

std::vector<std::string> ScreenLog::texts(const std::string &strip) const
{
    std::vector<std::string> out;
    for (const auto &c : calls)
        if (c.what == strip)
            out.push_back(c.text);
    return out;
}

std::string ScreenLog::last_bottom() const
{
    auto t = texts("bottom");
    return t.empty() ? std::string() : t.back();
}

int ScreenLog::count(const std::string &what) const
{
    int n = 0;
    for (const auto &c : calls)
        n += c.what == what;
    return n;
}

Geometry window(void)
{
    return geometry_of(screen);
}

void reset_records(void)
{
    d = DATA{};
    init_bc(bc);
    pl = PLOT{};
    rs = ReadState{};
    pw = Prewhitening{};
    mt = MinimaTable{};
    pg = Periodogram{};
    screen = ScreenLog{};
    // The viewer's own fields are reset one by one, since the viewer object itself is never
    // rebuilt.
    viewer.file = " ";
    viewer.AppDone = 0;
    viewer.foot.clear();
    viewer.help = key_rows();
    viewer.make_image = nullptr;
}

// Copies each Values view into an owned vector through its begin and end, so a test can compare
// against plain vectors.
std::vector<std::vector<double>> values_of(const std::vector<Values> &views)
{
    std::vector<std::vector<double>> out;
    for (const Values &v : views)
        out.emplace_back(v.begin(), v.end());
    return out;
}

void make_records(int nc, int nr)
{
    reset_records();
    d.nc = nc;
    d.nr = nr;
    d.t.assign(nr, 0.0);
    d.freq.assign(nr, 0.0);
    /* the counts, a spectrum of every curve; d.r views the counts */
    d.r_raw.assign(nc, std::vector<double>(nr, 0.0));
    d.r_ft = d.r_raw;
    d.red.assign(nc, {});
    // -1 marks each sample present.
    d.del.assign(nc, std::vector<Mark>(nr, -1));
    show_version(d, RAW);
    d.divide.assign(nc, std::vector<int>(nc, 1));
    d.transform.assign(nc, 1);
    bc.act.assign(nc, 1);
    bc.act_old.assign(nc, 1);
    init_plot(pl);
    bc.scale.assign(nc, 1.0);
    bc.ymag.assign(nc, 1.0);
    bc.yroll.assign(nc, 0);
    init_view(bc, d);
    screen.width = WIN_WIDTH;
    screen.height = WIN_HEIGHT;
}

void Loaddata(const char *path)
{
    // load_file takes the path from viewer.file, so it is set first.
    viewer.file = path;
    std::string fatal;
    // A failed load prints the message and ends the process with status 1, so no test goes on with
    // half-loaded records.
    if (!load_file(viewer, fatal)) {
        std::fprintf(stderr, "%s\n", fatal.c_str());
        std::exit(1);
    }
}

Change ReLoaddata(const char *path)
{
    // reread_file also reads the path from viewer.file; the returned Change tells tests where the
    // re-read started.
    viewer.file = path;
    return reread_file(viewer);
}

void ScreenLog::write_bottom(const char *string)
{
    calls.push_back({"bottom", string, {}, 0});
}

void ScreenLog::write_top(const char *string)
{
    calls.push_back({"top", string, {}, 0});
}

void ScreenLog::change_color(const char *new_color)
{
    calls.push_back({"color", new_color, {}, 0});
}

void ScreenLog::draw_run(const Point *p, int npoints, const RunStyle &style)
{
    // Only whether style.lines is set is kept, as 1 or 0 in cnct.
    calls.push_back({"run", "", std::vector<Point>(p, p + npoints), style.lines ? 1 : 0});
}

void ScreenLog::draw_segment(const Point *p)
{
    calls.push_back({"segment", "", std::vector<Point>(p, p + 2), 0});
}

void ScreenLog::clear_main()
{
    calls.push_back({"clear", "", {}, 0});
}

bool ScreenLog::main_geometry(unsigned *w, unsigned *h)
{
    // On failure w and h are not written.
    if (geometry_fails)
        return false;
    *w = width;
    *h = height;
    return true;
}

void ScreenLog::draw_text(int x, int y, const char *string)
{
    calls.push_back({"text", string, {Point{static_cast<short>(x), static_cast<short>(y)}}, 0});
}

int ScreenLog::text_width(const char *string)
{
    // 6 pixels per byte: "abc" is 18 wide.
    return 6 * static_cast<int>(std::string(string).size());
}

int ScreenLog::text_height()
{
    return 13;
}

void ScreenLog::fill_rect(int x, int y, int w, int h)
{
    // The second point carries width and height, not a second corner.
    calls.push_back({"rect", "", {Point{static_cast<short>(x), static_cast<short>(y)},
                                  Point{static_cast<short>(w), static_cast<short>(h)}}, 0});
}

void ScreenLog::draw_line(int x0, int y0, int x1, int y1)
{
    calls.push_back({"line", "", {Point{static_cast<short>(x0), static_cast<short>(y0)},
                                  Point{static_cast<short>(x1), static_cast<short>(y1)}}, 0});
}

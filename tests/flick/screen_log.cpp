/*
 * Records each screen primitive the viewer calls as one entry in the global screen log instead of
 * drawing anything, and rebuilds the global records a test starts from. A test calls make_records,
 * which first calls reset_records, to size every per-curve and per-sample array, then runs viewer
 * code. The drawing functions append to screen.calls in call order, and texts, last_bottom and
 * count read that list back. main_geometry reports the log's width and height, which make_records
 * sets to the window constants.
 */
#include "screen_log.h"

#include <cstdio>

ScreenLog screen;

// Keeps call order, so the last element is the latest write to that strip; a kind no call used
// gives an empty list.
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
    // An empty string when the foot strip was never written.
    return t.empty() ? std::string() : t.back();
}

int ScreenLog::count(const std::string &what) const
{
    int n = 0;
    // Matches the kind name exactly: three "run" entries and one "clear" give count("run") == 3.
    for (const auto &c : calls)
        n += c.what == what;
    return n;
}

void reset_records(void)
{
    init_records();
    screen = ScreenLog{};
}

void make_records(int nc, int nr)
{
    reset_records();
    d.nc = nc;
    d.nr = nr;
    d.t.assign(nr, 0.0);
    d.freq.assign(nr, 0.0);
    d.r.assign(nc, std::vector<double>(nr, 0.0));
    // The raw, reduced and spectrum arrays start as copies of d.r, each nc vectors of nr zeros.
    d.r_raw = d.r;
    d.r_red = d.r;
    d.r_ft = d.r;
    // -1 marks each sample present; divide is an nc-by-nc table of 1.
    d.del.assign(nc, std::vector<int>(nr, -1));
    d.divide.assign(nc, std::vector<int>(nc, 1));
    d.transform.assign(nc, 1);
    d.act.assign(nc, 1);
    d.act_old.assign(nc, 1);
    d.n.assign(MAXPLOT, XPoint{0, 0});
    d.o.assign(MAXPLOT, XPoint{0, 0});
    bc.scale.assign(nc, 1.0);
    bc.ymag.assign(nc, 1.0);
    bc.yroll.assign(nc, 0);
    init_view();
    screen.width = WIN_WIDTH;
    screen.height = WIN_HEIGHT;
}

void write_bottom(const char *string)
{
    screen.calls.push_back({"bottom", string, {}, 0});
}

void write_top(const char *string)
{
    screen.calls.push_back({"top", string, {}, 0});
}

void change_color(const char *new_color)
{
    screen.calls.push_back({"color", new_color, {}, 0});
}

void draw_run(const XPoint *p, int npoints)
{
    // Stores bc.cnct as it stands at this call, so a later change to bc.cnct leaves entries
    // already logged as they were.
    screen.calls.push_back({"run", "", std::vector<XPoint>(p, p + npoints), bc.cnct});
}

void draw_segment(const XPoint *p)
{
    screen.calls.push_back({"segment", "", std::vector<XPoint>(p, p + 2), 0});
}

void clear_main(void)
{
    screen.calls.push_back({"clear", "", {}, 0});
}

int main_geometry(unsigned *width, unsigned *height)
{
    // On failure width and height are left unwritten and 0 is returned.
    if (screen.geometry_fails)
        return 0;
    *width = screen.width;
    *height = screen.height;
    return 1;
}

void draw_text(int x, int y, const char *string)
{
    screen.calls.push_back({"text", string, {XPoint{static_cast<short>(x), static_cast<short>(y)}}, 0});
}

int text_width(const char *string)
{
    // A fixed 6 pixels per byte: "abc" measures 18.
    return 6 * static_cast<int>(std::string(string).size());
}

int text_height(void)
{
    return 13;
}

void fill_rect(int x, int y, int width, int height)
{
    // The second point carries width and height, not a second corner.
    screen.calls.push_back({"rect", "", {XPoint{static_cast<short>(x), static_cast<short>(y)},
                                         XPoint{static_cast<short>(width), static_cast<short>(height)}}, 0});
}

void draw_line(int x0, int y0, int x1, int y1)
{
    screen.calls.push_back({"line", "", {XPoint{static_cast<short>(x0), static_cast<short>(y0)},
                                         XPoint{static_cast<short>(x1), static_cast<short>(y1)}}, 0});
}

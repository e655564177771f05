/*
 * export.cpp - the viewer's picture as a PNG file, drawn by the painted
 * picture's code (plot.cpp) on the Cairo screen (pngscreen).
 *
 * mode_number(name)   RAW, REDUCED or TRANSFORMED for "raw", "reduced" or
 *                     "transformed"; -1 otherwise
 * write_png(path, why)
 *   Paints the current view, at the window's size, into the file.  Returns
 *   false with the reason in `why`.
 * png_export()
 *   The key: asks for a file name on the foot strip (answered in the
 *   terminal, as for a save), writes the picture and says so.  Returns 0.
 * render_png(path, width, height, mode)
 *   Without any window: loads File, shows `mode` (the spectra of every
 *   curve computed for TRANSFORMED), paints the first view as the viewer
 *   would at that size and writes it.  Returns the exit status: 0 written,
 *   1 when the picture or the file could not be made (said on stderr).
 */
#include "flick.h"

#include "cairo_canvas.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* The head strip as the viewer shows it. */
void head_strip(void)
{
    status(d.status);
}

} // namespace

int mode_number(const char *name)
{
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, "raw") == 0)
        return RAW;
    if (std::strcmp(name, "reduced") == 0)
        return REDUCED;
    if (std::strcmp(name, "transformed") == 0)
        return TRANSFORMED;
    return -1;
}

bool write_png(const char *path, std::string &why)
{
    if (!pngscreen::begin(bc.winw, bc.winh)) {
        why = "cannot make a picture of that size";
        return false;
    }
    int repaint = bc.repaint;
    bc.repaint = 1;             /* the classic picture is painted too */
    Paint();
    bc.repaint = repaint;
    bool ok = pngscreen::save(path, why);
    pngscreen::end();
    return ok;
}

int png_export(void)
{
    interact("PNG file name = ");
    char name[MSGLEN];
    if (std::scanf("%131s", name) != 1) {
        std::clearerr(stdin);
        mesg("No file name read: no picture written");
        return 0;
    }
    int ch;                     /* the rest of the answer's line */
    while ((ch = std::getchar()) != EOF && ch != '\n')
        ;
    std::string why;
    char text[MSGLEN + 64];
    if (write_png(name, why))
        std::snprintf(text, sizeof text, "Picture written to %s (%ux%u)", name,
                      bc.winw, bc.winh);
    else
        std::snprintf(text, sizeof text, "No picture written to %s: %s", name,
                      why.c_str());
    std::printf("%s\n", text);
    std::fflush(stdout);
    mesg(text);
    return 0;
}

int render_png(const char *path, unsigned width, unsigned height, int mode)
{
    if (!pngscreen::begin(width, height)) {
        std::fprintf(stderr, "flick: cannot make a %ux%u picture\n", width, height);
        return 1;
    }
    Loaddata(File);
    if (d.nr <= 0) {
        pngscreen::end();
        std::fprintf(stderr, "flick: no samples in %s: no picture written\n", File);
        return 1;
    }
    times_in_days();            /* before a spectrum rebases the times */
    fit_view();
    if (mode != bc.kindofdisplay) {
        mode_select(mode);
        if (mode == TRANSFORMED) {
            bc.select = bc.oselect = -1;
            do_dft();           /* every curve; the spectra become d.r */
        }
    }
    head_strip();
    GetBC();
    ReMap();
    Paint();
    std::string why;
    bool ok = pngscreen::save(path, why);
    pngscreen::end();
    if (!ok) {
        std::fprintf(stderr, "flick: cannot write %s: %s\n", path, why.c_str());
        return 1;
    }
    return 0;
}

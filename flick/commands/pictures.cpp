/*
 * pictures.cpp - the keys of the painted picture (help, axes, bands, the
 * phase diagram) and the picture written to a PNG file, from the window
 * (Control p) or without one (-png).
 *
 * fold_view(v)
 *   The key f.  With a diagram shown it closes it.  Otherwise it folds the
 *   selected curve on the frequency under the cursor when the curve's
 *   spectrum is on screen (TRANSFORMED mode), or on a frequency typed in
 *   the terminal.  The selection stays.  Returns 1 (repaint) when the
 *   picture changes.
 * toggle_axes(v), toggle_bands(v)   the keys; return 1 (redraw), the view
 *     keeps its first sample and cursor
 * show_help(v), hide_help(v)   the key table over the plot on and off;
 *     both return 0 (they paint themselves)
 * png_export(v)   Control p: the picture on screen at the window's size
 *     saved to a file named in the terminal (save.cpp): PNG, or PDF or
 *     SVG when the name ends so.  Returns 0.
 */
#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

int show_help(Viewer &v)
{
    v.bc.help = 1;
    if (v.bc.repaint) {
        Scene s = v.scene();
        Paint(s);
    } else {
        tell(v, "Keys: see the README (the help list needs the painted picture)");
    }
    return 0;
}

int hide_help(Viewer &v)
{
    v.bc.help = 0;
    Scene s = v.scene();
    if (v.bc.repaint)
        Paint(s);
    else
        Refresh_Screen(s);
    return 0;
}

int toggle_axes(Viewer &v)
{
    v.bc.axes = v.bc.axes == 0 ? 1 : 0;
    /* the plot area again for the current window, keeping the view */
    GetBC(v.bc, v.d, geometry_of(v.screen));
    return 1;
}

int toggle_bands(Viewer &v)
{
    v.bc.bands = v.bc.bands == 0 ? 1 : 0;
    return 1;
}

int toggle_time_axis(Viewer &v)
{
    BC &bc = v.bc;
    const DATA &d = v.d;
    if (!bc.repaint) {
        tell(v, "The time axis needs the painted picture (not -classic)");
        return 0;
    }
    bc.time_x = bc.time_x == 0 ? 1 : 0;
    if (bc.time_x && d.nr > 0) {     /* the samples in view, now in time */
        const int first = std::clamp(bc.xoff, 0, d.nr - 1);
        const int last = std::clamp(bc.xoff + bc.xleng - 1, first, d.nr - 1);
        bc.tv0 = d.t[first];
        bc.tspan = d.t[last] - d.t[first];
    }
    GetBC(bc, d, geometry_of(v.screen));
    tell(v, bc.time_x ? (time_view(bc) ? "x axis: time" : "x axis: time (not while the"
                                        " times do not rise or spectra are shown)")
                      : "x axis: sample number");
    return 1;
}

int toggle_magnitudes(Viewer &v)
{
    BC &bc = v.bc;
    const int nc = curves(bc, v.d);
    if (bc.kindofdisplay == TRANSFORMED) {
        tell(v, "Magnitudes are for RAW and REDUCED mode");
        return 0;
    }
    bc.mags.resize(nc, 0);
    const int c = bc.select >= 0 && bc.select < nc ? bc.select : -1;
    const int to = c >= 0 ? !bc.mags[c] : !(nc > 0 && bc.mags[0]);
    for (int k = 0; k < nc; k++)
        if (c < 0 || k == c)
            bc.mags[k] = to;
    const std::string which = c >= 0 ? strf("Curve %d", c) : std::string("Every curve");
    tell(v, (which + (to ? " in mmag about its median, brighter up" : " in flux")).c_str());
    return 1;
}

int toggle_bad_marks(Viewer &v)
{
    v.bc.show_bad = v.bc.show_bad == 0 ? 1 : 0;
    tell(v, v.bc.show_bad ? "Deleted, NaN and flagged samples shown as crosses"
                          : "Deleted, NaN and flagged samples hidden");
    return 1;
}

int ask_fold_bins(Viewer &v)
{
    constexpr double MAX_BINS = 1000.0;
    double x = 0.0;
    if (!ask_numbers(v, "Bins of the phase diagram's means (0: none) = ", &x, 1)) {
        tell(v, "No number read: the bins stay");
        return 0;
    }
    answered(v);
    if (!(x >= 0.0 && x <= MAX_BINS) || x != std::floor(x)) {
        tell(v, strf("The bins must be a whole number from 0 to %g: they stay %d", MAX_BINS,
                     v.bc.fold_bins).c_str());
        return 0;
    }
    v.bc.fold_bins = static_cast<int>(x);
    tell(v, strf("Phase diagram: %d bins", v.bc.fold_bins).c_str());
    return v.bc.fold_f > 0.0 ? 1 : 0;
}

namespace {

constexpr std::size_t WORD_KEEP = 64;

/* A frequency typed in the terminal; 0 (said why) when none. */
double typed_frequency(Viewer &v)
{
    std::string word;
    if (!ask_word(v, "Fold on frequency (cycles per time unit) = ", WORD_KEEP, word)) {
        tell(v, "No frequency read: no phase diagram");
        return 0.0;
    }
    end_dialogue(v);
    char *end = nullptr;
    const double f = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(f) || !(f > 0.0)) {
        tell(v, "The frequency must be a positive number: no phase diagram");
        return 0.0;
    }
    return f;
}

} // namespace

int fold_view(Viewer &v)
{
    const DATA &d = v.d;
    BC &bc = v.bc;
    if (bc.fold_f > 0.0) {
        bc.fold_f = 0.0;
        bc.fold_curve = -1;
        status(v, bc.status);
        tell(v, "Phase diagram closed");
        return 1;
    }
    if (!bc.repaint) {
        tell(v, "The phase diagram needs the painted picture (not -classic)");
        return 0;
    }
    if (bc.select < 0 || bc.select >= d.nc || d.nr < 2) {
        tell(v, "Need to select a curve to fold!");
        return 0;
    }
    const int c = bc.select;
    const bool spectrum_shown = shows_spectrum(d, bc.kindofdisplay, c) && bc.cursor >= 0
                                && bc.cursor < static_cast<int>(d.freq.size());
    const double f = spectrum_shown ? d.freq[bc.cursor] : typed_frequency(v);
    if (!(f > 0.0))
        return 0;
    bc.fold_f = f;
    bc.fold_curve = c;
    v.log.say(strf("Phase diagram of curve %d at frequency %.10g\n", c, f));
    status(v, fold_title(d, bc).c_str());
    return 1;
}

int png_export(Viewer &v)
{
    if (!v.make_image) {
        tell(v, "No picture made: no image can be made here");
        return 0;
    }
    std::string bytes, why;
    SaveJob job;
    job.question = "Picture file name (.png, .pdf or .svg) = ";
    job.named = [&](const std::string &name) {
        ImageRequest req{v.bc.winw, v.bc.winh, name, v.bc.light != 0};
        std::unique_ptr<ImageCanvas> image = v.make_image(req);
        Scene s = v.scene();
        if (image == nullptr) {
            why = "cannot make a picture of that size";
            return;
        }
        image->write_top(v.head.c_str());   /* the strips as on screen */
        image->write_bottom(v.foot.c_str());
        if (!picture_png(s, *image, bytes, why))
            bytes.clear();
    };
    job.write = [&](std::FILE *out, long &lines) {
        lines = 0;
        if (bytes.empty()) {
            errno = ENOMEM;
            return false;
        }
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    job.done = [&](const std::string &name, long) {
        const std::string text = strf("Picture written to %s (%ux%u)", name.c_str(),
                                      v.bc.winw, v.bc.winh);
        v.log.say(text + "\n");
        mesg(v, text.c_str());
    };
    if (!save_file(v, job) && bytes.empty() && !why.empty())
        v.log.say("No picture made: " + why + "\n");
    return 0;
}

int render_png(Viewer &v, ImageCanvas &image, const char *path, int mode,
               const SessionStart &how)
{
    std::string fatal;
    if (!load_file(v, fatal)) {
        v.log.warn(fatal + "\n");
        return 1;
    }
    if (v.d.nr <= 0) {
        v.log.warn(strf("flick: no samples in %s: no picture written\n", v.file));
        return 1;
    }
    BC &bc = v.bc;
    times_in_days(bc, v.d);     /* before a spectrum rebases the times */
    fit_view(bc, v.d, geometry_of(image));
    open_session(v, how);
    const bool restored = v.keep != nullptr && v.keep->view;
    if (mode < 0)
        mode = restored ? bc.kindofdisplay : RAW;
    if (mode != bc.kindofdisplay) {
        mode_select(v, mode);
        if (mode == TRANSFORMED) {
            bc.select = bc.oselect = -1;
            do_dft(v.d, -1, v.log);     /* every curve; the spectra become d.r */
        }
    }
    status(v, bc.status);       /* the head strip as the viewer shows it */
    Scene s{v.d, bc, v.pl, image, &v.help};
    if (!restored)
        bc.xoff = 0;
    GetBC(bc, v.d, geometry_of(image));
    ReMap(s);
    std::string bytes, why;
    long lines = 0;
    auto write = [&bytes](std::FILE *out, long &) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    if (!picture_png(s, image, bytes, why) || !save_atomic(path, write, lines, why)) {
        v.log.warn(strf("flick: cannot write %s: %s\n", path, why.c_str()));
        return 1;
    }
    return 0;
}

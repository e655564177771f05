/*
 * export.cpp - the viewer's picture as a file (PNG, PDF or SVG, as the
 * image canvas was made).
 *
 * picture_png(s, image, bytes, why)
 *   Paints the current view of s, as the painted picture shows it (the
 *   classic picture is painted too), at the window's size onto `image`
 *   and returns the file's bytes.  False with the reason in `why`.
 *   Nothing is written here: the caller saves the bytes.
 */
#include "picture.h"

bool picture_png(Scene &s, ImageCanvas &image, std::string &bytes, std::string &why)
{
    Scene on_image{s.d, s.bc, s.pl, image, s.help};
    const int repaint = s.bc.repaint;
    s.bc.repaint = 1;
    Paint(on_image);
    s.bc.repaint = repaint;
    return image.encode(bytes, why);
}

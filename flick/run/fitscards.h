/*
 * fitscards.h - a FITS file's extension headers looked over before
 * CFITSIO parses them (fitscards.cpp).
 */
#ifndef FLICK_RUN_FITSCARDS_H
#define FLICK_RUN_FITSCARDS_H

#include <fitsio.h>

#include <string>

bool sound_headers(fitsfile *f, const char *path, std::string &why);

#endif

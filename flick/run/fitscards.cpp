/*
 * fitscards.cpp - the headers of a FITS file's extensions looked over
 * before CFITSIO parses them.
 *
 * sound_headers(f, path, why)
 *   given:    f, path's file open at its primary header
 *             (fits_open_diskfile)
 *   returns:  false, with the card named in why, when a card of an
 *             extension's header holds an unquoted value longer than
 *             MAX_UNQUOTED characters, or TFIELDS is no whole number from
 *             0 to 999; else true.  f is left at the
 *             primary header.
 *   Why: CFITSIO copies a table's column keywords (TTYPEn, ...) into
 *   fields that hold a quoted string's 68 characters; an unquoted value of
 *   70 overruns them, and the library's checked copy ends the process.
 *   No number or logical needs that many characters, so such a card is
 *   no header at all.  And CFITSIO sizes its column tables by TFIELDS
 *   before it checks it: a few bytes could ask for gigabytes.  Each extension's header starts where the data of
 *   the one before end (CFITSIO gives the address); its cards are read
 *   raw up to END, each value taken by CFITSIO's own card parser
 *   (fits_parse_value), before CFITSIO moves to the extension.
 */
#include "fitscards.h"

#include <fcntl.h>
#include <fitsio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t CARD = 80;
constexpr std::size_t BLOCK = 2880;         /* 36 cards */
constexpr std::size_t MAX_UNQUOTED = 68;    /* a quoted string's content, at most */
constexpr long MAX_FIELDS = 999;            /* TFIELDS, by the FITS standard */

bool is_end(const char *card)
{
    return std::strncmp(card, "END     ", 8) == 0;
}

/* A TFIELDS value CFITSIO may size its column tables by: a whole number
 * from 0 to MAX_FIELDS (it allocates them before it checks). */
bool fields_sound(const char *value)
{
    char *end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && n >= 0 && n <= MAX_FIELDS;
}

/* false, with the card named in why, when the header that starts at
 * offset holds an overlong unquoted value or an unsound TFIELDS; true at
 * its END or the file's end (CFITSIO says what else is wrong). */
bool cards_sound(int fd, off_t offset, std::string &why)
{
    char block[BLOCK];
    for (off_t at = offset;; at += (off_t)BLOCK) {
        const ssize_t got = pread(fd, block, BLOCK, at);
        if (got < (ssize_t)CARD)
            return true;
        for (std::size_t c = 0; c + CARD <= (std::size_t)got; c += CARD) {
            char card[CARD + 1];
            std::memcpy(card, block + c, CARD);
            card[CARD] = '\0';
            if (is_end(card))
                return true;
            char value[FLEN_VALUE] = "", comment[FLEN_COMMENT] = "";
            int status = 0;
            if (fits_parse_value(card, value, comment, &status) != 0) {
                fits_clear_errmsg();
                continue;
            }
            const std::string key(card, std::strcspn(card, " ="));
            if (value[0] != '\'' && std::strlen(value) > MAX_UNQUOTED) {
                why = "the header card " + key + " holds an unquoted value of "
                      + std::to_string(std::strlen(value)) + " characters";
                return false;
            }
            if (key == "TFIELDS" && !fields_sound(value)) {
                why = "TFIELDS = " + std::string(value) + ": a table has 0 to "
                      + std::to_string(MAX_FIELDS) + " columns";
                return false;
            }
        }
    }
}

} // namespace

bool sound_headers(fitsfile *f, const char *path, std::string &why)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return true;                /* CFITSIO has it open and will say */
    }
    bool sound = true;
    int status = 0, type = 0;
    for (;;) {
        LONGLONG head = 0, data = 0, end = 0;
        if (fits_get_hduaddrll(f, &head, &data, &end, &status) != 0 || end >= st.st_size)
            break;
        if (!cards_sound(fd, (off_t)end, why)) {
            sound = false;
            break;
        }
        if (fits_movrel_hdu(f, 1, &type, &status) != 0)
            break;
    }
    close(fd);
    status = 0;
    fits_movabs_hdu(f, 1, &type, &status);
    fits_clear_errmsg();
    return sound;
}

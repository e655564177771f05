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

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

/* The values on screen, in the form save_data describes; returns the
 * number of lines written.  Stops at the first failed write; the stream's
 * error flag and errno then say why. */
long write_values(std::FILE *out)
{
    const std::vector<double> &x = xvalues(bc.select);
    long lines = 0;

    if (bc.select >= 0) {
        int c = bc.select;
        for (int i = 0; i < d.nr && !std::ferror(out); i++)
            if (d.del[c][i] == PRESENT) {
                std::fprintf(out, "%15.7lf %le\n", x[i], d.r[c][i]);
                lines++;
            }
        return lines;
    }
    for (int i = 0; i < d.nr && !std::ferror(out); i++) {
        bool deleted = false;
        for (int j = 0; j < d.nc; j++)
            deleted = deleted || d.del[j][i] != PRESENT;
        if (deleted)
            continue;
        std::fprintf(out, "%15.7lf ", x[i]);
        for (int j = 0; j < d.nc; j++)
            std::fprintf(out, "%le ", d.r[j][i]);
        std::fputc('\n', out);
        lines++;
    }
    return lines;
}

/* Where a save goes.  A regular file, or a name not taken yet, is written
 * as a temporary file in the same folder (`temp`) that replaces `target`
 * only once it is complete; anything else (a device, a FIFO) is written
 * directly, `temp` then being empty. */
struct SaveTarget {
    std::string target;
    std::string temp;
    bool existed = false;       /* a regular file was there already */
    std::FILE *out = nullptr;
};

/* Mode of a file created now by fopen(name, "w"). */
mode_t new_file_mode(void)
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/* Opens the save of `name`.  False, with errno set, when it cannot. */
bool open_target(const std::string &name, SaveTarget &st)
{
    st = SaveTarget{};
    st.target = name;
    struct stat sb;
    mode_t mode;
    if (stat(name.c_str(), &sb) == 0) {
        if (!S_ISREG(sb.st_mode)) {
            st.out = std::fopen(name.c_str(), "w");
            return st.out != nullptr;
        }
        /* through a symbolic link: replace the file, keep the link */
        char *real = realpath(name.c_str(), nullptr);
        if (real == nullptr)
            return false;
        st.target = real;
        std::free(real);
        mode = sb.st_mode & 07777;
        st.existed = true;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        return false;
    }

    std::size_t slash = st.target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : st.target.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? st.target : st.target.substr(slash + 1);
    std::string temp = folder + "." + leaf + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0)
        return false;
    st.temp = temp;
    if (fchmod(fd, mode) != 0 || (st.out = fdopen(fd, "w")) == nullptr) {
        int err = errno;
        close(fd);
        unlink(temp.c_str());
        errno = err;
        return false;
    }
    return true;
}

/* Writes, closes and, for a regular file, puts the new file in place;
 * `lines` is the number of lines written.  False, with errno set, on the
 * first failure; the temporary file is then removed and the target is as
 * it was. */
bool finish_save(SaveTarget &st, long &lines)
{
    lines = write_values(st.out);
    bool ok = !std::ferror(st.out) && std::fflush(st.out) == 0;
    /* the new file must be on the disk before it replaces the old one */
    if (ok && !st.temp.empty())
        ok = fsync(fileno(st.out)) == 0;
    int err = errno;
    if (std::fclose(st.out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    st.out = nullptr;
    if (ok && !st.temp.empty() && std::rename(st.temp.c_str(), st.target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok && !st.temp.empty())
        unlink(st.temp.c_str());
    errno = err;
    return ok;
}

} // namespace

/*
 * save_data - writes the values on screen to a file whose name is typed on
 * standard input after the prompt "Output filename = ".
 *
 * With a curve selected: one line "%15.7lf %le\n" (X, value) per sample
 * that is not deleted.  With none: "%15.7lf " then "%le " per curve and a
 * newline, for every sample not deleted in any curve.
 *
 * A regular file is replaced only by a complete new file (written next to
 * it and renamed over it); a device or a FIFO is written directly.  A name
 * that cannot be written brings the prompt back with the reason; a name of
 * more than MSGLEN - 1 characters is refused; end of input abandons the
 * save.  A save that succeeds is confirmed on the foot strip with the
 * number of lines and the name ("Saved 12 lines to out.dat").  A write
 * that fails is reported on the foot strip and standard error, and an existing file is then left as it was.  The rest of the
 * line after an accepted name is dropped.  Returns 0 (no redraw).
 */
int save_data(void)
{
    const std::size_t maxname = MSGLEN - 1;
    SaveTarget st;
    std::string prompt = "Output filename = ";
    std::string name;

    for (;;) {
        interact(prompt.c_str());
        prompt = "Output filename = ";
        if (!read_word(name, maxname)) {
            std::clearerr(stdin);   /* a terminal may be read again later */
            mesg("No file name read: nothing saved");
            return 0;
        }
        if (name.size() > maxname) {
            /* a refusal is said together with the prompt: one strip write */
            prompt = "File name longer than 131 characters. " + prompt;
            continue;
        }
        std::printf("%s\n", name.c_str());
        std::fflush(stdout);
        if (open_target(name, st))
            break;
        const char *why = std::strerror(errno);
        std::fprintf(stderr, "Cannot write %s: %s\n", name.c_str(), why);
        prompt = std::string("Cannot write there: ") + why + ". " + prompt;
    }
    end_dialogue();

    const char *after = st.existed ? "; the old file is as it was"
                        : st.temp.empty() ? "" : "; nothing saved";
    long lines = 0;
    if (finish_save(st, lines)) {
        std::string msg = "Saved " + std::to_string(lines)
                          + (lines == 1 ? " line to " : " lines to ") + name;
        mesg(msg.c_str());
        return 0;
    }

    const char *why = std::strerror(errno);
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "Save failed: %s%s", why, after);
    mesg(msg);
    std::fprintf(stderr, "Save to %s failed: %s%s\n", name.c_str(), why, after);
    return 0;
}

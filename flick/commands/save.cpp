/*
 * save.cpp - the one atomic save of the viewer: the curves (Control w),
 * the frequency table (t), the table of minima (Shift t) and the picture
 * (Control p) are all written here (commands.h: save_file).
 */
#include "commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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

/* A temporary file beside st.target, with the given mode, open in st.out.
 * False, with errno set, when it cannot be made. */
bool open_temp(SaveTarget &st, mode_t mode)
{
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

/* The name a chain of symbolic links from `name` ends at (`name` itself
 * when it is no link), each link read from its own folder.  False, with
 * errno set, on a loop or an unreadable link. */
bool link_end(const std::string &name, std::string &end)
{
    constexpr int MAX_HOPS = 40;        /* as the kernel's limit on links */
    std::string path = name;
    for (int hop = 0; hop < MAX_HOPS; hop++) {
        struct stat sb;
        if (lstat(path.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) {
            end = path;
            return true;
        }
        std::string to(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = readlink(path.c_str(), &to[0], to.size());
        if (n < 0)
            return false;
        to.resize(static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        if (to[0] != '/' && slash != std::string::npos)
            to = path.substr(0, slash + 1) + to;
        path = to;
    }
    errno = ELOOP;
    return false;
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
        /* a dangling link: its target is made, the link stays */
        if (!link_end(name, st.target))
            return false;
        mode = new_file_mode();
    } else {
        return false;
    }
    return open_temp(st, mode);
}

/* Writes, closes and, for a regular file, puts the new file in place;
 * `lines` is what the writer counted.  False, with errno set, on the
 * first failure; the temporary file is then removed and the target is as
 * it was. */
bool finish_save(SaveTarget &st, const Writer &write, long &lines)
{
    lines = 0;
    errno = 0;
    bool ok = write(st.out, lines) && !std::ferror(st.out) && std::fflush(st.out) == 0;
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
    errno = err != 0 ? err : EIO;
    return ok;
}

/* The file name, asked until one can be opened; false at end of input. */
bool ask_target(Viewer &v, const SaveJob &job, std::string &name, SaveTarget &st)
{
    const std::size_t maxname = MSGLEN - 1;
    std::string prompt = job.question;
    for (;;) {
        if (!ask_word(v, prompt.c_str(), maxname, name)) {
            tell(v, "No file name read: nothing saved");
            return false;
        }
        prompt = job.question;
        if (name.size() > maxname) {
            /* a refusal is said together with the prompt: one strip write */
            prompt = "File name longer than 131 characters. " + prompt;
            continue;
        }
        if (job.echo)
            v.log.say(name + "\n");
        if (open_target(name, st))
            return true;
        const char *why = std::strerror(errno);
        v.log.warn("Cannot write " + name + ": " + why + "\n");
        prompt = std::string("Cannot write there: ") + why + ". " + prompt;
    }
}

} // namespace

void say_saved(Viewer &v, const std::string &name, long lines)
{
    std::string msg = "Saved " + std::to_string(lines)
                      + (lines == 1 ? " line to " : " lines to ") + name;
    mesg(v, msg.c_str());
}

bool save_text(Viewer &v, const char *question, const std::string &text, long lines,
               const char *what)
{
    SaveJob job;
    job.question = question;
    job.write = [&](std::FILE *out, long &count) {
        count = lines;
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    };
    job.done = [&](const std::string &name, long count) {
        v.log.say(std::string(what) + " saved to " + name + "\n");
        say_saved(v, name, count);
    };
    return save_file(v, job);
}

bool save_file(Viewer &v, const SaveJob &job)
{
    SaveTarget st;
    std::string name;
    if (!ask_target(v, job, name, st))
        return false;
    end_dialogue(v);
    if (job.named)
        job.named(name);

    const char *after = st.existed ? "; the old file is as it was"
                        : st.temp.empty() ? "" : "; nothing saved";
    long lines = 0;
    if (finish_save(st, job.write, lines)) {
        job.done(name, lines);
        return true;
    }
    const char *why = std::strerror(errno);
    char msg[MSGLEN];
    std::snprintf(msg, sizeof msg, "Save failed: %s%s", why, after);
    mesg(v, msg);
    v.log.warn("Save to " + name + " failed: " + why + after + "\n");
    return false;
}

bool save_atomic(const std::string &name, const Writer &write, long &lines, std::string &why)
{
    SaveTarget st;
    if (!open_target(name, st) || !finish_save(st, write, lines)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

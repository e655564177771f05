/*
 * file.cpp - the session file on the disk (session.h: path_for, read,
 * write, fresh_start).
 *
 * A write never leaves a half-written session: the text goes to a new
 * file in the same folder (so that the rename stays within one file
 * system), which is flushed to the disk and then renamed over the old
 * one; the folder is flushed too, so that the rename survives a power
 * cut.  A symbolic link is followed to the file it names, which is
 * replaced; the link stays.  The new file keeps the old one's permissions
 * (a first one gets those of the umask).
 */
#include "session/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace session {

namespace {

constexpr int MAX_LINKS = 40;                   /* as the kernel's own bound */
constexpr off_t MAX_BYTES = off_t(256) << 20;   /* a session is far smaller */
constexpr int TEMP_TRIES = 100;

/* Closes a descriptor at the end of its scope. */
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/* The file that path names after following its symbolic links (itself
 * when it is none or does not exist); "" with errno set on failure. */
std::string follow_links(std::string path)
{
    for (int hops = 0; hops < MAX_LINKS; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? path : std::string();
        if (!S_ISLNK(st.st_mode))
            return path;
        std::string target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = readlink(path.c_str(), &target[0], target.size());
        if (n < 0)
            return std::string();
        target.resize(static_cast<std::size_t>(n));
        path = target[0] == '/' ? target : folder_of(path) + "/" + target;
    }
    errno = ELOOP;
    return std::string();
}

/* A new file beside target, open for writing (name in temp). */
int open_temp(const std::string &target, std::string &temp)
{
    const std::size_t slash = target.rfind('/');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = folder_of(target) + "/." + leaf + ".";
    for (int k = 0; k < TEMP_TRIES; k++) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        temp = stem + std::to_string(getpid()) + "-" + std::to_string(now.tv_nsec + k);
        /* 0666 less the umask, as for any new file */
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool write_all(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

/* text into the new file temp, flushed, then renamed over target;
 * false with errno set on failure (temp removed). */
bool replace(const std::string &target, const std::string &text, const struct stat *old)
{
    std::string temp;
    Fd out{open_temp(target, temp)};
    if (out.fd < 0)
        return false;
    bool ok = (old == nullptr || fchmod(out.fd, old->st_mode & 07777) == 0) &&
              write_all(out.fd, text) && fsync(out.fd) == 0;
    int err = errno;
    if (close(out.fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    out.fd = -1;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = err;
        return false;
    }
    /* the rename itself on the disk; a folder that cannot be flushed
     * (some file systems) still holds the new file */
    Fd folder{open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0)
        fsync(folder.fd);
    return true;
}

std::string slurp(int fd, std::string &text)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return std::string();
        text.append(buf, static_cast<std::size_t>(n));
        if (static_cast<off_t>(text.size()) > MAX_BYTES)
            return "larger than any session file";
    }
}

} // namespace

std::string path_for(const std::string &data_path)
{
    return data_path + SUFFIX;
}

Found read(const std::string &path, Session &s, std::string &why)
{
    Fd in{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0 && errno == ENOENT)
        return Found::Missing;
    struct stat st;
    std::string text;
    if (in.fd < 0 || fstat(in.fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else
        why = slurp(in.fd, text);
    if (why.empty()) {
        try {
            s = from_text(text);
            return Found::Read;
        } catch (const Error &e) {
            why = e.what();
        }
    }
    why = "session file " + path + ": " + why;
    return Found::Refused;
}

std::string write(const std::string &path, const Session &s)
{
    const std::string failed = "cannot write session file " + path + ": ";
    std::string text;
    try {
        text = to_text(s);
    } catch (const Error &e) {
        return failed + e.what();
    }
    const std::string target = follow_links(path);
    if (target.empty())
        return failed + std::strerror(errno);
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return failed + std::strerror(errno);
    if (exists && !S_ISREG(st.st_mode))
        return failed + "not a regular file";
    if (!replace(target, text, exists ? &st : nullptr))
        return failed + std::strerror(errno);
    return std::string();
}

std::string fresh_start(const std::string &path)
{
    const std::string failed = "cannot move session file " + path + " aside: ";
    const std::string target = follow_links(path);
    if (target.empty())
        return failed + std::strerror(errno);
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : failed + std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return failed + "not a regular file";
    if (std::rename(target.c_str(), (target + BACKUP_SUFFIX).c_str()) != 0)
        return failed + std::strerror(errno);
    return std::string();
}

} // namespace session

/*
 * The session file on the disk: an atomic write that leaves the old file
 * whole when it fails, through symbolic links, with the old permissions;
 * the fresh start's backup.
 */
#include "scratch.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

using session::Session;

// Builds a session whose only content is the given deletion times on curve 0, enough to give each
// write a distinct, checkable body.
Session with_deletions(std::vector<double> times)
{
    Session s;
    s.deletions[0] = std::move(times);
    return s;
}

/* The names in the test's folder. */
std::vector<std::string> folder()
{
    std::vector<std::string> names;
    // If the folder cannot be opened the loop never runs and an empty list comes back.
    DIR *d = opendir(scratch::path("").c_str());
    while (dirent *e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (d)
        closedir(d);
    // Sorting makes the before-and-after listings comparable whatever order readdir gives.
    std::sort(names.begin(), names.end());
    return names;
}

/* session::write(path, s) in a child process whose files may not grow
 * beyond `limit` bytes (the signal of the limit ignored, as the viewer
 * does); the error text it returned. */
std::string write_limited(const std::string &path, const Session &s, rlim_t limit)
{
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0)
        return "no pipe";
    const pid_t pid = fork();
    // With SIGXFSZ ignored, going past the size limit makes the write call fail with EFBIG instead
    // of killing the child, so session::write gets to report "File too large".
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{limit, limit};
        setrlimit(RLIMIT_FSIZE, &lim);
        const std::string why = session::write(path, s);
        // The child's error text goes back through the pipe because its memory is not shared with
        // the parent; an empty text means the write succeeded.
        ssize_t ignored = ::write(pipe_fd[1], why.data(), why.size());
        (void)ignored;
        // _exit keeps the child from running the parent's exit handlers and test teardown.
        _exit(0);
    }
    // The parent closes its write end so the read loop sees end of file once the child has exited.
    close(pipe_fd[1]);
    std::string why;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe_fd[0], buf, sizeof buf)) > 0;)
        why.append(buf, static_cast<std::size_t>(n));
    close(pipe_fd[0]);
    int status = 0;
    // The child is reaped; its exit status is not checked, only the text it sent.
    waitpid(pid, &status, 0);
    return why;
}

TEST(SessionFile, AFailedWriteLeavesTheOldFileAndNoTemporaryOne)
{
    const std::string path = scratch::path("d.session.json");
    ASSERT_EQ(session::write(path, with_deletions({1.0, 2.0})), "");
    const std::string before = scratch::slurp(path);
    const std::vector<std::string> names = folder();

    /* no room at all, then room for half of the new file */
    const Session bigger = with_deletions(std::vector<double>(5000, 2459000.123456));
    // Limit 0 allows no bytes at all, and before.size() + 100 allows only part of the 5000-time
    // file; both must fail with the old content intact and no extra name left in the folder.
    for (rlim_t limit : {rlim_t(0), rlim_t(before.size() + 100)}) {
        const std::string why = write_limited(path, bigger, limit);
        EXPECT_NE(why.find("cannot write session file " + path), std::string::npos) << why;
        EXPECT_NE(why.find("File too large"), std::string::npos) << why;
        EXPECT_EQ(scratch::slurp(path), before);
        EXPECT_EQ(folder(), names);
    }
    // The same write with no limit succeeds, so the two earlier failures came from the limit
    // alone.
    EXPECT_EQ(write_limited(path, bigger, RLIM_INFINITY), "");
    EXPECT_EQ(session::from_text(scratch::slurp(path)).deletions[0].size(), 5000u);
}

TEST(SessionFile, ADeviceIsRefusedNotReplaced)
{
    const std::string link = scratch::path("full.session.json");
    // The device and a link to it are both tried, so the check must look at what a link names, not
    // only at the link itself.
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    for (const std::string &path : {std::string("/dev/full"), link}) {
        const std::string why = session::write(path, with_deletions({1.0}));
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
        EXPECT_NE(session::fresh_start(path).find("not a regular file"), std::string::npos);
    }
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SessionFile, ASymbolicLinkStaysAndTheFileItNamesIsReplaced)
{
    mkdir(scratch::path("real").c_str(), 0755);
    const std::string target = scratch::path("real/d.session.json");
    const std::string link = scratch::path("d.session.json");
    // The link dangles and is relative, so the first write must create its target, resolved from
    // the link's own folder.
    ASSERT_EQ(symlink("real/d.session.json", link.c_str()), 0);   /* dangling, relative */
    ASSERT_EQ(session::write(link, with_deletions({3.0})), "");
    ASSERT_EQ(session::write(link, with_deletions({4.0})), "");
    struct stat st;
    // lstat, unlike stat, shows the link itself, which must still be a link after two writes.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(session::from_text(scratch::slurp(target)).deletions[0],
              std::vector<double>{4.0});
}

TEST(SessionFile, TheOldPermissionsAreKept)
{
    const std::string path = scratch::path("d.session.json");
    ASSERT_EQ(session::write(path, Session{}), "");
    // The mode is changed between the writes, so the second write must copy it rather than use a
    // default.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(session::write(path, with_deletions({1.0})), "");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SessionFile, AFreshStartKeepsTheOldFileAsTheBackup)
{
    const std::string path = scratch::path("d.session.json");
    EXPECT_EQ(session::fresh_start(path), "");     /* nothing to move */
    ASSERT_EQ(session::write(path, with_deletions({1.0})), "");
    ASSERT_EQ(session::fresh_start(path), "");
    ASSERT_EQ(session::write(path, with_deletions({2.0})), "");
    const std::string second = scratch::slurp(path);
    // The third call moves the second file aside and replaces the first backup; afterwards read
    // finds no session file.
    ASSERT_EQ(session::fresh_start(path), "");     /* replaces the older backup */
    Session s;
    std::string why;
    EXPECT_EQ(session::read(path, s, why), session::Found::Missing);
    EXPECT_EQ(scratch::slurp(path + session::BACKUP_SUFFIX), second);
}

TEST(SessionFile, TheNameIsTheDataFileWithItsSuffix)
{
    // The suffix is appended to the whole name, keeping the data file's extension.
    EXPECT_EQ(session::path_for("/obs/n3/star.dat"), "/obs/n3/star.dat.session.json");
    EXPECT_EQ(session::path_for("star.fits"), "star.fits.session.json");
}

} // namespace

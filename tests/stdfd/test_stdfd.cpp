/*
 * Descriptors 0-2 that are closed at start get /dev/null, so that no file
 * opened later takes their numbers.
 */
#include <gtest/gtest.h>

#include "stdfd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool is_dev_null(int fd)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat("/dev/null", &b) == 0 && S_ISCHR(a.st_mode)
           && a.st_rdev == b.st_rdev;
}

/* Exit status of a child that closes the descriptors in `closed` (bit
 * mask), calls open_std_fds and checks: 0 when all is as it should be. */
int child(int closed)
{
    for (int fd = 0; fd <= 2; fd++)
        if (closed & (1 << fd))
            close(fd);
    if (open_std_fds() != closed)
        return 1;
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) == -1)
            return 2;
        if ((closed & (1 << fd)) && !is_dev_null(fd))
            return 3;
    }
    /* reading gives end of input; a new file gets a number above 2 */
    char c;
    if ((closed & 1) && read(0, &c, 1) != 0)
        return 4;
    if ((closed & 2) && write(2, "x", 1) != 1)
        return 5;
    int fd = open("/dev/null", O_RDONLY);
    return fd > 2 ? 0 : 6;
}

} // namespace

TEST(StdFds, ClosedOnesGetDevNullOthersStayAsTheyAre)
{
    for (int closed : {0, 1, 2, 4, 3, 5, 6, 7}) {
        SCOPED_TRACE(closed);
        EXPECT_EXIT(std::exit(child(closed)), testing::ExitedWithCode(0), "");
    }
}

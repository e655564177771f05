/*
 * stdfd.cpp - opens /dev/null on the closed ones of descriptors 0-2.
 */
#include "stdfd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int open_std_fds(void)
{
    int closed = 0;
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed |= 1 << fd;
        /* the lowest free number is fd itself: the ones below are open */
        int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got != fd && got >= 0) {
            dup2(got, fd);
            close(got);
        }
    }
    return closed;
}

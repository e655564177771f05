/*
 * stdfd.h - standard input, output and error that are always open.
 *
 * A program started with one of descriptors 0-2 closed would hand that
 * number to the next file or socket it opens, and then read its questions'
 * answers from it, or write its reports into it.
 *
 * open_std_fds()
 *   returns:  a bit mask of the descriptors that were closed (bit 0 for
 *             standard input, 1 for output, 2 for error); 0 when all
 *             three were open
 *   Opens /dev/null on every one of descriptors 0, 1 and 2 that is closed
 *   (for reading on 0, for writing on 1 and 2).  Call it first in main,
 *   before anything opens a file.
 */
#ifndef STDFD_H
#define STDFD_H

int open_std_fds(void);

#endif

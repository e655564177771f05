/*
 * scratch.h - temporary files of the tests.
 *
 * Every file a test makes lives in one private directory of its own,
 * created on first use under $TMPDIR (or /tmp) and removed with all it
 * holds when the test ends (pass or fail), so no fixture is left behind.
 *
 *   scratch::path(leaf)          path of `leaf` in the test's directory
 *   scratch::write(leaf, text)   writes `text` there (bytes as given) and
 *                                returns the path
 *   scratch::slurp(path)         whole content of a file, "" if unreadable
 *   scratch::feed_stdin(text)    standard input reads `text`, then end of
 *                                input
 */
#ifndef TESTS_SCRATCH_H
#define TESTS_SCRATCH_H

#include <string>

namespace scratch {

std::string path(const std::string &leaf);
std::string write(const std::string &leaf, const std::string &text);
std::string slurp(const std::string &path);
void feed_stdin(const std::string &text);

} // namespace scratch

#endif

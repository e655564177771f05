// child.h - runs a program on a file and measures it, for the benchmarks.
#ifndef BENCH_BARYTIME_CHILD_H
#define BENCH_BARYTIME_CHILD_H

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Outcome {
    double seconds;      // wall time
    double cpu_seconds;  // user + system time of the child
    long maxrss_kib;
    long lines;
    int status;
};

inline long count_lines(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    long n = 0;
    int c;
    while ((c = std::getc(f)) != EOF)
        n += (c == '\n');
    std::fclose(f);
    return n;
}

// Runs argv[0] with argv, standard input from input, standard output to
// output; wall time, peak resident memory of the child, lines written.
inline Outcome run(const std::vector<const char *> &argv, const char *input, const char *output)
{
    Outcome o{0, 0, 0, 0, -1};
    std::vector<char *> args;
    for (const char *a : argv)
        args.push_back(const_cast<char *>(a));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return o;
    if (pid == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid)
        return o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.cpu_seconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
                  + 1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    o.maxrss_kib = ru.ru_maxrss;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.lines = count_lines(output);
    return o;
}

#endif

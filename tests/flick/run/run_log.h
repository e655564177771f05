/*
 * run_log.h - what the run's tests hold: the records of one run and a Log
 * that keeps what the run said, with no screen and no terminal.
 */
#ifndef RUN_LOG_H
#define RUN_LOG_H

#include "run.h"

#include <string>

/* Keeps what the run says: out for say(), err for warn(). */
struct SaidLog : Log {
    std::string out, err;
    void say(const std::string &text) override { out += text; }
    void warn(const std::string &text) override { err += text; }
};

#endif

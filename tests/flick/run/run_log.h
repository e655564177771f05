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

/* The records of one run, loaded and re-read as the viewer does. */
struct OneRun {
    DATA d;
    ReadState rs;
    Prewhitening pw;
    SaidLog log;
    std::string fatal;

    bool load(const std::string &path) { return Loaddata(d, rs, path.c_str(), log, fatal); }
    Change reread(const std::string &path, int mode = RAW)
    {
        return ReLoaddata(d, rs, pw, path.c_str(), mode, log);
    }
};

#endif

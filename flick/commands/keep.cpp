/*
 * keep.cpp - the session file kept as the work goes (commands.h:
 * open_session, keep_session).
 *
 * The file is the data file's name with session::SUFFIX, or the one
 * -session names.  Nothing is written until the user changes something:
 * the text of the records as a session is compared with the file's, and
 * written (atomically, session::write) only when it differs, so that a
 * kill loses at most the change in hand.  Keys of the file that this
 * version does not know are written back as they were read.
 *
 * A file that is refused (not JSON, of a newer version, a value out of
 * range) is said on the foot strip and the terminal and left as it is:
 * the run starts fresh and does not write it, so that a newer program's
 * session, or one the user mistyped, is never overwritten; -fresh moves
 * it aside to start a new one.  A write that fails is said once, on the
 * strip and the terminal, and again once a later write works.
 */
#include "commands.h"

#include <sys/stat.h>

#include <string>

namespace {

/* A message on the foot strip and the terminal; on the terminal alone
 * for a picture without a window (read only). */
void say(Viewer &v, const std::string &text, bool strip = true)
{
    if (strip)
        tell(v, text.c_str());
    else
        v.log.say(text + "\n");
}

/* The session of the records, with the keys kept from the file. */
session::Session current(const Viewer &v)
{
    session::Session s = session_of(v);
    s.extra = v.keep->extra;
    return s;
}

/* The text the file would hold now; "" (said) when it cannot be made. */
std::string text_of(Viewer &v, const session::Session &s)
{
    try {
        return session::to_text(s);
    } catch (const session::Error &e) {
        if (!v.keep->failing)
            say(v, "Session not saved: " + std::string(e.what()));
        v.keep->failing = true;
        return std::string();
    }
}

/* -fresh: the old file moved aside; false (said) when it cannot be. */
bool fresh_start(Viewer &v, bool strip)
{
    SessionKeep &k = *v.keep;
    struct stat st;
    const bool old = lstat(k.path.c_str(), &st) == 0;
    const std::string why = session::fresh_start(k.path);
    if (!why.empty()) {
        say(v, "Fresh start refused: " + why + "; the session file is not written in this run",
            strip);
        return false;
    }
    if (old)
        say(v, "Fresh start: the old session kept as " + k.path + session::BACKUP_SUFFIX, strip);
    return true;
}

void restore(Viewer &v, const session::Session &s, bool strip)
{
    SessionKeep &k = *v.keep;
    k.extra = s.extra;
    k.view = s.view.present;
    k.painted = s.view;
    const Restored r = restore_session(v, s);
    for (const std::string &note : r.notes)
        v.log.say("Session: " + note + "\n");
    say(v, "Session restored: " + r.summary, strip);
}

} // namespace

void open_session(Viewer &v, const SessionStart &how)
{
    if (v.keep == nullptr)
        return;
    SessionKeep &k = *v.keep;
    k = SessionKeep{};
    k.path = how.path != nullptr ? how.path : session::path_for(v.file);
    k.writes = how.writes;
    if (how.fresh) {
        k.writes = how.writes && fresh_start(v, true);  /* -png: nothing moved */
    } else {
        session::Session s;
        std::string why;
        switch (session::read(k.path, s, why)) {
        case session::Found::Read:
            restore(v, s, how.writes);
            break;
        case session::Found::Refused:
            say(v, "Session refused: " + why + "; starting fresh, the file left as it is" +
                       (k.writes ? " and not written in this run" : ""), how.writes);
            k.writes = false;
            break;
        case session::Found::Missing:
            break;
        }
    }
    if (how.interval > 0)
        v.bc.int_time = how.interval;
    k.written = text_of(v, current(v));
}

void keep_session(Viewer &v)
{
    if (v.keep == nullptr || !v.keep->writes)
        return;
    SessionKeep &k = *v.keep;
    const session::Session s = current(v);
    const std::string text = text_of(v, s);
    if (text.empty() || text == k.written)
        return;
    const std::string why = session::write(k.path, s);
    if (!why.empty()) {
        if (!k.failing)
            say(v, "Session not saved to " + k.path + ": " + why);
        k.failing = true;
        return;
    }
    if (k.failing)
        say(v, "Session saved again to " + k.path);
    k.failing = false;
    k.written = text;
}

/*
 * speak.cpp - how the viewer speaks to the user: reports and prompts on
 * the foot strip, the display mode on the head strip, the terminal, and
 * the Quit action.
 */
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <string>

void TerminalLog::say(const std::string &text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void TerminalLog::warn(const std::string &text)
{
    std::fputs(text.c_str(), stderr);
}

namespace {

/* The last line of text that holds more than blanks, without its line
 * feed; "" when none. */
std::string last_line(const std::string &text)
{
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return std::string();
    std::size_t begin = text.rfind('\n', end);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(begin, end + 1 - begin);
}

} // namespace

void EchoLog::say(const std::string &text)
{
    to.say(text);
    const std::string line = last_line(text);
    if (!line.empty())
        last = line;
}

void EchoLog::warn(const std::string &text)
{
    to.warn(text);
    const std::string line = last_line(text);
    if (!line.empty())
        last = line;
}

/* A report on the foot strip. */
void mesg(Viewer &v, const char *message)
{
    v.screen.write_bottom(message);
    v.foot = message;
    v.foot_writes++;
}

/* A refusal or a result: on the foot strip and on the terminal. */
void tell(Viewer &v, const char *message)
{
    mesg(v, message);
    std::string line = message;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    v.log.say(line);
}

/* A prompt on the foot strip; the answer is read from the terminal. */
void interact(Viewer &v, const char *message)
{
    mesg(v, message);
}

/* The question on the foot strip has been answered: it goes, so that it
 * is never taken for one still waiting. */
void answered(Viewer &v)
{
    mesg(v, "");
}

/* The head strip: the data file's name, when there is one, then the
 * message (the display mode). */
void status(Viewer &v, const char *message)
{
    const char *file = v.file;
    if (file == nullptr || file[0] == '\0' || std::strcmp(file, " ") == 0) {
        v.screen.write_top(message);
        v.head = message;
        return;
    }
    char text[MSGLEN + 256];
    std::snprintf(text, sizeof text, "%s   %s", file, message);
    v.screen.write_top(text);
    v.head = text;
}

/* Quit button and quit key: the main loop ends after its current pass. */
int qaction(Viewer &v)
{
    v.AppDone = 1;
    return 1;
}

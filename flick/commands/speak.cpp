/*
 * strips.cpp - how the viewer speaks to the user: reports and prompts on
 * the foot strip, the display mode on the head strip, and the Quit action.
 */
#include "flick.h"

#include <cstdio>
#include <cstring>

/* A report on the foot strip. */
void mesg(const char *message)
{
    write_bottom(message);
}

/* A prompt on the foot strip; the answer is read from the terminal. */
void interact(const char *message)
{
    write_bottom(message);
}

/* The question on the foot strip has been answered: it goes, so that it
 * is never taken for one still waiting. */
void answered(void)
{
    write_bottom("");
}

/* The head strip: the data file's name, when there is one, then the
 * message (the display mode). */
void status(const char *message)
{
    if (File == nullptr || File[0] == '\0' || std::strcmp(File, " ") == 0) {
        write_top(message);
        return;
    }
    char text[MSGLEN + 256];
    std::snprintf(text, sizeof text, "%s   %s", File, message);
    write_top(text);
}

/* Quit button and quit key: the main loop ends after its current pass. */
int qaction(void *)
{
    AppDone = 1;
    return 1;
}

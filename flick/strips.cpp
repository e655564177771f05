/*
 * strips.cpp - how the viewer speaks to the user: reports and prompts on
 * the foot strip, the display mode on the head strip, and the Quit action.
 */
#include "flick.h"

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

/* The head strip. */
void status(const char *message)
{
    write_top(message);
}

/* Quit button and quit key: the main loop ends after its current pass. */
int qaction(void *)
{
    AppDone = 1;
    return 1;
}

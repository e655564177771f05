/*
 * answer.cpp - the answers the user types on the terminal to the viewer's
 * questions (re-read interval, division, file name).
 *
 * Several answers may stand on one line while one dialogue lasts ("y n"
 * for two curves of one division).  When a dialogue ends, the rest of its
 * line is dropped, so that it never answers a later, different question,
 * and the question leaves the foot strip.
 */
#include "flick.h"

#include <cctype>
#include <cstdio>

bool read_word(std::string &word, std::size_t keep)
{
    int ch;
    do {
        ch = std::getchar();
    } while (ch != EOF && std::isspace(ch));
    if (ch == EOF)
        return false;

    word.clear();
    while (ch != EOF && !std::isspace(ch)) {
        if (word.size() <= keep)
            word.push_back(static_cast<char>(ch));
        ch = std::getchar();
    }
    if (ch != EOF)
        std::ungetc(ch, stdin);  /* the dialogue may read on in this line */
    return true;
}

void end_dialogue(void)
{
    int ch;
    while ((ch = std::getchar()) != EOF && ch != '\n')
        ;
    if (ch == EOF)
        std::clearerr(stdin);   /* a terminal may be read again later */
    answered();
}

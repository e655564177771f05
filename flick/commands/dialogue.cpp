/*
 * dialogue.cpp - the questions the viewer asks on the foot strip and the
 * answers the user types on the terminal (re-read interval, division,
 * file names, frequencies).
 *
 * Several answers may stand on one line while one dialogue lasts ("y n"
 * for two curves of one division).  When a dialogue ends, the rest of its
 * line is dropped, so that it never answers a later, different question,
 * and the question leaves the foot strip.
 */
#include "commands.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

void end_dialogue(Viewer &v)
{
    int ch;
    while ((ch = std::getchar()) != EOF && ch != '\n')
        ;
    if (ch == EOF)
        std::clearerr(stdin);   /* a terminal may be read again later */
    answered(v);
}

bool ask_word(Viewer &v, const char *question, std::size_t keep, std::string &word)
{
    interact(v, question);
    if (read_word(word, keep))
        return true;
    std::clearerr(stdin);       /* a terminal may be read again later */
    return false;
}

int ask_char(Viewer &v, const char *question)
{
    interact(v, question);
    const int ch = std::getchar();
    if (ch == EOF)
        std::clearerr(stdin);
    return ch;
}

bool ask_numbers(Viewer &v, const char *question, double *x, int n)
{
    constexpr std::size_t KEEP = 64;    /* more digits than a double needs */
    interact(v, question);
    std::string word;
    for (int i = 0; i < n; i++) {
        char *end = nullptr;
        if (!read_word(word, KEEP)) {
            std::clearerr(stdin);
            return false;
        }
        x[i] = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0') {
            int ch;             /* the rest of the line answers nothing */
            while ((ch = std::getchar()) != EOF && ch != '\n')
                ;
            std::clearerr(stdin);
            return false;
        }
    }
    return true;
}

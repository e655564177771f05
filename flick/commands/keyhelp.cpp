/*
 * keyhelp.cpp - the key table as text: the rows the help window shows and
 * the Markdown table that `flick -keys` prints for the README.
 *
 * key_rows()      one (keys, does) pair per row of the table, in order
 * key_markdown()  the rows as a Markdown table with a "Key | Command" head,
 *                 one line each, ending in a line feed
 */
#include "commands.h"

HelpRows key_rows(void)
{
    HelpRows rows;
    for (int i = 0; i < N_key_table; i++)
        if (key_table[i].keys != nullptr)
            rows.emplace_back(key_table[i].keys, key_table[i].does);
    return rows;
}

std::string key_markdown(void)
{
    std::string s = "| Key | Command |\n|---|---|\n";
    for (const auto &r : key_rows())
        s += "| " + r.first + " | " + r.second + " |\n";
    return s;
}

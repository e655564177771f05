/*
 * fuzz_barytime.cpp - barytime's readers on any bytes.
 *
 * The input is given to the plain mode's reader (read_pairs, over an
 * istringstream), to the target mode's streamed reader (run_target, over
 * fmemopen) in its pair and its line form, to the Earth orientation
 * table's reader, and, split at line ends, to the command-line parser.
 * Each must come back with a result or a message: no crash, no hang, no
 * memory error.
 */
#include "btio.h"
#include "btopts.h"
#include "bttarget.h"
#include "eop.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/* Output of the target mode goes nowhere; only the reading is tried. */
std::FILE *sink(void)
{
    static std::FILE *null = std::fopen("/dev/null", "w");
    return null;
}

void target_mode(const std::string &text, bool lines)
{
    Options o;
    o.lines = lines;
    /* fmemopen of an empty buffer is refused by some C libraries */
    std::FILE *in = text.empty() ? std::fopen("/dev/null", "r")
                                 : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (in == nullptr)
        return;
    run_target(o, in, sink(), sink());
    std::fclose(in);
}

void command_line(const std::string &text)
{
    const std::size_t max_args = 16;
    std::vector<std::string> words;
    std::istringstream lines(text);
    std::string line;
    while (words.size() < max_args && std::getline(lines, line))
        words.push_back(line);
    std::vector<const char *> argv{"barytime"};
    for (const std::string &w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    Options o;
    std::string message;
    parse_options(static_cast<int>(argv.size() - 1), argv.data(), o, message);
}

/* A table is read or refused with a message, never more. */
void eop_table(const std::string &text)
{
    try {
        const bjd::Eop eop = bjd::parse_eop(text, "fuzz");
        double ut1_tai, xp, yp;
        bjd::eop_at(eop, 2400000.5 + eop.first_mjd, 0.5, ut1_tai, xp, yp);
    } catch (const std::invalid_argument &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    std::istringstream in(text);
    PairStore store;
    std::string message;
    read_pairs(in, store, message);

    target_mode(text, false);
    target_mode(text, true);
    eop_table(text);
    command_line(text);
    return 0;
}

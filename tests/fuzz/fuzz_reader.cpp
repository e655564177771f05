/*
 * fuzz_reader.cpp - the viewer's parser of a file image on any bytes.
 *
 * The image is parsed whole, and again in two pieces cut where the first
 * two bytes say: the second call goes on where the first stopped, so both
 * ways must give the same times and values, bit for bit.  Written to a
 * file, it is read once more as the viewer reads it, in pieces of a size
 * the first byte says on three threads: the same samples, lines, skipped
 * lines and first number too large.
 */
#include "reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <string_view>

namespace {

bool same_bits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/* The image read from a file in pieces of `piece` bytes; aborts unless
 * it holds what `whole` does. */
void check_pieces(std::string_view image, std::size_t piece, const TextTable &whole)
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
                             + "/fuzz_reader_" + std::to_string(getpid()) + ".txt";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    TextTable tab;
    std::string why;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0 || !read_text(fd, 0, tab, MAXCRV, why, Split{3, piece}))
        std::abort();
    close(fd);
    std::remove(path.c_str());
    if (!same_bits(whole.t, tab.t) || whole.v.size() != tab.v.size() || whole.lines != tab.lines
        || whole.skipped != tab.skipped || whole.consumed != tab.consumed
        || whole.range.line != tab.range.line || whole.range.count != tab.range.count)
        std::abort();
    for (std::size_t k = 0; k < whole.v.size(); k++)
        if (!same_bits(whole.v[k], tab.v[k]))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t cut = (data[0] | data[1] << 8) % (size - 1);
    const std::string_view image(reinterpret_cast<const char *>(data + 2), size - 2);

    TextTable whole;
    parse_text(image, whole, MAXCRV);

    TextTable parts;
    parse_text(image.substr(0, cut), parts, MAXCRV);
    parse_text(image.substr(parts.consumed), parts, MAXCRV);

    /* a file of too many curves stops the parse: nothing to compare */
    if (whole.fields - 1 > MAXCRV)
        return 0;
    if (!same_bits(whole.t, parts.t) || whole.v.size() != parts.v.size())
        std::abort();
    for (std::size_t k = 0; k < whole.v.size(); k++)
        if (!same_bits(whole.v[k], parts.v[k]))
            std::abort();
    check_pieces(image, 1 + data[0] % 13, whole);
    return 0;
}

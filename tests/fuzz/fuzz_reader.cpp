/*
 * fuzz_reader.cpp - the viewer's parser of a file image on any bytes.
 *
 * The image is parsed whole, and again in two pieces cut where the first
 * two bytes say: the second call goes on where the first stopped, so both
 * ways must give the same times and values, bit for bit.
 */
#include "reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool same_bits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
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
    return 0;
}

/*
 * fuzz_fits.cpp - the viewer's FITS reader on any bytes.
 *
 * The bytes are written to a file that is loaded, re-read, and read again
 * from its middle row.  Whatever the headers claim, a read must refuse
 * with a reason or hold no more rows than the file has bytes, every curve
 * as long as the times; memory stays within what the file can hold (the
 * fuzzer's memory limit sees a header believed).
 */
#include "reader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string data_file()
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/fuzz_fits_" + std::to_string(getpid())
           + ".fits";
}

/* Aborts unless tab is a consistent read of at most `size` rows. */
void check(const TextTable &tab, std::size_t size)
{
    if (tab.t.size() > size || tab.v.size() != tab.bad.size())
        std::abort();
    for (std::size_t k = 0; k < tab.v.size(); k++)
        if (tab.v[k].size() != tab.t.size() || tab.bad[k].size() != tab.t.size())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = data_file();
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    TextTable tab;
    std::string why;
    if (!read_fits(path.c_str(), 0, tab, why) && why.empty())
        std::abort();
    check(tab, size);

    TextTable half;
    if (tab.consumed > 1 && read_fits(path.c_str(), static_cast<long>(tab.consumed / 2), half, why))
        check(half, size);

    QuietLog quiet;
    DATA d;
    ReadState rs;
    Prewhitening pw;
    std::string fatal;
    if (Loaddata(d, rs, path.c_str(), quiet, fatal)) {
        ReLoaddata(d, rs, pw, path.c_str(), RAW, quiet);
        if (static_cast<std::size_t>(d.nr) > size)
            std::abort();
    } else if (fatal.empty()) {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}

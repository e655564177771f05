/*
 * fuzz_reread.cpp - the viewer's load and live re-read on any bytes.
 *
 * The first two bytes say where to cut the rest: the part before the cut
 * is written to a file and loaded, the rest is appended and the file is
 * re-read.  The re-read must then hold the samples of the whole text, as
 * the parser reads them at once.  Texts a load refuses (no sample, too
 * many curves) are left out, and so are texts that begin as a FITS file
 * does: the load takes them for FITS and must refuse them with a reason,
 * never end the process.
 */
#include "reader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string data_file(void)
{
    static std::string path;
    if (path.empty()) {
        const char *dir = std::getenv("TMPDIR");
        path = std::string(dir != nullptr ? dir : "/tmp") + "/fuzz_reread_"
               + std::to_string(getpid()) + ".txt";
    }
    return path;
}

void write_file(const std::string &path, std::string_view text, const char *mode)
{
    std::FILE *f = std::fopen(path.c_str(), mode);
    if (f == nullptr)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

bool looks_fits(std::string_view text)
{
    return text.substr(0, 9) == "SIMPLE  =";
}

bool loadable(std::string_view text)
{
    TextTable tab;
    parse_text(text, tab, MAXCRV);
    return !tab.t.empty() && tab.fields - 1 <= MAXCRV;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t cut = (data[0] | data[1] << 8) % (size - 1);
    const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::string_view first = text.substr(0, cut);
    const std::string path = data_file();
    struct Remover {
        const std::string &path;
        ~Remover() { std::remove(path.c_str()); }
    } remover{path};            /* no file left behind */
    QuietLog quiet;     /* the reports of the load and the re-read */
    DATA d;
    ReadState rs;
    Prewhitening pw;
    std::string fatal;
    if (looks_fits(first)) {
        write_file(path, first, "w");
        if (!Loaddata(d, rs, path.c_str(), quiet, fatal) && fatal.empty())
            std::abort();       /* a refusal says why */
        return 0;
    }
    if (!loadable(first))
        return 0;

    write_file(path, first, "w");
    if (!Loaddata(d, rs, path.c_str(), quiet, fatal))
        std::abort();
    write_file(path, text.substr(cut), "a");
    ReLoaddata(d, rs, pw, path.c_str(), RAW, quiet);

    TextTable whole;
    parse_text(text, whole, MAXCRV);
    if (d.nr != static_cast<int>(whole.t.size())
        || std::memcmp(d.t.data(), whole.t.data(), whole.t.size() * sizeof(double)) != 0)
        std::abort();
    return 0;
}

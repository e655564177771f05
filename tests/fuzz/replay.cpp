/*
 * replay.cpp - runs a fuzz harness over saved inputs, without libFuzzer:
 * each argument is a file or a folder of files, each file one input.
 * Every build runs the seed corpus this way, so a harness and its seeds
 * are checked by any compiler and under the sanitizers.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

bool run_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                            std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                           bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 0;
    for (int i = 1; i < argc; i++) {
        struct stat sb;
        if (stat(argv[i], &sb) != 0) {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(sb.st_mode)) {
            if (!run_file(argv[i]))
                return 1;
            runs++;
            continue;
        }
        DIR *dir = opendir(argv[i]);
        if (dir == nullptr)
            return 1;
        while (dirent *e = readdir(dir)) {
            std::string leaf = e->d_name;
            if (leaf[0] == '.')
                continue;
            if (!run_file(std::string(argv[i]) + "/" + leaf))
                return 1;
            runs++;
        }
        closedir(dir);
    }
    std::printf("%d inputs run\n", runs);
    /* no input at all is a mistake in the test set-up */
    return runs > 0 ? 0 : 1;
}

// Runs a fuzz target's entry function once per kept input, so that the tests replay the corpus
// and every crash input found with the ordinary compiler and sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files of a folder in name order; none when the folder is missing.
std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);  // a crash names the input it came from
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// Usage: <fuzz folder> <target>: replays <fuzz folder>/corpus/<target>/*, which must hold inputs,
// then <fuzz folder>/crashes/<target>/*, which may be missing.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <fuzz folder> <target>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto corpus = inputsIn(root / "corpus" / argv[2]);
    if (corpus.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", (root / "corpus" / argv[2]).c_str());
        return 1;
    }
    const auto crashes = inputsIn(root / "crashes" / argv[2]);
    for (const auto& file : corpus) replay(file);
    for (const auto& file : crashes) replay(file);
    std::printf("%zu corpus and %zu crash inputs replayed\n", corpus.size(), crashes.size());
    return 0;
}

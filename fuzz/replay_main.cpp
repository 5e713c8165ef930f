// Replays saved fuzz inputs (crashes found earlier and the seed corpus)
// through a fuzz target, so the ordinary test run keeps them fixed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[a])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[a]))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::exists(argv[a])) {
            files.emplace_back(argv[a]);
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An empty vector's data() may be null; libFuzzer never passes null.
            static const uint8_t kEmpty = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : reinterpret_cast<const uint8_t*>(bytes.data()),
                                   bytes.size());
            ++replayed;
        }
    }
    // Also one empty input, so a target without saved inputs still runs.
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(&kNothing, 0);
    std::printf("replayed %d saved inputs\n", replayed);
    return 0;
}

// Loading model files whose blocks stand elsewhere ("reference" lines), next
// to reading the same bytes: one model with up to 10000 references, and a
// catalogue of up to 300 models in one file that share their global blocks.
// The load must grow linearly with the file, as the read does.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "model_reader.h"
#include "regularfile.h"

namespace {

std::string scratchFolder(const std::string& name) {
    static const std::string root = [] {
        std::string t = "/tmp/devcat-bench-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    const std::string dir = root + "/" + name;
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One model whose wave memory lists `count` memory sizes, each a reference
// to its own global block after the model.
std::string manyReferences(int count) {
    std::string text = "begin system\n    sname_s = BIG\n    begin wavememory\n        sel_s = select\n";
    for (int i = 0; i < count; ++i) text += "        reference memorysize M" + std::to_string(i) + "\n";
    text += "    end\nend\n";
    for (int i = 0; i < count; ++i)
        text += "beginglobal memorysize M" + std::to_string(i) +
                "\n    size_i = " + std::to_string(1024 + i) + "\nend\n";
    return text;
}

// `count` copies of a shipped model's system block in one file, followed by
// the global blocks they all refer to.
std::string catalogue(int count) {
    std::ifstream in(ONDREL_SOURCE_DIR "/data/QM5520.SYS", std::ios::binary);
    const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = model.find("begin system");
    const size_t globals = model.find("beginglobal");
    if (start == std::string::npos || globals == std::string::npos) std::abort();
    const std::string system = model.substr(start, globals - start);
    std::string text;
    for (int i = 0; i < count; ++i) text += system;
    return text + model.substr(globals);
}

// The folder holding one model file of the given shape and size (made once).
std::string folderFor(const std::string& shape, int count) {
    static std::map<std::string, std::string> made;
    const std::string key = shape + std::to_string(count);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const std::string dir = scratchFolder(key);
    writeFile(dir + "/MODELS.SYS", shape == "refs" ? manyReferences(count) : catalogue(count));
    return made[key] = dir;
}

void load(benchmark::State& state, const std::string& shape, int expectedModels) {
    const int count = static_cast<int>(state.range(0));
    const std::string dir = folderFor(shape, count);
    for (auto _ : state) {
        dravik::Catalogue c;
        const dravik::LoadReport r = dravik::loadCatalogue(c, {dir});
        if (r.result != 0 || static_cast<int>(c.models.size()) != (expectedModels ? expectedModels : count))
            state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(c.models.data());
    }
    state.SetComplexityN(count);
}

void readBytes(benchmark::State& state, const std::string& shape) {
    const int count = static_cast<int>(state.range(0));
    const std::string path = folderFor(shape, count) + "/MODELS.SYS";
    for (auto _ : state) {
        std::string bytes;
        if (!ondrel::regularfile::readAll(path.c_str(), bytes, dravik::kMaxModelFileBytes))
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(count);
}

void BM_LoadOneModelWithReferences(benchmark::State& state) { load(state, "refs", 1); }
void BM_ReadOneModelWithReferences(benchmark::State& state) { readBytes(state, "refs"); }
void BM_LoadCatalogueOfModels(benchmark::State& state) { load(state, "models", 0); }
void BM_ReadCatalogueOfModels(benchmark::State& state) { readBytes(state, "models"); }

}  // namespace

BENCHMARK(BM_LoadOneModelWithReferences)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneModelWithReferences)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCatalogueOfModels)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCatalogueOfModels)->Arg(300)->Unit(benchmark::kMillisecond);

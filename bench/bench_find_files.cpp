// The file listing by mask beside the bare system calls, timed in alternation.
//
// FindOverviewFiles: a folder of 10,000 entries, a quarter of them overview files; FindFiles
//     with "*.peak*" into a string list, beside readdir and fnmatch gathering the same full
//     names into a vector of strings.
//     Counters: ours_ns, readdir_ns, ours_over_base (goal: <= 1.5).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fnmatch.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/string_list.h"
#include "visual/common/find_files.h"

namespace {

constexpr int Entries = 10000;

// The folder of entries, made once for the run and removed when the program ends.
struct TEntryFolder {
    std::string Path;
    int Overviews = 0;

    TEntryFolder() : Path(bench::TempFileName("wavemire_find_files", "folder") + "/") {
        std::filesystem::create_directories(Path);
        for (int i = 0; i < Entries; ++i) {
            const bool overview = i % 4 == 0;
            const std::string name = "take_" + std::to_string(i) + (overview ? ".wav.peak" : ".wav");
            if (std::FILE* f = std::fopen((Path + name).c_str(), "wb")) std::fclose(f);
            Overviews += overview;
        }
    }
    ~TEntryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

void FindOverviewFiles(benchmark::State& state) {
    static TEntryFolder folder;
    TStringList found;
    std::vector<std::string> gathered;
    bench::Alternate(
        state, "readdir_ns",
        [&] {
            found.Clear();
            FindFiles("*.peak*", folder.Path, found);
            benchmark::DoNotOptimize(found.Count());
        },
        [&] {
            gathered.clear();
            if (DIR* dir = opendir(folder.Path.c_str())) {
                while (const dirent* entry = readdir(dir))
                    if (fnmatch("*.peak*", entry->d_name, 0) == 0) gathered.push_back(folder.Path + entry->d_name);
                closedir(dir);
            }
            benchmark::DoNotOptimize(gathered.data());
        });
    if (found.Count() != folder.Overviews || static_cast<int>(gathered.size()) != folder.Overviews)
        state.SkipWithError("the listings differ from the folder");
    state.counters["entries"] = Entries;
}
BENCHMARK(FindOverviewFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

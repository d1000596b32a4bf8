#pragma once

// A scratch folder of its own, removed with the object. The name holds the
// process id and a counter, so the programs of both precisions (run side by
// side by ctest -j) and several folders of one program never share one.

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class TTempDir {
public:
    explicit TTempDir(const std::string& Stem = "wavemire_test") {
        static std::atomic<int> counter{0};
        FDir = std::filesystem::temp_directory_path() /
               (Stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FDir; }
    // The path of a file in the folder.
    std::string operator()(const std::string& Name) const { return (FDir / Name).string(); }

private:
    std::filesystem::path FDir;
};

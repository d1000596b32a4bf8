// Where the test fixtures live: tests/data/<name>, in folders that mirror the test folders
// that read them (tests/data/<layer>/<folder>/...).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::string TestDataPath(std::string_view name) {
    std::string path(WAVEMIRE_TEST_DATA);
    path.push_back('/');
    path.append(name);
    return path;
}

// The fixture Name of the tests of Folder (a folder below tests/data): the folder's own file,
// or else the one in the nearest folder above it, where a file that several test folders
// read is kept. A file found nowhere is named in Folder, so that the failure points there.
inline std::string FolderDataPath(std::string_view Folder, std::string_view Name) {
    std::string folder(Folder);
    for (;;) {
        const std::string path = TestDataPath(folder.empty() ? std::string(Name) : folder + "/" + std::string(Name));
        if (std::filesystem::exists(path)) return path;
        if (folder.empty()) return TestDataPath(std::string(Folder) + "/" + std::string(Name));
        const size_t slash = folder.rfind('/');
        folder.erase(slash == std::string::npos ? 0 : slash);
    }
}

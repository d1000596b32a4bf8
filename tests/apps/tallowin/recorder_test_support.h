// What the recorder's test programs share: the golden bytes of its own files
// (tools/apps/recorder_files_reference.py) and a stream of given bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/streams.h"
#include "tests/support/test_data.h"

// The golden case Name of tests/data/apps/tallowin/recorder_files_golden.txt.
inline std::vector<uint8_t> RecorderGoldenBytes(const std::string& Name) {
    std::ifstream file(TestDataPath("apps/tallowin/recorder_files_golden.txt"));
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind, name, hex;
        words >> kind >> name >> hex;
        if (kind != "bytes" || name != Name) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    throw std::runtime_error("no golden case " + Name);
}

// The folders the golden configuration names (the real ones depend on the home folder).
inline constexpr const char* GoldenTemporaryDir = "/scratch/Work/";
inline constexpr const char* GoldenStorageDir = "/scratch/Documents/";

// What the recorder's test programs share: the golden bytes of its own files
// (tools/apps/recorder_files_reference.py) and the folders they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/golden_bytes.h"

// The golden case Name of tests/data/apps/tallowin/recorder_files_golden.txt.
inline std::vector<uint8_t> RecorderGoldenBytes(const std::string& Name) {
    return GoldenBytesOf("apps/tallowin/recorder_files_golden.txt", Name);
}

// The folders the golden configuration names (the real ones depend on the home folder).
inline constexpr const char* GoldenTemporaryDir = "/scratch/Work/";
inline constexpr const char* GoldenStorageDir = "/scratch/Documents/";

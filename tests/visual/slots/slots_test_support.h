// What the slot tests share: the golden streams that tools/visual/slots/slot_streams.py wrote,
// and streams made from byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/streams.h"
#include "tests/support/test_data.h"

namespace slots_test {

inline std::vector<uint8_t> Golden(const std::string& Name) {
    TMemoryStream s;
    s.LoadFromFile(FolderDataPath("visual/slots", Name));
    return s.Bytes();
}

inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& Bytes, size_t From, size_t Count) {
    return std::vector<uint8_t>(Bytes.begin() + static_cast<long>(From), Bytes.begin() + static_cast<long>(From + Count));
}

// The golden streams of the slot lists: (file, whether it holds selections).
struct TGoldenList {
    const char* File;
    bool Selections;
};
inline constexpr TGoldenList GoldenLists[] = {
    {"slot_list.bin", false},
    {"selection_list.bin", true},
    {"selection_odd.bin", true},
};

}  // namespace slots_test

// Golden byte strings that the scripts in tools/ write as "bytes <name> <hex>" lines into a
// table under tests/data/.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_data.h"

// The bytes of case Name in tests/data/<Table>; a missing case raises std::runtime_error.
inline std::vector<uint8_t> GoldenBytesOf(const std::string& Table, const std::string& Name) {
    std::ifstream file(TestDataPath(Table));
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
    throw std::runtime_error("no golden case " + Name + " in " + Table);
}

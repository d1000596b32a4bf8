// Made by tools/apps/brevant/configuration_headers.py (struct.pack('<ii', ...)); do not edit.
#pragma once

#include <cstdint>

struct TConfigurationHeader {
    const char* Name;
    uint8_t Bytes[8];
    bool Accepted;
};

constexpr TConfigurationHeader ConfigurationHeaders[] = {
    {"Written", {0x04, 0x00, 0x00, 0x00, 0x2B, 0x02, 0x00, 0x00}, true},
    {"OtherLeadWord", {0x07, 0x00, 0x00, 0x00, 0x2B, 0x02, 0x00, 0x00}, true},
    {"NextVersion", {0x04, 0x00, 0x00, 0x00, 0x2C, 0x02, 0x00, 0x00}, false},
};

// Where the test fixtures live: tests/data/<name>.
#pragma once

#include <string>
#include <string_view>

inline std::string TestDataPath(std::string_view name) {
    std::string path(WAVEMIRE_TEST_DATA);
    path.push_back('/');
    path.append(name);
    return path;
}

// Reader of tests/data/numeric/sample_format_golden.txt (made by tools/numeric/sample_format_reference.py)
// and of the tables in the same form (tools/numeric/math/sample_conversions_sweep.py).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

// One "case" line: five words of settings, then the inputs, the encoded bytes in hex and the
// values read back, with a "|" before each of these three groups.
struct Case {
    std::string Build, Precision, Rounding, Endian, Mode;
    std::vector<double> Inputs;
    std::vector<uint8_t> Bytes;
    std::vector<double> ReadBack;
};

struct Table {
    // Kept in file order.
    std::vector<Case> Cases;
    // The other lines by their first word: "mulaw_runs", "alaw_decode", ...
    std::map<std::string, std::vector<std::string>> Lists;
};

// Two digits make one byte, in the order written: "0aff" gives 10, 255. An odd last digit is
// ignored, and a pair that does not start as a number makes std::stoul throw.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Reads up to the next "|" and consumes it, or to the end of the line, so the caller continues
// with the following group.
inline std::vector<double> Numbers(std::istringstream& in) {
    std::vector<double> out;
    std::string word;
    while (in >> word && word != "|") out.push_back(std::strtod(word.c_str(), nullptr));
    return out;
}

// The table tests/data/<Name>.
inline Table LoadFile(const std::string& Name) {
    // A file that cannot be opened gives an empty table, not an error.
    Table t;
    std::ifstream file(std::string(WAVEMIRE_TEST_DATA) + "/" + Name);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string head;
        in >> head;
        if (head == "case") {
            Case c;
            std::string bar, hex;
            in >> c.Build >> c.Precision >> c.Rounding >> c.Endian >> c.Mode >> bar;
            // Numbers has already taken the bar after the inputs, so the hex word comes next; only
            // the bar after it is read by hand.
            c.Inputs = Numbers(in);
            in >> hex >> bar;
            c.Bytes = FromHex(hex);
            c.ReadBack = Numbers(in);
            t.Cases.push_back(std::move(c));
        } else {
            // Lines with the same first word add to one list, in file order.
            std::string word;
            while (in >> word) t.Lists[head].push_back(word);
        }
    }
    return t;
}

// The file is read on the first call only; later calls share the same table, and the reference
// stays usable between them.
inline const Table& Load() {
    static const Table table = LoadFile("numeric/sample_format_golden.txt");
    return table;
}

}  // namespace golden

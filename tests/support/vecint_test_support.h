// Helpers of the integer-vector operation tests: loading values into a vector of a
// width, reading them back, and the rows of the reference tables.
#pragma once

#include <string>
#include <vector>

#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"

// The sentinel around ranges (fits every width).
inline constexpr int32_t RangeSentinel = 77;

inline TIntPrecision WidthNamed(const std::string& Name) {
    if (Name == "int16") return prInt16;
    if (Name == "int8") return prInt8;
    return prInt32;
}

// The elements From .. From+Count-1 (to the end when Count < 0) as 32-bit values.
inline std::vector<int32_t> ValuesOf(const TVecInt& V, int From = 0, int Count = -1) {
    if (Count < 0) Count = V.Length() - From;
    std::vector<int32_t> r;
    for (int i = From; i < From + Count; ++i) r.push_back(V.DefaultArray(i));
    return r;
}

// V := the values in the width (each must fit it).
inline void Load(TVecInt& V, TIntPrecision Width, const std::vector<int32_t>& Values) {
    V.Size(static_cast<int>(Values.size()), Width);
    for (size_t i = 0; i < Values.size(); ++i) V.SetDefaultArray(static_cast<int>(i), Values[i]);
}

// Values with Before copies of Fill in front and After copies behind.
inline std::vector<int32_t> Padded(const std::vector<int32_t>& Values, int Before, int After, int32_t Fill) {
    std::vector<int32_t> r(Before, Fill);
    r.insert(r.end(), Values.begin(), Values.end());
    r.insert(r.end(), After, Fill);
    return r;
}

// Reads a table row piece by piece.
class TRowReader {
public:
    explicit TRowReader(const OracleRow& Row) : FRow(Row) {}
    int Int() { return static_cast<int>(FRow.values.at(FNext++)); }
    double Real() { return FRow.values.at(FNext++); }
    std::vector<int32_t> Ints(int Count) {
        std::vector<int32_t> r;
        for (int i = 0; i < Count; ++i) r.push_back(static_cast<int32_t>(static_cast<int64_t>(FRow.values.at(FNext++))));
        return r;
    }
    bool Done() const { return FNext == FRow.values.size(); }

private:
    const OracleRow& FRow;
    size_t FNext = 0;
};

// The record types of tests/data/numeric/vector/sorting_reference.inc (tools/numeric/vector/sorting_reference.py)
// and the table itself.
#pragma once

#include <vector>

#include "numeric/core/types.h"

struct RealSortCase {
    const char* Name;
    int Index;
    int Len;
    std::vector<double> Data, Ascend, Descend;
    std::vector<int> AscendIdx, DescendIdx;  // empty where repeated values leave them open
};

struct CplxSortCase {
    const char* Name;
    int Index;
    int Len;
    std::vector<TCplx> Data, Ascend;
    std::vector<int> AscendIdx;
};

struct RealMaskCase {
    const char* Op;
    double B;
    std::vector<int> Mask;
};

struct RealPairCase {
    const char* Op;
    std::vector<int> Indexes;
};

// Mask entries of -1 are left open (order comparisons of NaN or infinite elements).
struct CplxMaskCase {
    const char* Op;
    TCplx B;
    std::vector<int> Mask;
};

namespace {
#include "tests/data/numeric/vector/sorting_reference.inc"
}  // namespace

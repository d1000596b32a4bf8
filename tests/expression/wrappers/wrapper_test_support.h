// Shared by the wrapper tests: small pools of a known size in both precisions, the
// operands of the operator tables, and exact comparison of stored values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "expression/wrappers/rix_expr.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/vec_values.h"

// Every pool group gets Objects vectors, matrices and integer vectors of 64 values while
// the fixture lives (the single-precision build has no pooled objects by default).
class WrapperPools : public ::testing::Test {
protected:
    static constexpr int Objects = 8;
    void SetUp() override {
        TKorvaneController& c = Controller();
        FVecSize = c.Pool(0).Vec->CacheSize();
        FVecElements = c.VecCacheElements();
        FRixSize = c.Pool(0).Rix->CacheSize();
        FRixElements = c.RixCacheElements();
        FIntSize = c.Pool(0).VecInt->CacheSize();
        FIntElements = c.VecIntCacheElements();
        c.SetVecCacheSize(Objects, 64);
        c.SetRixCacheSize(Objects, 64);
        c.SetVecIntCacheSize(Objects, 64);
    }
    void TearDown() override {
        TKorvaneController& c = Controller();
        c.SetVecCacheSize(FVecSize, FVecElements);
        c.SetRixCacheSize(FRixSize, FRixElements);
        c.SetVecIntCacheSize(FIntSize, FIntElements);
    }
    static int VecUsed(int Group = 0) { return Controller().Pool(Group).Vec->CacheUsed(); }
    static int RixUsed(int Group = 0) { return Controller().Pool(Group).Rix->CacheUsed(); }
    static int IntUsed(int Group = 0) { return Controller().Pool(Group).VecInt->CacheUsed(); }

private:
    int FVecSize = 0, FVecElements = 0, FRixSize = 0, FRixElements = 0, FIntSize = 0, FIntElements = 0;
};

// The operands of the operator tables (tools/expression/wrappers/wrapper_operators_reference.py
// uses the same values).
inline const std::vector<double> RealA{1.5, -2.0, 0.25, 3.0, 0.0};
inline const std::vector<double> RealB{0.5, 4.0, -1.0, 2.0, -8.0};
inline const std::vector<double> ComplexC{1, 2, -0.5, 1, 3, -4, 0.25, -0.75, -2, 0};
inline const std::vector<double> ComplexD{2, -1, 1, 1, -1, 0.5, 4, 2, 0.5, 3};

inline Vector MakeVector(const std::vector<double>& Stored, bool Complex = false) {
    Vector v;
    SetVector(v, Stored, Complex);
    return v;
}

inline Matrix MakeMatrix(int Rows, int Cols, const std::vector<double>& Stored, bool Complex = false) {
    Matrix m;
    m.Size(Rows, Cols, Complex);
    SetStored(m, Stored);
    return m;
}

// Same length, complex flag and stored values, bit for bit (NaN equal to NaN).
inline ::testing::AssertionResult SameValues(const TKorvane& Got, const TKorvane& Expected) {
    if (Got.Length() != Expected.Length() || Got.Complex() != Expected.Complex())
        return ::testing::AssertionFailure() << "length/complex " << Got.Length() << "/" << Got.Complex() << " vs "
                                             << Expected.Length() << "/" << Expected.Complex();
    const std::vector<double> g = StoredValues(Got), e = StoredValues(Expected);
    for (size_t i = 0; i < g.size(); ++i)
        if (!(g[i] == e[i] || (std::isnan(g[i]) && std::isnan(e[i]))))
            return ::testing::AssertionFailure() << "value " << i << ": " << g[i] << " vs " << e[i];
    return ::testing::AssertionSuccess();
}

// The same within a relative tolerance.
inline ::testing::AssertionResult NearValues(const std::vector<double>& Got, const std::vector<double>& Expected,
                                             double Tolerance) {
    if (Got.size() != Expected.size())
        return ::testing::AssertionFailure() << "size " << Got.size() << " vs " << Expected.size();
    for (size_t i = 0; i < Got.size(); ++i) {
        const double g = Got[i], e = Expected[i];
        if (std::isnan(e) ? std::isnan(g) : std::isinf(e) ? g == e : std::fabs(g - e) <= Tolerance * std::max(1.0, std::fabs(e)))
            continue;
        return ::testing::AssertionFailure() << "value " << i << ": " << g << " vs " << e;
    }
    return ::testing::AssertionSuccess();
}

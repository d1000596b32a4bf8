// The four forms of an element-wise member (Self.Fn(), Self.Fn(Index, Len),
// Self.Fn(X), Self.Fn(X, XIndex, Index, Len)) as one test record, and the run that
// checks a member in all four against one expected result.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"

struct TFourForms {
    std::string Name;
    std::function<void(TKorvane&)> InPlace;
    std::function<void(TKorvane&, int, int)> Range;
    std::function<void(TKorvane&, const TKorvane&)> From;
    std::function<void(TKorvane&, const TKorvane&, int, int, int)> FromRange;
};

#define FOUR_FORMS(Name)                                                                              \
    TFourForms {                                                                                      \
        #Name, [](TKorvane& s) { s.Name(); }, [](TKorvane& s, int i, int n) { s.Name(i, n); },        \
            [](TKorvane& s, const TKorvane& x) { s.Name(x); },                                        \
            [](TKorvane& s, const TKorvane& x, int xi, int i, int n) { s.Name(x, xi, i, n); }         \
    }

// Every element of Obj outside [Before, Length - After) still holds (Pad, 0).
inline void ExpectPads(const TKorvane& Obj, int Before, int After, const std::string& What, TSample Pad = 9) {
    for (int i = 0; i < Obj.Length(); ++i) {
        if (i < Before || i >= Obj.Length() - After) {
            const TCplx z = Obj.Complex() ? Obj.CValues()[i] : TCplx(Obj.Values()[i], 0);
            EXPECT_TRUE(z == TCplx(Pad, 0)) << What << ": pad " << i << " changed";
        }
    }
}

// Obj := Len elements of value (Pad, 0), real or complex.
inline void FillWithPads(TVec& Obj, int Len, bool Complex, TSample Pad) {
    Obj.Size(Len, Complex);
    for (int i = 0; i < Len; ++i) {
        if (Complex)
            Obj.CValues()[i] = TCplx(Pad, 0);
        else
            Obj.Values()[i] = Pad;
    }
}

// Runs m in its four forms on X and checks each result with Expect(Got, Offset, What),
// Got[Offset ..] holding the result for X:
//   Self.Fn(X) on a Self of the other kind;  Self := X, Self.Fn();
//   Self := Pad, X, Pad, Pad, Self.Fn(1, n), the pads kept;
//   Padded := Pad, Pad, X, Self := Pad × (n + 1), Self.Fn(Padded, 2, 1, -1) (to the end).
template <class Expect>
void RunFourForms(const TFourForms& m, const TVec& X, const std::string& What, Expect&& expect, TSample Pad = 9) {
    const int n = X.Length();
    const bool complex = X.Complex();
    TVec self, padded;
    self.Size(3, !complex);
    m.From(self, X);
    expect(self, 0, What + " (X)");

    self.Copy(X);
    m.InPlace(self);
    expect(self, 0, What + " ()");

    FillWithPads(self, n + 3, complex, Pad);
    self.Copy(X, 0, 1, n);
    m.Range(self, 1, n);
    expect(self, 1, What + " (Index, Len)");
    ExpectPads(self, 1, 2, What + " (Index, Len)", Pad);

    FillWithPads(padded, n + 2, complex, Pad);
    padded.Copy(X, 0, 2, n);
    FillWithPads(self, n + 1, complex, Pad);
    m.FromRange(self, padded, 2, 1, -1);
    expect(self, 1, What + " (X, XIndex, Index, -1)");
    ExpectPads(self, 1, 0, What + " (X, XIndex, Index, -1)", Pad);
}

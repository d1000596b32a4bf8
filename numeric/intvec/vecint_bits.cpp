// TVecInt bitwise operations, bit shifts, bit packing and thresholds.
#include <cstring>
#include <string>

#include "numeric/kernels/int_arith.h"
#include "numeric/intvec/vecint.h"
#include "numeric/intvec/detail/vecint_forms.h"

using namespace vecint_forms;

namespace {

// Bitwise, shift, packing and threshold operations on integer vectors stored as 32-, 16- or 8-bit
// elements. Small factory functions wrap a kernel call in a generic lambda, and the TVecInt
// methods hand that lambda to shared forms such as ValueForm, SrcForm and TwoSrcForm, which run it
// on the typed elements. Macros generate the overload families from one factory pair or rule, and
// each bitwise family also brings its own message table. Thresholds build their lambda from
// FIntPrecision, so a method that resizes to its source must do so first. Packing and unpacking
// bypass the forms, make their own range checks and pass the element count along in FBitCount.
const TMessages AndMessages{
    "TVecInt.BinaryAnd: Self = Src",
    "TVecInt.BinaryAnd: Src.Length <> Length",
    "TVecInt.IntPrecision values do not match!",
    "TVecInt.BinaryAnd: Src1.Length <> Src2.Length",
    "TVecInt.BinaryAnd: (Self = Src1) or (Self = Src2)",
    "TVecInt.BinaryAnd: Src1.IntPrecision <> Src2.IntPrecision!",
    "TVecInt.BinaryAnd: Src = Self",
};

// The width message of the two-source form names BinaryNot.
const TMessages OrMessages{
    "TVecInt.BinaryOr: Self = Src",
    "TVecInt.BinaryOr: Src.Length <> Length",
    "TVecInt.BinaryOr: Src.IntPrecision <> IntPrecision!",
    "TVecInt.BinaryOr: Src1.Length <> Src2.Length",
    "TVecInt.BinaryOr: (Self = Src1) or (Self = Src2)",
    "TVecInt.BinaryNot: Src1.IntPrecision <> Src2.IntPrecision!",
    "TVecInt.BinaryOr: Src = Self",
};

// The strings are matched to the TMessages fields by position alone, so two swapped entries still
// compile and only show up as a wrong error text.
const TMessages XorMessages{
    "TVecInt.BinaryXor: Self = Src",
    "TVecInt.BinaryXor: Src.Length <> Length",
    "TVecInt.BinaryXor: Src.IntPrecision <> IntPrecision!",
    "TVecInt.BinaryXor: Src1.Length <> Src2.Length",
    "TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)",
    "TVecInt.BinaryXor: Src1.IntPrecision <> Src2.IntPrecision!",
    "TVecInt.BinaryXor: Src = Self",
};

// The first parameter is the width tag. It stays unnamed here because the typed pointers already
// select the kernel overload.
auto AndBinary() {
    return [](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::And(a, b, dst, n); };
}
// The scalar has to reach the kernel in the element type, which is known only when a form calls
// the lambda with its tag. That is why Value is captured as an int and converted inside the
// lambda, not in the factory.
auto AndScalar(int Value) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        kernels::AndC(src, LowBits<typename decltype(tag)::type>(Value), dst, n);
    };
}
auto OrBinary() {
    return [](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Or(a, b, dst, n); };
}
// Takes the same (tag, src, dst, n) shape as AndScalar, so one form serves in-place calls, where
// src and dst may be equal, and calls with a separate source.
auto OrScalar(int Value) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        kernels::OrC(src, LowBits<typename decltype(tag)::type>(Value), dst, n);
    };
}
auto XorBinary() {
    return [](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Xor(a, b, dst, n); };
}
auto XorScalar(int Value) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        kernels::XorC(src, LowBits<typename decltype(tag)::type>(Value), dst, n);
    };
}
// Not has no operand, yet it keeps the parameter list of the scalar lambdas. That lets BinaryNot
// go through ValueForm and SrcValueForm without a form of its own.
auto NotUnary() {
    return [](auto, const auto* src, auto* dst, int n) { kernels::Not(src, dst, n); };
}

// Bits > 0 shifts left, Bits < 0 right, 0 copies (nothing to do in place). Counts
// beyond 64 act like 64.
auto ShiftUnary(int Bits) {
    // The range tests come before the negation, so INT32_MIN is caught by the first one and is
    // never negated, which would overflow. Bits = -100 gives 64, Bits = -3 gives 3 and Bits = 7
    // stays 7.
    const int count = Bits < -64 ? 64 : Bits > 64 ? 64 : Bits < 0 ? -Bits : Bits;
    return [=](auto, const auto* src, auto* dst, int n) {
        // The direction is read from the captured Bits, because count has lost the sign. Bits = -3
        // therefore takes the second branch and shifts right by 3.
        if (Bits > 0)
            kernels::LShiftC(src, count, dst, n);
        else if (Bits < 0)
            kernels::RShiftC(src, count, dst, n);
        else if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(*src));
    };
}

// Absolute value without overflow: INT32_MIN has no positive counterpart in an int, so it becomes
// INT32_MAX. The result is never negative, which makes -Magnitude(Bits) valid for every input, and
// ShiftUnary later cuts such large counts to 64.
int Magnitude(int Bits) { return Bits == INT32_MIN ? INT32_MAX : Bits < 0 ? -Bits : Bits; }

// Thresholds: for 16-bit storage the levels and values are their low 16 bits.
int32_t LevelFor(TIntPrecision Width, int Value) {
    // The cast keeps the low 16 bits and reads them as signed: 70000 becomes 4464 and 40000
    // becomes -25536. For the other widths, 8-bit included, Value passes through unchanged.
    return Width == prInt16 ? int32_t(int16_t(Value)) : Value;
}

// Binds a rule to its level and adapts it to the lambda shape the forms expect. Width must be the
// width of the elements the lambda will run on, since the level is fixed here once and not
// adjusted again per call.
template <class Rule>
auto ThresholdUnary(TIntPrecision Width, int Value, Rule rule) {
    const int32_t level = LevelFor(Width, Value);
    return [=](auto, const auto* src, auto* dst, int n) { rule(src, dst, n, level); };
}

// The rule factories differ only in the kernel they name. Their lambdas take no width tag;
// ThresholdUnary drops it and appends the level as the last argument.
auto LTRule() {
    return [](const auto* src, auto* dst, int n, int32_t level) { kernels::ThresholdLT(src, dst, n, level); };
}
auto GTRule() {
    return [](const auto* src, auto* dst, int n, int32_t level) { kernels::ThresholdGT(src, dst, n, level); };
}
auto GTAbsRule() {
    return [](const auto* src, auto* dst, int n, int32_t level) { kernels::ThresholdGTAbs(src, dst, n, level); };
}
auto LTAbsRule() {
    return [](const auto* src, auto* dst, int n, int32_t level) { kernels::ThresholdLTAbs(src, dst, n, level); };
}

// Callers pass the GT pair first, while the kernel takes the LT level and value before the GT
// ones. All four are int32_t, so a mix-up in that order would compile without a warning.
auto GTLTUnary(TIntPrecision Width, int GTLevel, int GTValue, int LTLevel, int LTValue) {
    const int32_t gl = LevelFor(Width, GTLevel), gv = LevelFor(Width, GTValue);
    const int32_t ll = LevelFor(Width, LTLevel), lv = LevelFor(Width, LTValue);
    // Everything is captured by value, so the lambda does not depend on the arguments of the call
    // that built it.
    return [=](auto, const auto* src, auto* dst, int n) { kernels::ThresholdLTValGTVal(src, dst, n, ll, lv, gl, gv); };
}

// Equal levels are accepted; only an upper level below the lower one is refused, for example
// GTLevel 5 with LTLevel 7.
void CheckLevels(int GTLevel, int LTLevel) {
    if (GTLevel < LTLevel) Refuse("TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
}

// The packing range message names SrcIndex whichever vector it tests.
[[noreturn]] void RaisePackRange(int Index, int Len, int Length) {
    // Callers pass their arguments unchanged, so the text shows the values that failed: index 5
    // and length 10 on 12 elements read "SrcIndex: 5, Len: 10,Length: 12".
    throw EKorvaneRangeError("X params out of range: SrcIndex: " + std::to_string(Index) + ", Len: " +
                             std::to_string(Len) + ",Length: " + std::to_string(Length));
}

}  // namespace

// ---- Bitwise families ----------------------------------------------------------------

#define WAVEMIRE_BITWISE_FORMS(Name, Messages, BinaryOp, ScalarOp)                                              \
    TVecInt& TVecInt::Name(int Value) {                                                                         \
        ValueForm(*this, ScalarOp(Value));                                                                      \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(int Value, int Index, int Len) {                                                     \
        ValueForm(*this, Index, Len, ScalarOp(Value));                                                          \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src) {                                                                \
        SrcForm(*this, Src, Messages, BinaryOp());                                                              \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src, int SrcIndex, int Index, int Len) {                              \
        SrcForm(*this, Src, SrcIndex, Index, Len, BinaryOp());                                                  \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value) {                                                     \
        SrcValueForm(*this, Src, Messages.SrcIsSelf, ScalarOp(Value));                                          \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len) {                   \
        SrcValueForm(*this, Src, SrcIndex, Index, Len, ScalarOp(Value));                                        \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src1, const TVecInt& Src2) {                                          \
        TwoSrcForm(*this, Src1, Src2, Messages, BinaryOp());                                                    \
        return *this;                                                                                           \
    }                                                                                                           \
    TVecInt& TVecInt::Name(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index,  \
                           int Len) {                                                                           \
        TwoSrcForm(*this, Src1, Src2, SrcIndex1, SrcIndex2, Index, Len, BinaryOp());                            \
        return *this;                                                                                           \
    }

// Each of these lines defines eight overloads: in place, from one source, from a source and a
// value, and from two sources, each for the whole vector and for a range. The factories are passed
// by name and called afresh in each overload. The message table reaches only the whole-vector
// forms that have a source; the range forms are called without one.
WAVEMIRE_BITWISE_FORMS(BinaryAnd, AndMessages, AndBinary, AndScalar)
WAVEMIRE_BITWISE_FORMS(BinaryOr, OrMessages, OrBinary, OrScalar)
WAVEMIRE_BITWISE_FORMS(BinaryXor, XorMessages, XorBinary, XorScalar)
#undef WAVEMIRE_BITWISE_FORMS

TVecInt& TVecInt::BinaryNot() {
    // ValueForm is used although there is no value, because NotUnary has the in-place lambda shape
    // it expects.
    ValueForm(*this, NotUnary());
    return *this;
}

TVecInt& TVecInt::BinaryNot(int Index, int Len) {
    ValueForm(*this, Index, Len, NotUnary());
    return *this;
}

TVecInt& TVecInt::BinaryNot(const TVecInt& Src) {
    // The aliasing text is given directly, as BinaryNot is written outside the macro and has no
    // message table.
    SrcValueForm(*this, Src, "TVecInt.BinaryNot: Self = Src", NotUnary());
    return *this;
}

TVecInt& TVecInt::BinaryNot(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    SrcValueForm(*this, Src, SrcIndex, Index, Len, NotUnary());
    return *this;
}

// ---- Shifts ------------------------------------------------------------------------

TVecInt& TVecInt::BitShift(int Bits) {
    // Shifting by 0 in place would change nothing, so the form is skipped entirely.
    if (Bits != 0) ValueForm(*this, ShiftUnary(Bits));
    return *this;
}

TVecInt& TVecInt::BitShift(int Bits, int Index, int Len) {
    // The range is checked ahead of the test for 0, so a shift by 0 still goes through the same
    // check as any other count.
    ValidateParams(Index, Len);
    if (Bits != 0) InPlaceValue(*this, Index, Len, ShiftUnary(Bits));
    return *this;
}

// The aliasing message names Divide.
TVecInt& TVecInt::BitShift(const TVecInt& Src, int Bits) {
    // Unlike the in-place overloads, this one must not skip Bits = 0: ShiftUnary then copies the
    // elements, and without that the destination would not receive the source's values.
    SrcValueForm(*this, Src, "TVecInt.Divide: Src = Self", ShiftUnary(Bits));
    return *this;
}

TVecInt& TVecInt::BitShift(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len) {
    // A zero shift copies the range here too, for the same reason as in the whole-vector form.
    SrcValueForm(*this, Src, SrcIndex, Index, Len, ShiftUnary(Bits));
    return *this;
}

// The sign of Bits is ignored in this family, so BitShiftLeft(-3) and BitShiftLeft(3) both become
// BitShift(3). Reversing the direction takes BitShift or BitShiftRight.
TVecInt& TVecInt::BitShiftLeft(int Bits) { return BitShift(Magnitude(Bits)); }
TVecInt& TVecInt::BitShiftLeft(int Bits, int Index, int Len) { return BitShift(Magnitude(Bits), Index, Len); }
TVecInt& TVecInt::BitShiftLeft(const TVecInt& Src, int Bits) { return BitShift(Src, Magnitude(Bits)); }
TVecInt& TVecInt::BitShiftLeft(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len) {
    return BitShift(Src, Magnitude(Bits), SrcIndex, Index, Len);
}
// The magnitude is negated because BitShift reads a negative count as a right shift: both 3 and -3
// arrive there as -3. A count of 0 stays 0 and leaves the vector as it is.
TVecInt& TVecInt::BitShiftRight(int Bits) { return BitShift(-Magnitude(Bits)); }
TVecInt& TVecInt::BitShiftRight(int Bits, int Index, int Len) { return BitShift(-Magnitude(Bits), Index, Len); }
TVecInt& TVecInt::BitShiftRight(const TVecInt& Src, int Bits) { return BitShift(Src, -Magnitude(Bits)); }
TVecInt& TVecInt::BitShiftRight(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len) {
    return BitShift(Src, -Magnitude(Bits), SrcIndex, Index, Len);
}

// ---- Bit packing -------------------------------------------------------------------

TVecInt& TVecInt::BitPack(const TVecInt& Src) { return BitPack(Src, 0, Src.Length()); }

// Packs Len elements of Src, whatever their width, into 32-bit words of this vector. The vector is
// resized and switched to prInt32, so its earlier contents are given up.
TVecInt& TVecInt::BitPack(const TVecInt& Src, int SrcIndex, int Len) {
    // Tested before anything else because the Size call below would rework the very storage that
    // is still to be read.
    if (&Src == this) RaiseInvalidX();
    // The sum is formed in 64 bits: SrcIndex = 2147483647 with Len = 1 would overflow an int and
    // could slip past the comparison.
    if (SrcIndex < 0 || Len < 0 || int64_t(SrcIndex) + Len > Src.Length()) RaisePackRange(SrcIndex, Len, Src.Length());
    // Packing nothing leaves this vector wholly unchanged, including its old length, width and
    // BitCount. The checks above have already run, so a bad index is still refused.
    if (Len == 0) return *this;
    // Rounds up to whole words: Len = 70 gives 70 / 32 = 2 plus one for the remaining 6, so 3
    // words, while Len = 64 gives exactly 2. Dividing first avoids the overflow that adding 31 to
    // a Len near INT32_MAX would cause.
    const int words = Len / 32 + (Len % 32 != 0 ? 1 : 0);
    Size(words, prInt32);
    // The dispatch follows the source's width, as only the elements being read vary in type; the
    // output is 32-bit words in every case.
    WithWidth(Src.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        kernels::BitPack(At<T>(Src, SrcIndex), Len, reinterpret_cast<uint32_t*>(PIValues(0)), words);
    });
    // Must follow Size, which sets BitCount to the full capacity when it resizes, 96 for 3 words,
    // and leaves the previous count when length and width already match. Storing Len (70 in that
    // case) is what lets BitUnpack restore the exact number of elements.
    FBitCount = Len;
    return *this;
}

TVecInt& TVecInt::BitUnpack(const TVecInt& Src) {
    // Sizing to a negative BitCount is the first refusal; the source's own tests come
    // before the sizing, so that nothing changes when they fail.
    if (Src.BitCount() < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    // Sizing this vector would disturb the packed words if it were also the source.
    if (&Src == this) RaiseInvalidX();
    // The packed data is read as 32-bit words through PIValues, so a source of another width is
    // refused.
    if (Src.IntPrecision() != prInt32) Refuse("Invalid params: Src.IntPrecision <> prInt32");
    // BitCount is stored apart from the length, and the two can disagree. The comparison makes
    // sure the words really hold that many bits: 3 words cover a count of 70, since 3 * 32 = 96.
    if (Src.BitCount() > int64_t(Src.Length()) * 32)
        throw EKorvaneRangeError("Src.Length is not large enough for specified Len: (Src.Length*bLen) < Len");
    // One element is made for each packed bit, and this vector keeps its own width, which need not
    // be that of the vector first packed.
    Size(static_cast<int>(Src.BitCount()), FIntPrecision);
    // FLength now equals the source's BitCount, so the range form fills the whole vector and
    // repeats its checks on the new size.
    return BitUnpack(Src, 0, FLength);
}

// Index and Len describe the destination only. Reading starts at the source's first word whatever
// Index is, and this vector is neither resized nor changed in width.
TVecInt& TVecInt::BitUnpack(const TVecInt& Src, int Index, int Len) {
    if (&Src == this) RaiseInvalidX();
    if (Src.IntPrecision() != prInt32) Refuse("Invalid params: Src.IntPrecision <> prInt32");
    // Checked against this vector's FLength, not the source's length, because the range lies in
    // the destination.
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength) RaisePackRange(Index, Len, FLength);
    // The limit is the capacity of the words, not the source's BitCount: with 3 words a Len of up
    // to 96 is accepted even if BitCount is 70.
    if (int64_t(Src.Length()) * 32 < Len)
        throw EKorvaneRangeError("Src.Length is not large enough for specified Len: (Src.Length*bLen) < Len");
    if (Len == 0) return *this;
    // Here the dispatch follows the destination's width, the reverse of BitPack, because the words
    // being read have a fixed type.
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        kernels::BitUnpack(reinterpret_cast<const uint32_t*>(Src.PIValues(0)), Src.Length(), At<T>(*this, Index), Len);
    });
    return *this;
}

// ---- Thresholds --------------------------------------------------------------------

// ThreshBottom and ThreshTop: the range form with a source raises the same aliasing
// message in both, whatever ConditionCheck says.
#define WAVEMIRE_THRESH_FORMS(Name, Rule)                                                      \
    TVecInt& TVecInt::Name(int Value) { return Name(Value, 0, FLength); }                      \
    TVecInt& TVecInt::Name(int Value, int Index, int Len) {                                    \
        ValueForm(*this, Index, Len, ThresholdUnary(FIntPrecision, Value, Rule()));            \
        return *this;                                                                          \
    }                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value) {                                    \
        Size(Src);                                                                             \
        return Name(Src, Value, 0, 0, FLength);                                                \
    }                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len) {  \
        ValidateParams(Vec, VecIndex, Index, Len);                                             \
        if (&Vec == this) Refuse("TKorvane.ThreshTop: Src = Self");                            \
        SrcValueForm(*this, Vec, VecIndex, Index, Len, ThresholdUnary(FIntPrecision, Value, Rule())); \
        return *this;                                                                          \
    }

// The in-place form without a range calls the range form over 0 to FLength. The whole-vector form
// with a source calls Size(Src) first, so that the length and width match when the range form
// validates them, and so that ThresholdUnary sees the source's width when it fixes the level.
WAVEMIRE_THRESH_FORMS(ThreshBottom, LTRule)
WAVEMIRE_THRESH_FORMS(ThreshTop, GTRule)
#undef WAVEMIRE_THRESH_FORMS

// ThreshAbsGT and ThreshAbsLT. Value < 0 is refused with the family's messages; the
// range form without a source uses the ThreshAbsGT text in both.
#define WAVEMIRE_THRESH_ABS_FORMS(Name, Rule)                                                         \
    TVecInt& TVecInt::Name(int Value) {                                                               \
        if (Value < 0) Refuse("TVecInt." #Name ": Value < 0");                                        \
        ValueForm(*this, ThresholdUnary(FIntPrecision, Value, Rule()));                               \
        return *this;                                                                                 \
    }                                                                                                 \
    TVecInt& TVecInt::Name(int Value, int Index, int Len) {                                           \
        ValidateParams(Index, Len);                                                                   \
        if (Value < 0) Refuse("TVecInt.ThreshAbsGT: Value < 0");                                      \
        InPlaceValue(*this, Index, Len, ThresholdUnary(FIntPrecision, Value, Rule()));                \
        return *this;                                                                                 \
    }                                                                                                 \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value) {                                           \
        if (&Src == this) Refuse("TVecInt." #Name ": Src = Self");                                    \
        if (Value < 0) Refuse("TVecInt." #Name ": Src.Complex or (Value < 0)");                       \
        Size(Src);                                                                                    \
        SrcValueForm(*this, Src, 0, 0, FLength, ThresholdUnary(FIntPrecision, Value, Rule()));        \
        return *this;                                                                                 \
    }                                                                                                 \
    TVecInt& TVecInt::Name(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len) {         \
        ValidateParams(Vec, VecIndex, Index, Len);                                                    \
        if (FConditionCheck && Value < 0) Refuse("TKorvane." #Name ": (Value < 0)");                  \
        SrcValueForm(*this, Vec, VecIndex, Index, Len, ThresholdUnary(FIntPrecision, Value, Rule())); \
        return *this;                                                                                 \
    }

WAVEMIRE_THRESH_ABS_FORMS(ThreshAbsGT, GTAbsRule)
WAVEMIRE_THRESH_ABS_FORMS(ThreshAbsLT, LTAbsRule)
#undef WAVEMIRE_THRESH_ABS_FORMS

TVecInt& TVecInt::ThresholdGT_LT(int GTLevel, int GTValue, int LTLevel, int LTValue) {
    // The levels are checked before any element is touched, so a refusal leaves the values as they
    // were.
    CheckLevels(GTLevel, LTLevel);
    ValueForm(*this, GTLTUnary(FIntPrecision, GTLevel, GTValue, LTLevel, LTValue));
    return *this;
}

TVecInt& TVecInt::ThresholdGT_LT(int GTLevel, int GTValue, int LTLevel, int LTValue, int Index, int Len) {
    // The range is checked before the levels, so a call that is wrong in both respects reports the
    // range.
    ValidateParams(Index, Len);
    CheckLevels(GTLevel, LTLevel);
    InPlaceValue(*this, Index, Len, GTLTUnary(FIntPrecision, GTLevel, GTValue, LTLevel, LTValue));
    return *this;
}

TVecInt& TVecInt::ThresholdGT_LT(const TVecInt& Vec, int GTLevel, int GTValue, int LTLevel, int LTValue) {
    // Aliasing is refused only while FConditionCheck is on. With it off, Vec may be this vector;
    // the Size call below then finds equal length and width and returns without touching the
    // storage.
    if (FConditionCheck && &Vec == this) Refuse("TKorvane.ThresholdGT_LT: Vec = Self");
    // Stands before Size so that refused levels leave this vector with its old length, width and
    // values.
    CheckLevels(GTLevel, LTLevel);
    // Has to come before the lambda is built, because GTLTUnary reads FIntPrecision. If a 32-bit
    // vector takes a 16-bit Vec, the width is 16 bits from here on and a level of 70000 is used as
    // 4464.
    Size(Vec);
    SrcValueForm(*this, Vec, 0, 0, FLength, GTLTUnary(FIntPrecision, GTLevel, GTValue, LTLevel, LTValue));
    return *this;
}

TVecInt& TVecInt::ThresholdGT_LT(const TVecInt& Vec, int GTLevel, int GTValue, int LTLevel, int LTValue, int VecIndex,
                                 int Index, int Len) {
    if (FConditionCheck && &Vec == this) Refuse("TKorvane.ThresholdGT_LT: Vec = Self");
    CheckLevels(GTLevel, LTLevel);
    // No sizing happens in the range form, so the levels are fitted to the width this vector
    // already has.
    SrcValueForm(*this, Vec, VecIndex, Index, Len, GTLTUnary(FIntPrecision, GTLevel, GTValue, LTLevel, LTValue));
    return *this;
}

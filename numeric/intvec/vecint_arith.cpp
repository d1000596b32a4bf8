// TVecInt arithmetic: the four operations with a value or a vector, the reversed
// subtraction and division, and the absolute value.
#include <algorithm>
#include <limits>

#include "numeric/kernels/int_arith.h"
#include "numeric/intvec/vecint.h"
#include "numeric/intvec/detail/vecint_forms.h"
#include "platform/float_int.h"

using namespace vecint_forms;

namespace {

// TMessages is filled by position, so the order of the strings is what ties each text to its
// check. The whole-vector forms take the set, or just its SrcIsSelf text where there is one source
// and a value; the ranged forms take no messages.
const TMessages AddMessages{
    "TVecInt.Add: Self = Src",
    "TVecInt.Add: Src.Length <> Length",
    "TVecInt.IntPrecision value does not match!",
    "TVecInt.Add: Src1.Length <> Src2.Length",
    "TVecInt.Add: (Self = Src1) or (Self = Src2)",
    "TVecIntAdd: Src1.IntPrecision <> Src2.IntPrecision!",
    "TVecInt.Add: Src = Self",
};

// SubtractFrom borrows SrcIsSelf from this set, so changing that text changes what both operations
// report.
const TMessages SubtractMessages{
    "TVecInt.Subtract: Self = Src",
    "TVecInt.Subtract: Src.Length <> Length",
    "TVecInt.Subtract: Src.IntPrecision <> IntPrecision",
    "TVecInt.Subtract: Src1.Length <> Src2.Length",
    "TVecInt.Subtract: (Self = Src1) or (Self = Src2)",
    "TVecInt.Subtract: Src1.IntPrecision <> Src2.IntPrecision",
    "TVecInt.Subtract: Src = Self",
};

// The product's messages name Add.
const TMessages MultiplyMessages{
    "TVecInt.Add: Self = Src",
    "TVecInt.Add: Src.Length <> Length",
    "TVecInt.Add: Src.IntPrecision <> IntPrecision",
    "TVecInt.Add: Src1.Length <> Src2.Length",
    "TVecInt.Add: (Self = Src1) or (Self = Src2)",
    "TVecInt.Add: Src1.IntPrecision <> Src2.IntPrecision",
    "TVecInt.Add: Src = Self",
};

// Src1 and Src2 of different widths must not reach the kernel (Src2 would be read in
// Src1's width), so the quotient tests the widths too.
const TMessages DivideMessages{
    "TVecInt.Divide: Self = Src",
    "TVecInt.Divide: Src.Length <> Length",
    "TVecInt.Divide: Src.IntPrecision <> IntPrecision!",
    "TVecInt.Divide: Src1.Length <> Src2.Length",
    "TVecInt.Divide: (Self = Src1) or (Self = Src2)",
    "TVecInt.Divide: Src1.IntPrecision <> Src2.IntPrecision",
    "TVecInt.Divide: Src = Self",
};

// ---- Operations ------------------------------------------------------------------

auto AddBinary(int Scale) {
    // The lambda copies Scale, so it stays valid after this function returns. The first argument,
    // the width tag, is unused because the pointer types already select the kernel.
    return [=](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Add(a, b, dst, n, Scale); };
}
// Value is captured as a plain int and narrowed only inside the lambda, once the form has supplied
// the tag for the storage width. One callable thus serves all the widths.
auto AddScalar(int Value, int Scale) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        // LowBits narrows Value without clamping it, unlike DivideByScalar, which saturates.
        kernels::AddC(src, LowBits<T>(Value), dst, n, Scale);
    };
}

// a - b: the kernel subtracts its first source from its second.
auto SubtractBinary(int Scale) {
    // The swap keeps the meaning a - b: for a = 10 and b = 3 the kernel gets (3, 10) and forms 10
    // - 3 = 7 before scaling. Passing a and b in their own order would flip the sign.
    return [=](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Sub(b, a, dst, n, Scale); };
}
// Value is what gets subtracted here; SubtractFromScalar covers the opposite order with a
// different kernel.
auto SubtractScalar(int Value, int Scale) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        kernels::SubC(src, LowBits<T>(Value), dst, n, Scale);
    };
}

auto MultiplyBinary(int Scale) {
    // A product does not depend on the order of its factors, so a and b go through unswapped,
    // unlike in SubtractBinary and DivideBinary.
    return [=](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Mul(a, b, dst, n, Scale); };
}
auto MultiplyScalar(int Value, int Scale) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        // Value is narrowed to the element type before the multiplication, while the scaling
        // applies to the product.
        kernels::MulC(src, LowBits<T>(Value), dst, n, Scale);
    };
}

// a / b: the kernel divides its second source by its first.
auto DivideBinary(int Scale) {
    // For a = 12 and b = 4 the kernel gets (4, 12) and forms 12 / 4 = 3. The elements of b reach
    // the kernel as they are; CheckDivisor looks only at a scalar Value.
    return [=](auto, const auto* a, const auto* b, auto* dst, int n) { kernels::Div(b, a, dst, n, Scale); };
}
// 32-bit storage: truncating and unscaled; the narrower widths: scaled and rounded.
// The divisor has been checked already (CheckDivisor).
auto DivideScalar(int Value, int Scale) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        // The choice is made per width at compile time, so DivCTrunc is needed for int32_t only,
        // and Scale plays no part in that branch. With no scaling, 8 / 3 gives 2 in 32-bit storage
        // but 3 in the narrower widths, where 2.67 is rounded.
        if constexpr (std::is_same_v<T, int32_t>)
            kernels::DivCTrunc(src, Value, dst, n);
        else
            kernels::DivC(src, LowBits<T>(Value), dst, n, Scale);
    };
}

// A Value whose element-width form is 0 divides by zero: raised before anything changes.
void CheckDivisor(TIntPrecision Width, int Value) {
    // WithWidth runs the test with the tag of the given width and hands back its result. The test
    // must narrow Value exactly as DivideScalar does: with only the low bits kept, 256 is a valid
    // divisor in 16-bit storage but becomes 0 in 8-bit storage.
    const bool zero = WithWidth(Width, [&](auto tag) {
        using T = typename decltype(tag)::type;
        return LowBits<T>(Value) == 0;
    });
    // The callers come here only when at least one element will be divided, so a zero Value on an
    // empty vector or an empty range raises nothing.
    if (zero) throw EDivByZero(platform_messages::DivByZero);
}

// Gives Value - element: with Value = 10 an element 3 becomes 7 before scaling. Value is narrowed
// by LowBits, as in the other scalar operations except DivideByScalar.
auto SubtractFromScalar(int Value, int Scale) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        kernels::SubCRev(src, LowBits<T>(Value), dst, n, Scale);
    };
}

// Value saturated to the width, then Value div element.
auto DivideByScalar(int Value) {
    return [=](auto tag, const auto* src, auto* dst, int n) {
        using T = typename decltype(tag)::type;
        // The clamp works in int64_t so that Value and the limits of any T share one type that
        // holds them all. In 16-bit storage 40000 becomes 32767, and an element 1000 then gives
        // 32; keeping the low bits instead would turn 40000 into -25536 and change the sign of the
        // quotient.
        const T v = static_cast<T>(std::clamp<int64_t>(Value, std::numeric_limits<T>::lowest(),
                                                       std::numeric_limits<T>::max()));
        kernels::DivCRevTrunc(src, v, dst, n);
    };
}

// There is no value to capture and no scale, but the callable has the same (tag, src, dst, n)
// shape as the scalar operations, so Abs can reuse the value forms.
auto AbsUnary() {
    return [](auto, const auto* src, auto* dst, int n) { kernels::Abs(src, dst, n); };
}

}  // namespace

// The eight forms of a family, from its binary and scalar operations.
#define WAVEMIRE_EIGHT_FORMS(Name, Messages, BinaryOp, ScalarOp)                                               \
    TVecInt& TVecInt::Name(int Value) {                                                                        \
        ValueForm(*this, ScalarOp(Value, FScaleFactor));                                                       \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(int Value, int Index, int Len) {                                                    \
        ValueForm(*this, Index, Len, ScalarOp(Value, FScaleFactor));                                           \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src) {                                                               \
        SrcForm(*this, Src, Messages, BinaryOp(FScaleFactor));                                                 \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src, int SrcIndex, int Index, int Len) {                             \
        SrcForm(*this, Src, SrcIndex, Index, Len, BinaryOp(FScaleFactor));                                    \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value) {                                                    \
        SrcValueForm(*this, Src, Messages.SrcIsSelf, ScalarOp(Value, FScaleFactor));                           \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len) {                  \
        SrcValueForm(*this, Src, SrcIndex, Index, Len, ScalarOp(Value, FScaleFactor));                         \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src1, const TVecInt& Src2) {                                         \
        TwoSrcForm(*this, Src1, Src2, Messages, BinaryOp(FScaleFactor));                                       \
        return *this;                                                                                          \
    }                                                                                                          \
    TVecInt& TVecInt::Name(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, \
                           int Len) {                                                                          \
        TwoSrcForm(*this, Src1, Src2, SrcIndex1, SrcIndex2, Index, Len, BinaryOp(FScaleFactor));               \
        return *this;                                                                                          \
    }

// FScaleFactor is read from Self while the arguments are built, before the form runs, so the scale
// in use is that of Self and not of a source. Divide is written out by hand below because its
// scalar forms must call CheckDivisor first.
WAVEMIRE_EIGHT_FORMS(Add, AddMessages, AddBinary, AddScalar)
WAVEMIRE_EIGHT_FORMS(Subtract, SubtractMessages, SubtractBinary, SubtractScalar)
WAVEMIRE_EIGHT_FORMS(Multiply, MultiplyMessages, MultiplyBinary, MultiplyScalar)
#undef WAVEMIRE_EIGHT_FORMS

// ---- Divide ----------------------------------------------------------------------

TVecInt& TVecInt::Divide(int Value) {
    // The test must precede ValueForm, which works in place: raising halfway would leave some
    // elements divided and others not.
    if (FLength > 0) CheckDivisor(FIntPrecision, Value);
    ValueForm(*this, DivideScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(int Value, int Index, int Len) {
    // The range is validated first because Len decides whether the divisor is tested at all. The
    // work then goes straight to InPlaceValue with the Index and Len used for that test.
    ValidateParams(Index, Len);
    if (Len > 0) CheckDivisor(FIntPrecision, Value);
    InPlaceValue(*this, Index, Len, DivideScalar(Value, FScaleFactor));
    return *this;
}

// No CheckDivisor here: the divisors are elements, not a single Value.
TVecInt& TVecInt::Divide(const TVecInt& Src) {
    SrcForm(*this, Src, DivideMessages, DivideBinary(FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    SrcForm(*this, Src, SrcIndex, Index, Len, DivideBinary(FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(const TVecInt& Src, int Value) {
    // The self test has to come before the divisor test, so that a call with Src = Self and Value
    // = 0 reports the wrong source and not a division by zero. It applies only while
    // FConditionCheck is on.
    if (FConditionCheck && &Src == this) Refuse(DivideMessages.SrcIsSelf);
    // Self is sized like Src first; a zero Value then raises before any element changes.
    Size(Src);
    // FLength and FIntPrecision are read after Size(Src), so the divisor is tested for the length
    // and width that Self has when the division runs.
    if (FLength > 0) CheckDivisor(FIntPrecision, Value);
    SrcValueForm(*this, Src, DivideMessages.SrcIsSelf, DivideScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len) {
    // Validation comes before the divisor test, which relies on Len, and both come before
    // SrcValueForm writes to Self.
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Len > 0) CheckDivisor(FIntPrecision, Value);
    SrcValueForm(*this, Src, SrcIndex, Index, Len, DivideScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(const TVecInt& Src1, const TVecInt& Src2) {
    // DivideMessages also carries the text for differing widths of Src1 and Src2, a mismatch that
    // must be caught before DivideBinary sees the pointers.
    TwoSrcForm(*this, Src1, Src2, DivideMessages, DivideBinary(FScaleFactor));
    return *this;
}

TVecInt& TVecInt::Divide(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index,
                         int Len) {
    TwoSrcForm(*this, Src1, Src2, SrcIndex1, SrcIndex2, Index, Len, DivideBinary(FScaleFactor));
    return *this;
}

// ---- SubtractFrom, DivideBy ------------------------------------------------------

TVecInt& TVecInt::SubtractFrom(int Value) {
    // Each element x is replaced by Value - x, scaled by FScaleFactor.
    ValueForm(*this, SubtractFromScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::SubtractFrom(int Value, int Index, int Len) {
    ValueForm(*this, Index, Len, SubtractFromScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::SubtractFrom(int Value, const TVecInt& Src) {
    // Only the SrcIsSelf text is needed, since Value has no length or width to compare with Self.
    SrcValueForm(*this, Src, SubtractMessages.SrcIsSelf, SubtractFromScalar(Value, FScaleFactor));
    return *this;
}

TVecInt& TVecInt::SubtractFrom(int Value, const TVecInt& Src, int SrcIndex, int Index, int Len) {
    SrcValueForm(*this, Src, SrcIndex, Index, Len, SubtractFromScalar(Value, FScaleFactor));
    return *this;
}

// Value is the dividend here, so CheckDivisor does not apply and a Value of 0 is an ordinary
// input. The quotient is truncated and FScaleFactor is not used.
TVecInt& TVecInt::DivideBy(int Value) {
    ValueForm(*this, DivideByScalar(Value));
    return *this;
}

TVecInt& TVecInt::DivideBy(int Value, int Index, int Len) {
    ValueForm(*this, Index, Len, DivideByScalar(Value));
    return *this;
}

TVecInt& TVecInt::DivideBy(int Value, const TVecInt& Src) {
    // Shares the self-reference text with Divide, so the message names Divide and not DivideBy.
    SrcValueForm(*this, Src, DivideMessages.SrcIsSelf, DivideByScalar(Value));
    return *this;
}

TVecInt& TVecInt::DivideBy(int Value, const TVecInt& Src, int SrcIndex, int Index, int Len) {
    SrcValueForm(*this, Src, SrcIndex, Index, Len, DivideByScalar(Value));
    return *this;
}

// ---- Abs -------------------------------------------------------------------------

TVecInt& TVecInt::Abs() {
    // ValueForm sees only the callable; any value would be captured inside it, so an operation
    // without one fits as well.
    ValueForm(*this, AbsUnary());
    return *this;
}

TVecInt& TVecInt::Abs(int Index, int Len) {
    ValueForm(*this, Index, Len, AbsUnary());
    return *this;
}

TVecInt& TVecInt::Abs(const TVecInt& Src) {
    // This is the one message Abs needs, so it is passed directly and not through a TMessages set.
    SrcValueForm(*this, Src, "TVecInt.Abs: Self = Src", AbsUnary());
    return *this;
}

TVecInt& TVecInt::Abs(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    SrcValueForm(*this, Src, SrcIndex, Index, Len, AbsUnary());
    return *this;
}

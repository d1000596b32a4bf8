// Trigonometric and hyperbolic functions of TKorvane with their reciprocals and inverses
// (the shared four forms of numeric/core/korvane_family.h over the kernels of
// numeric/kernels/vmath_trig.h), the four-quadrant arc tangent and the paired SinCos and
// SinhCosh.
#include "numeric/kernels/vmath_trig.h"
#include "numeric/core/korvane_family.h"

using korvane_family::TypedStep;

// Defines the step object for one function and then its members. The generic lambda lets the
// pointer types choose the overload of kernels::Name, so one step covers real and complex data.
// Name is pasted into the step's name (SinStep for Sin), which keeps the objects apart in the
// shared unnamed namespace. As it opens a namespace, the macro can be used only at namespace
// scope.
#define WAVEMIRE_TRIG_MEMBER(Name)                                                                 \
    namespace {                                                                                    \
    const auto Name##Step = TypedStep([](const auto* s, auto* d, int n) { kernels::Name(s, d, n); }); \
    }                                                                                              \
    WAVEMIRE_DEFINE_ELEMENTWISE(Name, Name##Step)

// The name given here serves as both the member's and the kernel's, so a new function needs a
// kernel spelled the same way.
WAVEMIRE_TRIG_MEMBER(Sin)
WAVEMIRE_TRIG_MEMBER(Cos)
WAVEMIRE_TRIG_MEMBER(Tan)
WAVEMIRE_TRIG_MEMBER(Cot)
WAVEMIRE_TRIG_MEMBER(Sec)
WAVEMIRE_TRIG_MEMBER(Csc)
WAVEMIRE_TRIG_MEMBER(ArcSin)
WAVEMIRE_TRIG_MEMBER(ArcCos)
WAVEMIRE_TRIG_MEMBER(ArcTan)
WAVEMIRE_TRIG_MEMBER(ArcCot)
WAVEMIRE_TRIG_MEMBER(ArcSec)
WAVEMIRE_TRIG_MEMBER(ArcCsc)
WAVEMIRE_TRIG_MEMBER(Sinh)
WAVEMIRE_TRIG_MEMBER(Cosh)
WAVEMIRE_TRIG_MEMBER(Tanh)
WAVEMIRE_TRIG_MEMBER(Coth)
WAVEMIRE_TRIG_MEMBER(Sech)
WAVEMIRE_TRIG_MEMBER(Csch)
WAVEMIRE_TRIG_MEMBER(ArcSinh)
WAVEMIRE_TRIG_MEMBER(ArcCosh)
WAVEMIRE_TRIG_MEMBER(ArcTanh)
WAVEMIRE_TRIG_MEMBER(ArcCoth)
WAVEMIRE_TRIG_MEMBER(ArcSech)
WAVEMIRE_TRIG_MEMBER(ArcCsch)
#undef WAVEMIRE_TRIG_MEMBER

// ---------------------------------------------------------------------------------
// ArcTan2

TKorvane& TKorvane::ArcTan2(const TKorvane& Y, const TKorvane& X) {
    // All tests precede the sizing, so a refused call leaves Self untouched. The lengths must
    // match because one count drives the reads of both operands, and neither may be Self because
    // Self is resized before they are read.
    if (ConditionCheck()) {
        if (X.Complex() || Y.Complex()) throw EKorvaneInvalidArgument("TKorvane.ArcTan2: X.Complex or Y.Complex");
        if (X.Length() != Y.Length()) throw EKorvaneInvalidArgument("TKorvane.ArcTan2: X.Length <> Y.Length");
        if (&Y == this) throw EKorvaneInvalidArgument("TKorvane.ArcTan2: Y = Self");
        if (&X == this) throw EKorvaneInvalidArgument("TKorvane.ArcTan2: X = Self");
    }
    // Self takes its form from Y when Y is a matrix and from X otherwise, so a matrix among the
    // operands passes its shape on even if the other is a plain vector. If both are matrices, Y
    // decides.
    if (Y.KorvaneType() == mvTRix)
        Size(Y, false);
    else
        Size(X, false);
    // Y goes first, as in the usual atan2: Y = 1 and X = -1 give 3*pi/4, where the arc tangent of
    // the quotient would give -pi/4.
    if (Length() > 0) kernels::ArcTan2(Y.Values(), X.Values(), Values(), Length());
    return *this;
}

TKorvane& TKorvane::ArcTan2(const TKorvane& Y, const TKorvane& X, int YIndex, int XIndex, int Index, int Len) {
    // X comes before Y here, objects and indices alike, although the member itself takes Y first.
    // Each index has to stay with its own object.
    ValidateParams(X, Y, XIndex, YIndex, Index, Len);
    // Self's kind counts as well in this form, because the results go into its existing storage
    // without a resize.
    if (ConditionCheck() && (X.Complex() || Y.Complex() || Complex()))
        throw EKorvaneInvalidArgument("TVec.ArcTan2: X.Complex or Y.Complex or Self.Complex");
    // A zero Len touches no element, and PValues1D is not even asked for a position.
    if (Len > 0) kernels::ArcTan2(Y.PValues1D(YIndex), X.PValues1D(XIndex), PValues1D(Index), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// SinCos and SinhCosh

namespace {

using TPairKernel = kernels::Status (*)(const TSample*, TSample*, TSample*, int);

// The paired member's names in its messages, its kernel and its texts.
struct TPaired {
    // Takes the source, the first and second destinations and the element count, in that order.
    TPairKernel Kernel;
    const char* WholeComplex;   // the whole form, Self complex
    const char* FirstIsSelf;    // the whole form, first destination = Self
    const char* SecondIsSelf;   // the whole form, second destination = Self
    const char* RangeComplex;   // the range form, Self complex
    const char* FirstComplex;   // the range form, first destination complex (or differing)
    const char* SecondComplex;  // the range form, second destination complex (or differing)
};

// The texts are matched to the fields by position. All are const char*, so two in the wrong order
// would compile and only show up as a misleading message.
const TPaired SinCosPair{kernels::SinCos,
                         "TKorvane.SinCos: Complex = True",
                         "TKorvane.SinCos: Sinx = Self",
                         "TKorvane.SinCos: Cosx = Self",
                         "TVec.SinCos: Complex = True",
                         "TVec.SinCos: Complex <> SinX.Complex",
                         "TVec.SinCos: Complex <> CosX.Complex"};
const TPaired SinhCoshPair{kernels::SinhCosh,
                           "TKorvane.SinhCosh: Complex = True",
                           "TKorvane.SinhCosh: SinhX = Self",
                           "TKorvane.SinhCosh: CoshX = Self",
                           "TVec.SinhCosh: Complex = True",
                           "TVec.SinhCosh: SinhX.Complex = True",
                           "TVec.SinhCosh: CoshX.Complex = True"};

// Self is only the source; the results go to First and Second. A destination that is Self is
// refused, as sizing or writing it would disturb the values still to be read.
void PairWhole(const TPaired& Pair, TKorvane& Self, TKorvane& First, TKorvane& Second) {
    if (Self.ConditionCheck()) {
        if (Self.Complex()) throw EKorvaneInvalidArgument(Pair.WholeComplex);
        if (&First == &Self) throw EKorvaneInvalidArgument(Pair.FirstIsSelf);
        if (&Second == &Self) throw EKorvaneInvalidArgument(Pair.SecondIsSelf);
    }
    // Both destinations are sized before the kernel runs, since it writes to the two of them in
    // one pass over Self's length.
    First.Size(Self, false);
    Second.Size(Self, false);
    if (Self.Length() > 0) Pair.Kernel(Self.Values(), First.Values(), Second.Values(), Self.Length());
}

void PairRange(const TPaired& Pair, TKorvane& Self, TKorvane& First, TKorvane& Second, int FirstIndex,
               int SecondIndex, int Index, int Len) {
    // The ranges of all three objects are validated before any kind is tested, so a range error
    // takes precedence.
    Self.ValidateParams(First, Second, FirstIndex, SecondIndex, Index, Len);
    if (Self.ConditionCheck()) {
        // SinCos compares the flags with Self's (which is then real); SinhCosh tests them.
        if (Self.Complex()) throw EKorvaneInvalidArgument(Pair.RangeComplex);
        if (First.Complex()) throw EKorvaneInvalidArgument(Pair.FirstComplex);
        if (Second.Complex()) throw EKorvaneInvalidArgument(Pair.SecondComplex);
    }
    // The destinations keep their size; only Len elements from FirstIndex and SecondIndex are
    // written.
    if (Len > 0)
        Pair.Kernel(Self.PValues1D(Index), First.PValues1D(FirstIndex), Second.PValues1D(SecondIndex), Len);
}

}  // namespace

void TKorvane::SinCos(TKorvane& SinX, TKorvane& CosX) { PairWhole(SinCosPair, *this, SinX, CosX); }

void TKorvane::SinCos(TKorvane& SinX, TKorvane& CosX, int SinXIndex, int CosXIndex, int Index, int Len) {
    // The indices follow the objects' order, sine, cosine and then Self, which is also the order
    // PairRange expects.
    PairRange(SinCosPair, *this, SinX, CosX, SinXIndex, CosXIndex, Index, Len);
}

void TKorvane::SinhCosh(TKorvane& SinhX, TKorvane& CoshX) { PairWhole(SinhCoshPair, *this, SinhX, CoshX); }

// Shares PairRange with SinCos; only the kernel and the message texts in SinhCoshPair differ.
void TKorvane::SinhCosh(TKorvane& SinhX, TKorvane& CoshX, int SinhIndex, int CoshIndex, int Index, int Len) {
    PairRange(SinhCoshPair, *this, SinhX, CoshX, SinhIndex, CoshIndex, Index, Len);
}

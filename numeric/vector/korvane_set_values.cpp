// Overwriting elements from value lists without resizing: SetIt, SetDouble, SetInteger,
// SetSingle and SetCplx with an element index.
#include <cstdint>
#include <string>

#include "numeric/core/array_samples.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane.h"

namespace {

// The kernels count in int, so a longer list is refused before the cast could turn its size into a
// wrong or negative count.
int ListCount(size_t n) {
    if (n > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(n);
}

// With ConditionCheck on: RealCount real values from element Index must fit into Self.
void CheckFits(const TKorvane& Self, int Index, int64_t RealCount) {
    // Index counts elements but RealCount counts reals, hence the factor c on both sides. In a
    // complex Self of length 3, Index 1 with 4 reals gives 2 + 4 <= 6 and fits, while 5 reals do
    // not.
    if (!Self.ConditionCheck()) return;
    const int64_t c = Self.Complex() ? 2 : 1;
    if (Index < 0 || Index * c + RealCount > Self.Length() * c)
        throw EKorvaneRangeError("Index params out of range: Index: " + std::to_string(Index) +
                                 ", RealSrcLen: " + std::to_string(RealCount) +
                                 ", Self.Length: " + std::to_string(Self.Length()));
}

// The real position of element Index in Self's storage.
TSample* RealPosition(TKorvane& Self, int Index) {
    return Self.PValues1D(Self.Complex() ? 2 * Index : Index);
}

// Checks the range before forming the target pointer, then converts each S to TSample while
// storing. A complex Self takes the list as alternating parts: (1, 2, 3, 4) at Index 1 sets
// elements 1 and 2 to 1+2i and 3+4i.
template <class S>
TKorvane& StoreList(TKorvane& Self, int Index, std::span<const S> Values) {
    const int n = ListCount(Values.size());
    CheckFits(Self, Index, n);
    StoreAsSamples(Values.data(), RealPosition(Self, Index), n);
    return Self;
}

}  // namespace

TKorvane& TKorvane::SetIt(int Index, std::span<const TSample> Values) { return StoreList(*this, Index, Values); }

TKorvane& TKorvane::SetDouble(int Index, std::span<const double> Values) { return StoreList(*this, Index, Values); }

TKorvane& TKorvane::SetInteger(int Index, std::span<const int32_t> Values) {
    return StoreList(*this, Index, Values);
}

TKorvane& TKorvane::SetSingle(int Index, std::span<const float> Values) { return StoreList(*this, Index, Values); }

TKorvane& TKorvane::SetCplx(int Index, std::span<const TCplx> Values) {
    const int n = ListCount(Values.size());
    if (FConditionCheck && !FComplex) throw EKorvaneInvalidArgument("not Complex");
    CheckFits(*this, Index, 2 * int64_t(n));
    // An empty span may have a null data pointer, so return before reaching through it for Re.
    if (n == 0) return *this;
    // A real Self gets here only with ConditionCheck off. It then takes the n complex values as 2n
    // reals: 1+2i at Index 3 fills positions 3 and 4.
    if (FComplex)
        kernels::Copy(Values.data(), PCValues1D(Index), n);
    else
        kernels::Copy(&Values.data()->Re, PValues1D(Index), 2 * n);
    return *this;
}

// AIndex is the start within Values and Index the element in Self, while Len counts reals, so a
// complex Self receives Len / 2 elements.
TKorvane& TKorvane::SetIt(int Index, int AIndex, int Len, std::span<const TSample> Values) {
    ValidateRealArrayIndexes(AIndex, ListCount(Values.size()), Index, Len);
    if (Len > 0) kernels::Copy(Values.data() + AIndex, RealPosition(*this, Index), Len);
    return *this;
}

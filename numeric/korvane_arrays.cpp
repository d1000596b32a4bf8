// Per-type copies between a floating container and plain arrays. Count counts stored
// values; for complex data the element position Index addresses value 2 * Index, and
// the values go to or come from interleaved (Re, Im) pairs. Callers validate ranges.
#include <algorithm>

#include "numeric/korvane.h"

namespace {

template <class Src>
void ConvertInto(TSample* dst, const Src* src, int count) {
    for (int i = 0; i < count; ++i) dst[i] = static_cast<TSample>(src[i]);
}

}  // namespace

void TKorvane::CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) {
    ConvertInto(SData + FDataOffset + (FComplex ? 2 * Index : Index), Src.data() + SrcIndex, Count);
}

void TKorvane::CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) {
    ConvertInto(SData + FDataOffset + (FComplex ? 2 * Index : Index), Src.data() + SrcIndex, Count);
}

void TKorvane::CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) {
    ConvertInto(SData + FDataOffset + (FComplex ? 2 * Index : Index), Src.data() + SrcIndex, Count);
}

void TKorvane::CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const {
    const TSample* src = SData + FDataOffset + (FComplex ? 2 * Index : Index);
    std::copy(src, src + Count, Dst.data() + DstIndex);
}

void TKorvane::CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const {
    const TSample* src = SData + FDataOffset + (FComplex ? 2 * Index : Index);
    std::transform(src, src + Count, Dst.data() + DstIndex, [](TSample x) { return static_cast<float>(x); });
}

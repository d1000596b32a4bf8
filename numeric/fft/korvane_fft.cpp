/*
 * Runs Fourier and cosine transforms over a range of a vector and writes the result into a range
 * of Self. A Fourier method checks its arguments, leaves early when Len is 0, picks the source and
 * target pointers and gives Run the length, the flags of the wanted descriptor and a lambda with
 * the one kernel call. The Fourier methods share FFFTDescriptorIndex, the remembered cache slot,
 * so repeated transforms of one length tend to find their descriptor at once. The cosine
 * transforms do not use that cache and build a spec for each call.
 */
#include <cstdint>
#include <string>

#include "numeric/kernels/fft/dct.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/core/korvane.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/fft/transform_frame.h"

using namespace transform_frame;

namespace {

// A cosine-transform spec for one call, freed on every path.
class TDctForCall {
public:
    // Keeps the status instead of throwing, so that the caller can report it with its own prefix.
    TDctForCall(int Length, kernels::DctDirection Direction) { FStatus = kernels::DctCreate(FSpec, Length, Direction); }
    ~TDctForCall() { kernels::DctFree(FSpec); }
    // A copy would free the same spec a second time.
    TDctForCall(const TDctForCall&) = delete;
    TDctForCall& operator=(const TDctForCall&) = delete;
    int Status() const { return FStatus; }
    const kernels::DctSpec<TSample>* Spec() const { return FSpec; }

private:
    kernels::DctSpec<TSample>* FSpec = nullptr;
    int FStatus = 0;
};

// Len values of Src into Dst through a spec of Direction. The kernel fails only
// when memory runs out; that is reported rather than leaving Dst unchanged.
void CosineTransform(const TSample* Src, TSample* Dst, int Len, kernels::DctDirection Direction,
                     const char* Prefix) {
    // Lives until the function ends, so the spec outlasts the kernel call and is also freed when
    // the throw below leaves.
    TDctForCall dct(Len, Direction);
    int status = dct.Status();
    // Only a negative status is an error. After a failed creation the kernel is not called and the
    // creation status is reported; otherwise the kernel's status replaces it. Direction selects
    // both the spec and the kernel, so the two cannot disagree.
    if (status >= 0)
        status = Direction == kernels::DctDirection::Forward ? kernels::DctForward(dct.Spec(), Src, Dst)
                                                              : kernels::DctInverse(dct.Spec(), Src, Dst);
    if (status < 0) throw EKorvaneInvalidArgument(Prefix + IppStatusToStr(status));
}

}  // namespace

// Takes one of three ways: a complex Vec gets a complex transform, a real Vec with ConjugateExtend
// gets all Len spectrum values, and a real Vec without it goes to FFTFromReal.
TDenseKorvane& TDenseKorvane::FFT(const TKorvane& Vec, bool ConjugateExtend, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FConditionCheck && !FComplex) throw EKorvaneInvalidArgument("TDenseKorvane.FFT: Self is not Complex");
    if (Vec.Complex()) {
        if (Len == 0) return *this;
        // The index is added before the cast to reals, so VecIndex and Index count complex values
        // here, two reals each.
        const TSample* in = Reals(Vec.CValues() + VecIndex);
        TSample* out = Reals(CValues() + Index);
        // cefUseScale affects only the backward direction, but it is part of the key. An
        // unscrambled 1-D key drops cefBackward, so a scaled inverse of the same length can use
        // this same descriptor.
        Run(FFFTDescriptorIndex, Len, 0, Scrambled(*this, {cefUseScale}), "TVec.FFT: ",
            [&](kernels::FftDescriptor* d) { return kernels::FftComputeForward(d, in, out); });
        return *this;
    }
    if (!ConjugateExtend) return FFTFromReal(Vec, VecIndex, Index, Len);
    // The mirroring below needs the spectrum in natural order, so this way requests no scrambled
    // descriptor and marks Self accordingly, even when Len is 0.
    FFFTScrambledOrder = false;
    if (Len == 0) return *this;
    const TSample* in = Vec.Values() + VecIndex;
    TCplx* out = CValues() + Index;
    Run(FFFTDescriptorIndex, Len, 0, {cefReal}, "TVec.FFT: ",
        [&](kernels::FftDescriptor* d) { return kernels::FftComputeForward(d, in, Reals(out)); });
    // The kernel wrote only values 0 to Len / 2. For Len = 8 these are 0 to 4, and 5, 6 and 7
    // become the conjugates of 3, 2 and 1.
    MirrorConjugates(out, Len);
    return *this;
}

TDenseKorvane& TDenseKorvane::IFFT(const TKorvane& Vec, int VecIndex, int Index, int Len, bool NoScale) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FConditionCheck) {
        if (!FComplex) throw EKorvaneInvalidArgument("TDenseKorvane.IFFT: Self is not Complex");
        if (!Vec.Complex()) throw EKorvaneInvalidArgument("TDenseKorvane.IFFT: Vec is not Complex");
    }
    if (Len == 0) return *this;
    const TSample* in = Reals(Vec.CValues() + VecIndex);
    TSample* out = Reals(CValues() + Index);
    Run(FFFTDescriptorIndex, Len, 0, Scrambled(*this, Inverse({}, NoScale)), "TVec.IFFT: ",
        [&](kernels::FftDescriptor* d) { return kernels::FftComputeBackward(d, in, out); });
    return *this;
}

TDenseKorvane& TDenseKorvane::FFTFromReal(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    const bool packed = Packed(*this);
    // For Len = 8 this is 8 reals when packed and 5 complex values otherwise. Len = 0 gives 0 and
    // not 1, so an empty request at the very end of Self passes the range check.
    const int m = packed || Len <= 0 ? Len : Len / 2 + 1;  // spectrum values written
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument("TDenseKorvane.FFTFromReal: Vec is equal to Self");
        if (Vec.Complex()) throw EKorvaneInvalidArgument("TDenseKorvane.FFTFromReal: Vec is Complex");
        if (packed && FComplex) throw EKorvaneInvalidArgument("TDenseKorvane.FFTToReal: Self is Complex");
        if (!packed && !FComplex) throw EKorvaneInvalidArgument("TDenseKorvane.FFTToReal: Self is not Complex");
        // The sum is taken in 64 bits, because VecIndex + Len could overflow an int and so pass
        // the comparison.
        if (VecIndex < 0 || Len < 0 || int64_t(VecIndex) + Len > Vec.Length())
            throw EKorvaneRangeError("Vec params out of range: VecIndex: " + std::to_string(VecIndex) +
                                     ", SrcLen: " + std::to_string(Len) +
                                     ", Vec.Length: " + std::to_string(Vec.Length()));
        if (Index < 0 || int64_t(Index) + m > FLength)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", DstLen: " + std::to_string(m) + ", Length: " + std::to_string(FLength));
    }
    if (Len == 0) return *this;
    const TSample* in = Vec.Values() + VecIndex;
    TSample* out = packed ? Values() + Index : Reals(CValues() + Index);
    Run(FFFTDescriptorIndex, Len, 0, ScrambledPacked(*this, {cefReal, cefUseScale}), "TDenseKorvane.FFT: ",
        [&](kernels::FftDescriptor* d) { return kernels::FftComputeForward(d, in, out); });
    return *this;
}

TDenseKorvane& TDenseKorvane::IFFTToReal(const TKorvane& Vec, int VecIndex, int Index, int Len, bool NoScale) {
    const bool packed = Packed(*this);
    const int m = packed ? Len : Len / 2 + 1;  // spectrum values read
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument("TDenseKorvane.IFFTToReal: Vec is equal to Self");
        // One comparison refuses both mismatches: a packed spectrum must be real and a CCS
        // spectrum must be complex.
        if (packed == Vec.Complex()) throw EKorvaneInvalidArgument("TDenseKorvane.IFFTToReal: Vec is not Complex");
        if (FComplex) throw EKorvaneInvalidArgument("TDenseKorvane.IFFTToReal: Self is Complex");
        if (VecIndex < 0 || Len < 0 || int64_t(VecIndex) + m > Vec.Length())
            throw EKorvaneRangeError("Vec params out of range: VecIndex: " + std::to_string(VecIndex) +
                                     ", Len: " + std::to_string(m) + ", Vec.Length: " + std::to_string(Vec.Length()));
        if (Index < 0 || int64_t(Index) + Len > FLength)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", DstLen: " + std::to_string(Len) + ", Length: " + std::to_string(FLength));
    }
    if (Len == 0) return *this;
    // VecIndex counts reals in a packed spectrum and complex values in a CCS one, while Index
    // counts reals in both cases.
    const TSample* in = packed ? Vec.Values() + VecIndex : Reals(Vec.CValues() + VecIndex);
    TSample* out = Values() + Index;
    Run(FFFTDescriptorIndex, Len, 0, ScrambledPacked(*this, Inverse({cefReal}, NoScale)), "TDenseKorvane.IFFTToReal: ",
        [&](kernels::FftDescriptor* d) { return kernels::FftComputeBackward(d, in, out); });
    return *this;
}

TDenseKorvane& TDenseKorvane::DCT(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("TKorvane.DCT: Self.Complex is True");
    if (Vec.Complex()) throw EKorvaneInvalidArgument("TKorvane.DCT: Vec.Complex is True");
    // With Len = 0 no spec is requested.
    if (Len > 0)
        CosineTransform(Vec.Values() + VecIndex, Values() + Index, Len, kernels::DctDirection::Forward,
                        "TKorvane.DCT: ");
    return *this;
}

// Follows the same path as DCT, with the direction as the only difference in the work done. The
// two type checks run whatever FConditionCheck says.
TDenseKorvane& TDenseKorvane::IDCT(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("TKorvane.IDCT: Self.Complex is True");
    if (Vec.Complex()) throw EKorvaneInvalidArgument("TKorvane.IDCT: Vec.Complex is True");
    if (Len > 0)
        CosineTransform(Vec.Values() + VecIndex, Values() + Index, Len, kernels::DctDirection::Inverse,
                        "TKorvane.IDCT: ");
    return *this;
}

/*
 * Runs forward and inverse Fourier transforms on vectors, plus the inverse cosine transform and
 * the copying of reals into complex storage. Each Fourier method settles the signal length and the
 * layout of Self, builds the descriptor flags from Self's state, and makes one compute call
 * through Run. Real transforms keep either a packed layout, real and as long as the signal, or the
 * CCS layout, complex with n / 2 + 1 bins. Since CCS lengths are ambiguous, FFFTOddLength carries
 * the signal's parity from the forward to the inverse transform. FFFTScrambledOrder likewise has
 * to be set before the flags are built.
 */
#include <cstdio>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/kernels/fft/dct.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/fft/transform_frame.h"
#include "numeric/vector/vec.h"

using namespace transform_frame;

// A complex Self is transformed in place. A real one yields all n bins with ConjugateExtend, or
// else whatever layout FFTFromReal gives it under the current storage format.
TVec& TVec::FFT(bool ConjugateExtend) {
    if (FLength == 0) {
        SetComplex(true);
        return *this;
    }
    if (FComplex) {
        Run(FFFTDescriptorIndex, FLength, 0, Scrambled(*this, {cefInplace, cefUseScale}), "TVec.FFT: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
        return *this;
    }
    if (!ConjugateExtend) return FFTFromReal();
    // The half spectrum is made in place in a temporary with room for it, then
    // extended into Self.
    const int n = FLength;
    TVec* work = nullptr;
    CreateIt(work);
    TFreeItGuard guard(work);
    work->Size(n / 2 + 2, true);
    // The samples go in as consecutive raw reals, not as real and imaginary pairs. For n = 5 the
    // temporary has 4 complex values, so 8 reals: 5 samples enter and 3 bins come out over them.
    work->CopyToComplex(*this, 0, 0, n);
    // Mirroring pairs bin k with bin n - k, which holds only in natural order, so a scrambled
    // setting is dropped here.
    FFFTScrambledOrder = false;
    Run(FFFTDescriptorIndex, n, 0, {cefReal, cefInplace}, "TVec.FFT: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, work->Values()); });
    // Self is resized only after the transform has succeeded; if Run throws, its samples and
    // length are still the original ones.
    Size(n, true);
    kernels::Copy(work->CValues(), CValues(), n / 2 + 1);
    MirrorConjugates(CValues(), n);
    return *this;
}

// Out of place, so no temporary is needed: n complex values have room for the n / 2 + 1 bins for
// every n >= 1, and the mirroring then fills the rest. For a complex Vec, the output order follows
// Self's scrambled setting, not Vec's.
TVec& TVec::FFT(const TVec& Vec, bool ConjugateExtend) {
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    if (Vec.Complex()) {
        SizeComplex(*this, Vec.Length());
        if (FLength == 0) return *this;
        Run(FFFTDescriptorIndex, FLength, 0, Scrambled(*this, {cefUseScale}), "TVec.FFT: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Vec.Values(), Values()); });
        return *this;
    }
    if (!ConjugateExtend) return FFTFromReal(Vec);
    const int n = Vec.Length();
    Size(n, true);
    FFFTScrambledOrder = false;
    if (n == 0) return *this;
    Run(FFFTDescriptorIndex, n, 0, {cefReal}, "TVec.FFT: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Vec.Values(), Values()); });
    MirrorConjugates(CValues(), n);
    return *this;
}

// In place, so in the CCS layout the caller must already have left room behind the signal. Ten
// reals without the odd flag are 8 samples plus 2 spare values, and become 5 complex bins; with
// the flag they are 9 samples plus 1 spare, again 5 bins.
TVec& TVec::FFTFromReal() {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (FComplex) throw EKorvaneInvalidArgument("FFTFromReal: Self is Complex");
        // An odd count of reals cannot be split into complex pairs. The packed layout stays real,
        // so any length passes there.
        if (!packed && FLength > 0 && FLength % 2 != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "TVec.FFTFromReal: Invalid Length: %d", FLength);
            throw EKorvaneInvalidArgument(text);
        }
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, {cefReal, cefInplace, cefUseScale});
    int n = FLength;
    if (!packed) {
        // The values hold the signal and the room for its spectrum: Length - 2 values
        // (Length - 1 for an odd signal length), counted before Self turns complex.
        n = FComplex ? FLength - (FFFTOddLength ? 1 : 2) : CcsSignalOfReals(FLength, FFFTOddLength);
        SetComplex(true);
    }
    // Only an empty object skips the transform: a non-empty one that holds no signal
    // (n <= 0) asks for a descriptor of that length, which the cache refuses.
    if (FLength == 0) return *this;
    Run(FFFTDescriptorIndex, n, 0, flags, "TVec.FFT: ", [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
    return *this;
}

TVec& TVec::FFTFromReal(const TVec& Vec) {
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
        if (Vec.Complex()) throw EKorvaneInvalidArgument("FFTFromReal: Vec is Complex");
    }
    const int n = Vec.Length();
    if (Packed(*this)) {
        // The packed spectrum takes exactly n reals, so the length alone tells the inverse the
        // signal's size.
        Size(n, false);
    } else {
        // Signals of 8 and 9 values both give 5 bins; this flag is what lets IFFTToReal tell them
        // apart.
        FFFTOddLength = n % 2 != 0;
        SizeComplex(*this, n > 0 ? n / 2 + 1 : 0);
    }
    if (n == 0) return *this;
    Run(FFFTDescriptorIndex, n, 0, ScrambledPacked(*this, {cefReal, cefUseScale}), "TVec.FFT: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Vec.Values(), Values()); });
    return *this;
}

// The result is complex whatever Self was. A real Self is first widened into a temporary with zero
// imaginary parts, which has to happen before Size changes Self's own storage.
TVec& TVec::IFFT(bool NoScale) {
    if (FLength == 0) {
        SetComplex(true);
        return *this;
    }
    if (FComplex) {
        Run(FFFTDescriptorIndex, FLength, 0, Scrambled(*this, Inverse({cefInplace}, NoScale)), "TVec.IFFT: ",
            [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
        return *this;
    }
    const int n = FLength;
    TVec* work = nullptr;
    CreateIt(work);
    TFreeItGuard guard(work);
    work->Size(2 * n, false);
    SpreadWithZeros(Values(), n, work->Values());
    Size(n, true);
    Run(FFFTDescriptorIndex, n, 0, Scrambled(*this, Inverse({}, NoScale)), "TVec.IFFT: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, work->Values(), Values()); });
    return *this;
}

TVec& TVec::IFFT(const TVec& Vec, bool NoScale) {
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    Size(Vec.Length(), true);
    // Here the input's bin order matters, so Vec's setting is taken over before Scrambled reads it
    // from Self.
    FFFTScrambledOrder = Vec.FFTScrambled();
    if (FLength == 0) return *this;
    if (Vec.Complex()) {
        Run(FFFTDescriptorIndex, FLength, 0, Scrambled(*this, Inverse({}, NoScale)), "TVec.IFFT: ",
            [&](kernels::FftDescriptor* d) { return Backward(d, Vec.Values(), Values()); });
    } else {
        // Self already has room for 2 * FLength reals, so it serves as the widened input itself
        // and the transform then runs in place.
        SpreadWithZeros(Vec.Values(), FLength, Values());
        Run(FFFTDescriptorIndex, FLength, 0, Scrambled(*this, Inverse({cefInplace}, NoScale)), "TVec.IFFT: ",
            [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    }
    return *this;
}

// Undoes FFTFromReal() in place: 5 complex values are seen as 10 reals, holding 8 signal values
// or, with the odd flag, 9. Self is not cut down to n afterwards, unlike in the overload taking
// Vec, which sizes Self to the signal.
TVec& TVec::IFFTToReal(bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (packed && FComplex) throw EKorvaneInvalidArgument("TVec.IFFTToReal: Self is Complex");
        if (!packed && !FComplex) throw EKorvaneInvalidArgument("TVec.IFFTToReal: Self is not Complex");
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, Inverse({cefReal, cefInplace}, NoScale));
    int n = FLength;
    if (!packed) {
        // The reals of the M complex values (of a real Self passed unchecked, its reals).
        const int reals = FComplex ? 2 * FLength : FLength;
        // The count of reals is taken above because it depends on FComplex, which this call
        // changes.
        SetComplex(false);
        n = CcsSignalOfReals(reals, FFFTOddLength);
    }
    // As in FFTFromReal(): a non-empty Self without signal values is refused by the cache.
    if (FLength == 0) return *this;
    Run(FFFTDescriptorIndex, n, 0, flags, "TVec.IFFTToReal: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

// Parity and bin order come from Vec, since they describe the input, but the storage format is
// Self's own, so Vec must be laid out in that format.
TVec& TVec::IFFTToReal(const TVec& Vec, bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument("TVec.IFFTToReal: Self = Vec");
        if (packed && Vec.Complex()) throw EKorvaneInvalidArgument("TVec.IFFTToReal: Vec is Complex");
        if (!packed && !Vec.Complex()) throw EKorvaneInvalidArgument("TVec.IFFTToReal: Vec is not Complex");
    }
    int n;
    if (packed) {
        n = Vec.Length();
    } else {
        FFFTOddLength = Vec.FFTOddLength();
        // M complex values (a real Vec passed unchecked: its values taken as pairs).
        const int m = Vec.Complex() ? Vec.Length() : Vec.Length() / 2;
        // With m = 5 the signal has 8 values, or 9 when odd. A single complex value without the
        // odd flag gives 0, so Self ends up empty and no descriptor is requested.
        n = m > 0 ? CcsSignalLength(m, FFFTOddLength) : 0;
    }
    Size(n, false);
    FFFTScrambledOrder = Vec.FFTScrambled();
    if (n <= 0) return *this;
    Run(FFFTDescriptorIndex, n, 0, ScrambledPacked(*this, Inverse({cefReal}, NoScale)), "TVec.IFFTToReal: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Vec.Values(), Values()); });
    return *this;
}

// ---------------------------------------------------------------------------------
// Inverse cosine transform

namespace {

// Owns the spec for one inverse call. It is built on the stack after the empty check, so leaving
// the method by return or by exception frees it; copying is barred because two owners would free
// it twice.
class TInverseDct {
public:
    explicit TInverseDct(int Length) {
        const int status = kernels::DctCreate(FSpec, Length, kernels::DctDirection::Inverse);
        if (status < 0) throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTInvInitAllocd: " + IppStatusToStr(status));
    }
    ~TInverseDct() { kernels::DctFree(FSpec); }
    TInverseDct(const TInverseDct&) = delete;
    TInverseDct& operator=(const TInverseDct&) = delete;
    const kernels::DctSpec<TSample>* Spec() const { return FSpec; }

private:
    kernels::DctSpec<TSample>* FSpec = nullptr;
};

}  // namespace

TVec& TVec::IDCT() {
    if (FComplex) throw EKorvaneInvalidArgument("TVec.IDCT: Self.Complex is True");
    if (FLength == 0) return *this;
    TInverseDct dct(FLength);
    const int status = kernels::DctInverse(dct.Spec(), Values());
    if (status < 0) throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTInvd_I: " + IppStatusToStr(status));
    return *this;
}

// All checks come before Size, so a refused call changes nothing. Self must be real already, even
// though its values are about to be replaced.
TVec& TVec::IDCT(const TVec& Vec) {
    if (FComplex) throw EKorvaneInvalidArgument("TVec.IDCT: Self.Complex is True");
    if (Vec.Complex()) throw EKorvaneInvalidArgument("TVec.IDCT: Vec.Complex is True");
    if (&Vec == this) throw EKorvaneInvalidArgument("TVec.IDCT: Self = Vec");
    Size(Vec.Length());
    if (FLength == 0) return *this;
    TInverseDct dct(FLength);
    const int status = kernels::DctInverse(dct.Spec(), Vec.Values(), Values());
    if (status < 0) throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTInvd: " + IppStatusToStr(status));
    return *this;
}

// ---------------------------------------------------------------------------------
// Real values into complex storage

TVec& TVec::CopyToComplex(const TVec& Src) {
    if (Src.Complex()) {
        Copy(Src);
        return *this;
    }
    const int n = Src.Length();
    // The recursive call sees a different source object, so it goes straight to the sizing below
    // and cannot recurse again.
    if (&Src == this) {
        // Self's own values: kept through a temporary, since the sizing may move them.
        TVec* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Size(n);
        if (n > 0) kernels::Copy(Values(), copy->Values(), n);
        return CopyToComplex(*copy);
    }
    // The reals are stored back to back with room for a CCS spectrum, as the in-place
    // FFTFromReal() expects. Five reals get 3 complex values and one trailing zero, four get 3 and
    // two zeros, and an empty Src gives one complex zero.
    Size(n / 2 + 1, true);
    if (n > 0) kernels::Move(Src.Values(), Values(), n);
    // The one or two values after the reals are not part of Src: zeroed.
    kernels::Zero(Values() + n, 2 * FLength - n);
    return *this;
}

// Index counts complex values of Self, while SrcIndex and Len count reals. Values of Self outside
// the written range are kept, and nothing is resized.
TVec& TVec::CopyToComplex(const TVec& Src, int SrcIndex, int Index, int Len) {
    if (!FComplex) throw EKorvaneException("CopyToComplex, Self <> complex!");
    if (Index < 0 || Len < 0) RaiseSelfRangeError(Index, Len, FLength);
    // Both sides are in reals and widened to 64 bits, so doubling a large index cannot overflow.
    // With Length 4 and Index 1, a Len of 6 just fits: 2 + 6 = 8.
    if (2 * int64_t(Index) + Len > 2 * int64_t(FLength)) throw EKorvaneException("(Index*2 + Len) > Length*2");
    if (SrcIndex < 0) RaiseXRangeError(SrcIndex, Len, Src.Length());
    if (int64_t(SrcIndex) + Len > Src.Length()) throw EKorvaneException("(SrcIndex + Len) > Src.Length");
    if (Len > 0) kernels::Move(Src.Values() + SrcIndex, Values() + 2 * Index, Len);
    return *this;
}

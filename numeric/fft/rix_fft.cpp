/*
 * Transforms matrices, either each row on its own (cefUse1D) or the whole matrix in two
 * dimensions, in place or from another matrix. A method first gives Self the shape and type of the
 * result, works out the signal size, and then hands Run the sizes, the flags and the kernel call.
 * Real signals have either a packed spectrum of the same shape or a complex CCS one with extra
 * room. FFFTOddLength carries the parity that a CCS width cannot show, and FFFTScrambledOrder
 * carries the order of the spectrum. Sizes taken from Self must be read before SetComplex or Size
 * changes them.
 */
#include <cstdio>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/fft/transform_frame.h"
#include "numeric/vector/vec.h"

using namespace transform_frame;

namespace {

// Format must contain exactly one conversion, a %d for Value. A text longer than the buffer is cut
// off, not overrun.
[[noreturn]] void RaiseInvalidSize(const char* Format, int Value) {
    char text[96];
    std::snprintf(text, sizeof text, Format, Value);
    throw EKorvaneInvalidArgument(text);
}

// Complex values per row of a real CCS spectrum matrix: its complex Cols, or the
// pairs of a real row (a real matrix passed unchecked).
int CcsRowBins(const TRix& Rix) { return Rix.Complex() ? Rix.Cols() : Rix.Cols() / 2; }

// Zeros in every value of Rows rows of Stride reals that lies outside the first n values
// of the first m rows: the room of a CCS layout that a real batch does not touch.
void ZeroOutsideSignal(TSample* X, int Rows, int Stride, int m, int n) {
    for (int r = 0; r < Rows; ++r) {
        // n counts reals, as Stride does, and must not exceed it. With Rows = 6, Stride = 10, m =
        // 4 and n = 8, rows 0 to 3 lose their values 8 and 9, and rows 4 and 5 are cleared whole.
        // An m or n of 0 or less clears everything.
        const int kept = r < m && n > 0 ? n : 0;
        kernels::Zero(X + size_t(r) * Stride + kept, Stride - kept);
    }
}

// Whether a transform of a non-empty matrix is skipped: only when its row length n is 0
// while it has Size1 > 0 rows, since a request with a row length of 0 names the 1-D
// descriptor of Size1 points (Size2 = 0 marks that kind), a transform across the rows
// and, for a batch, past the storage. Every other length goes to the cache, which
// refuses a length below 1.
bool SkipEmptyRows(int Size1, int n) { return n == 0 && Size1 > 0; }

}  // namespace

// ---------------------------------------------------------------------------------
// Row transforms

TRix& TRix::FFT1D() {
    // An empty matrix still turns complex, so the caller finds the same result type as after a
    // real transform.
    if (FLength == 0) {
        SetComplex(true);
        return *this;
    }
    if (FComplex) {
        Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, {cefInplace, cefUseScale, cefUse1D}), "TRix.FFT1D: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
        return *this;
    }
    // A real Self cannot be both source and target here, because the result needs twice the
    // storage. The signal is copied to a working matrix first, since the overload called below
    // resizes Self before it reads its source. The guard holds the copy until that call has
    // returned or thrown.
    TRix* work = nullptr;
    CreateIt(work);
    TFreeItGuard guard(work);
    work->Size(FRows, FCols, false);
    kernels::Copy(Values(), work->Values(), FLength);
    return FFT1D(*work);
}

TRix& TRix::FFT1D(const TRix& Rix) {
    // Checked whatever FConditionCheck says: the Size call that follows would change the source if
    // it were Self.
    if (&Rix == this) throw EKorvaneInvalidArgument("TRix.FFT1D: Rix = Self");
    Size(Rix, true);
    if (Rix.Complex()) {
        if (FLength == 0) return *this;
        Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, {cefUseScale, cefUse1D}), "TRix.FFT1D: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Rix.Values(), Values()); });
        return *this;
    }
    // The rows are completed by mirroring, which needs natural order, so no scrambled descriptor
    // is requested.
    FFFTScrambledOrder = false;
    if (FLength == 0) return *this;
    // cefDoubleDistance puts the output rows 2 * FCols reals apart, which is exactly one full
    // complex row of Self. With FCols = 8 the kernel writes 5 complex values at the start of each
    // row of 8, and the mirroring fills the other 3 in place. Another row distance would put the
    // half spectra where the loop below does not look for them.
    Run(FFFTDescriptorIndex, FRows, FCols, {cefReal, cefUseScale, cefUse1D, cefDoubleDistance}, "TRix.FFT1D: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Rix.Values(), Values()); });
    for (int r = 0; r < FRows; ++r) MirrorConjugates(CValues() + size_t(r) * FCols, FCols);
    return *this;
}

// Transforms each row within its own storage. When not packed, the caller must already have left
// the room for the spectrum at the end of each row and set FFFTOddLength: 10 reals hold a signal
// of 8, or of 9 when odd, and both become 5 complex values.
TRix& TRix::FFT1DFromReal() {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (FComplex) throw EKorvaneInvalidArgument("TRix.FFT1DFromReal: Self is Complex");
        // A row has to split into whole complex pairs, so an odd Cols is refused; 2 reals would
        // leave no signal of even length.
        if (!packed && FLength > 0 && (FCols < 3 || FCols % 2 != 0))
            RaiseInvalidSize("TRix.FFT1DFromReal: Invalid Cols: %d", FCols);
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, {cefReal, cefInplace, cefUseScale, cefUse1D});
    int n = FCols;
    if (!packed) {
        // Each row holds the signal and its room: Cols - 2 values (Cols - 1 for an odd
        // signal length), counted before Self turns complex.
        n = FComplex ? FCols - (FFFTOddLength ? 1 : 2) : CcsSignalOfReals(FCols, FFFTOddLength);
        // Only the view of the storage may change here: the transform below still reads the signal
        // from it.
        SetComplex(true);
    }
    if (FLength == 0 || SkipEmptyRows(FRows, n)) return *this;
    Run(FFFTDescriptorIndex, FRows, n, flags, "TRix.FFT1DFromReal: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
    return *this;
}

TRix& TRix::FFT1DFromReal(const TRix& Rix) {
    if (FConditionCheck) {
        if (&Rix == this) throw EKorvaneInvalidArgument("TRix.FFT1DFromReal: Rix = Self");
        if (Rix.Complex()) throw EKorvaneInvalidArgument("TRix.FFT1DFromReal: Rix is Complex");
    }
    const int rows = Rix.Rows(), cols = Rix.Cols(), length = Rix.Length();
    if (Packed(*this)) {
        Size(Rix, false);
    } else {
        // Records the parity for the inverse: rows of 8 and rows of 9 both give 5 complex values,
        // and only this flag tells them apart later.
        FFFTOddLength = cols % 2 != 0;
        // An empty source keeps its shape. The formula below would turn 3 rows of 0 columns into 3
        // rows of 1 value that no transform fills.
        if (length == 0)
            Size(Rix, true);
        else
            Size(rows, cols / 2 + 1, true);
    }
    if (length == 0) return *this;
    Run(FFFTDescriptorIndex, rows, cols, ScrambledPacked(*this, {cefReal, cefUseScale, cefUse1D}), "TRix.FFT1D: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Rix.Values(), Values()); });
    return *this;
}

TRix& TRix::IFFT1D(bool NoScale) {
    if (!FComplex) throw EKorvaneInvalidArgument("TRix.IFFT1D: Self is not Compelx");
    if (FLength == 0) return *this;
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, Inverse({cefInplace, cefUse1D}, NoScale)), "TRix.IFFT1D: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

// The out-of-place inverse. Self takes the shape of Rix, and Rix itself is only read.
TRix& TRix::IFFT1D(const TRix& Rix, bool NoScale) {
    if (&Rix == this) throw EKorvaneInvalidArgument("TRix.IFFT1D: Rix = Self");
    if (!Rix.Complex()) throw EKorvaneInvalidArgument("TRix.IFFT1D: Rix is not Compelx");
    Size(Rix, true);
    // Has to be set before Scrambled looks at Self, so that the descriptor matches the order in
    // which Rix holds its spectrum.
    FFFTScrambledOrder = Rix.FFTScrambled();
    if (FLength == 0) return *this;
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, Inverse({cefUse1D}, NoScale)), "TRix.IFFT1D: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Rix.Values(), Values()); });
    return *this;
}

// Reverses the in-place FFT1DFromReal. The matrix keeps its full width: 5 complex columns become
// 10 real ones, of which the first 8, or 9 when FFFTOddLength is set, are signal.
TRix& TRix::IFFT1DToReal(bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (packed && FComplex) throw EKorvaneInvalidArgument("TRix.IFFT1DToReal: Self is Compelx");
        if (!packed && !FComplex) throw EKorvaneInvalidArgument("TRix.IFFT1DToReal: Self is not Compelx");
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, Inverse({cefReal, cefInplace, cefUse1D}, NoScale));
    int n = FCols;
    if (!packed) {
        // The reals of a row (of a real Self passed unchecked, its reals).
        const int reals = FComplex ? 2 * FCols : FCols;
        SetComplex(false);
        n = CcsSignalOfReals(reals, FFFTOddLength);
    }
    if (FLength == 0 || SkipEmptyRows(FRows, n)) return *this;
    Run(FFFTDescriptorIndex, FRows, n, flags, "TRix.IFFT1DToReal: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

// When not packed, Self gets two reals for each complex value of Rix, so its rows are wider than
// the signal and have the layout that the in-place FFT1DFromReal expects.
TRix& TRix::IFFT1DToReal(const TRix& Rix, bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (&Rix == this) throw EKorvaneInvalidArgument("TRix.IFFT1DToReal: Rix = Self");
        if (packed && Rix.Complex()) throw EKorvaneInvalidArgument("TRix.IFFT1DToReal: Rix is Compelx");
        if (!packed && !Rix.Complex()) throw EKorvaneInvalidArgument("TRix.IFFT1DToReal: Rix is not Compelx");
    }
    const int rows = Rix.Rows();
    const bool odd = Rix.FFTOddLength(), scrambled = Rix.FFTScrambled();
    int n;
    if (packed) {
        n = Rix.Cols();
        Size(rows, n, false);
    } else {
        const int m = CcsRowBins(Rix);
        Size(rows, 2 * m, false);
        FFFTOddLength = odd;
        // The parity has to come from Rix: 5 values per row mean a signal of 8 or of 9. Without
        // any values the length is 0, and the check below returns before a descriptor is
        // requested.
        n = m > 0 ? CcsSignalLength(m, odd) : 0;
        // The one or two values after each row's signal are zeros, not what Self held.
        ZeroOutsideSignal(Values(), rows, 2 * m, rows, n);
    }
    FFFTScrambledOrder = scrambled;
    if (FLength == 0 || SkipEmptyRows(rows, n)) return *this;
    Run(FFFTDescriptorIndex, rows, n, ScrambledPacked(*this, Inverse({cefReal, cefUse1D}, NoScale)),
        "TRix.IFFT1DToReal: ", [&](kernels::FftDescriptor* d) { return Backward(d, Rix.Values(), Values()); });
    return *this;
}

// ---------------------------------------------------------------------------------
// Two-dimensional transforms

TRix& TRix::FFT2D() {
    if (FLength == 0) {
        SetComplex(true);
        return *this;
    }
    // The reals go through a working vector because Size changes the storage that holds them. The
    // vector is given up at the end of this block, before the transform runs.
    if (!FComplex) {
        // Widened to complex with zero imaginary parts.
        TVec* work = nullptr;
        CreateIt(work);
        TFreeItGuard guard(work);
        work->Size(FLength);
        kernels::Copy(Values(), work->Values(), FLength);
        Size(FRows, FCols, true);
        // Each real becomes a pair with a zero second half: 1, 2 turns into 1, 0, 2, 0.
        SpreadWithZeros(work->Values(), FLength, Values());
    }
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, {cefInplace, cefUseScale}), "TRix.FFT2D: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
    return *this;
}

TRix& TRix::FFT2D(const TRix& Rix) {
    if (&Rix == this) throw EKorvaneInvalidArgument("TRix.FFT2D: Rix = Self");
    Size(Rix, true);
    if (FLength == 0) return *this;
    if (Rix.Complex()) {
        Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, {cefUseScale}), "TRix.FFT2D: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Rix.Values(), Values()); });
        return *this;
    }
    // A real source is widened straight into Self, so the transform that follows runs in place and
    // its flags include cefInplace, unlike those for a complex source.
    SpreadWithZeros(Rix.Values(), FLength, Values());
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, {cefInplace, cefUseScale}), "TRix.FFT2D: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
    return *this;
}

TRix& TRix::FFT2DFromReal() {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (FComplex) throw EKorvaneInvalidArgument("TRix.FFT2DFromReal: Self is Complex");
        if (!packed && FLength > 0) {
            if (FCols < 3 || FCols % 2 != 0) RaiseInvalidSize("TRix.FFT2DFromReal: Invalid Cols: %d", FCols);
            // Two of the rows are room for the spectrum, so a non-packed matrix needs at least 3
            // to have a signal row.
            if (FRows <= 2) RaiseInvalidSize("TRix.FFT2DFromReal: Invalid Rows: %d", FRows);
        }
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, {cefReal, cefInplace, cefUseScale});
    if (packed) {
        if (FLength == 0) return *this;
        Run(FFFTDescriptorIndex, FRows, FCols, flags, "TRix.FFT2DFromReal: ",
            [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
        return *this;
    }
    // The signal is the top-left (Rows - 2) x n block of the rows, n = Cols - 2 (Cols - 1
    // for an odd signal length) counted before Self turns complex (complex values of a
    // complex Self passed unchecked); the rest is the room the spectrum needs and starts
    // as zeros.
    const int stride = FComplex ? 2 * FCols : FCols;  // reals per row
    const int m = FRows - 2;
    const int n = FComplex ? FCols - (FFFTOddLength ? 1 : 2) : CcsSignalOfReals(FCols, FFFTOddLength);
    // n counts complex values when Self is complex, while the helper counts reals, hence the
    // doubling. For a real 6 x 10 matrix of even signal length the kept block is 4 x 8.
    ZeroOutsideSignal(Values(), FRows, stride, m, FComplex ? 2 * n : n);
    SetComplex(true);
    // Tests the signal's m and not FRows, because m and n are what the descriptor is requested
    // with.
    if (FLength == 0 || SkipEmptyRows(m, n)) return *this;
    Run(FFFTDescriptorIndex, m, n, flags, "TRix.FFT2DFromReal: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Values()); });
    return *this;
}

// Leaves Rix as it is. When not packed, a 4 x 8 signal gives a spectrum of 6 rows of 5 complex
// values: two more rows, and Cols / 2 + 1 columns.
TRix& TRix::FFT2DFromReal(const TRix& Rix) {
    if (FConditionCheck) {
        if (&Rix == this) throw EKorvaneInvalidArgument("TRix.FFT2DFromReal: Rix = Self");
        if (Rix.Complex()) throw EKorvaneInvalidArgument("TRix.FFT2DFromReal: Rix is Complex");
    }
    const int rows = Rix.Rows(), cols = Rix.Cols(), length = Rix.Length();
    if (Packed(*this)) {
        Size(Rix, false);
    } else {
        FFFTOddLength = cols % 2 != 0;
        if (length == 0) {
            // Without this case the added rows and column would make a non-empty result out of an
            // empty signal.
            Size(0, 0, true);
        } else {
            Size(rows + 2, cols / 2 + 1, true);
            // FLength counts complex values after Size, so twice as many reals are cleared. Any
            // place of the enlarged matrix that the transform does not write then reads as zero.
            kernels::Zero(Values(), 2 * FLength);
        }
    }
    if (length == 0) return *this;
    Run(FFFTDescriptorIndex, rows, cols, ScrambledPacked(*this, {cefReal, cefUseScale}), "TRix.FFT2DFromReal: ",
        [&](kernels::FftDescriptor* d) { return Forward(d, Rix.Values(), Values()); });
    return *this;
}

TRix& TRix::IFFT2D(bool NoScale) {
    if (!FComplex) throw EKorvaneInvalidArgument("TRix.IFFT2D: Self is not Compelx");
    if (FLength == 0) return *this;
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, Inverse({cefInplace}, NoScale)), "TRix.IFFT2D: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

TRix& TRix::IFFT2D(const TRix& Rix, bool NoScale) {
    if (FConditionCheck) {
        if (&Rix == this) throw EKorvaneInvalidArgument("TRix.IFFT2D: Rix = Self");
        if (!Rix.Complex()) throw EKorvaneInvalidArgument("TRix.IFFT2D: Rix is not Compelx");
    }
    Size(Rix, true);
    // Set before the flags are built, since both requests below ask Scrambled about Self.
    FFFTScrambledOrder = Rix.FFTScrambled();
    if (FLength == 0) return *this;
    if (Rix.Complex()) {
        Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, Inverse({}, NoScale)), "TRix.IFFT2D: ",
            [&](kernels::FftDescriptor* d) { return Backward(d, Rix.Values(), Values()); });
        return *this;
    }
    // A real Rix passed unchecked: taken with zero imaginary parts.
    SpreadWithZeros(Rix.Values(), FLength, Values());
    Run(FFFTDescriptorIndex, FRows, FCols, Scrambled(*this, Inverse({cefInplace}, NoScale)), "TRix.IFFT2D: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

// Reverses the in-place FFT2DFromReal within the same storage. A 6 x 5 complex spectrum becomes a
// 6 x 10 real matrix whose top-left 4 x 8 block, or 4 x 9 for an odd length, is the signal; when
// packed, the whole matrix is signal.
TRix& TRix::IFFT2DToReal(bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (!packed) {
            if (!FComplex) throw EKorvaneInvalidArgument("TRix.IFFT2DToReal: Self is not Complex");
            if (FLength > 0) {
                if (FCols <= 1) RaiseInvalidSize("TRix.IFFT2DToReal: Invalid Cols: %d", FCols);
                if (FRows <= 1) RaiseInvalidSize("TRix.IFFT2DToReal: Invalid Rows: %d", FRows);
            }
        } else if (FComplex) {
            throw EKorvaneInvalidArgument("TRix.IFFT2DToReal: Self is Complex");
        }
    }
    const TCacheEntryFlags flags = ScrambledPacked(*this, Inverse({cefReal, cefInplace}, NoScale));
    if (packed) {
        if (FLength == 0) return *this;
        Run(FFFTDescriptorIndex, FRows, FCols, flags, "TRix.FFT2DFromReal: ",
            [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
        return *this;
    }
    // Has to be counted before SetComplex(false) changes the meaning of FCols.
    const int reals = FComplex ? 2 * FCols : FCols;  // of a row (a real Self passed unchecked)
    SetComplex(false);
    // Two rows give m = 0, which is not skipped below: the request goes to the cache and is
    // refused there.
    const int m = FRows - 2;
    const int n = CcsSignalOfReals(reals, FFFTOddLength);
    if (FLength == 0 || SkipEmptyRows(m, n)) return *this;
    Run(FFFTDescriptorIndex, m, n, flags, "TRix.FFT2DFromReal: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Values()); });
    return *this;
}

TRix& TRix::IFFT2DToReal(const TRix& Rix, bool NoScale) {
    const bool packed = Packed(*this);
    if (FConditionCheck) {
        if (&Rix == this) throw EKorvaneInvalidArgument("TRix.IFFT2DToReal: Rix = Self");
        if (!packed) {
            if (!Rix.Complex()) throw EKorvaneInvalidArgument("TRix.IFFT2DToReal: Rix is not Complex");
            if (Rix.Length() > 0) {
                if (Rix.Cols() <= 1) RaiseInvalidSize("TRix.IFFT2DToReal: Invalid Cols: %d", Rix.Cols());
                if (Rix.Rows() <= 1) RaiseInvalidSize("TRix.IFFT2DToReal: Invalid Rows: %d", Rix.Rows());
            }
        } else if (Rix.Complex()) {
            throw EKorvaneInvalidArgument("TRix.IFFT2DToReal: Rix is Complex");
        }
    }
    const int rows = Rix.Rows();
    // Taken from Rix, because Self may still carry the parity and order of an earlier transform.
    const bool odd = Rix.FFTOddLength(), scrambled = Rix.FFTScrambled();
    int m, n;
    if (packed) {
        m = rows;
        n = Rix.Cols();
        Size(m, n, false);
    } else {
        const int bins = CcsRowBins(Rix);
        // Self keeps all rows of Rix, including the two that hold no signal, so the result has the
        // layout that the in-place FFT2DFromReal takes.
        Size(rows, 2 * bins, false);
        FFFTOddLength = odd;
        m = rows - 2;
        // For 6 rows of 5 values the signal is 4 x 8, or 4 x 9 when odd. A Rix without columns
        // gives 0 instead of a length computed from no values.
        n = bins > 0 ? CcsSignalLength(bins, odd) : 0;
        // The room after the signal block is zeros, not what Self held.
        ZeroOutsideSignal(Values(), rows, 2 * bins, m, n);
    }
    // ScrambledPacked below reads Self, so the order of the spectrum in Rix has to be stored by
    // then.
    FFFTScrambledOrder = scrambled;
    if (FLength == 0 || SkipEmptyRows(m, n)) return *this;
    Run(FFFTDescriptorIndex, m, n, ScrambledPacked(*this, Inverse({cefReal}, NoScale)), "TRix.IFFT2DToReal: ",
        [&](kernels::FftDescriptor* d) { return Backward(d, Rix.Values(), Values()); });
    return *this;
}

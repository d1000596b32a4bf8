// TVec: the vector, real or complex, that every subsystem passes around.
//
// Sizing: Size(ALength, AComplex) is the resize every producing operation calls. The
// values survive it only when neither the length nor the kind changes; Resize keeps
// them. A pooled vector keeps its pool block for every size up to the pool's element
// count; a vector outside the pools gets an own block of exactly the needed capacity.
//
// Windows: SetSubRange makes Self a window on a stretch of its own storage or of
// another object's storage (no copy); SetFullRange returns to the saved full state.
// A window holds no reference to its source: the source must outlive it unchanged.
//
// Temporaries: take with CreateIt and return with FreeIt on the same thread, guarded
// against exceptions (numeric/core/controller.h: TFreeItGuard).
//
// The class is declared in topic sections; each topic's operations live in their own
// vec_<topic>.cpp. Add a new topic as a new section with its own file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "numeric/core/korvane.h"
#include "numeric/core/pools.h"

class TRix;
class TStringList;
class TVecInt;

class TVec : public TDenseKorvane {
public:
    // ===== Construction, kind and pools (vec_core.cpp) =====
    static constexpr TKorvaneType PoolKind = mvTVec;
    TVec();
    ~TVec() override;
    std::string ClassName() const override { return "TVec"; }
    // Vector-cache element count of the owning pool; 0 outside the pools.
    int PoolElementCount() const override;
    // Lowered by one when the vector becomes complex, raised when it becomes real.
    int PowerOfTwo = 0;

    // ===== Sizing and adoption (vec_size.cpp) =====
    // Raises "TVec.Length can not be smaller than zero!" for a negative length and the
    // sub-range message when a window would have to change.
    TVec& Size(int ALength, bool AComplex);
    TVec& Size(int ALength) { return Size(ALength, false); }
    TVec& Size(const TKorvaneBase& Src) { return Size(Src, Src.IsComplex()); }
    TVec& Size(const TKorvaneBase& Src, bool AComplex) override;
    void SetLength(int Value) override;
    void SetActualSize(int Value) override;
    // A window takes a stream's shape only when setting Complex and then Length leaves
    // its length as the stream gives it; otherwise the sub-range message.
    void CheckStreamShape(int ALength, bool AComplex) const override;
    // Sizes Self to the array's length (complex for TCplxArray); copies nothing.
    TVec& SizeFromArray(const TCplxArray& Src);
    TVec& SizeFromArray(const TDoubleArray& Src);
    TVec& SizeFromArray(const TSingleArray& Src);
    TVec& SizeFromArray(const TIntegerArray& Src);
    TVec& SizeFromArray(const TSmallintArray& Src);
    TVec& SizeFromArray(const TByteArray& Src);
    // Changes Length keeping the first min(Length, Len) values; ZeroIt zeroes the tail.
    TVec& Resize(int Len, bool ZeroIt = false);
    // Makes Self a view of foreign memory (kept by the caller) until Disown or a return
    // to full range, which leaves Self empty.
    void Adopt(void* AArray, int ALength, bool IsComplex);
    // Hands the storage out and leaves Self empty and real; nothing is freed.
    void Disown(void*& AArray, int& ALength, bool& IsComplex);

    // ===== Windows (vec_subrange.cpp) =====
    using TKorvaneBase::SetSubRange;
    using TKorvaneBase::SetSubIndex;
    // Window on Self's own storage: "TVec.SetSubRange: Subrange is blocked!" after
    // DisableSubrange; a second window replaces the first, counted from the full storage.
    void SetSubRange(int Index, int Len) override;
    // Window on Src[Index .. Index+Len-1] (Len = -1: to the end of Src).
    void SetSubRange(TKorvaneBase& Src, int Index, int Len) override;
    void SetSubRange(TKorvane& Src) { SetSubRange(Src, 0, Src.Length()); }
    void SetSubIndex(TKorvane& Src, int BeginIndex, int EndIndex) {
        SetSubRange(Src, BeginIndex, EndIndex - BeginIndex + 1);
    }
    void SetFullRange() override;

    // ===== Copies and assignment (vec_core.cpp) =====
    // "TVec.Assign: Src = Self"; copies the shared fields and, from a TVec, its values.
    void Assign(const TPersistent& Src) override;
    // Self := the matrix's values in row order.
    TVec& CopyRix(const TRix& Rix);

    // ===== Transforms (vec_dct.cpp) =====
    // In place orthonormal discrete cosine transform (DCT-II) of a real Self.
    TVec& DCT();
    // Self := the transform of real Vec (Self sized to Vec.Length, real).
    TVec& DCT(const TVec& Vec);

    // ===== Fourier and cosine transforms (vec_fft.cpp) =====
    // Spectra of real signals follow FFTStorageFormat: CCS gives Length/2 + 1 complex
    // bins (FFTOddLength records an odd signal length), Pack and Perm keep Self real.
    // Forward transforms are unscaled; inverses scale by 1/N unless NoScale.
    using TDenseKorvane::DCT;
    using TDenseKorvane::FFT;
    using TDenseKorvane::FFTFromReal;
    using TDenseKorvane::IDCT;
    using TDenseKorvane::IFFT;
    using TDenseKorvane::IFFTToReal;
    // In place: a complex Self is transformed; a real Self becomes its conjugate-
    // extended complex spectrum with ConjugateExtend, else FFTFromReal().
    TVec& FFT(bool ConjugateExtend);
    // Self := the transform of Vec (a real Vec as above).
    TVec& FFT(const TVec& Vec, bool ConjugateExtend);
    // In place spectrum of a real Self. In CCS the vector holds the signal followed by
    // room for the spectrum: Length - 2 values (Length - 1 with FFTOddLength).
    TVec& FFTFromReal();
    // Self := the spectrum of real Vec; in CCS FFTOddLength := Vec's length is odd.
    TVec& FFTFromReal(const TVec& Vec);
    // In place inverse; a real Self is taken as a complex signal with zero imaginary parts.
    TVec& IFFT(bool NoScale);
    TVec& IFFT(const TVec& Vec, bool NoScale);
    // In place real signal from the spectrum in Self; in CCS Self keeps 2M values
    // (M = its complex length): the signal followed by one or two leftover values.
    TVec& IFFTToReal(bool NoScale);
    // Self := the real signal of the spectrum Vec (takes Vec's FFTOddLength and FFTScrambled).
    TVec& IFFTToReal(const TVec& Vec, bool NoScale);
    // Inverse of DCT: in place, and Self := the inverse transform of real Vec.
    TVec& IDCT();
    TVec& IDCT(const TVec& Vec);
    // Real Src packed pairwise into complex Self (Length/2 + 1 elements; a complex Src
    // is copied). The range form moves Len reals of Src from SrcIndex into complex
    // Self's storage from element Index, without resizing.
    TVec& CopyToComplex(const TVec& Src);
    TVec& CopyToComplex(const TVec& Src, int SrcIndex, int Index, int Len);

    // ===== Housekeeping (vec_housekeeping.cpp) =====
    // Inline: every return of a pooled vector runs it. A window, a block bigger than
    // its pool's, a size handler, a block iteration or a vector outside the pools goes
    // the whole way (ResetShape).
    void Reset() override {
        const TAbstractKorvaneCache* pool = PoolCache();
        if (FIsSubRange || !pool || FActualSize > pool->CacheElements() || FOnSetSize || FBlockLevel > 0)
            [[unlikely]] ResetShape();
        else {
            FLength = 0;
            FComplex = false;
        }
        FConditionCheck = VecConditionCheckDefault.load(std::memory_order_relaxed);
        TDenseKorvane::Reset();
    }
    void Clear() override;
    // Forgets the storage without releasing it (the companion of Adopt).
    void Disown();
    // A vector from the calling thread's pool (CreateIt); return it with FreeIt.
    static TVec* CreateFromCache();
    // Returns Self to its pool, or frees it. A release path: faults are reported.
    void FreeToCache() override;

    // ===== Real and complex conversions (korvane_convert.cpp) =====
    // Self[i] := Re² + Im² of complex Vec (PowerSpectrum).
    TVec& Norm(const TKorvane& Vec);

    // ===== Matrix products (vec_products.cpp) =====
    // Row vector times matrix: Self[j] := Alfa · Σ_i Vec[i] · op(Rix)(i, j) + Beta · Self[j],
    // then Alfa := 1 and Beta := 0. Symmetric real types ignore Operation; the
    // triangular type reads Rix's triangle with its TriangleUnit and overwrites Self (Alfa
    // and Beta are not used). AutoRixType on Rix runs its DetectRixType(False), which sets
    // its TriangleForm, and the detected type replaces RixType.
    TVec& TensorProd(const TVec& Vec, const TRix& Rix, TRixType RixType, TRixOperation Operation);
    // Matrix times column vector: Self := Alfa · op(Rix) · Vec + Beta · Self (opHerm refused).
    TVec& TensorProd(const TRix& Rix, const TVec& Vec, TRixType RixType, TRixOperation Operation);
    // Self := Self + Alfa · (the row vector Vec times op(Rix)); the triangular type
    // overwrites Self with the product.
    TVec& AddTensorProd(const TRix& Rix, const TVec& Vec, TRixType RixType, TRixOperation Operation);

    // ===== Sorting (vec_sort.cpp) =====
    // In place, ascending or descending; Len = -1: to the end (range tested when
    // ConditionCheck is on). Real data in their numeric order with NaNs after all
    // numbers (ascending) or before them (descending); complex data by squared
    // magnitude, then phase (numeric/vector/quick_sort.h).
    TVec& SortAscend();
    TVec& SortDescend();
    TVec& SortAscend(int Index, int Len);
    TVec& SortDescend(int Index, int Len);
    // The same, and IndexVec (32-bit, Len entries) receives the position, counted from
    // element 0, that each sorted element had before. Not stable: equal values end in
    // no particular order. A null IndexVec raises "IndexVec = nil".
    TVec& SortAscend(TVecInt* IndexVec);
    TVec& SortDescend(TVecInt* IndexVec);
    TVec& SortAscend(int Index, int Len, TVecInt* IndexVec);
    TVec& SortDescend(int Index, int Len, TVecInt* IndexVec);

    // ===== Gathering (vec_gather.cpp) =====
    // Self := values of X picked by IndexType: indIncrement -> GatherByIncr(X,
    // Increment, Offset), indVector -> GatherByIndex(X, *Indexes), indMask ->
    // GatherByMask(X, Indexes). Index lists and masks are 32-bit integer vectors; every
    // index and the mask's length are tested against X before anything is written.
    TVec& Gather(const TKorvane& X, const TVecInt* Indexes, TIndexType IndexType, int Increment, int Offset);
    // X[Offset], X[Offset + Increment], ... to the end of X (empty when Offset >= X.Length).
    TVec& GatherByIncr(const TKorvane& X, int Increment, int Offset);
    // Self[i] := X[Indexes[i]].
    TVec& GatherByIndex(const TKorvane& X, const TVecInt& Indexes);
    // The values of X whose mask entry is greater than 0, in order.
    TVec& GatherByMask(const TKorvane& X, const TVecInt* Mask);
    // The k-th diagonal of Rix (k > 0 above the main diagonal, k < 0 below it).
    TVec& Diag(const TRix* Rix, int k);
    // Len values of column Col from row Row / of row Row from column Col.
    TVec& GetCol(const TRix& Rix, int Row, int Col, int Len);
    TVec& GetRow(const TRix& Rix, int Row, int Col, int Len);
    // The same row values written into Self from Index; Self is not resized.
    TVec& GetRow(const TRix& Rix, int Row, int Col, int Index, int Len);
    // Len consecutive values of Rix's storage from (Row, Col), row after row, into Self
    // from Index; Self is not resized, but turns complex when Rix is.
    TVec& CopyRix(const TRix& Rix, int Index, int Row, int Col, int Len);
    // Self := Vec1 followed by Vec2 (complex when either is). The copies of TKorvane stay
    // visible beside it.
    using TKorvane::Copy;
    TVec& Copy(const TKorvane& Vec1, const TKorvane& Vec2);

    // ===== Masks (vec_masks.cpp) =====
    // Self := the elements of a where a[i] op b holds (op: "<", "<=", "=<", ">=", "=>",
    // ">", "=", "==", "<>"; see numeric/vector/vec_masks.h for the rules), Indexes (may be
    // null) := their positions.
    TVec& FindAndGather(const TKorvane& a, const std::string& op, const TKorvane& b, TVecInt* Indexes);
    TVec& FindAndGather(const TKorvane& a, const std::string& op, TSample b, TVecInt* Indexes);
    TVec& FindAndGather(const TKorvane& a, const std::string& op, const TCplx& b, TVecInt* Indexes);
    // Self := MaskVec and NotMaskVec merged by Mask: position i takes the next element
    // of MaskVec where Mask[i] >= 1, else the next element of NotMaskVec.
    TVec& GatherSplit(const TKorvane& MaskVec, const TKorvane& NotMaskVec, const TVecInt& Mask);


    // ===== Statistics (vec_stats.cpp) =====
    // Self := (x - mean) / standard deviation of real data (sample deviation, divisor
    // n - 1), in place or from Src (sized like Src). Complex data raise
    // "TVec.ZScore: Self.Complex = true", respectively "TVec.ZScore: Src.Complex = true".
    TVec& ZScore();
    TVec& ZScore(const TVec& Src);

    // ===== Construction, ramps and joins (vec_construct.cpp) =====
    // Filled from arrays. With AComplex the values are taken in (Re, Im) pairs, and an odd
    // count raises EKorvaneInvalidArgument "TVec.<name>: Length of array should be even
    // for complex vector: <count>".
    TVec& SetIt(bool AComplex, std::span<const TSample> A);
    TVec& SetIt(bool AComplex, std::initializer_list<TSample> A) {
        return SetIt(AComplex, std::span<const TSample>(A.begin(), A.size()));
    }
    TVec& SetDouble(bool AComplex, std::span<const double> A);
    TVec& SetDouble(bool AComplex, std::initializer_list<double> A) {
        return SetDouble(AComplex, std::span<const double>(A.begin(), A.size()));
    }
    TVec& SetSingle(bool AComplex, std::span<const float> A);
    TVec& SetSingle(bool AComplex, std::initializer_list<float> A) {
        return SetSingle(AComplex, std::span<const float>(A.begin(), A.size()));
    }
    TVec& SetInteger(bool AComplex, std::span<const int32_t> A);
    TVec& SetInteger(bool AComplex, std::initializer_list<int32_t> A) {
        return SetInteger(AComplex, std::span<const int32_t>(A.begin(), A.size()));
    }
    // Real, one element per value / complex, one element per value.
    TVec& SetIt(std::span<const TSample> A);
    TVec& SetIt(std::initializer_list<TSample> A) { return SetIt(std::span<const TSample>(A.begin(), A.size())); }
    TVec& SetCplx(std::span<const TCplx> A);
    TVec& SetCplx(std::initializer_list<TCplx> A) { return SetCplx(std::span<const TCplx>(A.begin(), A.size())); }
    // Ramps: Self[k] := Offset + k·Step over the whole vector or over Self[Index ..
    // Index+Len-1] (Len = -1: to the end; the range is tested when ConditionCheck is on).
    // Ramp() is Ramp(0, 1). Real arguments on complex data give zero imaginary parts; the
    // forms with a complex Offset refuse a real Self ("TVec.Ramp: Self is not Complex").
    TVec& Ramp();
    TVec& Ramp(TSample Offset, TSample Step);
    TVec& Ramp(TSample Offset, TSample Step, int Index, int Len);
    TVec& Ramp(const TCplx& Offset, const TCplx& Step);
    TVec& Ramp(const TCplx& Offset, TSample Step);
    TVec& Ramp(const TCplx& Offset, TSample Step, int Index, int Len);
    TVec& Ramp(const TCplx& Offset, const TCplx& Step, int Index, int Len);
    // Self := the first n primes (real), n at most 1000: beyond the prime table
    // EKorvaneRangeError "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + n > 1000)"
    // is raised whatever ConditionCheck says.
    TVec& PrimeNumbers(int n);
    // Self := the vectors of Src one after the other; all must share Src[0]'s Complex
    // ("src[i].Complex <> src[0].Complex"), and none may be null ("src[i] = nil"). An
    // empty list gives an empty real Self. Self may be one of the sources.
    TVec& Concat(std::span<const TVec* const> Src);
    TVec& Concat(std::initializer_list<const TVec*> Src) {
        return Concat(std::span<const TVec* const>(Src.begin(), Src.size()));
    }
    // The same into Self from Index, without resizing; the sources must have Self's
    // Complex ("src[i].Complex <> Self.Complex"). "Index < 0" and "(Index +
    // Sum(Src[i].Length)) > Length" (EKorvaneRangeError) are tested always.
    TVec& Concat(int Index, std::span<const TVec* const> Src);
    TVec& Concat(int Index, std::initializer_list<const TVec*> Src) {
        return Concat(Index, std::span<const TVec* const>(Src.begin(), Src.size()));
    }
    // Vec1 := Self[0 .. Offset-1], Vec2 := the rest, both of Self's kind. Raises "Offset >
    // FLength", "Self = Vec1", "Self = Vec2" in this order.
    void Split(TVec& Vec1, int Offset, TVec& Vec2) const;
    // Each Dst[k] takes Self's kind (its length converted as SetComplex does) and then its
    // Length of consecutive elements of Self; "Size mismatch at vec <k+1>" when they run
    // out; a null entry raises "Dst[i] = nil". Self may have elements left over.
    TVec& Split(std::span<TVec* const> Dst);
    TVec& Split(std::initializer_list<TVec*> Dst) { return Split(std::span<TVec* const>(Dst.begin(), Dst.size())); }
    // Dst[k] := the next DstSize[k] elements of Self, of Self's kind; a null Dst[k]
    // skips its stretch, a negative size raises "TVec.Length can not be smaller than zero!".
    // Raises "High(Dst) <> High(DstSize)" and "Self.Length exceeded at vec <k+1>"; the
    // vectors before a failing one keep what they received.
    TVec& Split(std::span<TVec* const> Dst, std::span<const int> DstSize);
    TVec& Split(std::initializer_list<TVec*> Dst, std::initializer_list<int> DstSize) {
        return Split(std::span<TVec* const>(Dst.begin(), Dst.size()), std::span<const int>(DstSize.begin(), DstSize.size()));
    }
    // Self := Src cut or extended to Len elements, of Src's kind; with ZeroIt an
    // extension is zero, otherwise it holds what the storage held.
    TVec& Resize(const TKorvane& Src, int Len, bool ZeroIt);
    // Self := row Row / column Col of Rix ("TVec.GetRow: Row out of range. (Row: %d,
    // Rows: %d)", "TVec.GetCol: Col out of range. (Col: %d, Cols: %d)").
    TVec& GetRow(const TRix& Rix, int Row);
    TVec& GetCol(const TRix& Rix, int Col);
    // Self[Index .. Index+Len-1] := Rix[Row .. Row+Len-1, Col] (Len = -1: to the end of
    // Self); Self is not resized and must have Rix's kind.
    TVec& GetCol(const TRix& Rix, int Row, int Col, int Index, int Len);
    // Self[i·m + j] := Vec1[i]·Vec2[j], m = Vec2.Length; complex when either is.
    TVec& Kron(const TVec& Vec1, const TVec& Vec2);

    // ===== Convolution, correlation, Hilbert transform, running sums (vec_convolve.cpp) =====
    // Buffer: scratch memory for the real convolution and for the correlations. A
    // caller's Buffer is sized to the larger of its length and the bytes the operation
    // needs, with 8-bit storage, and keeps that size, so that it can be passed again
    // without new allocations; a null Buffer takes one from the thread's pool.
    // Self := the linear convolution X * H (X.Length + H.Length - 1 values, complex when
    // either is): by the direct sums, or through transforms of a power-of-two length
    // when X.Length·H.Length >= 5·L·log2(L), L the result length.
    // "TVec.Convolve: (Self = X) or (Self = H)", "TVec.Convolve: H.Length = 0".
    TVec& Convolve(const TVec& X, const TVec& H, TVecInt* Buffer = nullptr);
    // Self[k] := Σ_i conj(Vec[i])·Vec[i + k], k < Lags (complex like Vec), divided by
    // Vec.Length (Biased), by Vec.Length - k (UnBiased) or not at all (Normal).
    // "TVec.AutoCorrBiased: Lags > Vec.Length", "TVec.AutoCorrBiased: Self = Vec" (and
    // the twins' names).
    TVec& AutoCorrBiased(const TVec& Vec, int Lags, TVecInt* Buffer = nullptr);
    TVec& AutoCorrNormal(const TVec& Vec, int Lags, TVecInt* Buffer = nullptr);
    TVec& AutoCorrUnBiased(const TVec& Vec, int Lags, TVecInt* Buffer = nullptr);
    // Self[k] := the correlation at lag m = LoLag + k, k <= HiLag - LoLag:
    // Σ_i conj(Vec1[i])·Vec2[i + m] over the i where both exist (0 where none do),
    // divided by Vec1.Length (cnBiased), by the number of those terms (cnUnbiased) or not
    // at all (cnDefault). Empty when Vec1 or Vec2 is. Complex when either is.
    // "TVec.CrossCorr: (Self = Vec1) or (Self = Vec2)", "TVec.CrossCorr: LoLag <
    // -Vec1.Length", "TVec.CrossCorr: HiLag < LoLag".
    TVec& CrossCorr(const TVec& Vec1, const TVec& Vec2, int HiLag, int LoLag, TCorrNorm CorrelationNorm,
                    TVecInt* Buffer = nullptr);
    // Self (complex) := Vec + i·H(Vec), where H(Vec) has the spectrum of Vec with bin 0
    // and, for an even length, the bin at Length/2 set to 0, and every other bin k
    // multiplied by i (k < Length/2) or -i (k > Length/2): a cosine gives minus the sine.
    // "Vec.Complex = True", "Self = Vec".
    TVec& Hilbert(const TVec& Vec);
    // Running sums: Self[k] := Self[0] + ... + Self[k] in place (nothing for Length <= 1),
    // or Self := the running sum of Vec (sized like Vec). The range forms of TKorvane
    // stay visible beside them.
    using TKorvane::CumSum;
    TVec& CumSum();
    TVec& CumSum(const TVec& Vec);

    // ===== Reversal, rotation, shifting and resampling (vec_shift_random.cpp) =====
    using TDenseKorvane::DownSample;
    using TDenseKorvane::Reverse;
    using TDenseKorvane::Rotate;
    using TDenseKorvane::UpSample;
    // In place.
    TVec& Reverse();
    // Self := Vec reversed (sized like Vec). "Self = Vec", always.
    TVec& Reverse(const TKorvane& Vec);
    // In place rotation by Offset toward higher indices (negative: toward lower).
    TVec& Rotate(int Offset);
    // Self := Src rotated by Offset (sized like Src). Guarded: "Rotate: Self = Src".
    TVec& Rotate(const TKorvane& Src, int Offset);
    // Self[i] := Src[Phase + i·Factor], (Src.Length + Factor - Phase - 1) div Factor
    // values, complex like Src. Always, in this order: "Phase >= Factor", "Self = Src",
    // "Factor < 1", "Phase < 0".
    TVec& DownSample(const TKorvane& Src, int Factor, int Phase);
    // Self := Factor·Src.Length values, Self[Phase + i·Factor] := Src[i] and zeros
    // elsewhere. Guarded, in this order: "Self = Src", "Phase >= Factor", "Factor < 1",
    // "Phase < 0".
    TVec& UpSample(const TKorvane& Src, int Factor, int Phase);

    // ===== Setting elements from value lists (korvane_set_values.cpp) =====
    // The TKorvane forms that take an element Index keep the object's size; the TVec
    // forms above (with AComplex or without an index) size it.
    using TKorvane::SetCplx;
    using TKorvane::SetDouble;
    using TKorvane::SetInteger;
    using TKorvane::SetIt;
    using TKorvane::SetSingle;

    // ===== Pixel down-sampling for charts (vec_pixel_downsample.cpp) =====
    // Reduce Y[Index .. Index+Len-1] (whole Y in the forms without Index and Len) to
    // Width display columns: PixelDownSample keeps each column's largest and smallest
    // value (in that order), PixelDownSampleHigh the largest, PixelDownSampleLow the
    // smallest. Self receives the reduced values and NX (when not null) the X position of
    // each: the column's left edge on an equally spaced scale from X[Index] with step
    // (X[Index+Len-1] - X[Index]) / columns, or, without X, the column's first element
    // counted from Index. Equal-count columns hold c = Len div Width elements (the last
    // one the rest). When c is at most the copy limit (2; 3 for eqsXDownsampled), or
    // Width < 1, the range is copied instead (NX only from a given X). eqsXNotEquidistant
    // cuts columns of equal X width (X and NX required); an empty column repeats the
    // pair before it. A complex Y is reduced part by part (its real part with X).
    // Raises EKorvaneException "Index+Len > Src.Length" (always) and, for a negative
    // Index or Len, "(Index < 0) or (Len < 0)".
    void PixelDownSample(int Width, const TVec& Y, const TVec* X, TVec* NX, TEquidistantSample Equidistant);
    void PixelDownSample(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX,
                         TEquidistantSample Equidistant);
    void PixelDownSampleHigh(int Width, const TVec& Y, const TVec* X, TVec* NX);
    void PixelDownSampleHigh(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX);
    void PixelDownSampleLow(int Width, const TVec& Y, const TVec* X, TVec* NX);
    void PixelDownSampleLow(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX);

    // ===== Sequence operations (vec_sequence.cpp) =====
    using TDenseKorvane::Difference;
    using TDenseKorvane::Shift;
    // Moves the elements Offset positions up (Offset > 0) or down (Offset < 0); the
    // positions nothing moves into keep their values; |Offset| >= Length changes nothing.
    TVec& Shift(int Offset);
    // Self := Src shifted the same way (Self sized like Src first; the positions nothing
    // moves into hold Src's values there). With ConditionCheck on, Src = Self raises
    // "TVec.Shift: Src = Self".
    TVec& Shift(const TKorvane& Src, int Offset);
    // Self[i] := Self[i+Lag] - Self[i]; Length shrinks by Lag (empty when Lag >= Length).
    // "Lag < 0" is refused.
    TVec& Difference(int Lag);
    // Self := Vec[i+Lag] - Vec[i], Vec.Length - Lag elements (at least 0) of Vec's kind.
    // "TVec.Difference: Self = Vec", "Lag < 0".
    TVec& Difference(const TKorvane& Vec, int Lag);
    // Self := Vec integrated Init.Length times by running sums: Init[k-1] is the initial
    // value of the first integration, Init[0] of the last. Raises "TVec.Integrate:
    // (Vec.Complex) or (Vec.Length<2)" and "TVec.Integrate: (Init.Complex) or
    // (Init.Length = 0)". The one-argument form integrates Self.
    TVec& Integrate(const TVec& Init);
    TVec& Integrate(const TVec& Vec, const TVec& Init);
    // Self := the finite elements of Src (complex: both parts finite), in order, of
    // Src's kind; over Src[SrcIndex .. SrcIndex+Len-1] in the range form (Len = -1: to
    // the end; the range is tested with Src's ConditionCheck on). An empty Src leaves
    // Self as it was. "TVec.StripNanAndInf: Src = Self".
    TVec& StripNanAndInf(const TKorvane& Src);
    TVec& StripNanAndInf(const TKorvane& Src, int SrcIndex, int Len);

    // ===== Binary streams (vec_stream.cpp) =====
    // Reads Length values; after a header of version 103 or below also the legacy
    // extra values (two after a real header, one complex value after a complex one),
    // which are consumed and dropped. Clears the recorded header version.
    int ReadValues(TStream& SrcStream, TPrecision Precision, TEndianness Endian) override;

    // ===== Comparison (korvane_compare.cpp) =====
    // IsEqual(Vec, Tolerance, cmpAbsolute) and IsEqual(Vec, Tolerance, Compare).
    bool Equal(const TKorvane& Vec, TSample Tolerance) const { return IsEqual(Vec, Tolerance, cmpAbsolute); }
    bool Equal(const TKorvane& Vec, TSample Tolerance, TCompare Compare) const {
        return IsEqual(Vec, Tolerance, Compare);
    }

    // ===== Text (vec_text.cpp) =====
    // "Length" "x1 (" then at most 200 values in the general format with
    // TPrecisionTraits::DisplayDigits significant digits, separated by "; " when the
    // decimal separator is a comma and by ", " otherwise, closed by ")" or, when values
    // were left out, by "...)". RealValues shows the real storage (re and im in turn for
    // complex data), ComplexValues the complex elements of complex data.
    std::string RealValues() const override;
    std::string ComplexValues() const override;
    // The tool-tip text of Self as a one-column matrix (TRix::ToolTip).
    std::string ToolTip() const;
    // One line per element: SampleToStr(ReFormat) of real data, CplxToStr(ReFormat,
    // ImFormat) of complex data, appended to AList.
    void ValuesToStrings(TStringList& AList, const std::string& ReFormat,
                         const std::string& ImFormat) const;
    // Elements Index .. Index+Len-1 (Len = -1: to the end; the range tested with
    // ConditionCheck on) to lines ListIndex, ListIndex+1, ...: an existing line is
    // replaced, a missing one appended at the end. A negative Index and a range past
    // the end are refused whatever ConditionCheck says; with the checks off a negative
    // Len writes nothing.
    void ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len, const std::string& ReFormat,
                         const std::string& ImFormat) const;
    // Length := AList.Count (Complex kept), then every line parsed into its element. The
    // lines are parsed before Self changes: a refused text leaves Self as it was.
    TVec& StringsToValues(const TStringList& AList);
    // Len lines from ListIndex (negative Len: AList.Count - ListIndex) parsed as complex
    // numbers into elements Index ..; always tested: "(Index + Len) > fLength", "ListIndex
    // + Len > AList.Count" (and a negative Index or ListIndex: the Self range error; a
    // Len still negative sizes the parsed values: "TVec.Length can not be smaller than
    // zero!"). A parsed non-zero imaginary part turns a real Self complex; otherwise a
    // real Self receives the real parts.
    TVec& StringsToValues(const TStringList& AList, int ListIndex, int Index, int Len);
    // Text := the elements (of the range), each followed by CR LF. "Index + Len > Length";
    // a negative Index is the Self range error, a negative Len gives an empty text.
    void ValuesToText(std::string& Text, const std::string& ReFormat, const std::string& ImFormat) const;
    void ValuesToText(std::string& Text, int Index, int Len, const std::string& ReFormat,
                      const std::string& ImFormat) const;

protected:
    // Len parsed complex values into elements Index ..: complex when Imaginary or Self is
    // complex (a real Self is extended), else their real parts (vec_text.cpp).
    void StoreParsed(const TVec& Parsed, int Index, int Len, bool Imaginary);
    // ===== Pool hooks and kind change (vec_core.cpp, vec_size.cpp) =====
    TSample* PoolRealBlock() const override;
    TCplx* PoolComplexBlock() const override;
    int32_t* PoolIntegerBlock() const override;
    void ComplexChanged() override;

private:
    // The first part of Reset (vec_housekeeping.cpp): the full range back, empty and
    // real, a block no bigger than the pools' blocks, the size event, and the refusal
    // inside a block iteration.
    void ResetShape();
};

// TVec::Size(ALength, AComplex) on every vector of the list.
void SizeVectors(int ALength, bool AComplex, std::initializer_list<TVec*> Vectors);

// The Kronecker product of Vec1 and Vec2, row i (Vec2 times Vec1[i]) at element i·Vec2.Length:
// into Dst when both are real, else into CDst (the other pointer null). A real factor
// scales both parts of a complex Vec2; a complex one multiplies Vec2 as complex numbers.
void KronRows(const TVec& Vec1, const TVec& Vec2, TSample* Dst, TCplx* CDst);

// Vec.RMS().
TSample VecRMS(const TVec& Vec);

// The floating-point containers: TKorvane (the interface shared by vectors and
// matrices: complex flag, stream precision and rounding, zero tolerance, element views)
// and TDenseKorvane (dense storage with the FFT layout flags).
//
// Storage. The values live in one block seen through SData (samples) and CData
// (complex elements); the block is empty, an own block of exactly ActualSize values
// whose first value sits on a 128-byte boundary, the object's preallocated pool block,
// foreign memory (TVec::Adopt) or another object's storage (a window). When the
// storage is the object's own or its pool block and the object is not a window, two
// 32-bit words in front of the first value hold 1 and Length. Windows and adopted
// memory never get these words written, so the neighbouring values stay intact.
//
// The element views (Values, CValues, Values1D, CValues1D) are the address of the
// first element of the current range; Length() gives their element count.
//
// Later topics add their operations to these classes in their own sections (and their
// own .cpp files); each section below is owned by the file named in its heading.
#pragma once

#include <atomic>

#include "numeric/korvane_base.h"

class TVec;
class TRix;
class TVecInt;

// The ConditionCheck that new and reset vectors and matrices take. The controller's
// SetVecConditionCheck / SetRixConditionCheck change them.
extern std::atomic<bool> VecConditionCheckDefault;
extern std::atomic<bool> RixConditionCheckDefault;

class TKorvane : public TKorvaneSample {
public:
    TKorvane();
    ~TKorvane() override;
    std::string ClassName() const override { return "TKorvane"; }

    // ===== Properties (korvane.cpp) =====
    bool Complex() const { return FComplex; }
    // Stores a different value and calls ComplexChanged.
    void SetComplex(bool Value);
    TPrecision Precision() const { return fPrecision; }
    void SetPrecision(TPrecision Value) { fPrecision = Value; }
    TRounding Rounding() const { return fRounding; }
    void SetRounding(TRounding Value) { fRounding = Value; }
    bool Dirty() const { return FDirty; }
    void SetDirty(bool Value) { FDirty = Value; }
    TSample ZeroTolerance() const { return fZeroTolerance; }
    void SetZeroTolerance(TSample Value) { fZeroTolerance = Value; }
    bool IsComplex() const override { return FComplex; }
    int ElementSize() const override { return static_cast<int>(sizeof(TSample)); }

    // Scale factors: Alfa is 1 + 0i and Beta 0 + 0i after construction and reset.
    TCplx Beta{0, 0};
    TCplx Alfa{1, 0};

    // ===== Element views (korvane.cpp) =====
    // The current range as samples / complex elements (no checks).
    TSample* Values() const { return static_cast<TSample*>(ValuesPointer); }
    TCplx* CValues() const { return static_cast<TCplx*>(ValuesPointer); }
    TSample* Values1D() const { return static_cast<TSample*>(ValuesPointer); }
    TCplx* CValues1D() const { return static_cast<TCplx*>(ValuesPointer); }
    // Real element Indx of the current range, no check.
    TSample& operator[](int Indx) const { return Values1D()[Indx]; }
    // The storage header words in front of the first value (null without storage).
    const int32_t* StorageHeader() const { return ipoint; }
    // Bytes of the own block; 0 when the storage is not the object's own.
    size_t AllocatedBytes() const { return AllocSize; }

    // ===== Sizing (korvane.cpp) =====
    // Self sized like Src: Size(Src, Src.IsComplex()).
    TKorvane& Size(const TKorvaneBase& Src) { return Size(Src, Src.IsComplex()); }
    virtual TKorvane& Size(const TKorvaneBase& Src, bool AComplex) = 0;

    // ===== Windows (korvane.cpp) =====
    // The return to full range shared by vectors and matrices; TVec and TRix run it
    // only when Self is a window and then restore their own fields.
    void SetFullRange() override;

    // ===== Plain arrays (korvane_arrays.cpp) =====
    void CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const override;
    void CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const override;

    // ===== Copies and assignment (korvane.cpp) =====
    // Copies Precision, Rounding, Dirty, ZeroTolerance, Beta and Alfa after the base fields.
    void Assign(const TPersistent& Src) override;

    // ===== Housekeeping (korvane.cpp) =====
    void Reset() override;

    // ===== Copy and fill (korvane_copy.cpp) =====
    // Self := Vec, sized like Vec (shape and Complex). "TKorvane.Copy: Vec = Self".
    TKorvane& Copy(const TKorvane& Vec);
    // Self[Index+k] := Vec[VecIndex+k], k < Len (Len = -1: to the end of Self); Self is
    // not resized, but a real Self is turned complex first when Vec is complex, and a
    // real Vec gives (x, 0) in a complex Self.
    TKorvane& Copy(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Self := Src converted to floating point; Self becomes real with Src's length.
    TKorvane& Copy(const TVecInt& Src);
    // Self[Index+k] := Src[SrcIndex+k] converted; Self is not resized. A complex Self
    // takes 2·Len integers of Src from SrcIndex as (re, im) pairs.
    TKorvane& Copy(const TVecInt& Src, int SrcIndex, int Index, int Len);
    // Dst := Self converted to 32-bit integers by Rounding and Dst's ScaleFactor; Dst is
    // sized to Length (2·Length for complex data: re, im in turn).
    void CopyTo(TVecInt& Dst, TRounding Rounding) const;
    // Dst[DstIndex+k] := Self[Index+k] converted in Dst's width; Dst is not resized. For
    // complex data Dst receives 2·Len integers.
    void CopyTo(TVecInt& Dst, TRounding Rounding, int DstIndex, int Index, int Len) const;
    // Every element := Value; complex data get (Value, 0).
    TKorvane& SetVal(TSample Value);
    TKorvane& SetVal(TSample Value, int Index, int Len);
    // Self becomes complex (length kept) and every element := Value.
    TKorvane& SetVal(const TCplx& Value);
    // A real Self is turned complex as a whole (zero imaginary parts), then the range
    // := Value.
    TKorvane& SetVal(const TCplx& Value, int Index, int Len);
    TKorvane& SetZero();
    TKorvane& SetZero(int Index, int Len);

    // ===== Real and complex conversions (korvane_convert.cpp) =====
    // Self (real, sized like Vec) := the real parts of Vec; a real Vec is copied.
    TKorvane& RealPart(const TKorvane& Vec);
    TKorvane& RealPart(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Self (real) := the imaginary parts of complex Vec.
    TKorvane& ImagPart(const TKorvane& Vec);
    TKorvane& ImagPart(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Self (real) := Re² + Im² of complex Vec.
    TKorvane& PowerSpectrum(const TKorvane& Vec);
    TKorvane& PowerSpectrum(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Self (real) := ArcTan2(Im, Re) of complex Vec, in radians.
    TKorvane& PhaseSpectrum(const TKorvane& Vec);
    TKorvane& PhaseSpectrum(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Splits complex Self: ReVec := the real parts, ImVec := the imaginary parts. The
    // whole form sizes both like Self (real).
    void CplxToReal(TKorvane& ReVec, TKorvane& ImVec) const;
    void CplxToReal(TKorvane& ReVec, TKorvane& ImVec, int ReIndex, int ImIndex, int Index, int Len) const;
    // Self (complex) := (ReVec, ImVec). The whole form sizes Self like ReVec when that is
    // a matrix, otherwise like ImVec.
    TKorvane& RealToCplx(const TKorvane& ReVec, const TKorvane& ImVec);
    TKorvane& RealToCplx(const TKorvane& ReVec, const TKorvane& ImVec, int ReIndex, int ImIndex, int Index,
                         int Len);
    // Real data become complex: (x, 0) with Zeros, (x, x) without. Complex data are left
    // alone (in place) or copied (from Src).
    TKorvane& ExtendToComplex(bool Zeros);
    TKorvane& ExtendToComplex(const TKorvane& Src, bool Zeros);
    TKorvane& ExtendToComplex(const TKorvane& Src, bool Zeros, int SrcIndex, int DstIndex, int Len);
    // Self (complex) := (cos w, sin w) of real w: of Self's own values, or of Omega.
    TKorvane& Expj();
    TKorvane& Expj(const TKorvane& Omega);
    TKorvane& Expj(const TKorvane& Omega, int OmegaIndex, int Index, int Len);
    // Polar form of complex Self: AmpltVec := |Self|, PhaseVec := ArcTan2(Im, Re). The
    // whole form sizes both like Self (real); neither may be Self.
    void CartToPolar(TKorvane& AmpltVec, TKorvane& PhaseVec) const;
    void CartToPolar(TKorvane& AmpltVec, TKorvane& PhaseVec, int AmpltIndex, int PhaseIndex, int Index,
                     int Len) const;
    // Self[Index+k] := AmpltVec[AIndex+k] · (cos, sin) PhaseVec[PIndex+k]; Self complex.
    TKorvane& PolarToCart(const TKorvane& AmpltVec, const TKorvane& PhaseVec, int AIndex, int PIndex, int Index,
                          int Len);

    // ===== Arithmetic (korvane_arith.cpp, korvane_divide.cpp) =====
    // Element-wise arithmetic on the Length elements in storage order (a matrix counts as
    // its elements). Forms, in the order each family lists them:
    //   Op(Vec)                       Self[i] := Self[i] op Vec[i]
    //   Op(Vec1, Vec2)                Self := Vec1 op Vec2; Self sized like Vec1 when that
    //                                 is a matrix, otherwise like Vec2
    //   Op(Vec, VecIndex, Index, Len) over ranges; Self is not sized
    //   Op(Vec1, Vec2, Vec1Index, Vec2Index, Index, Len)
    //   Op(Value), Op(Value, Index, Len), Op(Vec, Value), Op(Vec, Value, VecIndex, Index, Len)
    // Len = -1 means to the end of Self. The result is complex when an operand (array or
    // value) is complex: whole forms size Self complex, range forms first turn a real Self
    // complex as a whole (each x becomes (x, 0)), and a complex Self stores a real result
    // as (x, 0). A real value acts on complex data as (v, 0), except that adding it changes
    // only the real parts. Checks (aliasing, lengths, ranges) run only while ConditionCheck
    // is on, except Sign's complex test, and raise before anything changes.
    // Self + operand. Offset(Value...) is Add(Value...).
    TKorvane& Add(const TKorvane& Vec);
    TKorvane& Add(const TKorvane& Vec1, const TKorvane& Vec2);
    TKorvane& Add(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& Add(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len);
    TKorvane& Add(TSample Value);
    TKorvane& Add(const TCplx& Value);
    TKorvane& Add(TSample Value, int Index, int Len);
    TKorvane& Add(const TCplx& Value, int Index, int Len);
    TKorvane& Add(const TKorvane& Vec, TSample Value);
    TKorvane& Add(const TKorvane& Vec, const TCplx& Value);
    TKorvane& Add(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len);
    TKorvane& Add(const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index, int Len);
    TKorvane& Offset(TSample Value) { return Add(Value); }
    TKorvane& Offset(const TCplx& Value) { return Add(Value); }
    TKorvane& Offset(TSample Value, int Index, int Len) { return Add(Value, Index, Len); }
    TKorvane& Offset(const TCplx& Value, int Index, int Len) { return Add(Value, Index, Len); }
    // Self − operand (Vec1 − Vec2 in the two-operand forms). The value forms are Add with
    // the negated value, and report aliasing with Add's message.
    TKorvane& Sub(const TKorvane& Vec);
    TKorvane& Sub(const TKorvane& Vec1, const TKorvane& Vec2);
    TKorvane& Sub(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& Sub(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len);
    TKorvane& Sub(TSample Value) { return Add(-Value); }
    TKorvane& Sub(const TCplx& Value) { return Add(-Value); }
    TKorvane& Sub(TSample Value, int Index, int Len) { return Add(-Value, Index, Len); }
    TKorvane& Sub(const TCplx& Value, int Index, int Len) { return Add(-Value, Index, Len); }
    TKorvane& Sub(const TKorvane& Src, TSample Value) { return Add(Src, -Value); }
    TKorvane& Sub(const TKorvane& Src, const TCplx& Value) { return Add(Src, -Value); }
    TKorvane& Sub(const TKorvane& Src, TSample Value, int SrcIndex, int Index, int Len) {
        return Add(Src, -Value, SrcIndex, Index, Len);
    }
    TKorvane& Sub(const TKorvane& Src, const TCplx& Value, int SrcIndex, int Index, int Len) {
        return Add(Src, -Value, SrcIndex, Index, Len);
    }
    // Value − element.
    TKorvane& SubFrom(TSample Value);
    TKorvane& SubFrom(const TCplx& Value);
    TKorvane& SubFrom(TSample Value, int Index, int Len);
    TKorvane& SubFrom(const TCplx& Value, int Index, int Len);
    TKorvane& SubFrom(TSample Value, const TKorvane& Vec);
    TKorvane& SubFrom(const TCplx& Value, const TKorvane& Vec);
    TKorvane& SubFrom(TSample Value, const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& SubFrom(const TCplx& Value, const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Element-wise product. Scale(Factor...) is Mul(Factor...).
    TKorvane& Mul(const TKorvane& Vec);
    TKorvane& Mul(const TKorvane& Vec1, const TKorvane& Vec2);
    TKorvane& Mul(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& Mul(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len);
    TKorvane& Mul(TSample Value);
    TKorvane& Mul(const TCplx& Value);
    TKorvane& Mul(TSample Value, int Index, int Len);
    TKorvane& Mul(const TCplx& Value, int Index, int Len);
    TKorvane& Mul(const TKorvane& Vec, TSample Value);
    TKorvane& Mul(const TKorvane& Vec, const TCplx& Value);
    TKorvane& Mul(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len);
    TKorvane& Mul(const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index, int Len);
    TKorvane& Scale(TSample Factor) { return Mul(Factor); }
    TKorvane& Scale(const TCplx& Factor) { return Mul(Factor); }
    TKorvane& Scale(TSample Factor, int Index, int Len) { return Mul(Factor, Index, Len); }
    TKorvane& Scale(const TCplx& Factor, int Index, int Len) { return Mul(Factor, Index, Len); }
    // Negation: Mul by -1. Sign(X, XIndex, Index, Len) first requires X and Self to agree
    // in Complex, tested always: "Sign: Self.Complex <> X.Complex".
    TKorvane& Sign() { return Mul(TSample(-1)); }
    TKorvane& Sign(int Index, int Len) { return Mul(TSample(-1), Index, Len); }
    TKorvane& Sign(const TKorvane& X) { return Mul(X, TSample(-1)); }
    TKorvane& Sign(const TKorvane& X, int XIndex, int Index, int Len);
    // Quotient: Self / Vec, Num / Den. The Threshold forms first raise every divisor whose
    // magnitude is below Threshold to magnitude Threshold (keeping its sign or phase), so
    // a zero divisor gives Self[i] / Threshold. DivideVec is Divide.
    TKorvane& Divide(const TKorvane& Vec);
    TKorvane& Divide(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& Divide(const TKorvane& Num, const TKorvane& Den);
    TKorvane& Divide(const TKorvane& Num, const TKorvane& Den, int NumIndex, int DenIndex, int Index, int Len);
    TKorvane& Divide(const TKorvane& Vec, TSample Threshold);
    TKorvane& Divide(const TKorvane& Vec1, const TKorvane& Vec2, TSample Threshold);
    TKorvane& Divide(const TKorvane& Vec, TSample Threshold, int VecIndex, int Index, int Len);
    TKorvane& Divide(const TKorvane& Vec1, const TKorvane& Vec2, TSample Threshold, int Vec1Index, int Vec2Index,
                     int Index, int Len);
    TKorvane& DivideVec(const TKorvane& Num, const TKorvane& Den) { return Divide(Num, Den); }
    TKorvane& DivideVec(const TKorvane& Vec) { return Divide(Vec); }
    TKorvane& DivideVec(const TKorvane& Vec, int VecIndex, int Index, int Len) {
        return Divide(Vec, VecIndex, Index, Len);
    }
    // Value / element.
    TKorvane& DivideBy(TSample Value);
    TKorvane& DivideBy(const TCplx& Value);
    TKorvane& DivideBy(TSample Value, int Index, int Len);
    TKorvane& DivideBy(const TCplx& Value, int Index, int Len);
    TKorvane& DivideBy(TSample Value, const TKorvane& Vec);
    TKorvane& DivideBy(const TCplx& Value, const TKorvane& Vec);
    TKorvane& DivideBy(TSample Value, const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& DivideBy(const TCplx& Value, const TKorvane& Vec, int VecIndex, int Index, int Len);

    // ===== Element-wise mathematics (korvane_elementwise_math.cpp) =====
    // The four forms of an element-wise member Fn (numeric/korvane_family.h builds them):
    //   Fn()                         in place on every element
    //   Fn(Index, Len)               in place on a range
    //   Fn(X)                        Self sized like X, Self[i] := fn(X[i])
    //   Fn(X, XIndex, Index, Len)    Self[Index+k] := fn(X[XIndex+k]); Self keeps its size
    // With ConditionCheck on: "Fn: X = Self" in Fn(X); the range checks, then
    // "Fn: Self.Complex <> X.Complex" in the last form. Values outside the domain give NaN,
    // poles infinities; real data never turns complex (ln(-1) of a real element is NaN).
#define WAVEMIRE_ELEMENTWISE_FORMS(Name) \
    TKorvane& Name();                    \
    TKorvane& Name(int Index, int Len);  \
    TKorvane& Name(const TKorvane& X);   \
    TKorvane& Name(const TKorvane& X, int XIndex, int Index, int Len)
    WAVEMIRE_ELEMENTWISE_FORMS(Sqr);      // x²
    WAVEMIRE_ELEMENTWISE_FORMS(Sqrt);     // principal square root
    WAVEMIRE_ELEMENTWISE_FORMS(Cbrt);     // real cube root; complex: exp(ln(z)/3)
    WAVEMIRE_ELEMENTWISE_FORMS(Ln);       // complex: ln|z| + i·atan2(y, x)
    WAVEMIRE_ELEMENTWISE_FORMS(Log10);
    WAVEMIRE_ELEMENTWISE_FORMS(Log2);     // ln(x)·log2(e)
    WAVEMIRE_ELEMENTWISE_FORMS(Exp);      // complex: e^x·cos y + i·e^x·sin y
    WAVEMIRE_ELEMENTWISE_FORMS(Exp2);     // e^(x·ln 2)
    WAVEMIRE_ELEMENTWISE_FORMS(Exp10);    // e^(x·ln 10)
    WAVEMIRE_ELEMENTWISE_FORMS(Inv);      // 1/x
    WAVEMIRE_ELEMENTWISE_FORMS(InvSqrt);  // 1/√x
    WAVEMIRE_ELEMENTWISE_FORMS(InvCbrt);  // real 1/∛x; complex: exp(-ln(z)/3)
    // 1/x after raising every element whose magnitude is below Threshold to magnitude
    // Threshold (sign or phase kept). The range form also refuses differing Complex flags
    // ("Inv: Self.Complex <> X.Complex", with ConditionCheck on).
    TKorvane& Inv(TSample Threshold);
    TKorvane& Inv(TSample Threshold, int Index, int Len);
    TKorvane& Inv(const TKorvane& X, TSample Threshold);
    TKorvane& Inv(const TKorvane& X, TSample Threshold, int XIndex, int Index, int Len);
    // |x|; complex data give their (real) magnitudes: Abs() and Abs(X) leave Self real,
    // and the range forms refuse a complex Self, always: "Abs (Mag) function is not
    // allowed on complex subrange". Mag is the same with its own name in messages.
    WAVEMIRE_ELEMENTWISE_FORMS(Abs);
    WAVEMIRE_ELEMENTWISE_FORMS(Mag);
    // Self (complex, sized like AmpltVec) := Amplt·(cos Phase + i·sin Phase).
    TKorvane& PolarToCart(const TKorvane& AmpltVec, const TKorvane& PhaseVec);

    // ===== Random values (vec_shift_random.cpp) =====
    // Fills every element with seeded random values (the generator is described in
    // numeric/kernels/random.h); complex elements get independent real and imaginary
    // parts from the same distribution. The Gaussian fills use GISeed, the uniform fills
    // RISeed: the Seed forms refuse a Seed of 0 (EKorvaneException "Seed = 0") and start
    // from Seed, the other forms from a fresh automatic seed; the fill leaves the field
    // advanced past its values. An empty object is left alone, and no seed is tested.
    // Gaussian values of mean AMean and standard deviation AStdDev; () is (0, 1).
    TKorvane& RandGauss(double AMean, double AStdDev);
    TKorvane& RandGauss(uint32_t Seed, double AMean, double AStdDev);
    TKorvane& RandGauss();
    // Uniform values between aLow and aHigh; () is (-1, 1).
    TKorvane& RandUniform(double aLow, double aHigh);
    TKorvane& RandUniform(uint32_t Seed, double aLow, double aHigh);
    TKorvane& RandUniform();

protected:
    // ===== Storage protocol (korvane.cpp) =====
    void AllocateBlock() override;
    void AssignPoolBlock() override;
    void UpdateValuePointers() override;
    void ReleaseBlock() override;
    // Writes 1 and Length in front of the first value when the storage is Self's own
    // or its pool block (not a window, not adopted memory).
    void WriteStorageHeader();

    // The object's pool block and its offsets (empty / 0 outside the pools).
    virtual TSample* PoolRealBlock() const { return nullptr; }
    virtual int PoolRealOffset() const { return 0; }
    virtual TCplx* PoolComplexBlock() const { return nullptr; }
    virtual int PoolComplexOffset() const { return 0; }
    virtual int32_t* PoolIntegerBlock() const { return nullptr; }
    virtual int PoolIntegerOffset() const { return 0; }

    // Changes Length keeping the first min(old Length, Len) elements (TVec::Resize).
    virtual void ResizeCore(int Len, bool ZeroIt);
    // Called by SetComplex after the flag changed.
    virtual void ComplexChanged() {}
    // Saves the full state before the first window.
    void SaveFullState();
    // Makes Self a window on a stretch of its own (saved) storage; shared by TVec and
    // TRix. Tests and places the window as described in TVec::SetSubRange.
    void WindowOnOwnStorage(int Index, int Len);

    // ---- fields ----
    bool FDirty = false;
    TSample fZeroTolerance;
    uint32_t RISeed = 0;
    uint32_t GISeed = 0;
    bool SComplex = false;
    int COffset = 0;
    TPrecision fPrecision;
    TRounding fRounding = rnTrunc;
};

class TDenseKorvane : public TKorvane {
public:
    TDenseKorvane() = default;
    std::string ClassName() const override { return "TDenseKorvane"; }

    // ===== FFT layout (korvane.cpp) =====
    TFFTStorageFormat FFTStorageFormat() const { return fFFTStorageFormat; }
    void SetFFTStorageFormat(TFFTStorageFormat Value) { fFFTStorageFormat = Value; }
    bool FFTScrambled() const { return fFFTScrambledOrder; }
    void SetFFTScrambled(bool Value) { fFFTScrambledOrder = Value; }
    bool FFTOddLength() const { return fFFTOddLength; }
    void SetFFTOddLength(bool Value) { fFFTOddLength = Value; }

    // ===== Fourier and cosine transforms of ranges (korvane_fft.cpp) =====
    // Self is never resized and must already hold the result. Len = -1 means from
    // Index to the end of Self in FFT, IFFT, DCT and IDCT; in FFTFromReal and
    // IFFTToReal Len is the transform length. Real spectra follow FFTStorageFormat
    // (CCS: complex, indexed by complex element; Pack and Perm: real).
    // Forward transform of Len values of Vec. A complex Vec gives Len complex bins;
    // a real Vec gives its conjugate-extended spectrum of Len bins with
    // ConjugateExtend, else FFTFromReal. Self must be complex.
    TDenseKorvane& FFT(const TKorvane& Vec, bool ConjugateExtend, int VecIndex, int Index, int Len);
    // Inverse of Len complex values (scaled by 1/Len unless NoScale).
    TDenseKorvane& IFFT(const TKorvane& Vec, int VecIndex, int Index, int Len, bool NoScale);
    // Spectrum of Len real values of Vec: Len/2 + 1 complex bins in CCS, Len reals in
    // Pack or Perm.
    TDenseKorvane& FFTFromReal(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Real signal of Len values from its spectrum in Vec.
    TDenseKorvane& IFFTToReal(const TKorvane& Vec, int VecIndex, int Index, int Len, bool NoScale);
    // Orthonormal DCT-II of Len real values of Vec, and its inverse (DCT-III).
    TDenseKorvane& DCT(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TDenseKorvane& IDCT(const TKorvane& Vec, int VecIndex, int Index, int Len);

    // ===== Copies and assignment (korvane.cpp) =====
    void Assign(const TPersistent& Src) override;

    // ===== Housekeeping (korvane.cpp) =====
    void Reset() override;

    // ===== Resampling copies (korvane_copy.cpp) =====
    // Self[Index+i] := Src[SrcIndex + Phase + i·Factor], i < Len div Factor. Self is not
    // resized; Len must be a multiple of Factor.
    TDenseKorvane& DownSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len, int Phase);
    // Self[Index .. Index + Len·Factor - 1] := Src[SrcIndex .. SrcIndex + Len - 1] spread
    // Factor apart, each at offset Phase of its block of Factor, zeros elsewhere. Len = -1:
    // as many source elements as it takes to cover the rest of Self.
    TDenseKorvane& UpSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len, int Phase);

    // ===== Differences (vec_convolve.cpp) =====
    // Self[Index + k] := Vec[VecIndex + Lag + k] - Vec[VecIndex + k], k < Len - Lag
    // (nothing when Len <= Lag); Len = -1 means Self.Length - Index. With ConditionCheck
    // on: the two-object checks (Vec = Self, the Vec range, the Self range). Always:
    // "Complex <> Vec.Complex", and a negative Lag ("Lag < 0"). Self is not resized.
    TDenseKorvane& Difference(const TKorvane& Vec, int VecIndex, int Index, int Len, int Lag);

    // ===== Skewness and kurtosis (korvane_moments.cpp) =====
    // Sample skewness and excess kurtosis of the elements (or of Len elements from
    // Index; Len = -1: to the end) about the caller's mean and standard deviation:
    // with S the sum of z^3 (z^4), z = (x - AMean)/AStdDev, and n the count,
    //   skewness = S·n / ((n - 1)(n - 2)),
    //   kurtosis = (S·n(n + 1)/(n - 1) - 3(n - 1)^2) / ((n - 2)(n - 3)).
    // With the sample standard deviation these are the bias-corrected estimates. NaN
    // for n <= 2 (skewness) or n <= 3 (kurtosis); +INF when AStdDev is 0. Complex data
    // raise "TKorvane.Skewness: Complex vector is not allowed" (".Kurtosis" likewise),
    // always; the range forms check the range with ConditionCheck on.
    TSample Skewness(TSample AMean, TSample AStdDev) const;
    TSample Skewness(TSample AMean, TSample AStdDev, int Index, int Len) const;
    TSample Kurtosis(TSample AMean, TSample AStdDev) const;
    TSample Kurtosis(TSample AMean, TSample AStdDev, int Index, int Len) const;

    // ===== Reversal, rotation and shifting of ranges (vec_shift_random.cpp) =====
    // Len = -1 means from Index to the end of Self; Self is never resized. The checks
    // marked "guarded" run only with ConditionCheck on: the Self range check, and for
    // the forms with Vec the two-object checks (Vec = Self, the Vec range, the Self
    // range). A real Vec written into a complex Self gives zero imaginary parts.
    // Self[Index + i] := Vec[VecIndex + Len - 1 - i]. Always: a real Self with a complex
    // Vec raises "not Complex and Vec.Complex".
    TDenseKorvane& Reverse(const TKorvane& Vec, int VecIndex, int Index, int Len);
    // Reverses the range in place.
    TDenseKorvane& Reverse(int Index, int Len);
    // Circular rotation of the range by Offset positions toward higher indices: the
    // value at Index + i moves to Index + (i + Offset) mod Len.
    TDenseKorvane& Rotate(int Offset, int Index, int Len);
    // Self's range := Vec's range rotated by Offset. Always (after the guarded checks,
    // for Len > 0): "TDenseKorvane.Rotate: Vec is Complex, but Self is not complex".
    TDenseKorvane& Rotate(const TKorvane& Vec, int Offset, int VecIndex, int Index, int Len);
    // Moves the range's values Offset positions up (Offset > 0: the first Len - Offset
    // values go to Index + Offset) or down (Offset < 0: the last Len + Offset values go
    // to Index); the positions left behind keep their values.
    TDenseKorvane& Shift(int Offset, int Index, int Len);
    // Writes Vec's range shifted by Offset into Self's range: Offset >= 0 fills
    // Self[Index + Offset ..] from Vec[VecIndex ..], Offset < 0 fills Self[Index ..] from
    // Vec[VecIndex - Offset ..]; the rest of Self's range keeps its values. Always:
    // "TDenseKorvane.Shift: Vec is Complex, but Self is not complex".
    TDenseKorvane& Shift(const TKorvane& Vec, int Offset, int VecIndex, int Index, int Len);

protected:
    TFFTStorageFormat fFFTStorageFormat = fsfCCS;
    bool fFFTScrambledOrder = false;
    bool fFFTOddLength = false;
};

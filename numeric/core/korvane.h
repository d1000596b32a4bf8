// The floating-point containers: TKorvane (the interface shared by vectors and
// matrices: complex flag, stream precision and rounding, zero tolerance, element views)
// and TDenseKorvane (dense storage with the FFT layout flags).
//
// Storage. The values live in one block seen through FSData (samples) and FCData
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

#include <cstdint>
#include <initializer_list>
#include <span>

#include "numeric/core/korvane_base.h"

class TVec;
class TRix;
class TVecInt;
class TDenseKorvane;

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
    TPrecision Precision() const { return FPrecision; }
    void SetPrecision(TPrecision Value) { FPrecision = Value; }
    TRounding Rounding() const { return FRounding; }
    void SetRounding(TRounding Value) { FRounding = Value; }
    bool Dirty() const { return FDirty; }
    void SetDirty(bool Value) { FDirty = Value; }
    TSample ZeroTolerance() const { return FZeroTolerance; }
    void SetZeroTolerance(TSample Value) { FZeroTolerance = Value; }
    bool IsComplex() const override { return FComplex; }
    int ElementSize() const override { return static_cast<int>(sizeof(TSample)); }

    // Scale factors: Alfa is 1 + 0i and Beta 0 + 0i after construction and reset.
    TCplx Beta{0, 0};
    TCplx Alfa{1, 0};

    // ===== Element views (korvane.cpp) =====
    // The current range as samples / complex elements (no checks).
    // A const object answers them const.
    const TSample* Values() const { return static_cast<const TSample*>(FValuesPointer); }
    TSample* Values() { return static_cast<TSample*>(FValuesPointer); }
    const TCplx* CValues() const { return static_cast<const TCplx*>(FValuesPointer); }
    TCplx* CValues() { return static_cast<TCplx*>(FValuesPointer); }
    const TSample* Values1D() const { return Values(); }
    TSample* Values1D() { return Values(); }
    const TCplx* CValues1D() const { return CValues(); }
    TCplx* CValues1D() { return CValues(); }
    // Real element Indx of the current range, no check.
    const TSample& operator[](int Indx) const { return Values1D()[Indx]; }
    TSample& operator[](int Indx) { return Values1D()[Indx]; }
    // The storage header words in front of the first value (null without storage).
    const int32_t* StorageHeader() const { return FIPoint; }
    // Bytes of the own block; 0 when the storage is not the object's own.
    size_t AllocatedBytes() const { return FAllocSize; }

    // ===== Sizing (korvane.cpp) =====
    // Self sized like Src: Size(Src, Src.IsComplex()).
    TKorvane& Size(const TKorvaneBase& Src) { return Size(Src, Src.IsComplex()); }
    virtual TKorvane& Size(const TKorvaneBase& Src, bool AComplex) = 0;

    // ===== Windows (korvane.cpp) =====
    // The return to full range shared by vectors and matrices; TVec and TRix run it
    // only when Self is a window and then restore their own fields.
    void SetFullRange() override;

    // ===== Plain arrays (korvane_arrays.cpp) =====
    // Copy in. The whole forms size Self to the array (complex for TCplxArray, real for
    // the others) and convert every value. The range forms convert into Self from
    // element Index without sizing; Len = -1 means to the end of Self. A complex Self
    // takes 2 x Len real array values from SrcIndex as (re, im) pairs. The TCplxArray
    // range form always validates (Self must be complex, the array range); the real
    // array forms test Self's and the array's range only with ConditionCheck on.
    TKorvane& CopyFromArray(const TCplxArray& Src);
    TKorvane& CopyFromArray(const TDoubleArray& Src);
    TKorvane& CopyFromArray(const TSingleArray& Src);
    TKorvane& CopyFromArray(const TIntegerArray& Src);
    TKorvane& CopyFromArray(const TSmallintArray& Src);
    TKorvane& CopyFromArray(const TByteArray& Src);
    TKorvane& CopyFromArray(const TCplxArray& Src, int SrcIndex, int Index, int Len);
    TKorvane& CopyFromArray(const TDoubleArray& Src, int SrcIndex, int Index, int Len);
    TKorvane& CopyFromArray(const TSingleArray& Src, int SrcIndex, int Index, int Len);
    TKorvane& CopyFromArray(const TIntegerArray& Src, int SrcIndex, int Index, int Len);
    TKorvane& CopyFromArray(const TSmallintArray& Src, int SrcIndex, int Index, int Len);
    TKorvane& CopyFromArray(const TByteArray& Src, int SrcIndex, int Index, int Len);
    // Copy out. A TCplxArray needs complex data ("Self must be Complex"). The integer
    // forms round by Rounding and saturate; complex data give 2 x Length values (re, im
    // in turn); the whole forms size Dst, the range forms (Len = -1: to the end) do not
    // and always test DstIndex ("DstIdx < 0") and the end of Dst ("DstIdx+Len >
    // Length(Dst)", for bytes "DstIndex+Len > Length(Dst)").
    using TKorvaneBase::CopyToArray;
    using TKorvaneBase::SizeToArray;
    void SizeToArray(TCplxArray& Dst) const;
    TKorvane& CopyToArray(TCplxArray& Dst);
    TKorvane& CopyToArray(TCplxArray& Dst, int DstIndex, int Index, int Len);
    TKorvane& CopyToArray(TIntegerArray& Dst, TRounding Rounding);
    TKorvane& CopyToArray(TSmallintArray& Dst, TRounding Rounding);
    TKorvane& CopyToArray(TByteArray& Dst, TRounding Rounding);
    TKorvane& CopyToArray(TIntegerArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len);
    TKorvane& CopyToArray(TSmallintArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len);
    TKorvane& CopyToArray(TByteArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len);
    void CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const override;
    void CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const override;

    // ===== Copies and assignment (korvane.cpp) =====
    // Copies Precision, Rounding, Dirty, ZeroTolerance, Beta and Alfa after the base fields.
    void Assign(const TPersistent& Src) override;

    // ===== Housekeeping =====
    // Inline: every return of a pooled object runs it.
    void Reset() override {
        TKorvaneSample::Reset();
        Alfa = COne;
        Beta = CZero;
    }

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
    // The four forms of an element-wise member Fn (numeric/core/korvane_family.h builds them):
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

    // ===== Scattering (korvane_scatter.cpp) =====
    // Self keeps its length (see ScatterByMask). Src's elements go to the positions
    // picked by IndexType: indIncrement -> ScatterByIncr(Src, Increment, Offset),
    // indVector -> ScatterByIndexes(Src, *Indexes), indMask -> ScatterByMask(Src,
    // *Indexes, true). Every position and the mask's selection are tested against Self
    // and Src before anything is written.
    TKorvane& Scatter(const TKorvane& Src, const TVecInt* Indexes, TIndexType IndexType, int Increment, int Offset);
    // Self[Offset + Increment*i] := Src[i].
    TKorvane& ScatterByIncr(const TKorvane& Src, int Increment, int Offset);
    // Self[Indexes[i]] := Src[i], i < Indexes.Length.
    TKorvane& ScatterByIndexes(const TKorvane& Src, const TVecInt& Indexes);
    // Consecutive values of Src into the positions whose mask entry is greater than 0;
    // the others keep their values. With allow_resizing a vector is sized to the mask
    // and a matrix with as many values takes Src's complex flag (both zeroed first when
    // that changes them).
    TKorvane& ScatterByMask(const TKorvane& Src, const TVecInt& Mask, bool allow_resizing);

    // ===== Powers, signs, replacement and clipping (korvane_powers.cpp) =====
    // Powers. Real data follow the C library's pow (a negative base with a non-integer
    // exponent gives NaN). Complex results are exp(e·ln b) with the principal logarithm,
    // then: an exponent of exactly 0 gives (1, 0); a zero base gives (NaN, NaN) for an
    // exponent with an imaginary part, (0, 0) for a positive, (INF, 0) for a negative
    // exponent; a negative real base with a complex exponent gives the principal complex
    // power of (base, 0). The forms reading Base or Exponent refuse them as Self, always:
    // "Self = Base", "Self = Exponent".
    // Self[i] := Self[i]^Exponent (in place; Exponent 0 sets every element to 1).
    TKorvane& Power(TSample Exponent);
    // In place, Self made complex. A real Exponent goes through Power(Exponent.Re); else a
    // real Self takes the real logarithm, so negative and zero elements give (NaN, NaN).
    TKorvane& Power(const TCplx& Exponent);
    // Self := Base^Exponent, sized like Base (complex for a complex exponent).
    TKorvane& Power(const TKorvane& Base, TSample Exponent);
    TKorvane& Power(const TKorvane& Base, const TCplx& Exponent);
    // Self := Base^Exponent[i], sized like Exponent (complex for a complex base or
    // exponent).
    TKorvane& Power(TSample Base, const TKorvane& Exponent);
    TKorvane& Power(const TCplx& Base, const TKorvane& Exponent);
    // Self[i] := Base[i]^Exponent[i]; Self sized like Base when Base is a matrix, else like
    // Exponent; complex when either is. Also refuses "Base.Length <> Exponent.Length",
    // always. Power(Base, Exponent) is PowerVec.
    TKorvane& PowerVec(const TKorvane& Base, const TKorvane& Exponent);
    TKorvane& Power(const TKorvane& Base, const TKorvane& Exponent) { return PowerVec(Base, Exponent); }
    // Integer powers by repeated squaring (1/x^|n| for a negative Exponent, 1 for 0);
    // complex data with |Exponent| >= 5, and every complex Base, in polar form.
    TKorvane& IntPower(int Exponent);
    TKorvane& IntPower(const TKorvane& Base, int Exponent);
    // Logarithm to base N: ln x · (1 / ln N), real or complex. N = 0 raises "N = 0"
    // (always) in the in-place forms, "TVec.LogN: N = 0" in LogN(N, X), which also refuses
    // "TVec.LogN: X = Self" (always); the range form tests, with ConditionCheck on, the
    // ranges, "TKorvane.LogN: X.Complex <> Self.Complex" and "TKorvane.LogN: N = 0".
    TKorvane& LogN(TSample N);
    TKorvane& LogN(TSample N, int Index, int Len);
    TKorvane& LogN(TSample N, const TKorvane& X);
    TKorvane& LogN(TSample N, const TKorvane& X, int XIndex, int Index, int Len);
    // Signum: −1, 0 or +1 (NaN kept); of complex data the sign of the real part, or of the
    // imaginary part when the real part is 0, stored as (s, 0) in complex data. Sgn(Src)
    // leaves Self real ("TKorvane.Sgn: Self = Src" with ConditionCheck on); the range form
    // keeps Self's size and Complex flag.
    TKorvane& Sgn();
    TKorvane& Sgn(int Index, int Len);
    TKorvane& Sgn(const TKorvane& Src);
    TKorvane& Sgn(const TKorvane& Src, int SrcIndex, int Index, int Len);
    // Self[i] := Self[i] · signum(Src[i]). With ConditionCheck on: "TKorvane.SgnMul: Self =
    // Src", "TKorvane.SgnMul: Self.Length <> Src.Length".
    TKorvane& SgnMul(const TKorvane& Src);
    // Replaces matching elements: a NaN SearchValue matches NaN elements (a NaN part), an
    // infinite one infinite elements of either sign (an infinite part), a finite one the
    // elements within Tol (complex data: real part within Tol, imaginary part exactly 0).
    // A complex SearchValue needs complex data ("Not complex.", always) and matches both
    // parts within Tol. The range forms test the range with ConditionCheck on.
    TKorvane& Replace(TSample SearchValue, TSample ReplaceValue, TSample Tol);
    TKorvane& Replace(TSample SearchValue, TSample ReplaceValue, int Index, int Len, TSample Tol);
    TKorvane& Replace(const TCplx& SearchValue, const TCplx& ReplaceValue, TSample Tol);
    TKorvane& Replace(const TCplx& SearchValue, const TCplx& ReplaceValue, int Index, int Len, TSample Tol);
    // Clipping: ThreshBottom raises elements below Value to Value (complex: magnitudes
    // below Value to Value, phase kept), ThreshTop lowers elements above Value, and, for
    // real data only, ThreshAbsGT / ThreshAbsLT set elements with |x| > Value / |x| < Value
    // to ±Value with the sign of x. Complex data need Value >= 0. Forms: (Value) in place,
    // (Value, Index, Len), (Src, Value) sizing Self like Src, (Vec, Value, VecIndex, Index,
    // Len) from Vec's range into Self's range.
#define WAVEMIRE_CLIP_FORMS(Name)                                        \
    TKorvane& Name(TSample Value);                                       \
    TKorvane& Name(TSample Value, int Index, int Len);                   \
    TKorvane& Name(const TKorvane& Src, TSample Value);                  \
    TKorvane& Name(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len)
    WAVEMIRE_CLIP_FORMS(ThreshBottom);
    WAVEMIRE_CLIP_FORMS(ThreshTop);
    WAVEMIRE_CLIP_FORMS(ThreshAbsGT);
    WAVEMIRE_CLIP_FORMS(ThreshAbsLT);
#undef WAVEMIRE_CLIP_FORMS

    // ===== Conjugation and multiplication by i (korvane_conj.cpp) =====
    // Conj: (a, b) -> (a, −b), real data unchanged; MulI: -> (−b, a), a real x -> (0, x);
    // Flip: -> (b, a), x -> (0, x); FlipConj: -> (b, −a), x -> (0, −x). Forms: () and
    // (Index, Len) in place, (X) sizing Self like X, (X, XIndex, Index, Len) into Self's
    // range. MulI, Flip and FlipConj make Self complex (a range form turns a real Self
    // complex as a whole). Messages: "TVec.Conj: Self = Vec" (always), "MulI: X = Self"
    // (ConditionCheck on), "TKorvane.Flip: X = Self" and "X = Self" for FlipConj (always),
    // and in the range forms of Flip and FlipConj, always, "TKorvane.Flip: X.Complex <>
    // Self.Complex" / "TKorvane.FlipConj: X.Complex <> Self.Complex".
    TKorvane& Conj();
    TKorvane& Conj(int Index, int Len);
    TKorvane& Conj(const TKorvane& Vec);
    TKorvane& Conj(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TKorvane& MulI();
    TKorvane& MulI(int Index, int Len);
    TKorvane& MulI(const TKorvane& X);
    TKorvane& MulI(const TKorvane& X, int XIndex, int Index, int Len);
    TKorvane& Flip();
    TKorvane& Flip(int Index, int Len);
    TKorvane& Flip(const TKorvane& X);
    TKorvane& Flip(const TKorvane& X, int XIndex, int Index, int Len);
    TKorvane& FlipConj();
    TKorvane& FlipConj(int Index, int Len);
    TKorvane& FlipConj(const TKorvane& X);
    TKorvane& FlipConj(const TKorvane& X, int XIndex, int Index, int Len);

    // ===== Trigonometric and hyperbolic functions (korvane_trig.cpp) =====
    // The four element-wise forms (see Element-wise mathematics), with the messages
    // "Fn: X = Self" and "Fn: Self.Complex <> X.Complex". Real data stay real (NaN outside
    // the domain, ±INF at poles); complex data follow the formulas of
    // numeric/kernels/vmath_trig.h, which fix the branch cuts. The reciprocal members are
    // 1/f; ArcCot x = ArcTan(1/x) and likewise ArcSec, ArcCsc, ArcCoth, ArcSech, ArcCsch.
    WAVEMIRE_ELEMENTWISE_FORMS(Sin);
    WAVEMIRE_ELEMENTWISE_FORMS(Cos);
    WAVEMIRE_ELEMENTWISE_FORMS(Tan);
    WAVEMIRE_ELEMENTWISE_FORMS(Cot);
    WAVEMIRE_ELEMENTWISE_FORMS(Sec);
    WAVEMIRE_ELEMENTWISE_FORMS(Csc);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcSin);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCos);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcTan);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCot);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcSec);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCsc);
    WAVEMIRE_ELEMENTWISE_FORMS(Sinh);
    WAVEMIRE_ELEMENTWISE_FORMS(Cosh);
    WAVEMIRE_ELEMENTWISE_FORMS(Tanh);
    WAVEMIRE_ELEMENTWISE_FORMS(Coth);
    WAVEMIRE_ELEMENTWISE_FORMS(Sech);
    WAVEMIRE_ELEMENTWISE_FORMS(Csch);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcSinh);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCosh);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcTanh);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCoth);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcSech);
    WAVEMIRE_ELEMENTWISE_FORMS(ArcCsch);
    // Self := atan2(Y, X) element by element (real only). With ConditionCheck on, in this
    // order: "TKorvane.ArcTan2: X.Complex or Y.Complex", "TKorvane.ArcTan2: X.Length <>
    // Y.Length", "TKorvane.ArcTan2: Y = Self", "TKorvane.ArcTan2: X = Self". Self is sized
    // like Y when Y is a matrix, else like X.
    TKorvane& ArcTan2(const TKorvane& Y, const TKorvane& X);
    // Self[Index+k] := atan2(Y[YIndex+k], X[XIndex+k]); with ConditionCheck on the
    // three-object checks (X first) and "TVec.ArcTan2: X.Complex or Y.Complex or
    // Self.Complex".
    TKorvane& ArcTan2(const TKorvane& Y, const TKorvane& X, int YIndex, int XIndex, int Index, int Len);
    // SinX := sin Self and CosX := cos Self (real only), both sized like Self; the range
    // form writes Len values from Index into SinX[SinXIndex..] and CosX[CosXIndex..].
    void SinCos(TKorvane& SinX, TKorvane& CosX);
    void SinCos(TKorvane& SinX, TKorvane& CosX, int SinXIndex, int CosXIndex, int Index, int Len);
    // SinhX := sinh Self and CoshX := cosh Self (real only), likewise.
    void SinhCosh(TKorvane& SinhX, TKorvane& CoshX);
    void SinhCosh(TKorvane& SinhX, TKorvane& CoshX, int SinhIndex, int CoshIndex, int Index, int Len);

    // ===== Rounding, splitting and special functions (korvane_rounding.cpp) =====
    // Rounding of every part (complex data as twice as many reals): Round to nearest
    // (halves to even), Trunc toward zero, Ceil, Floor. Forms as the element-wise members;
    // Round(Src)/Trunc(Src) refuse "TKorvane.Round: Self = Src" / "TKorvane.Trunc: Self =
    // Src" always and their range forms "TKorvane.Round: Complex <> Src.Complex" /
    // "TKorvane.Trunc: ..." always; Ceil and Floor test "TKorvane.Ceil: Src = Self",
    // "TKorvane.Ceil: Src.Complex <> Self.Complex" (and Floor's) with ConditionCheck on.
    TKorvane& Round();
    TKorvane& Round(int Index, int Len);
    TKorvane& Round(const TKorvane& Src);
    TKorvane& Round(const TKorvane& Src, int SrcIndex, int Index, int Len);
    TKorvane& Trunc();
    TKorvane& Trunc(int Index, int Len);
    TKorvane& Trunc(const TKorvane& Src);
    TKorvane& Trunc(const TKorvane& Src, int SrcIndex, int Index, int Len);
    TKorvane& Ceil();
    TKorvane& Ceil(int Index, int Len);
    TKorvane& Ceil(const TKorvane& Src);
    TKorvane& Ceil(const TKorvane& Src, int SrcIndex, int Index, int Len);
    TKorvane& Floor();
    TKorvane& Floor(int Index, int Len);
    TKorvane& Floor(const TKorvane& Src);
    TKorvane& Floor(const TKorvane& Src, int SrcIndex, int Index, int Len);
    // Dst := the values (re, im in turn for complex data) rounded to nearest / truncated
    // into 32-bit integers, saturating at the ends of the range (NaN gives 0). Self is
    // not changed.
    TKorvane& Round(TIntegerArray& Dst);
    TKorvane& Trunc(TIntegerArray& Dst);
    // The fractional parts x − trunc(x), with the sign of x (every part of complex data).
    // "TKorvane.Frac: X = Self" always in Frac(X); "TKorvane.Frac: Complex <> Src.Complex"
    // always in the range form.
    TKorvane& Frac();
    TKorvane& Frac(int Index, int Len);
    TKorvane& Frac(const TKorvane& X);
    TKorvane& Frac(const TKorvane& X, int XIndex, int Index, int Len);
    // TruncDst := trunc(Self), FracDst := Self − trunc(Self). The whole form sizes both like
    // Self; with ConditionCheck on: "TKorvane.TruncAndFrac, TruncDst: X = Self",
    // "TKorvane.TruncAndFrac, FracDst: X = Self". The range form resizes nothing and tests,
    // with ConditionCheck on, both destinations' ranges, then "TKorvane.TruncAndFrac,
    // Self.Complex <> TruncDst.Complex" and "... <> FracDst.Complex".
    void TruncAndFrac(TKorvane& TruncDst, TDenseKorvane& FracDst);
    void TruncAndFrac(TKorvane& TruncDst, TDenseKorvane& FracDst, int TruncIdx, int FracIdx, int Index, int Len);
    // The error function, its complement 1 − erf and its inverse on (−1, 1) (ErfInv of ±1
    // is ±INF, beyond ±1 NaN), real only: "TKorvane.Erf: Self.Complex = True" (non-empty
    // Self, or a range), "TKorvane.Erf: Self = Src", "TKorvane.Erf: Src.Complex = True",
    // always; likewise for Erfc and ErfInv.
    TKorvane& Erf();
    TKorvane& Erf(int Index, int Len);
    TKorvane& Erf(const TKorvane& Src);
    TKorvane& Erf(const TKorvane& Src, int SrcIndex, int Index, int Len);
    TKorvane& Erfc();
    TKorvane& Erfc(int Index, int Len);
    TKorvane& Erfc(const TKorvane& Src);
    TKorvane& Erfc(const TKorvane& Src, int SrcIndex, int Index, int Len);
    TKorvane& ErfInv();
    TKorvane& ErfInv(int Index, int Len);
    TKorvane& ErfInv(const TKorvane& Src);
    TKorvane& ErfInv(const TKorvane& Src, int SrcIndex, int Index, int Len);
    // x − 2π·trunc(x / 2π) (exactly; the sign of x), real only: "TKorvane.FixAngle: Self is
    // Complex" (always, also when empty), "TKorvane.FixAngle: Src = Self " and
    // "TKorvane.FixAngle: Src is Complex".
    TKorvane& FixAngle();
    TKorvane& FixAngle(int Index, int Len);
    TKorvane& FixAngle(const TKorvane& Src);
    TKorvane& FixAngle(const TKorvane& Src, int SrcIndex, int Index, int Len);
    // Self[i] := X[i] − Y[i]·trunc(X[i] / Y[i]) (exactly; the sign of X[i]), real only; the
    // whole form sizes Self like X when X is a matrix, else like Y. The messages name
    // "TKorvane.Rem: ..." (X = Self, X is Complex, Y = Self, Y is Complex, X.Length <>
    // Y.Length, Self is Complex) and the Y range error; all with ConditionCheck on.
    TKorvane& Rem(const TKorvane& X, const TKorvane& Y);
    TKorvane& Rem(const TKorvane& X, const TKorvane& Y, int XIndex, int YIndex, int Index, int Len);
    TKorvane& Rem(const TKorvane& X, TSample Y);
    TKorvane& Rem(const TKorvane& X, TSample Y, int XIndex, int Index, int Len);

    // ===== Statistics (korvane_stats.cpp) =====
    // Reductions over the Length elements in storage order (a matrix counts as its
    // elements) or over the range (Index, Len), Len = -1 meaning to the end. A range form
    // resolves Len, tests the range (ConditionCheck on), then the data form; the form
    // tests run whatever ConditionCheck is, unless a line says otherwise. Empty input
    // gives the empty value and reaches no kernel: products 1 (or (1, 0)), sums and means
    // 0, extremes and norms NaN, indexes -1.
    // Product: the real forms refuse complex data ("Complex = True"), the range form
    // before its range test; the complex forms give (product, 0) of real data.
    TSample Product() const;
    TSample Product(int Index, int Len) const;
    void Product(TSample& X) const;
    void Product(TSample& X, int Index, int Len) const;
    void Product(TCplx& X) const;
    void Product(TCplx& X, int Index, int Len) const;
    TCplx Productc() const;
    TCplx Productc(int Index, int Len) const;
    // Sum of real data ("Complex = True" for complex data). Sum() adds blocks of 2000
    // elements, and the block sums in the same way.
    TSample Sum() const;
    TSample Sum(int Index, int Len) const;
    void Sum(TSample& ASum, int Index, int Len) const;
    // Complex sums; with ConditionCheck on, real data raise "TKorvane.Sum: Self is not
    // complex".
    void Sum(TCplx& ASum) const;
    void Sum(TCplx& ASum, int Index, int Len) const;
    TCplx Sumc() const;
    TCplx Sumc(int Index, int Len) const;
    // Arithmetic mean: the real forms refuse complex data ("Complex = True"), the complex
    // forms real data ("Complex = False").
    TSample Mean() const;
    TSample Mean(int Index, int Len) const;
    void Mean(TSample& AMean, int Index, int Len) const;
    void Mean(TCplx& AMean) const;
    void Mean(TCplx& AMean, int Index, int Len) const;
    TCplx Meanc() const;
    TCplx Meanc(int Index, int Len) const;
    void Meanc(TCplx& AMean) const;
    void Meanc(TCplx& AMean, int Index, int Len) const;
    // Largest and smallest real element ("Complex = True" for complex data); indexes count
    // from element 0 of Self and name the first of equal extremes. Data with a NaN give
    // NaN and the index of the first NaN. The TCplx forms are Maxc and Minc.
    TSample Max() const;
    TSample Max(int Index, int Len) const;
    void Max(TSample& AMax, int Index, int Len) const;
    void Max(TSample& AMax, int& AIndex) const;
    void Max(TSample& AMax, int& AIndex, int Index, int Len) const;
    int Max(TCplx& AMax, int Index, int Len) const;
    TSample Min() const;
    TSample Min(int Index, int Len) const;
    void Min(TSample& AMin, int Index, int Len) const;
    void Min(TSample& AMin, int& AIndex) const;
    void Min(TSample& AMin, int& AIndex, int Index, int Len) const;
    int Min(TCplx& AMin, int Index, int Len) const;
    // Complex element of largest (smallest) squared magnitude; of equal magnitudes the one
    // latest (earliest) in phase, else the first. Real data: "Complex = False". The int
    // result is the element's index.
    TCplx Maxc() const;
    TCplx Maxc(int Index, int Len) const;
    int Maxc(TCplx& AMax, int Index, int Len) const;
    TCplx Minc() const;
    TCplx Minc(int Index, int Len) const;
    int Minc(TCplx& AMin, int Index, int Len) const;
    // Both extremes ("Complex = true" for complex data).
    void MaxMin(TSample& AMax, TSample& AMin) const;
    void MaxMin(TSample& AMax, TSample& AMin, int Index, int Len) const;
    void MaxMin(TSample& AMax, int& MaxIdx, TSample& AMin, int& MinIdx) const;
    void MaxMin(TSample& AMax, int& MaxIdx, TSample& AMin, int& MinIdx, int Index, int Len) const;
    // Norms: NormC the largest magnitude, NormL1 the sum of magnitudes, NormL2 the
    // Euclidean norm (magnitudes of complex elements). The Vec forms give the norm of
    // Self - Vec over min(Length, Vec.Length) elements (or over the ranges), divided by
    // the same norm of Self's elements when RelativeError; their aliasing and Complex
    // tests run only with ConditionCheck on.
    TSample NormC() const;
    TSample NormC(int Index, int Len) const;
    TSample NormC(const TKorvane& Vec, bool RelativeError) const;
    TSample NormC(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const;
    TSample NormL1() const;
    TSample NormL1(int Index, int Len) const;
    TSample NormL1(const TKorvane& Vec, bool RelativeError) const;
    TSample NormL1(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const;
    TSample NormL2() const;
    TSample NormL2(int Index, int Len) const;
    TSample NormL2(const TKorvane& Vec, bool RelativeError) const;
    TSample NormL2(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const;
    // Root mean square (magnitude), NaN when empty.
    TSample RMS() const;
    TSample RMS(int Index, int Len) const;
    // Index of the first element equal to X, -1 when none: a NaN X finds the first NaN,
    // an infinite X the first infinite element of either sign (for complex data: the
    // first element with a NaN, respectively infinite, part). Find(TCplx) needs complex
    // data ("not Complex"); Find(TSample) of complex data looks for (X, 0).
    int Find(TSample X) const;
    int Find(const TCplx& X) const;
    // First and last element; First and Last give the real part of complex data, Firstc
    // and Lastc (x, 0) of real data. An empty object raises EKorvaneRangeError.
    TSample First() const;
    TSample Last() const;
    TCplx Firstc() const;
    TCplx Lastc() const;
    // Running sums: element k of the range := the sum of the range's elements 0 .. k, in
    // place or from Vec's range (same Complex, tested with ConditionCheck on: "Complex <>
    // Vec.Complex"). Self is not resized.
    TKorvane& CumSum(int Index, int Len);
    TKorvane& CumSum(const TKorvane& Vec, int VecIndex, int Index, int Len);

    // ===== Normalization (korvane_scaled_sums.cpp) =====
    // Self := (Self - SubOffset) / DivFactor, in place, over a range, from Vec (sized like
    // Vec) or from Vec's range into Self's. (Double, Double) needs real data in place
    // ("Complex = True"); (TCplx, TCplx) complex data ("not Complex"); (TCplx, Double)
    // complex data ("Self.Complex = false"; the range form "not Complex"). From Vec:
    // (Double, Double) keeps Vec's kind (the range form requires equal kinds: "Vec.Complex
    // <> Complex"); the TCplx forms make Self complex, refuse Vec = Self ("Self = Vec"),
    // and their range forms need a complex Self ("not Complex").
    TKorvane& Normalize(TSample SubOffset, TSample DivFactor);
    TKorvane& Normalize(TSample SubOffset, TSample DivFactor, int Index, int Len);
    TKorvane& Normalize(const TCplx& SubOffset, const TCplx& DivFactor);
    TKorvane& Normalize(const TCplx& SubOffset, const TCplx& DivFactor, int Index, int Len);
    TKorvane& Normalize(const TCplx& SubOffset, TSample DivFactor);
    TKorvane& Normalize(const TCplx& SubOffset, TSample DivFactor, int Index, int Len);
    TKorvane& Normalize(const TKorvane& Vec, TSample SubOffset, TSample DivFactor);
    TKorvane& Normalize(const TKorvane& Vec, TSample SubOffset, TSample DivFactor, int VecIndex, int Index,
                        int Len);
    TKorvane& Normalize(const TKorvane& Vec, const TCplx& SubOffset, const TCplx& DivFactor);
    TKorvane& Normalize(const TKorvane& Vec, const TCplx& SubOffset, const TCplx& DivFactor, int VecIndex,
                        int Index, int Len);
    TKorvane& Normalize(const TKorvane& Vec, const TCplx& SubOffset, TSample DivFactor);
    TKorvane& Normalize(const TKorvane& Vec, const TCplx& SubOffset, TSample DivFactor, int VecIndex, int Index,
                        int Len);

    // ===== Standard deviation (korvane_dot_stddev.cpp) =====
    // Sample standard deviation (divisor n - 1) of real data, NaN for fewer than two
    // values; complex data raise "Complex = True". Without a mean, about the mean of the
    // data; with AMean, about AMean: √(Σ (x - AMean)² / (n - 1)). The TCplx form gives
    // the deviations of the real and of the imaginary parts about AMean's parts.
    TSample StdDev() const;
    TSample StdDev(int Index, int Len) const;
    TSample StdDev(TSample AMean) const;
    TSample StdDev(TSample AMean, int Index, int Len) const;
    TCplx StdDev(const TCplx& AMean) const;
    TCplx StdDev(const TCplx& AMean, int Index, int Len) const;

    // ===== Random values (vec_shift_random.cpp) =====
    // Fills every element with seeded random values (the generator is described in
    // numeric/kernels/random.h); complex elements get independent real and imaginary
    // parts from the same distribution. The Gaussian fills use FGISeed, the uniform fills
    // FRISeed: the Seed forms refuse a Seed of 0 (EKorvaneException "Seed = 0") and start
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

    // ===== Run tables of resampling (korvane_resample_runs.cpp) =====
    // Positions holds the non-decreasing destination indexes of n consecutive source
    // elements, the first of which is source element Offset. Counts and Starts are sized
    // by the caller to the destination length; an entry past them raises
    // EKorvaneRangeError "ResampleRuns: Counts or Starts too short".
    // - Positions[n-1] < n (several source elements per destination element): one entry
    //   per run of equal positions, in order: Starts = Offset + the index of the run's
    //   first element, Counts = the run's length. Entries after the last run keep their
    //   values.
    // - otherwise (each source element covers one destination element or more): every
    //   entry gets Counts = 1; Starts holds the destination position of the source element
    //   the entry belongs to (Positions[k] for its Positions[k+1] - Positions[k] entries,
    //   Positions[n-1] for the entries after the last source element).
    // n = 0 does nothing.
    static void ResampleRuns(std::span<const int32_t> Positions, int Offset, TIntegerArray& Counts,
                             TIntegerArray& Starts);

    // ===== Thresholds with replacement values (korvane_threshold.cpp) =====
    // ThresholdLT: elements strictly below LTLevel (complex data: of magnitude below it)
    // become LTValue; ThresholdGT: strictly above GTLevel become GTValue; ThresholdGT_LT
    // (real data): below LTLevel become LTValue and above GTLevel become GTValue.
    // Replaced complex elements take the value as a whole ((v, 0) for a real value);
    // the others keep their value. Forms: in place, in place on (Index, Len), from Vec
    // (Self sized like Vec), from Vec's range into Self's range (Self not resized);
    // Len = -1 means to the end of Self. Checks run only with ConditionCheck on:
    // "TKorvane.ThresholdLT: Vec = Self", the range checks, "TKorvane.ThresholdLT:
    // Vec.Complex <> Complex" (likewise for GT); ThresholdGT_LT refuses complex data and
    // "TKorvane.ThresholdGT_LT: LTLevel > GTLevel"; the TCplx values need complex data
    // ("TKorvane.ThresholdLTV: Self is not Complex" in place, else "TKorvane.ThresholdLT:
    // ... is not Complex"). With the checks off a TCplx value on real data stores its
    // real part, and ThresholdGT_LT on complex data acts on both parts of each element.
    TKorvane& ThresholdLT(TSample LTLevel, TSample LTValue);
    TKorvane& ThresholdLT(TSample LTLevel, TSample LTValue, int Index, int Len);
    TKorvane& ThresholdLT(const TKorvane& Vec, TSample LTLevel, TSample LTValue);
    TKorvane& ThresholdLT(const TKorvane& Vec, TSample LTLevel, TSample LTValue, int VecIndex, int Index, int Len);
    TKorvane& ThresholdGT(TSample GTLevel, TSample GTValue);
    TKorvane& ThresholdGT(TSample GTLevel, TSample GTValue, int Index, int Len);
    TKorvane& ThresholdGT(const TKorvane& Vec, TSample GTLevel, TSample GTValue);
    TKorvane& ThresholdGT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, int VecIndex, int Index, int Len);
    TKorvane& ThresholdGT_LT(TSample GTLevel, TSample GTValue, TSample LTLevel, TSample LTValue);
    TKorvane& ThresholdGT_LT(TSample GTLevel, TSample GTValue, TSample LTLevel, TSample LTValue, int Index, int Len);
    TKorvane& ThresholdGT_LT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, TSample LTLevel,
                             TSample LTValue);
    TKorvane& ThresholdGT_LT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, TSample LTLevel,
                             TSample LTValue, int VecIndex, int Index, int Len);
    TKorvane& ThresholdLT(TSample LTLevel, const TCplx& LTValue);
    TKorvane& ThresholdLT(TSample LTLevel, const TCplx& LTValue, int Index, int Len);
    TKorvane& ThresholdLT(const TKorvane& Vec, TSample LTLevel, const TCplx& LTValue);
    TKorvane& ThresholdLT(const TKorvane& Vec, TSample LTLevel, const TCplx& LTValue, int VecIndex, int Index,
                          int Len);
    TKorvane& ThresholdGT(TSample GTLevel, const TCplx& GTValue);
    TKorvane& ThresholdGT(TSample GTLevel, const TCplx& GTValue, int Index, int Len);
    TKorvane& ThresholdGT(const TKorvane& Vec, TSample GTLevel, const TCplx& GTValue);
    TKorvane& ThresholdGT(const TKorvane& Vec, TSample GTLevel, const TCplx& GTValue, int VecIndex, int Index,
                          int Len);

    // ===== Setting elements from value lists (korvane_set_values.cpp) =====
    // Overwrite elements from element Index on with the listed values, in storage order;
    // the object is never resized. A complex object takes real lists as (re, im) pairs
    // (an odd count leaves the last element's imaginary part alone); SetCplx needs
    // complex data ("not Complex") and writes one element per value. With
    // ConditionCheck on, Index < 0 or values beyond the object raise EKorvaneRangeError
    // "Index params out of range: Index: i, RealSrcLen: m, Self.Length: n" (m: the
    // count of real values).
    TKorvane& SetIt(int Index, std::span<const TSample> Values);
    TKorvane& SetIt(int Index, std::initializer_list<TSample> Values) {
        return SetIt(Index, std::span<const TSample>(Values.begin(), Values.size()));
    }
    // Len elements (Len = -1: to the end of Self) from element Index, read from the list
    // from position AIndex. The list's range is tested always (ValidateRealArrayIndexes).
    TKorvane& SetIt(int Index, int AIndex, int Len, std::span<const TSample> Values);
    TKorvane& SetIt(int Index, int AIndex, int Len, std::initializer_list<TSample> Values) {
        return SetIt(Index, AIndex, Len, std::span<const TSample>(Values.begin(), Values.size()));
    }
    TKorvane& SetDouble(int Index, std::span<const double> Values);
    TKorvane& SetDouble(int Index, std::initializer_list<double> Values) {
        return SetDouble(Index, std::span<const double>(Values.begin(), Values.size()));
    }
    TKorvane& SetInteger(int Index, std::span<const int32_t> Values);
    TKorvane& SetInteger(int Index, std::initializer_list<int32_t> Values) {
        return SetInteger(Index, std::span<const int32_t>(Values.begin(), Values.size()));
    }
    TKorvane& SetSingle(int Index, std::span<const float> Values);
    TKorvane& SetSingle(int Index, std::initializer_list<float> Values) {
        return SetSingle(Index, std::span<const float>(Values.begin(), Values.size()));
    }
    TKorvane& SetCplx(int Index, std::span<const TCplx> Values);
    TKorvane& SetCplx(int Index, std::initializer_list<TCplx> Values) {
        return SetCplx(Index, std::span<const TCplx>(Values.begin(), Values.size()));
    }

    // ===== Binary streams (korvane_stream.cpp) =====
    // Layout: header values, caption, values (numeric/core/stream_header.h). The forms here
    // are the vector's; TVec adds the legacy value counts, TRix has its own header.
    // Values: Length values (complex: real part first) from the current range; the
    // result is the byte count the stream delivered.
    virtual int ReadValues(TStream& SrcStream, TPrecision Precision, TEndianness Endian);
    virtual void WriteValues(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian);
    // The 11-value vector header and the caption. Refused before anything is written: a
    // Length above 16777216, an unknown precision. Rounding is not used by the header.
    // (prDouble values in the single-precision build are refused by WriteValues, after
    // the header: "Korvane is in single precision!".)
    virtual void WriteHeader(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian);
    // Reads and checks the header and the caption, then sets Complex, Length,
    // ConditionCheck (and Tag, Caption from version 105 on); returns the precision of
    // the values. Nothing changes when it raises: "Error reading stream!"
    // (EKorvaneException) for a short header, a negative Length, or a Length above
    // 16777216 whose values the stream does not hold (a stream that ends inside the
    // values of a smaller Length is left to ReadValues), "Korvane: Out of memory!"
    // (EOutOfMemory) for more values than the storage counts hold, the window's message
    // (CheckStreamShape), "Wrong file format!" (EKorvaneInvalidArgument) for a wrong
    // identifier or precision, the platform's read error (EReadError) for a stream that
    // ends inside the caption.
    virtual TPrecision ReadHeader(TStream& SrcStream, TEndianness Endian);
    // Raises, changing nothing, when Self cannot take the shape a stream header gives
    // (a window over another object's values keeps its storage).
    virtual void CheckStreamShape(int ALength, bool AComplex) const { (void)ALength, (void)AComplex; }
    // Header and values in little-endian order with the object's Precision and Rounding.
    void SaveToStream(TStream& DstStream) override;
    int LoadFromStream(TStream& SrcStream) override;

    // ===== Comparison (korvane_compare.cpp) =====
    // Equality of values: NaN equals NaN, an infinity equals an infinity of either sign,
    // a NaN or an infinity never equals a finite value. cmpAbsolute: |x - y| <= Precision
    // (exactly equal for Precision <= 0); cmpRelative: |y - x| <= Precision x S, S the
    // larger magnitude after magnitudes below ZeroTolerance count as 0, and 1 when both
    // do. Complex data compare real and imaginary parts apart; a differing Complex flag
    // is unequal, an empty range equal. The default is TPrecisionTraits::CompareTolerance
    // with cmpAbsolute. The range form (Len = -1: to the end of Self) tests, with
    // ConditionCheck on, Vec = Self and both ranges; the whole forms are unequal for
    // different lengths.
    bool IsEqual(const TKorvane& Vec) const;
    bool IsEqual(const TKorvane& Vec, int VecIndex, int Index, int Len) const;
    bool IsEqual(const TKorvane& Vec, double Precision, TCompare Compare) const;
    bool IsEqual(const TKorvane& Vec, int VecIndex, int Index, int Len, double Precision, TCompare Compare) const;
    // Every element equals Value: a complex Self compares with (Value, 0); a real Self
    // never equals a TCplx with a non-zero imaginary part.
    bool IsEqual(double Value) const;
    bool IsEqual(double Value, double Tolerance, TCompare Compare) const;
    bool IsEqual(const TCplx& Value) const;
    bool IsEqual(const TCplx& Value, double Tolerance, TCompare Compare) const;

    // ===== Display texts (vec_text.cpp, rix_text.cpp) =====
    // One-line texts of the values; empty here, given by TVec and TRix.
    virtual std::string RealValues() const { return std::string(); }
    virtual std::string ComplexValues() const { return std::string(); }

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
    // Makes Self a view of foreign memory of Length elements that stays the caller's;
    // the full state behind it is empty, so a return to full range, a reset or the
    // destructor leaves Self empty and never touches the memory (TVec and TRix Adopt).
    void AdoptStorage(void* Memory, int Length, bool IsComplex);
    // Forgets the storage without releasing it: Self empty, owning nothing.
    void DisownStorage();

    // ---- fields ----
    bool FDirty = false;
    TSample FZeroTolerance;
    uint32_t FRISeed = 0;
    uint32_t FGISeed = 0;
    bool FSComplex = false;
    int FCOffset = 0;
    TPrecision FPrecision;
    TRounding FRounding = rnTrunc;
};

class TDenseKorvane : public TKorvane {
public:
    TDenseKorvane() = default;
    std::string ClassName() const override { return "TDenseKorvane"; }

    // ===== FFT layout (korvane.cpp) =====
    TFFTStorageFormat FFTStorageFormat() const { return FFFTStorageFormat; }
    void SetFFTStorageFormat(TFFTStorageFormat Value) { FFFTStorageFormat = Value; }
    bool FFTScrambled() const { return FFFTScrambledOrder; }
    void SetFFTScrambled(bool Value) { FFFTScrambledOrder = Value; }
    bool FFTOddLength() const { return FFFTOddLength; }
    void SetFFTOddLength(bool Value) { FFFTOddLength = Value; }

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

    // ===== Housekeeping =====
    // Inline: every return of a pooled object runs it.
    void Reset() override {
        TKorvane::Reset();
        FFFTStorageFormat = fsfCCS;
        FFFTScrambledOrder = false;
        FFFTOddLength = false;
    }

    // ===== Resampling copies (korvane_copy.cpp) =====
    // Self[Index+i] := Src[SrcIndex + Phase + i·Factor], i < Len div Factor. Self is not
    // resized; Len must be a multiple of Factor.
    TDenseKorvane& DownSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len, int Phase);
    // Self[Index .. Index + Len·Factor - 1] := Src[SrcIndex .. SrcIndex + Len - 1] spread
    // Factor apart, each at offset Phase of its block of Factor, zeros elsewhere. Len = -1:
    // as many source elements as it takes to cover the rest of Self.
    TDenseKorvane& UpSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len, int Phase);

    // ===== Conjugated products (korvane_conj.cpp) =====
    // Self := Self · conj(Vec) ("TVec.ConjMul: Self = Vec", always), over ranges, and
    // Self := Vec1 · conj(Vec2). A real Vec2 makes the two-vector forms Mul(Vec1, Vec2);
    // otherwise, with ConditionCheck on, "Vec1.Length <> Vec2.Length" and then
    // "(Self = Vec1) or (Self = Vec2)"; Self is sized like Vec2 and complex.
    TDenseKorvane& ConjMul(const TKorvane& Vec);
    TDenseKorvane& ConjMul(const TKorvane& Vec, int VecIndex, int Index, int Len);
    TDenseKorvane& ConjMul(const TKorvane& Vec1, const TKorvane& Vec2);
    TDenseKorvane& ConjMul(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index,
                           int Len);

    // ===== Scaled sums and accumulated products (korvane_scaled_sums.cpp) =====
    // Self := Self + AScale · Vec. With ConditionCheck on: "TKorvane.Add: Self = Vec",
    // then "TKorvane.Add: Vec.Length <> Length" (range forms: the two-object range
    // checks). A scale of 1 is Add; a zero scale changes no value (NaN and infinities of
    // Vec included). A complex operand makes Self complex, and a complex AScale always
    // does; (RScale, IScale) keeps real operands real and ignores IScale for them.
    TDenseKorvane& AddScaled(const TKorvane& Vec, TSample AScale);
    TDenseKorvane& AddScaled(const TKorvane& Vec, const TCplx& AScale);
    TDenseKorvane& AddScaled(const TKorvane& Vec, TSample RScale, TSample IScale);
    TDenseKorvane& AddScaled(const TKorvane& Vec, TSample AScale, int VecIndex, int Index, int Len);
    TDenseKorvane& AddScaled(const TKorvane& Vec, const TCplx& AScale, int VecIndex, int Index, int Len);
    // Self := Self + Vec1 · Vec2 element by element; all three of one kind (Self is never
    // turned complex). The whole form tests (ConditionCheck on) the lengths, the kinds
    // and aliasing; the range form tests the ranges (ConditionCheck on), then always the
    // kinds and aliasing.
    TDenseKorvane& AddProduct(const TKorvane& Vec1, const TKorvane& Vec2);
    TDenseKorvane& AddProduct(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index,
                              int Len);

    // ===== Dot products and median (korvane_dot_stddev.cpp) =====
    // Σ Self[i] · Vec[i] of real data (NaN when empty). Always tested: equal lengths
    // (whole form: "DotProd: Vec.Length <> Self.Length"), real operands ("Vec.Complex or
    // Self.Complex"); the range form tests the ranges with ConditionCheck on.
    TSample DotProd(const TKorvane& Vec) const;
    TSample DotProd(const TKorvane& Vec, int VecIndex, int Index, int Len) const;
    // Σ Self[i] · Vec[i] with at least one complex operand, or with ConjVec (both complex)
    // Σ conj(Vec[i]) · Self[i]; CNAN when empty.
    TCplx DotProdc(const TKorvane& Vec) const;
    TCplx DotProdc(const TKorvane& Vec, bool ConjVec) const;
    TCplx DotProdc(const TKorvane& Vec, int VecIndex, int Index, int Len) const;
    TCplx DotProdc(const TKorvane& Vec, bool ConjVec, int VecIndex, int Index, int Len) const;
    // Median of real data ("Complex = True" for complex data), NaN when empty: the middle
    // of the ascending order (NaNs last), the mean of the two middle values for an even
    // count. Self is not changed.
    TSample Median() const;
    TSample Median(int Index, int Len) const;

    // ===== Differences, sums of squares and ranges (vec_convolve.cpp) =====
    // Self[Index + k] := Vec[VecIndex + Lag + k] - Vec[VecIndex + k], k < Len - Lag
    // (nothing when Len <= Lag); Len = -1 means Self.Length - Index. With ConditionCheck
    // on: the two-object checks (Vec = Self, the Vec range, the Self range). Always:
    // "Complex <> Vec.Complex", and a negative Lag ("Lag < 0"). Self is not resized.
    TDenseKorvane& Difference(const TKorvane& Vec, int VecIndex, int Index, int Len, int Lag);
    // The square of NormL2 of the whole object or of Len elements from Index.
    double SumOfSquares() const;
    double SumOfSquares(int Index, int Len) const;
    // Max - Min of real data, 0 when empty (or for Len = 0). Complex data raise
    // "Complex = True" whatever ConditionCheck says; the range forms (Len = -1: to the
    // end) check the range with ConditionCheck on. The out form delivers the same value.
    double Range() const;
    double Range(int Index, int Len) const;
    void Range(double& ARange, int Index, int Len) const;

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
    TFFTStorageFormat FFFTStorageFormat = fsfCCS;
    bool FFFTScrambledOrder = false;
    bool FFFTOddLength = false;
};

// TVecInt: the integer vector of the numeric core. Index vectors, masks, position lists,
// packed bit vectors and small integer signals are kept in it.
//
// Storage widths (IntPrecision): prInt32 (signed 32-bit), prInt16 (signed 16-bit) and
// prInt8 (UNSIGNED 8-bit, 0..255 everywhere). Length, capacity (ActualSize) and every
// Index/Len argument count elements of the current width. Changing the width through
// Size or SetIntPrecision discards the values.
//
// Views. One storage block is seen as 32-bit, 16-bit and 8-bit elements: IData/SData/
// BData from the block's first element, IValues/SValues/BValues from element 0 of the
// current window. Only the view of the current width is meaningful. Element i of the
// range is IValues()[i] (SValues, BValues) == IData()[DataIndex(i)] (SData, BData).
//
// Sizing: Size(ALength, APrecision). A pooled vector keeps its pool block (which holds
// the pool's element count in any width) and its values for every length up to the
// pool's element count; any other vector gets an own block of exactly the needed
// capacity. Resize keeps the values.
//
// Windows: SetSubRange makes Self a view of part of its own storage (always counted
// from the whole vector) or of another integer vector's storage, without copying; Size
// and the capacity setter refuse while it lasts. SetFullRange ends it. A window holds
// no reference to its source: the source must outlive it unchanged.
//
// Adopt makes Self a view of foreign memory that stays the caller's; end it with
// Disown (a return to full range, Reset or the destructor leaves Self empty and never
// touches that memory).
//
// Temporaries: take with CreateIt and return with FreeIt on the same thread, guarded
// against exceptions (numeric/core/controller.h: TFreeItGuard).
//
// The class is declared in topic sections; each topic's operations live in their own
// vecint_<topic>.cpp. Add a new topic as a new section with its own file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/core/korvane_base.h"
#include "numeric/core/pools.h"

class TStringList;
class TVecInt;

// Bits per element of the width: 32, 16 or 8.
int IntPrecisionBits(TIntPrecision Precision);
// Bytes per element of the width: 4, 2 or 1.
int IntPrecisionBytes(TIntPrecision Precision);
// The label of the width in texts: "(int32)", "(int16)" or "(byte)".
const char* IntPrecisionLabel(TIntPrecision Precision);

// Element Indx of an integer vector in its current width, read as a 32-bit value
// (16-bit sign-extended, 8-bit zero-extended) and written in that width (the low bits
// of the value). The default element access of TVecInt.
class TVecIntElement {
public:
    TVecIntElement(const TVecInt& Vec, int Indx) : FVec(Vec), FIndx(Indx) {}
    operator int32_t() const;
    TVecIntElement& operator=(int32_t Value);
    TVecIntElement& operator=(const TVecIntElement& Other) { return *this = static_cast<int32_t>(Other); }

private:
    const TVecInt& FVec;
    int FIndx;
};

class TVecInt : public TKorvaneBase {
public:
    // ===== Construction, kind and pools (vecint_core.cpp) =====
    static constexpr TKorvaneType PoolKind = mvTVecInt;
    // Empty, prInt32, ScaleFactor 0, checks on, outside the pools.
    TVecInt();
    // Ends a window, releases the storage.
    ~TVecInt() override;
    std::string ClassName() const override { return "TVecInt"; }
    // Integer-vector cache element count of the owning pool; 0 outside the pools.
    int PoolElementCount() const override;
    // Bytes per element of the current width: 4, 2 or 1.
    int ElementSize() const override { return IntPrecisionBytes(FIntPrecision); }
    // Returns Self to its pool, or frees it. A release path: faults are reported.
    void FreeToCache() override;

    // ===== Properties (vecint_core.cpp) =====
    TIntPrecision IntPrecision() const { return FIntPrecision; }
    // A different width: Size(Length, Value), keeping BitCount.
    void SetIntPrecision(TIntPrecision Value);
    // Handed to every scaling kernel; 0 after creation, kept by Reset.
    int ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(int Value) { FScaleFactor = Value; }
    // Bits per element of the current width: 32, 16 or 8.
    int BitsPerElement() const { return IntPrecisionBits(FIntPrecision); }

    // ===== Sizing (vecint_core.cpp) =====
    // Sets Length and IntPrecision; the values are not kept when the storage changes or
    // the width changes. "TVec.Length can not be smaller than zero!" for a negative
    // length (always), "TVec.IsSubRange = True!" inside a window. Same length and width:
    // nothing happens (no event). BitCount := Length x BitsPerElement.
    TVecInt& Size(int ALength, TIntPrecision APrecision);
    // Size(Src.Length, Src.IntPrecision), then BitCount := Src.BitCount.
    TVecInt& Size(const TVecInt& Src);
    // A different length: Size(Value, IntPrecision).
    void SetLength(int Value) override;
    // "IsSubRange = True!" inside a window; otherwise the capacity protocol, after which
    // Length is cut to the capacity.
    void SetActualSize(int Value) override;
    // New length keeping the first min(Len, Length) values; ZeroIt zeroes the new ones.
    TVecInt& Resize(int Len, bool ZeroIt = false);
    // Self := the first min(Len, Src.Length) values of Src, in Src's width, lengthened to
    // Len (zeros when ZeroIt).
    TVecInt& Resize(const TVecInt& Src, int Len, bool ZeroIt = false);
    // Size(0, prInt32).
    void Clear() override;
    // Back to a fresh pool object: window ended, Length 0, prInt32, Tag 0, capacity cut
    // to the pool's element count, checks on; ScaleFactor, Caption and BitCount stay.
    // Raises "TVecInt.BlockLevel > 0" (after emptying) inside a block iteration.
    void Reset() override;

    // ===== Windows and foreign memory (vecint_subrange.cpp) =====
    using TKorvaneBase::SetSubIndex;
    using TKorvaneBase::SetSubRange;
    // Window of Len elements from Index of the whole vector (also when a window is
    // active). "TVecInt.SetSubRange: Subrange is blocked!" after DisableSubrange; range
    // faults are raised whatever ConditionCheck says.
    void SetSubRange(int Index, int Len) override;
    // Window on Src[Index .. Index+Len-1] (Len = -1: to the end of Src); Src must be an
    // integer vector; Self takes Src's width. Not blocked by DisableSubrange.
    void SetSubRange(TKorvaneBase& Src, int Index, int Len) override;
    void SetSubRange(TVecInt& Src) { SetSubRange(Src, 0, Src.Length()); }
    void SetSubIndex(TVecInt& Src, int BeginIndex, int EndIndex) {
        SetSubRange(Src, BeginIndex, EndIndex - BeginIndex + 1);
    }
    // Ends a window (restoring the whole vector) and allows sub-ranges again.
    void SetFullRange() override;
    // Self becomes a view of ALength elements of the given width at AArray. The memory
    // stays the caller's; no header is written in front of it.
    void Adopt(void* AArray, int ALength, TIntPrecision Precision);
    // Hands out the element-0 address and Length, then detaches (nothing is freed).
    void Disown(void*& AArray, int& ALength);
    void Disown();

    // ===== Element access (vecint_core.cpp) =====
    // Data views from the block's first element, and value views from element 0 of the
    // current range.
    int32_t* IData() const { return static_cast<int32_t*>(FData); }
    int16_t* SData() const { return static_cast<int16_t*>(FData); }
    uint8_t* BData() const { return static_cast<uint8_t*>(FData); }
    int32_t* IValues() const { return static_cast<int32_t*>(FValuesPointer); }
    int16_t* SValues() const { return static_cast<int16_t*>(FValuesPointer); }
    uint8_t* BValues() const { return static_cast<uint8_t*>(FValuesPointer); }
    // The storage header words in front of element 0 (null without storage), and the
    // bytes of the own block (0 when the storage is not the vector's own).
    const int32_t* StorageHeader() const { return FIPoint; }
    size_t AllocatedBytes() const { return FAllocSize; }
    // Offsets of element 0 of the range within the block, per width view.
    int IDataOffset() const { return FIDataOffset; }
    int SDataOffset() const { return FSDataOffset; }
    int BDataOffset() const { return FBDataOffset; }
    // Value + the offset of the current width: the index to pass with the data view.
    int DataIndex(int Value) const;
    // Address of element Index in the current width / of 32-, 16-, 8-bit element Index.
    void* PValues(int Index) const;
    int32_t* PIValues(int Index) const { return IData() + FIDataOffset + Index; }
    int16_t* PSValues(int Index) const { return SData() + FSDataOffset + Index; }
    uint8_t* PBValues(int Index) const { return BData() + FBDataOffset + Index; }
    // Element 0 / element Length-1 as 32-bit values (16-bit sign-extended, 8-bit
    // zero-extended). An empty vector raises the Self range error.
    int32_t First() const;
    int32_t Last() const;
    // Element Indx in the current width, read as a 32-bit value and written as the low
    // bits of the value; no index check.
    int32_t DefaultArray(int Indx) const;
    void SetDefaultArray(int Indx, int32_t Value);
    TVecIntElement operator[](int Indx) const { return TVecIntElement(*this, Indx); }
    // Bit Indx of the vector seen as a string of BitsPerElement-bit elements, least
    // significant bit first. "Bits[i]: i < 0", "Bits[i]: i >= Length" (checked against
    // Length, not BitCount).
    bool Bits(int64_t Indx) const;
    void SetBits(int64_t Indx, bool Value);
    // Number of valid bits of a bit vector. The setter makes Self a prInt32 vector of
    // ceil(Value / w) elements, w the width before the call, and stores Value.
    int64_t BitCount() const { return FBitCount; }
    void SetBitCount(int64_t Value);

    // ===== Argument checks (vecint_core.cpp) =====
    // Each resolves Len = -1 to Length - Index; with ConditionCheck off nothing else is
    // tested. Otherwise, in this order: aliasing, source range(s), Self range, width.
    using TKorvaneBase::ValidateParams;
    void ValidateParams(const TKorvaneBase& X, int xIndex, int Index, int& Len) const;
    // The same without the width test.
    void ValidateParams2(const TKorvaneBase& X, int xIndex, int Index, int& Len) const;
    void ValidateParams(const TKorvaneBase& X1, const TKorvaneBase& X2, int xIndex1, int xIndex2, int Index,
                        int& Len) const;

    // ===== Copies between integer vectors (vecint_copy.cpp) =====
    // Self := Src (length, width and BitCount of Src). With checks on, Src = Self raises
    // "TKorvane.Copy: Vec = Self".
    TVecInt& Copy(const TVecInt& Src);
    // Self[Index+k] := Src[SrcIndex+k]; ValidateParams (widths must match).
    TVecInt& Copy(const TVecInt& Src, int SrcIndex, int Index, int Len);
    // Self := Src converted to DstIntPrecision (Src's length): sign or zero extension,
    // saturation when narrowing.
    TVecInt& Convert(const TVecInt& Src, TIntPrecision DstIntPrecision);
    // Len elements of Src from SrcIndex converted into Self from Index; DstIntPrecision
    // must be Self's width ("TKorvane.Convert: DstIntPrecision <> IntPrecision").
    TVecInt& Convert(const TVecInt& Src, TIntPrecision DstIntPrecision, int SrcIndex, int Index, int Len);

    // ===== Array exchange (vecint_arrays.cpp) =====
    // Into Self, in Self's width (the whole forms set Length first, width kept):
    //   Byte      zero-extended; copied into 8 bits
    //   Smallint  sign-extended; copied; saturated to 0..255
    //   Word      zero-extended; above 32767 -> 32767; above 255 -> 255
    //   Integer   copied; saturated to 16 bits; the LOW 8 BITS into 8 bits
    //   Single/Double/TCplx: scaled by 2^-ScaleFactor, rounded by Rounding, saturated
    //   (Double into 16 and 8 bits through single precision); TCplx as (Re, Im) pairs.
    // Range forms test (only with checks on) Self's range and the array's range, and
    // only then read Len = -1 as to the end of Self; with the checks off Len is the
    // count itself and a negative Len moves nothing.
    TVecInt& CopyFromArray(const TByteArray& Src);
    TVecInt& CopyFromArray(const TSmallintArray& Src);
    TVecInt& CopyFromArray(const TWordArray& Src);
    TVecInt& CopyFromArray(const TIntegerArray& Src);
    TVecInt& CopyFromArray(const TSingleArray& Src, TRounding Rounding);
    TVecInt& CopyFromArray(const TDoubleArray& Src, TRounding Rounding);
    // Length := 2 x the array length.
    TVecInt& CopyFromArray(const TCplxArray& Src, TRounding Rounding);
    TVecInt& CopyFromArray(const TByteArray& Src, int SrcIndex, int Index, int Len);
    TVecInt& CopyFromArray(const TSmallintArray& Src, int SrcIndex, int Index, int Len);
    TVecInt& CopyFromArray(const TWordArray& Src, int SrcIndex, int Index, int Len);
    TVecInt& CopyFromArray(const TIntegerArray& Src, int SrcIndex, int Index, int Len);
    TVecInt& CopyFromArray(const TSingleArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len);
    TVecInt& CopyFromArray(const TDoubleArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len);
    // SrcIndex and Len count complex elements; Self receives 2 x Len integers.
    TVecInt& CopyFromArray(const TCplxArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len);
    // Out of Self (the whole forms size Dst to Length; TCplxArray to Length div 2):
    //   Byte      saturated to 0..255; copied from 8 bits
    //   Smallint  saturated; copied; zero-extended
    //   Word      saturated to 0..65535; negatives -> 0; zero-extended
    //   Integer   copied; sign-extended; zero-extended
    //   Single/Double/TCplx: the nearest value (exact but for 32-bit into Single).
    // Range forms: Self's range is tested with checks on; DstIndex < 0 ("DstIdx < 0") and
    // DstIndex + Len beyond Dst ("DstIdx+Len > Length(Dst)"; "DstIndex+Len > Length(Dst)"
    // for bytes) always raise. Dst is not resized.
    TVecInt& CopyToArray(TByteArray& Dst);
    TVecInt& CopyToArray(TSmallintArray& Dst);
    TVecInt& CopyToArray(TWordArray& Dst);
    TVecInt& CopyToArray(TIntegerArray& Dst);
    TVecInt& CopyToArray(TSingleArray& Dst) override;
    TVecInt& CopyToArray(TDoubleArray& Dst);
    TVecInt& CopyToArray(TCplxArray& Dst);
    TVecInt& CopyToArray(TByteArray& Dst, int DstIndex, int Index, int Len);
    TVecInt& CopyToArray(TSmallintArray& Dst, int DstIndex, int Index, int Len);
    TVecInt& CopyToArray(TWordArray& Dst, int DstIndex, int Index, int Len);
    TVecInt& CopyToArray(TIntegerArray& Dst, int DstIndex, int Index, int Len);
    TVecInt& CopyToArray(TSingleArray& Dst, int DstIndex, int Index, int Len) override;
    TVecInt& CopyToArray(TDoubleArray& Dst, int DstIndex, int Index, int Len);
    // DstIndex and Len count complex elements; 2 x Len integers are read.
    TVecInt& CopyToArray(TCplxArray& Dst, int DstIndex, int Index, int Len);
    // Size(n, IntPrecision): n the array length, twice that for TCplxArray.
    void SizeFromArray(const TByteArray& Src);
    void SizeFromArray(const TSmallintArray& Src);
    void SizeFromArray(const TWordArray& Src);
    void SizeFromArray(const TIntegerArray& Src);
    void SizeFromArray(const TSingleArray& Src);
    void SizeFromArray(const TDoubleArray& Src);
    void SizeFromArray(const TCplxArray& Src);
    using TKorvaneBase::SizeToArray;
    // Dst gets Length div 2 elements (untouched when it already has that many).
    void SizeToArray(TCplxArray& Dst) const;
    // Length := the number of values, then the values in: copied into 32 bits,
    // saturated into 16 bits and into 0..255.
    TVecInt& SetIt(std::span<const int32_t> A);
    TVecInt& SetIt(std::initializer_list<int32_t> A) { return SetIt(std::span<const int32_t>(A.begin(), A.size())); }
    // The values into Self from Index (Self's range tested with checks on).
    TVecInt& SetIt(int Index, std::span<const int32_t> A);
    TVecInt& SetIt(int Index, std::initializer_list<int32_t> A) {
        return SetIt(Index, std::span<const int32_t>(A.begin(), A.size()));
    }
    // Unchecked exchange with raw memory, by the rules of the array forms above: Len
    // elements of Self from Index out to Dst, or Len values from Src into Self from
    // Index. The floating-point forms serve the floating containers' storage.
    void CopyToMemory(uint8_t* Dst, int Index, int Len) const;
    void CopyToMemory(int16_t* Dst, int Index, int Len) const;
    void CopyToMemory(uint16_t* Dst, int Index, int Len) const;
    void CopyToMemory(int32_t* Dst, int Index, int Len) const;
    void CopyToMemory(float* Dst, int Index, int Len) const;
    void CopyToMemory(double* Dst, int Index, int Len) const;
    void CopyFromMemory(const uint8_t* Src, int Index, int Len);
    void CopyFromMemory(const int16_t* Src, int Index, int Len);
    void CopyFromMemory(const uint16_t* Src, int Index, int Len);
    // Integer values: the low 8 bits into 8-bit storage (see SetIt for saturation).
    void CopyFromMemory(const int32_t* Src, int Index, int Len);
    void CopyFromMemory(const float* Src, TRounding Rounding, int Index, int Len);
    void CopyFromMemory(const double* Src, TRounding Rounding, int Index, int Len);
    // The per-type hooks of the container base (Count values, array positions).
    void CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) override;
    void CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const override;
    void CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const override;

    // ===== Arithmetic (vecint_arith.cpp) =====
    // Every family has these forms ("op" its operation; Value is a 32-bit integer):
    //   Op(Value)                          Self[i] := Self[i] op Value
    //   Op(Value, Index, Len)              on Self's range (Len = -1: to the end)
    //   Op(Src)                            Self[i] := Self[i] op Src[i]
    //   Op(Src, SrcIndex, Index, Len)      Self's range op Src's range
    //   Op(Src, Value)                     Self := Src op Value (Self sized like Src)
    //   Op(Src, Value, SrcIndex, Index, Len)
    //   Op(Src1, Src2)                     Self := Src1 op Src2 (Self sized like Src1)
    //   Op(Src1, Src2, SrcIndex1, SrcIndex2, Index, Len)
    // The whole-vector forms test (with ConditionCheck on) aliasing, lengths and widths
    // with the family's messages, the range forms run ValidateParams. Results are exact
    // values multiplied by 2^-ScaleFactor, rounded to nearest (halves to even) and
    // saturated to the width (0..255 for prInt8). A Value is used as a value of Self's
    // width: its low 16 or 8 bits for prInt16 and prInt8.
    TVecInt& Add(int Value);
    TVecInt& Add(int Value, int Index, int Len);
    TVecInt& Add(const TVecInt& Src);
    TVecInt& Add(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& Add(const TVecInt& Src, int Value);
    TVecInt& Add(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& Add(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& Add(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    // Self - Value, Self - Src, Src - Value, Src1 - Src2.
    TVecInt& Subtract(int Value);
    TVecInt& Subtract(int Value, int Index, int Len);
    TVecInt& Subtract(const TVecInt& Src);
    TVecInt& Subtract(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& Subtract(const TVecInt& Src, int Value);
    TVecInt& Subtract(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& Subtract(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& Subtract(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    TVecInt& Multiply(int Value);
    TVecInt& Multiply(int Value, int Index, int Len);
    TVecInt& Multiply(const TVecInt& Src);
    TVecInt& Multiply(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& Multiply(const TVecInt& Src, int Value);
    TVecInt& Multiply(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& Multiply(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& Multiply(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    // Self / Value, Self / Src, Src / Value, Src1 / Src2. With a Value on prInt32 storage
    // the quotient truncates toward zero and ScaleFactor is not used; everywhere else it
    // is the rounded, scaled quotient. A zero Value raises EDivByZero before anything
    // changes; the lowest 32-bit value divided by -1 raises EIntOverflow. A zero element
    // of a divisor vector gives the width's largest value for a positive dividend, its
    // lowest for a negative one and 0 for 0.
    TVecInt& Divide(int Value);
    TVecInt& Divide(int Value, int Index, int Len);
    TVecInt& Divide(const TVecInt& Src);
    TVecInt& Divide(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& Divide(const TVecInt& Src, int Value);
    TVecInt& Divide(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& Divide(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& Divide(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    // element := Value - element (of Self, or of Src into Self), scaled.
    TVecInt& SubtractFrom(int Value);
    TVecInt& SubtractFrom(int Value, int Index, int Len);
    TVecInt& SubtractFrom(int Value, const TVecInt& Src);
    TVecInt& SubtractFrom(int Value, const TVecInt& Src, int SrcIndex, int Index, int Len);
    // element := Value div element, truncating, never scaled. Value is first saturated
    // to the width (prInt16: -32768..32767, quotient kept in 16 bits; prInt8: 0..255).
    // A zero element raises EDivByZero, the lowest 32-bit Value divided by -1
    // EIntOverflow; the elements before it keep their new values.
    TVecInt& DivideBy(int Value);
    TVecInt& DivideBy(int Value, int Index, int Len);
    TVecInt& DivideBy(int Value, const TVecInt& Src);
    TVecInt& DivideBy(int Value, const TVecInt& Src, int SrcIndex, int Index, int Len);
    // Saturated absolute value (|-32768| = 32767 in prInt16); prInt8 is never negative:
    // in place nothing changes, from Src the bytes are copied.
    TVecInt& Abs();
    TVecInt& Abs(int Index, int Len);
    TVecInt& Abs(const TVecInt& Src);
    TVecInt& Abs(const TVecInt& Src, int SrcIndex, int Index, int Len);

    // ===== Bit operations, shifts, packing and thresholds (vecint_bits.cpp) =====
    // The bitwise families have the eight forms of the arithmetic ones, unscaled.
    TVecInt& BinaryAnd(int Value);
    TVecInt& BinaryAnd(int Value, int Index, int Len);
    TVecInt& BinaryAnd(const TVecInt& Src);
    TVecInt& BinaryAnd(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& BinaryAnd(const TVecInt& Src, int Value);
    TVecInt& BinaryAnd(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& BinaryAnd(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& BinaryAnd(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    TVecInt& BinaryOr(int Value);
    TVecInt& BinaryOr(int Value, int Index, int Len);
    TVecInt& BinaryOr(const TVecInt& Src);
    TVecInt& BinaryOr(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& BinaryOr(const TVecInt& Src, int Value);
    TVecInt& BinaryOr(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& BinaryOr(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& BinaryOr(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    TVecInt& BinaryXor(int Value);
    TVecInt& BinaryXor(int Value, int Index, int Len);
    TVecInt& BinaryXor(const TVecInt& Src);
    TVecInt& BinaryXor(const TVecInt& Src, int SrcIndex, int Index, int Len);
    TVecInt& BinaryXor(const TVecInt& Src, int Value);
    TVecInt& BinaryXor(const TVecInt& Src, int Value, int SrcIndex, int Index, int Len);
    TVecInt& BinaryXor(const TVecInt& Src1, const TVecInt& Src2);
    TVecInt& BinaryXor(const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index, int Len);
    TVecInt& BinaryNot();
    TVecInt& BinaryNot(int Index, int Len);
    TVecInt& BinaryNot(const TVecInt& Src);
    TVecInt& BinaryNot(const TVecInt& Src, int SrcIndex, int Index, int Len);
    // Bits > 0 shifts left by Bits, Bits < 0 right by -Bits (arithmetic for prInt32 and
    // prInt16, logical for prInt8); bits shifted out are lost, a shift by the width or
    // more gives 0 (or -1 for negative values shifted right). Bits = 0 changes nothing
    // in place and copies from Src.
    TVecInt& BitShift(int Bits);
    TVecInt& BitShift(int Bits, int Index, int Len);
    TVecInt& BitShift(const TVecInt& Src, int Bits);
    TVecInt& BitShift(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len);
    // BitShift by |Bits| and by -|Bits|.
    TVecInt& BitShiftLeft(int Bits);
    TVecInt& BitShiftLeft(int Bits, int Index, int Len);
    TVecInt& BitShiftLeft(const TVecInt& Src, int Bits);
    TVecInt& BitShiftLeft(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len);
    TVecInt& BitShiftRight(int Bits);
    TVecInt& BitShiftRight(int Bits, int Index, int Len);
    TVecInt& BitShiftRight(const TVecInt& Src, int Bits);
    TVecInt& BitShiftRight(const TVecInt& Src, int Bits, int SrcIndex, int Index, int Len);
    // Self := Len elements of Src from SrcIndex packed one bit per element (non-zero
    // gives 1) into ceil(Len / 32) prInt32 words, element k into bit k mod 32 of word
    // k div 32 (so Bits(k) reads it back); BitCount := Len. Checked always.
    TVecInt& BitPack(const TVecInt& Src);
    TVecInt& BitPack(const TVecInt& Src, int SrcIndex, int Len);
    // The first Len bits of the prInt32 vector Src become elements Index.. of Self (0 or
    // 1). BitUnpack(Src) sizes Self to Src.BitCount elements first. Checked always.
    TVecInt& BitUnpack(const TVecInt& Src);
    TVecInt& BitUnpack(const TVecInt& Src, int Index, int Len);
    // Thresholds: elements (read as 32-bit values) are compared with the levels; a
    // replaced element receives the new value in Self's width (prInt16: the levels and
    // values are first cut to their low 16 bits; prInt8: the low 8 bits of the value).
    // ThreshBottom: below Value gives Value. ThreshTop: above Value gives Value.
    TVecInt& ThreshBottom(int Value);
    TVecInt& ThreshBottom(int Value, int Index, int Len);
    TVecInt& ThreshBottom(const TVecInt& Src, int Value);
    TVecInt& ThreshBottom(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len);
    TVecInt& ThreshTop(int Value);
    TVecInt& ThreshTop(int Value, int Index, int Len);
    TVecInt& ThreshTop(const TVecInt& Src, int Value);
    TVecInt& ThreshTop(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len);
    // Magnitude above Value: limited to Value keeping the sign. Value < 0 is refused.
    TVecInt& ThreshAbsGT(int Value);
    TVecInt& ThreshAbsGT(int Value, int Index, int Len);
    TVecInt& ThreshAbsGT(const TVecInt& Src, int Value);
    TVecInt& ThreshAbsGT(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len);
    // Magnitude below Value: raised to Value, positive elements to Value, zero and
    // negative ones to -Value. Value < 0 is refused.
    TVecInt& ThreshAbsLT(int Value);
    TVecInt& ThreshAbsLT(int Value, int Index, int Len);
    TVecInt& ThreshAbsLT(const TVecInt& Src, int Value);
    TVecInt& ThreshAbsLT(const TVecInt& Vec, int Value, int VecIndex, int Index, int Len);
    // Below LTLevel gives LTValue, above GTLevel gives GTValue; GTLevel < LTLevel is
    // refused.
    TVecInt& ThresholdGT_LT(int GTLevel, int GTValue, int LTLevel, int LTValue);
    TVecInt& ThresholdGT_LT(int GTLevel, int GTValue, int LTLevel, int LTValue, int Index, int Len);
    TVecInt& ThresholdGT_LT(const TVecInt& Vec, int GTLevel, int GTValue, int LTLevel, int LTValue);
    TVecInt& ThresholdGT_LT(const TVecInt& Vec, int GTLevel, int GTValue, int LTLevel, int LTValue, int VecIndex,
                            int Index, int Len);

    // ===== Statistics and search (vecint_stats.cpp) =====
    // Values are the elements read as 32-bit values (prInt16 sign-extended, prInt8
    // 0..255); positions are indexes of Self, of the first occurrence. An empty vector
    // or range gives 0 (positions -1).
    int Max() const;
    int Max(int Index, int Len) const;
    int Max(int& aIndex) const;
    int Max(int& aIndex, int Index, int Len) const;
    int Min() const;
    int Min(int Index, int Len) const;
    int Min(int& aIndex) const;
    int Min(int& aIndex, int Index, int Len) const;
    void MaxMin(int& aMax, int& aMin) const;
    void MaxMin(int& aMax, int& aMin, int Index, int Len) const;
    void MaxMinIdx(int& aMax, int& aMaxIdx, int& aMin, int& aMinIdx) const;
    void MaxMinIdx(int& aMax, int& aMaxIdx, int& aMin, int& aMinIdx, int Index, int Len) const;
    // prInt32 and prInt16: the exact sum scaled by 2^-ScaleFactor (rounded, saturated);
    // prInt8: the bytes added in 32 bits (modulo 2^32), unscaled. Empty: 0.
    int Sum() const;
    int Sum(int Index, int Len) const;
    // The middle element of the sorted range (odd length) or the mean of the two middle
    // ones; NaN when empty.
    double Median() const;
    double Median(int Index, int Len) const;
    // True when every element of the range equals Value (true when empty).
    bool IsEqual(int Value) const;
    bool IsEqual(int Value, int Index, int Len) const;
    // Same length, width and elements.
    bool IsEqual(const TVecInt& Vec) const;
    // Same width, and the ranges hold the same values.
    bool IsEqual(const TVecInt& Vec, int VecIndex, int Index, int Len) const;
    // The index of the first element equal to X, or -1.
    int Find(int X) const;
    int Find(int X, int Index, int Len) const;
    // In an ascending range, the index of an element equal to X, or -1.
    int BinarySearch(int X) const;
    int BinarySearch(int X, int Index, int Len) const;

    // ===== Ordering, shifts and fills (vecint_order.cpp) =====
    // Sorts in place; equal elements keep their order.
    TVecInt& SortAscend();
    TVecInt& SortAscend(int Index, int Len);
    TVecInt& SortDescend();
    TVecInt& SortDescend(int Index, int Len);
    // Sorts and writes into the prInt32 vector DstSortIdx (from SortIdxIndex) the
    // position each element had before, counted from the range start. The (DstSortIdx)
    // forms size DstSortIdx to Length prInt32 elements and sort the whole vector.
    TVecInt& SortAscend(TVecInt& DstSortIdx);
    TVecInt& SortAscend(TVecInt& DstSortIdx, int SortIdxIndex, int Index, int Len);
    TVecInt& SortDescend(TVecInt& DstSortIdx);
    TVecInt& SortDescend(TVecInt& DstSortIdx, int SortIdxIndex, int Index, int Len);
    // Cyclic rotation: element k of the range moves to (k + Offset) mod Len.
    TVecInt& Rotate(int Offset);
    TVecInt& Rotate(int Offset, int Index, int Len);
    TVecInt& Rotate(const TVecInt& Src, int Offset);
    TVecInt& Rotate(const TVecInt& Src, int Offset, int SrcIndex, int Index, int Len);
    // Displacement by Offset without wrap-around; the vacated positions keep their
    // previous content.
    TVecInt& Shift(int Offset);
    TVecInt& Shift(int Offset, int Index, int Len);
    TVecInt& Shift(const TVecInt& Src, int Offset);
    TVecInt& Shift(const TVecInt& Src, int Offset, int SrcIndex, int Index, int Len);
    TVecInt& Reverse();
    TVecInt& Reverse(int Index, int Len);
    TVecInt& Reverse(const TVecInt& Vec);
    TVecInt& Reverse(const TVecInt& Vec, int VecIndex, int Index, int Len);
    // Median filter: each element becomes the median of the MaskSize elements centred
    // on it (an even MaskSize is reduced by one); beyond the range's ends the first and
    // the last element are repeated. MaskSize < 1 is refused.
    TVecInt& Median(int MaskSize);
    TVecInt& Median(int MaskSize, int Index, int Len);
    TVecInt& Median(const TVecInt& Src, int MaskSize);
    TVecInt& Median(const TVecInt& Src, int MaskSize, int SrcIndex, int Index, int Len);
    // Every element (of the range) := Value, in Self's width (its low bits).
    TVecInt& SetVal(int Value);
    TVecInt& SetVal(int Value, int Index, int Len);
    TVecInt& SetZero();
    TVecInt& SetZero(int Index, int Len);
    // element i := i; element Index + k := Offset + k * Step, rounded to nearest (halves
    // to even) and saturated to the width (prInt16, prInt8: Offset and Step in single
    // precision).
    TVecInt& Ramp();
    TVecInt& Ramp(double Offset, double Step);
    TVecInt& Ramp(double Offset, double Step, int Index, int Len);
    // A random permutation of 0 .. Length - 1 (platform/random.h), while those values
    // fit the width.
    TVecInt& RandomRamp();

    // ===== Binary streams (vecint_stream.cpp) =====
    // Header of 11 values, caption, then Length values in the stored precision. Save
    // stores prInt32 as prInteger, prInt16 as prSmallInt, prInt8 as prByte.
    void SaveToStream(TStream& DstStream) override;
    // ReadHeader then ReadValues, little-endian; returns Length.
    int LoadFromStream(TStream& SrcStream) override;
    // Refused before anything is written: a Length that a single-precision float does not
    // hold exactly (above 16777216 and not representable), an unknown precision.
    virtual void WriteHeader(TStream& DstStream, TPrecision aPrecision, TEndianness Endian);
    // Sets Tag, Caption, Length (width kept) and ConditionCheck; returns the stored
    // precision. Raises, with nothing changed, EKorvaneException "Error reading stream!"
    // for a short header or caption and for a Length the stream cannot hold,
    // EKorvaneInvalidArgument "TVec.Length can not be smaller than zero!" for a negative
    // Length, "Wrong file format!" for a word 4 that names no precision.
    virtual TPrecision ReadHeader(TStream& SrcStream, TEndianness Endian);
    // Length values converted from the current width into aPrecision.
    virtual void WriteValues(TStream& DstStream, TPrecision aPrecision, TEndianness Endian);
    // Length stored values converted into the current width; returns Length. A stream
    // that cannot deliver them all raises "Error reading stream!" before any is changed.
    virtual int ReadValues(TStream& SrcStream, TPrecision aPrecision, TEndianness Endian);

    // ===== Text (vecint_text.cpp) =====
    // Length "x1 " label " (" then at most 200 values in decimal separated by "; " (the
    // decimal separator a comma) or ", ", closed by ")" or, when values were left out,
    // "...)": "3x1 (int32) (1, 2, 3)".
    std::string IntegerValues() const;
    // One line per element, in decimal, appended to AList.
    void ValuesToStrings(TStringList& AList) const;
    // Elements Index .. Index+Len-1 to lines ListIndex, ... (existing lines replaced,
    // missing ones appended). Always tested: "Index + Len > fLength" (a negative Index
    // or Len: the Self range error).
    void ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len) const;
    // Text := the elements (of the range), each followed by CR LF. "Index + Len > Length".
    void ValuesToText(std::string& Text) const;
    void ValuesToText(std::string& Text, int Index, int Len) const;
    // Length := AList.Count (width kept), then every line read.
    TVecInt& StringsToValues(const TStringList& AList);
    // Len lines from ListIndex (Len < 0: AList.Count) read as decimal integers (other
    // text raises EConvertError) into elements Index ..; saturated to the width. Always
    // tested: "(Index + Len) > fLength", "ListIndex + Len > AList.Count". Both forms
    // store each line before reading the next, so a failing line leaves the elements
    // read before it.
    TVecInt& StringsToValues(const TStringList& AList, int ListIndex, int Index, int Len);

protected:
    // ===== Storage protocol (vecint_core.cpp) =====
    void AllocateBlock() override;
    void AssignPoolBlock() override;
    void UpdateValuePointers() override;
    void ReleaseBlock() override;
    // Writes 1 and Length in front of element 0 (own or pool block, not a window).
    void WriteStorageHeader();
    // Saves the whole-vector state before the first window.
    void SaveFullState();
    // Sets the three data views to one block.
    void SetDataViews(void* Block) { FData = Block; }

    // Lines ListIndex .. into elements Index .., one at a time (vecint_text.cpp).
    void ParseLines(const TStringList& AList, int ListIndex, int Index, int Len);
    // Shared checks of the array forms (vecint_arrays.cpp).
    void CheckArrayRange(int SrcIndex, int SrcLen, int Index, int& Len) const;
    void CheckDstRange(size_t DstLength, int DstIndex, int Index, int& Len, const char* Message) const;

    // ---- fields ----
    TIntPrecision FIntPrecision = prInt32;
    int32_t FScaleFactor = 0;
    int64_t FBitCount = 0;
    int32_t FIDataOffset = 0;
    int32_t FBDataOffset = 0;
    int32_t FSDataOffset = 0;
    int32_t SIDataOffset = 0;
    int32_t SBDataOffset = 0;
    int32_t SSDataOffset = 0;
    TIntPrecision SIntPrecision = prInt32;
    // The storage block seen by IData, SData and BData.
    void* FData = nullptr;
};

// The pool of integer vectors in every pool group. One block holds the storage of all
// pooled vectors; each vector's part starts on a 128-byte boundary, holds the pool's
// element count of 32-bit elements (so as many elements of any width) and has the two
// header words in front.
class TVecIntCache : public TAbstractKorvaneCache {
public:
    TVecIntCache() = default;
    ~TVecIntCache() override;
    std::string ClassName() const override { return "TVecIntCache"; }

    // Object MemIndex's block as 32-, 16- and 8-bit elements (one address).
    int32_t* Int32Block(int MemIndex) const { return Int32CachePointers[MemIndex]; }
    int16_t* Int16Block(int MemIndex) const { return Int16CachePointers[MemIndex]; }
    uint8_t* Int8Block(int MemIndex) const { return Int8CachePointers[MemIndex]; }
    // Bytes of the one block of all objects (0 when the pool holds no values).
    size_t StorageBytes() const { return FStorageBytes; }

protected:
    void ReleaseItemStorage() override;
    TKorvaneBase* NewItem() override;
    void AllocateItemStorage(int Objects, int Elements) override;

private:
    int32_t* Int32Cache = nullptr;  // start of the block (see StorageBytes)
    std::vector<int32_t*> Int32CachePointers;
    std::vector<int16_t*> Int16CachePointers;
    std::vector<uint8_t*> Int8CachePointers;
    size_t FStorageBytes = 0;
};

// Two integer vectors go back A first, then B (the floating-point objects go back the last
// argument first). Every one goes back also when one return raises; the first fault is
// raised then, as with every FreeIt.
void FreeIt(TVecInt*& A, TVecInt*& B);

// The guard of two integer vectors returns them in the same order.
template <>
class TFreeItGuard<TVecInt, TVecInt> {
public:
    TFreeItGuard(TVecInt*& A, TVecInt*& B) : FA(A), FB(B) {}
    ~TFreeItGuard();
    TFreeItGuard(const TFreeItGuard&) = delete;
    TFreeItGuard& operator=(const TFreeItGuard&) = delete;

private:
    TVecInt*& FA;
    TVecInt*& FB;
};

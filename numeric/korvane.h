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

    // ===== Copies and assignment (korvane.cpp) =====
    void Assign(const TPersistent& Src) override;

    // ===== Housekeeping (korvane.cpp) =====
    void Reset() override;

protected:
    TFFTStorageFormat fFFTStorageFormat = fsfCCS;
    bool fFFTScrambledOrder = false;
    bool fFFTOddLength = false;
};

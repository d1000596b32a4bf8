// TValueRec: the tagged value of the expression language. Every constant, variable,
// argument and node result is one: a double, a complex number, a vector or matrix
// (owned from the calling thread's pool, or referring to a caller's object), an index
// range, a text or a logical value.
//
// Owned objects come from the pools (CreateIt) and go back when the value changes kind
// or is destroyed; a referenced object is never freed, and its owner keeps it alive as
// long as the value refers to it.
//
// An unexpanded range (FSilentRange) is a vector of 2 (start, stop) or 3 (start, step,
// stop) numbers; it becomes the real vector of its values the first time VectorValue is
// read, and an integer range (vtRangeValue) through PromoteRange.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "expression/engine/rix_parse_error.h"
#include "numeric/core/types.h"
#include "platform/persistent.h"

class TVec;
class TRix;
class TVecInt;
class TStream;

// Stored as one byte; the ordinals are part of the "Data" stream.
enum TValueType : uint8_t {
    vtUndefined,
    vtDoubleValue,
    vtComplexValue,
    vtRangeValue,
    vtString,
    vtLogicalValue,
    vtLogicalVectorValue,
    vtLogicalMatrixValue,
    vtVectorValue,
    vtMatrixValue
};
inline constexpr int ValueTypeCount = 10;

// The kinds the arithmetic operators take, and the scalar ones among them.
inline bool IsArithmetic(TValueType Kind) {
    return Kind == vtDoubleValue || Kind == vtComplexValue || Kind == vtVectorValue || Kind == vtMatrixValue;
}
inline bool IsScalar(TValueType Kind) { return Kind == vtDoubleValue || Kind == vtComplexValue; }

// The kind names used in messages, by ordinal.
extern const char* const TypeNames[ValueTypeCount];

class TValueRec : public TPersistent {
public:
    TValueRec() = default;
    ~TValueRec() override;
    std::string ClassName() const override { return "TValueRec"; }

    // ===== Kind changes =====
    // Gives an owned object back to its pool, forgets a referenced one; kind undefined.
    void Undefine() noexcept;
    void DefineDouble();
    void DefineComplex();
    void DefineLogical();
    void DefineString();
    // Keeps an owned object of the same kind (and its contents); otherwise takes a new
    // pooled object. A kept vector is no longer an unexpanded range.
    void DefineVector();
    void DefineMatrix();
    void DefineLogicalVector();
    void DefineLogicalMatrix();
    // DefineVector, then the vector holds an unexpanded range.
    void DefineRange();
    // Refers to the caller's object (not owned, never freed).
    void DefineVector(TVec& Vec);
    void DefineMatrix(TRix& Rix);
    // Nothing for the current kind; undefined, double, complex, range, vector and matrix
    // are defined; other kinds leave the value unchanged.
    void SetValueType(TValueType Value);

    // ===== Properties =====
    TValueType ValueType() const { return FValueType; }
    double DoubleValue() const { return FDoubleValue; }
    void SetDoubleValue(double Value) { FDoubleValue = Value; }
    const TCplx& ComplexValue() const { return FComplexValue; }
    void SetComplexValue(const TCplx& Value) { FComplexValue = Value; }
    bool LogicalValue() const { return FLogicalValue; }
    void SetLogicalValue(bool Value) { FLogicalValue = Value; }
    const std::string& StringValue() const { return FStringValue; }
    void SetStringValue(const std::string& Value) { FStringValue = Value; }
    // The held vector; an unexpanded range is expanded first (once).
    TVec* VectorValue();
    // Copies Value into the held vector / matrix (the object's Assign).
    void SetVectorValue(const TVec& Value);
    const TRix* MatrixValue() const { return FMatrixValue; }
    TRix* MatrixValue() { return FMatrixValue; }
    void SetMatrixValue(const TRix& Value);
    const TVec* RangeValue() const { return FVectorValue; }
    TVec* RangeValue() { return FVectorValue; }
    const TVec* LogicalVectorValue() const { return FVectorValue; }
    TVec* LogicalVectorValue() { return FVectorValue; }
    const TRix* LogicalMatrixValue() const { return FMatrixValue; }
    TRix* LogicalMatrixValue() { return FMatrixValue; }
    const std::vector<int32_t>& RangeValueInt() const { return FRange; }
    bool SilentRange() const { return FSilentRange; }
    // Whether the held vector or matrix belongs to this value.
    bool Owned() const { return FOwned; }
    // The held vector as it is, without expanding an unexpanded range.
    const TVec* HeldVector() const { return FVectorValue; }
    TVec* HeldVector() { return FVectorValue; }
    // Exchanges the held vectors and matrices with Other; both values keep their kind and
    // ownership, so the caller exchanges only owned objects of one kind.
    void SwapHeld(TValueRec& Other) noexcept {
        std::swap(FVectorValue, Other.FVectorValue);
        std::swap(FMatrixValue, Other.FMatrixValue);
    }
    // The stored double, for the evaluation of chains of doubles.
    double* DoubleSlot() { return &FDoubleValue; }

    // ===== Ranges =====
    // An unexpanded range becomes kind vtRangeValue with its numbers rounded (halves to
    // even). "colon: start index must be >= 0", "colon: final index must be >= 0" (-1 as
    // the stop is the marker of the last index). Other values are left alone.
    void PromoteRange();
    // vtRangeValue back to a vector of its values (expanded at once).
    void PromoteRangeToVector();

    // ===== Assignment =====
    // Stores vrec's value into Self without changing Self's kind.
    void AssignOper(TValueRec& vrec);
    // Self becomes a copy of vrec, kind included (a referenced object stays referenced).
    void Copy(TValueRec& vrec);

    // ===== Text and streams =====
    std::string AsString() { return GetAsString(); }
    virtual std::string GetAsString();
    // The binary property "Data".
    void DefineProperties(TFiler& Filer) override;
    void WriteBinData(TStream& Stream);
    void ReadBinData(TStream& Stream);

protected:
    void AssignTo(TPersistent& Dest) const override;

private:
    // The expansion of an unexpanded range into its values.
    void ExpandRange();
    // Keeps an owned object of kind Kind, else takes a pooled one.
    template <class T>
    void TakeOwned(T*& Held, TValueType Kind);
    void TakeOwnedVector(TValueType Kind);
    void TakeOwnedMatrix(TValueType Kind);

    // ---- fields, in the order of the data model ----
    bool FOwned = false;
    bool FSilentRange = false;
    bool FLogicalValue = false;
    TValueType FValueType = vtUndefined;
    double FDoubleValue = 0;
    TCplx FComplexValue{0, 0};
    [[maybe_unused]] TVecInt* FVectorIntValue = nullptr;  // declared; the language does not use it
    TVec* FVectorValue = nullptr;
    TRix* FMatrixValue = nullptr;
    std::string FStringValue;
    std::vector<int32_t> FRange;
};

// The value kinds of the words: each constructor gives its kind.
class TStringValue : public TValueRec {
public:
    TStringValue() { DefineString(); }
    std::string ClassName() const override { return "TStringValue"; }
};

class TDoubleValue : public TValueRec {
public:
    TDoubleValue() { DefineDouble(); }
    std::string ClassName() const override { return "TDoubleValue"; }
};

class TComplexValue : public TValueRec {
public:
    TComplexValue() { DefineComplex(); }
    std::string ClassName() const override { return "TComplexValue"; }
};

class TVectorValue : public TValueRec {
public:
    // An owned empty vector.
    TVectorValue() { DefineVector(); }
    // Refers to vec; owned (and empty) when vec is null.
    explicit TVectorValue(TVec* vec);
    std::string ClassName() const override { return "TVectorValue"; }
};

class TMatrixValue : public TValueRec {
public:
    TMatrixValue() { DefineMatrix(); }
    explicit TMatrixValue(TRix* rix);
    std::string ClassName() const override { return "TMatrixValue"; }
};

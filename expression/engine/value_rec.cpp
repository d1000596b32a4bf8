/*
 * Holds one value of the expression language and converts it between kinds: a scalar, a vector or
 * matrix that is either owned or borrowed from the caller, or a range. Owned objects come from a
 * pool and go back through Undefine, which the kind changes pass through; borrowed ones are merely
 * forgotten. A range starts as a vector holding its two or three bounding numbers with a flag set,
 * and turns into real elements when VectorValue is first asked for them, or into integer indices
 * through PromoteRange. Assignment keeps the kind of the destination and writes into its object,
 * while Copy takes over the kind of the source.
 */
#include "expression/engine/value_rec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "numeric/core/controller.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/float_int.h"
#include "platform/streams.h"

static_assert(std::endian::native == std::endian::little, "the \"Data\" stream is written in host order");

// Indexed by TValueType in the messages below, so the order must follow that enumeration; a
// missing entry would be a null pointer.
const char* const TypeNames[ValueTypeCount] = {"undefined", "double", "complex", "range", "string",
                                               "logical", "logical vector", "logical matrix", "vector",
                                               "matrix"};

namespace {

// Gives an owned object back to the pool and forgets a borrowed one. Both end with a null pointer,
// so a second call does nothing.
template <class T>
void ReleaseObject(T*& Object, bool Owned) noexcept {
    if (!Object) return;
    if (Owned) {
        // Undefine and the destructor run through here and may not throw, so a failure to release
        // is reported instead of passed on.
        try {
            FreeIt(Object);
        } catch (...) {
            ReportReleaseError(std::current_exception());
        }
    }
    Object = nullptr;
}

// Pooled object that goes back unless Release hands it on.
template <class T>
class TPooledHold {
public:
    TPooledHold() { CreateIt(FObject); }
    ~TPooledHold() { ReleaseObject(FObject, true); }
    TPooledHold(const TPooledHold&) = delete;
    TPooledHold& operator=(const TPooledHold&) = delete;
    T& operator*() const { return *FObject; }
    // Clearing the member leaves the destructor nothing to return; from here the receiver must set
    // its own ownership flag.
    T* Release() {
        T* p = FObject;
        FObject = nullptr;
        return p;
    }

private:
    T* FObject = nullptr;
};

[[noreturn]] void RaiseIncompatible(TValueType Src, TValueType Dst) {
    throw ERixParseError(std::string("assign: Incompatible value types: Src:") + TypeNames[Src] +
                         ", Dst:" + TypeNames[Dst]);
}

// Whole expansion count of a range, refused before anything is allocated when the
// bounds are not finite or the count exceeds the library's 32-bit lengths.
int RangeCount(double Count) {
    // Tested before the size limit, because a NaN would pass the comparison that follows.
    if (!std::isfinite(Count)) throw ERixParseError("colon: range bounds must be finite numbers");
    if (Count > static_cast<double>(std::numeric_limits<int32_t>::max()))
        throw ERixParseError("colon: range holds too many values");
    return static_cast<int>(FloatToIntIndefinite<int64_t>(Count, TIntRounding::Round));
}

}  // namespace

TValueRec::~TValueRec() { Undefine(); }

// ===== Kind changes ======================================================================

void TValueRec::Undefine() noexcept {
    // Both calls read FOwned, so the flag is cleared after them. The scalar fields and FRange keep
    // old contents, which mean nothing while the kind is undefined.
    ReleaseObject(FVectorValue, FOwned);
    ReleaseObject(FMatrixValue, FOwned);
    FOwned = false;
    FSilentRange = false;
    FValueType = vtUndefined;
}

void TValueRec::DefineDouble() {
    Undefine();
    FValueType = vtDoubleValue;
}

void TValueRec::DefineComplex() {
    Undefine();
    FValueType = vtComplexValue;
}

void TValueRec::DefineLogical() {
    Undefine();
    FValueType = vtLogicalValue;
}

void TValueRec::DefineString() {
    Undefine();
    FValueType = vtString;
}

template <class T>
void TValueRec::TakeOwned(T*& Held, TValueType Kind) {
    // Shared by the vector and matrix kinds, plain and logical. An owned object of the same kind
    // is kept with its old size and contents, sparing a trip to the pool at repeated evaluations;
    // the caller must size and fill it.
    FSilentRange = false;
    if (FValueType == Kind && FOwned && Held) return;
    // A borrowed object or another kind ends here. Ownership and kind are set after CreateIt, so
    // if that throws the value stays undefined.
    Undefine();
    CreateIt(Held);
    FOwned = true;
    FValueType = Kind;
}

void TValueRec::TakeOwnedVector(TValueType Kind) { TakeOwned(FVectorValue, Kind); }
void TValueRec::TakeOwnedMatrix(TValueType Kind) { TakeOwned(FMatrixValue, Kind); }

void TValueRec::DefineVector() { TakeOwnedVector(vtVectorValue); }
void TValueRec::DefineMatrix() { TakeOwnedMatrix(vtMatrixValue); }
void TValueRec::DefineLogicalVector() { TakeOwnedVector(vtLogicalVectorValue); }
void TValueRec::DefineLogicalMatrix() { TakeOwnedMatrix(vtLogicalMatrixValue); }

void TValueRec::DefineRange() {
    // A range promoted to integers in place keeps its object for the next range.
    if (FValueType == vtRangeValue && FOwned && FVectorValue) FValueType = vtVectorValue;
    // With the kind set back to vector, this call finds a matching owned object and keeps it. It
    // also clears the silent flag, which is why the flag is set afterwards. The caller then stores
    // the two or three bounding numbers.
    DefineVector();
    FSilentRange = true;
}

void TValueRec::DefineVector(TVec& Vec) {
    // Releases what was held before. The caller's vector is used in place, so later assignments to
    // this value change it, and it must outlive the binding.
    Undefine();
    FValueType = vtVectorValue;
    FOwned = false;
    FVectorValue = &Vec;
}

void TValueRec::DefineMatrix(TRix& Rix) {
    Undefine();
    FValueType = vtMatrixValue;
    FOwned = false;
    FMatrixValue = &Rix;
}

void TValueRec::SetValueType(TValueType Value) {
    // An unchanged kind is left entirely alone: a borrowed object stays bound and a range stays
    // unexpanded.
    if (Value == FValueType) return;
    switch (Value) {
        case vtUndefined: Undefine(); break;
        case vtDoubleValue: DefineDouble(); break;
        case vtComplexValue: DefineComplex(); break;
        case vtRangeValue: DefineRange(); break;
        case vtVectorValue: DefineVector(); break;
        case vtMatrixValue: DefineMatrix(); break;
        // The string and logical kinds are not set through here; they have their own Define
        // methods.
        default: break;
    }
}

// ===== Access ============================================================================

TVec* TValueRec::VectorValue() {
    // Expansion waits until the elements are wanted, so a range used as an index can go to
    // PromoteRange with its bounds intact. A value of kind range gives the object with those
    // bounds.
    if (FSilentRange && FValueType == vtVectorValue) ExpandRange();
    return FVectorValue;
}

void TValueRec::SetVectorValue(const TVec& Value) {
    // The kind is not changed here, so an object must be bound or created beforehand.
    if (!FVectorValue) throw ERixParseError("TValueRec.SetVectorValue: the value holds no vector");
    FVectorValue->Assign(Value);
}

void TValueRec::SetMatrixValue(const TRix& Value) {
    if (!FMatrixValue) throw ERixParseError("TValueRec.SetMatrixValue: the value holds no matrix");
    FMatrixValue->Assign(Value);
}

// Replaces the bounds in the vector with the elements they describe. Offset and step are copied
// out first because Size and Ramp overwrite the same storage. Any length other than two or three
// gives an empty vector.
void TValueRec::ExpandRange() {
    TVec& v = *FVectorValue;
    int count = 0;
    TSample offset = 0;
    TSample step = 1;
    if (v.Length() == 2) {
        const TSample first = v[0], last = v[1];
        // Two numbers mean a step of one towards the second: 3 and 1 give a count of 3 and a step
        // of -1, hence 3, 2, 1.
        count = RangeCount(std::abs(double(last) - double(first)) + 1);
        step = first > last ? -1 : 1;
        offset = first;
    } else if (v.Length() == 3) {
        const TSample first = v[0], last = v[2];
        const TSample s = std::abs(v[1]);
        // The step divides the span below, so zero has to be refused here.
        if (s == 0) throw EDivByZero(platform_messages::DivByZero);
        const TSample span = std::abs(last - first);
        // The count is rounded and then checked. For 0:3:5 the quotient (5 + 3) / 3 is about 2.67
        // and rounds to 3; the third value would be 6, beyond 5, so the count drops to 2 and the
        // result is 0, 3. For 3:-1:1 it is exactly 3.
        count = RangeCount((double(span) + s) / s);
        // Drop a last value that lies beyond the stop by more than rounding.
        if (span + s * TSample(2.220446049250313e-16) < s * TSample(count - 1)) --count;
        offset = first;
        step = v[1];
    }
    v.Size(count, false);
    v.Ramp(offset, step);
    // Cleared last; otherwise the next access would take the elements for bounds and expand them
    // again.
    FSilentRange = false;
}

// ===== Ranges ============================================================================

void TValueRec::PromoteRange() {
    // An ordinary or already expanded vector is left as it is, so calling this on any value is
    // harmless.
    if (!FSilentRange || !FVectorValue) return;
    // Reads the object directly, since VectorValue would expand the range and lose the bounds.
    const TVec& v = *FVectorValue;
    // Filled in place, so that a range promoted at every evaluation keeps its storage.
    std::vector<int32_t>& range = FRange;
    range.resize(static_cast<size_t>(v.Length()));
    for (int i = 0; i < v.Length(); ++i) range[size_t(i)] = FloatToIntIndefinite<int32_t>(v[i], TIntRounding::Round);
    // The first number must not be negative, and the last may be negative only as -1. A middle
    // number is not tested, so the step of 3:-1:1 passes. When a test fails, kind and flag are
    // still those of an unexpanded range.
    if (!range.empty() && range.front() < 0) RaiseKorvaneError("colon: start index must be >= 0");
    if (range.size() >= 2 && range.back() < 0 && range.back() != -1)
        RaiseKorvaneError("colon: final index must be >= 0");
    // The vector keeps its two or three bounds, which PromoteRangeToVector relies on when it goes
    // back.
    FSilentRange = false;
    FValueType = vtRangeValue;
}

void TValueRec::PromoteRangeToVector() {
    if (FValueType != vtRangeValue || !FVectorValue) return;
    TVec& v = *FVectorValue;
    // The first two (three) numbers; a vector of fewer numbers keeps its length, which
    // then expands into no values.
    const int n = std::min({v.Length() == 3 ? 3 : 2, v.Length(), int(FRange.size())});
    // Writes the integers back over the bounds, so changes made to FRange since the promotion take
    // effect. With 0 and 3 in it the vector becomes 0, 1, 2, 3.
    for (int i = 0; i < n; ++i) v[i] = TSample(FRange[size_t(i)]);
    // ExpandRange works on the vector's numbers, so the bounds must be in place before this step.
    // Afterwards the value is an ordinary vector.
    FValueType = vtVectorValue;
    FSilentRange = true;
    ExpandRange();
    v.SetCaption(std::string());
}

// ===== Assignment ========================================================================

void TValueRec::AssignOper(TValueRec& vrec) {
    // The kind of the destination is fixed and the source is widened to it where possible: a
    // double fits a complex, while a complex does not fit a double.
    const TValueType dst = FValueType;
    const TValueType src = vrec.FValueType;
    if (dst == vtUndefined || src == vtUndefined)
        throw ERixParseError("Unrecognized function or undefined variable!");
    switch (dst) {
        case vtDoubleValue:
            if (src != vtDoubleValue) RaiseIncompatible(src, dst);
            FDoubleValue = vrec.FDoubleValue;
            return;
        case vtComplexValue:
            if (src == vtDoubleValue)
                FComplexValue = TCplx(TSample(vrec.FDoubleValue), 0);
            else if (src == vtComplexValue)
                FComplexValue = vrec.FComplexValue;
            else
                RaiseIncompatible(src, dst);
            return;
        case vtVectorValue:
        case vtMatrixValue: {
            // Refused before either object is touched, so an incompatible source leaves the
            // destination unchanged.
            if (src != vtDoubleValue && src != vtComplexValue && src != vtVectorValue && src != vtMatrixValue)
                RaiseIncompatible(src, dst);
            // VectorValue expands a pending range first. A borrowed object is written in place,
            // which is how an assignment reaches the caller's variable.
            TKorvane& self = dst == vtVectorValue ? static_cast<TKorvane&>(*VectorValue())
                                                  : static_cast<TKorvane&>(*FMatrixValue);
            if (src == vtDoubleValue) {
                self.SetVal(TSample(vrec.FDoubleValue));
            } else if (src == vtComplexValue) {
                self.SetVal(vrec.FComplexValue);
            } else {
                TKorvane& from = src == vtVectorValue ? static_cast<TKorvane&>(*vrec.VectorValue())
                                                      : static_cast<TKorvane&>(*vrec.FMatrixValue);
                // One object on both sides is the library copy's to refuse.
                self.Copy(from);
            }
            return;
        }
        default: RaiseIncompatible(src, dst);
    }
}

void TValueRec::Copy(TValueRec& vrec) {
    // Without this, the steps below would release the source together with the destination.
    if (&vrec == this) return;
    switch (vrec.FValueType) {
        case vtUndefined: Undefine(); return;
        case vtDoubleValue:
            DefineDouble();
            FDoubleValue = vrec.FDoubleValue;
            return;
        case vtComplexValue:
            DefineComplex();
            FComplexValue = vrec.FComplexValue;
            return;
        case vtRangeValue:
        case vtVectorValue: {
            const TValueType kind = vrec.FValueType;
            std::vector<int32_t> range = vrec.FRange;
            if (vrec.FOwned) {
                // The duplicate is complete before Undefine runs, so a failed allocation or copy
                // leaves the old value standing.
                TPooledHold<TVec> copy;
                // A pending range is expanded in the source and copied as elements. One of kind
                // range is taken with its raw bounds, which its integers in FRange accompany.
                TVec* from = kind == vtVectorValue ? vrec.VectorValue() : vrec.FVectorValue;
                if (from) (*copy).Assign(*from);
                Undefine();
                FVectorValue = copy.Release();
                FOwned = true;
            } else {
                // A borrowed object is not duplicated: both values then refer to the caller's
                // vector. The silent flag travels along, because the vector may still hold bounds.
                TVec* from = vrec.FVectorValue;
                const bool silent = vrec.FSilentRange;
                Undefine();
                FVectorValue = from;
                FSilentRange = silent;
                FOwned = false;
            }
            // Set after Undefine, which resets the kind.
            FValueType = kind;
            FRange = std::move(range);
            return;
        }
        case vtMatrixValue:
            if (vrec.FOwned) {
                TPooledHold<TRix> copy;
                if (vrec.FMatrixValue) (*copy).Assign(*vrec.FMatrixValue);
                Undefine();
                FMatrixValue = copy.Release();
                FOwned = true;
            } else {
                TRix* from = vrec.FMatrixValue;
                Undefine();
                FMatrixValue = from;
                FOwned = false;
            }
            FValueType = vtMatrixValue;
            return;
        default:
            throw ERixParseError(std::string("TValueRec.Copy: Unexpected value type: ") + TypeNames[vrec.FValueType]);
    }
}

void TValueRec::AssignTo(TPersistent& Dest) const {
    if (auto* dest = dynamic_cast<TValueRec*>(&Dest)) {
        // The const is cast away because Copy may expand a pending range in its source.
        dest->Copy(const_cast<TValueRec&>(*this));
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ===== Text ==============================================================================

std::string TValueRec::GetAsString() {
    std::string text;
    switch (FValueType) {
        case vtUndefined: text = "Undefined"; break;
        case vtDoubleValue: text = SampleToStr(TSample(FDoubleValue)); break;
        case vtComplexValue: text = CplxToStr(FComplexValue, 0, 15); break;
        case vtVectorValue: {
            // A pending range is printed as its elements, not its bounds.
            const TVec* v = VectorValue();
            text = v->Complex() ? v->ComplexValues() : v->RealValues();
            break;
        }
        case vtMatrixValue:
            text = FMatrixValue->Complex() ? FMatrixValue->ComplexValues() : FMatrixValue->RealValues();
            break;
        default:
            throw Exception("TValueRec.GetAsString: Unexpected value type: " + std::to_string(int(FValueType)));
    }
    std::string result;
    result.reserve(text.size());
    // Puts the library's text on one line: spaces are dropped and a line break becomes a semicolon
    // and a space, so "1 , 2\r\n3" gives "1,2; 3". A carriage return without a line feed is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += "; ";
            ++i;
            continue;
        }
        result += c;
    }
    return result;
}

// ===== The binary property "Data" =======================================================

void TValueRec::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadBinData(Stream); }, [this](TStream& Stream) { WriteBinData(Stream); },
        true);
}

void TValueRec::WriteBinData(TStream& Stream) {
    const uint8_t kind = FValueType;
    // The stream starts with the kind as one byte, so the numeric values of TValueType are part of
    // the stored format. A double takes 9 bytes in all and a complex 17.
    Stream.WriteBuffer(&kind, 1);
    switch (FValueType) {
        case vtUndefined: return;
        case vtDoubleValue: Stream.WriteBuffer(&FDoubleValue, 8); return;
        case vtComplexValue: {
            // Both parts are stored as doubles, whatever the width of TSample.
            const double parts[2] = {double(FComplexValue.Re), double(FComplexValue.Im)};
            Stream.WriteBuffer(parts, 16);
            return;
        }
        case vtVectorValue: VectorValue()->SaveToStream(Stream); return;
        case vtMatrixValue: FMatrixValue->SaveToStream(Stream); return;
        default: throw ERixParseError("TValueRec.WriteBinData: Unexpected value type");
    }
}

void TValueRec::ReadBinData(TStream& Stream) {
    uint8_t kind = 0;
    Stream.ReadBuffer(&kind, 1);
    switch (kind) {
        case vtUndefined: Undefine(); return;
        case vtDoubleValue: {
            double x = 0;
            // The number is read before the value is touched, so a stream that ends early leaves
            // the old value. The same holds for a complex.
            Stream.ReadBuffer(&x, 8);
            if (FValueType != vtDoubleValue) DefineDouble();
            FDoubleValue = x;
            return;
        }
        case vtComplexValue: {
            double parts[2] = {0, 0};
            Stream.ReadBuffer(parts, 16);
            if (FValueType != vtComplexValue) DefineComplex();
            FComplexValue = TCplx(TSample(parts[0]), TSample(parts[1]));
            return;
        }
        case vtVectorValue: {
            // Read aside first, so that a refused stream changes nothing.
            TPooledHold<TVec> read;
            (*read).LoadFromStream(Stream);
            // A borrowed vector stays bound and receives the loaded elements, so the caller sees
            // them. The flag is cleared because the new contents are elements, not bounds.
            if (FValueType == vtVectorValue && FVectorValue && !FOwned) {
                FSilentRange = false;
                FVectorValue->Assign(*read);
                return;
            }
            Undefine();
            // An owned vector or another kind is replaced by the object just read, without a
            // further copy.
            FVectorValue = read.Release();
            FOwned = true;
            FValueType = vtVectorValue;
            return;
        }
        case vtMatrixValue: {
            TPooledHold<TRix> read;
            (*read).LoadFromStream(Stream);
            // Same rule as for vectors: a bound matrix is filled in place and anything else is
            // replaced.
            if (FValueType == vtMatrixValue && FMatrixValue && !FOwned) {
                FMatrixValue->Assign(*read);
                return;
            }
            Undefine();
            FMatrixValue = read.Release();
            FOwned = true;
            FValueType = vtMatrixValue;
            return;
        }
        default: throw ERixParseError("TValueRec.ReadBinData: Unexpected value type");
    }
}

// ===== Subclasses ========================================================================

TVectorValue::TVectorValue(TVec* vec) {
    // With a pointer the value borrows that vector, which must outlive the binding; with null it
    // takes one from the pool and owns it.
    if (vec)
        DefineVector(*vec);
    else
        DefineVector();
}

TMatrixValue::TMatrixValue(TRix* rix) {
    if (rix)
        DefineMatrix(*rix);
    else
        DefineMatrix();
}

#include "expression/engine/value_rec.h"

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

const char* const TypeNames[ValueTypeCount] = {"undefined", "double", "complex", "range", "string",
                                               "logical", "logical vector", "logical matrix", "vector",
                                               "matrix"};

namespace {

template <class T>
void ReleaseObject(T*& Object, bool Owned) noexcept {
    if (!Object) return;
    if (Owned) {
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
    if (!std::isfinite(Count)) throw ERixParseError("colon: range bounds must be finite numbers");
    if (Count > static_cast<double>(std::numeric_limits<int32_t>::max()))
        throw ERixParseError("colon: range holds too many values");
    return static_cast<int>(FloatToIntIndefinite<int64_t>(Count, TIntRounding::Round));
}

}  // namespace

TValueRec::~TValueRec() { Undefine(); }

// ===== Kind changes ======================================================================

void TValueRec::Undefine() noexcept {
    ReleaseObject(fVectorValue, fOwned);
    ReleaseObject(fMatrixValue, fOwned);
    fOwned = false;
    fSilentRange = false;
    fValueType = vtUndefined;
}

void TValueRec::DefineDouble() {
    Undefine();
    fValueType = vtDoubleValue;
}

void TValueRec::DefineComplex() {
    Undefine();
    fValueType = vtComplexValue;
}

void TValueRec::DefineLogical() {
    Undefine();
    fValueType = vtLogicalValue;
}

void TValueRec::DefineString() {
    Undefine();
    fValueType = vtString;
}

template <class T>
void TValueRec::TakeOwned(T*& Held, TValueType Kind) {
    fSilentRange = false;
    if (fValueType == Kind && fOwned && Held) return;
    Undefine();
    CreateIt(Held);
    fOwned = true;
    fValueType = Kind;
}

void TValueRec::TakeOwnedVector(TValueType Kind) { TakeOwned(fVectorValue, Kind); }
void TValueRec::TakeOwnedMatrix(TValueType Kind) { TakeOwned(fMatrixValue, Kind); }

void TValueRec::DefineVector() { TakeOwnedVector(vtVectorValue); }
void TValueRec::DefineMatrix() { TakeOwnedMatrix(vtMatrixValue); }
void TValueRec::DefineLogicalVector() { TakeOwnedVector(vtLogicalVectorValue); }
void TValueRec::DefineLogicalMatrix() { TakeOwnedMatrix(vtLogicalMatrixValue); }

void TValueRec::DefineRange() {
    // A range promoted to integers in place keeps its object for the next range.
    if (fValueType == vtRangeValue && fOwned && fVectorValue) fValueType = vtVectorValue;
    DefineVector();
    fSilentRange = true;
}

void TValueRec::DefineVector(TVec& Vec) {
    Undefine();
    fValueType = vtVectorValue;
    fOwned = false;
    fVectorValue = &Vec;
}

void TValueRec::DefineMatrix(TRix& Rix) {
    Undefine();
    fValueType = vtMatrixValue;
    fOwned = false;
    fMatrixValue = &Rix;
}

void TValueRec::SetValueType(TValueType Value) {
    if (Value == fValueType) return;
    switch (Value) {
        case vtUndefined: Undefine(); break;
        case vtDoubleValue: DefineDouble(); break;
        case vtComplexValue: DefineComplex(); break;
        case vtRangeValue: DefineRange(); break;
        case vtVectorValue: DefineVector(); break;
        case vtMatrixValue: DefineMatrix(); break;
        default: break;
    }
}

// ===== Access ============================================================================

TVec* TValueRec::VectorValue() {
    if (fSilentRange && fValueType == vtVectorValue) ExpandRange();
    return fVectorValue;
}

void TValueRec::SetVectorValue(const TVec& Value) {
    if (!fVectorValue) throw ERixParseError("TValueRec.SetVectorValue: the value holds no vector");
    fVectorValue->Assign(Value);
}

void TValueRec::SetMatrixValue(const TRix& Value) {
    if (!fMatrixValue) throw ERixParseError("TValueRec.SetMatrixValue: the value holds no matrix");
    fMatrixValue->Assign(Value);
}

void TValueRec::ExpandRange() {
    TVec& v = *fVectorValue;
    int count = 0;
    TSample offset = 0;
    TSample step = 1;
    if (v.Length() == 2) {
        const TSample first = v[0], last = v[1];
        count = RangeCount(std::abs(double(last) - double(first)) + 1);
        step = first > last ? -1 : 1;
        offset = first;
    } else if (v.Length() == 3) {
        const TSample first = v[0], last = v[2];
        const TSample s = std::abs(v[1]);
        if (s == 0) throw EDivByZero(platform_messages::DivByZero);
        const TSample span = std::abs(last - first);
        count = RangeCount((double(span) + s) / s);
        // Drop a last value that lies beyond the stop by more than rounding.
        if (span + s * TSample(2.220446049250313e-16) < s * TSample(count - 1)) --count;
        offset = first;
        step = v[1];
    }
    v.Size(count, false);
    v.Ramp(offset, step);
    fSilentRange = false;
}

// ===== Ranges ============================================================================

void TValueRec::PromoteRange() {
    if (!fSilentRange || !fVectorValue) return;
    const TVec& v = *fVectorValue;
    // Filled in place, so that a range promoted at every evaluation keeps its storage.
    std::vector<int32_t>& range = Range;
    range.resize(static_cast<size_t>(v.Length()));
    for (int i = 0; i < v.Length(); ++i) range[size_t(i)] = FloatToIntIndefinite<int32_t>(v[i], TIntRounding::Round);
    if (!range.empty() && range.front() < 0) RaiseKorvaneError("colon: start index must be >= 0");
    if (range.size() >= 2 && range.back() < 0 && range.back() != -1)
        RaiseKorvaneError("colon: final index must be >= 0");
    fSilentRange = false;
    fValueType = vtRangeValue;
}

void TValueRec::PromoteRangeToVector() {
    if (fValueType != vtRangeValue || !fVectorValue) return;
    TVec& v = *fVectorValue;
    const int n = v.Length() == 3 ? 3 : 2;
    if (v.Length() < n) v.Size(n, false);
    for (int i = 0; i < n && i < int(Range.size()); ++i) v[i] = TSample(Range[size_t(i)]);
    fValueType = vtVectorValue;
    fSilentRange = true;
    ExpandRange();
    v.SetCaption(std::string());
}

// ===== Assignment ========================================================================

void TValueRec::AssignOper(TValueRec& vrec) {
    const TValueType dst = fValueType;
    const TValueType src = vrec.fValueType;
    if (dst == vtUndefined || src == vtUndefined)
        throw ERixParseError("Unrecognized function or undefined variable!");
    if (&vrec == this) return;
    switch (dst) {
        case vtDoubleValue:
            if (src != vtDoubleValue) RaiseIncompatible(src, dst);
            fDoubleValue = vrec.fDoubleValue;
            return;
        case vtComplexValue:
            if (src == vtDoubleValue)
                fComplexValue = TCplx(TSample(vrec.fDoubleValue), 0);
            else if (src == vtComplexValue)
                fComplexValue = vrec.fComplexValue;
            else
                RaiseIncompatible(src, dst);
            return;
        case vtVectorValue:
        case vtMatrixValue: {
            if (src != vtDoubleValue && src != vtComplexValue && src != vtVectorValue && src != vtMatrixValue)
                RaiseIncompatible(src, dst);
            TKorvane& self = dst == vtVectorValue ? static_cast<TKorvane&>(*VectorValue())
                                                  : static_cast<TKorvane&>(*fMatrixValue);
            if (src == vtDoubleValue) {
                self.SetVal(TSample(vrec.fDoubleValue));
            } else if (src == vtComplexValue) {
                self.SetVal(vrec.fComplexValue);
            } else {
                TKorvane& from = src == vtVectorValue ? static_cast<TKorvane&>(*vrec.VectorValue())
                                                      : static_cast<TKorvane&>(*vrec.fMatrixValue);
                // Two values on one object (a = a): nothing to copy.
                if (&from != &self) self.Copy(from);
            }
            return;
        }
        default: RaiseIncompatible(src, dst);
    }
}

void TValueRec::Copy(TValueRec& vrec) {
    if (&vrec == this) return;
    switch (vrec.fValueType) {
        case vtUndefined: Undefine(); return;
        case vtDoubleValue:
            DefineDouble();
            fDoubleValue = vrec.fDoubleValue;
            return;
        case vtComplexValue:
            DefineComplex();
            fComplexValue = vrec.fComplexValue;
            return;
        case vtRangeValue:
        case vtVectorValue: {
            const TValueType kind = vrec.fValueType;
            std::vector<int32_t> range = vrec.Range;
            if (vrec.fOwned) {
                TPooledHold<TVec> copy;
                TVec* from = kind == vtVectorValue ? vrec.VectorValue() : vrec.fVectorValue;
                if (from) (*copy).Assign(*from);
                Undefine();
                fVectorValue = copy.Release();
                fOwned = true;
            } else {
                TVec* from = vrec.fVectorValue;
                const bool silent = vrec.fSilentRange;
                Undefine();
                fVectorValue = from;
                fSilentRange = silent;
                fOwned = false;
            }
            fValueType = kind;
            Range = std::move(range);
            return;
        }
        case vtMatrixValue:
            if (vrec.fOwned) {
                TPooledHold<TRix> copy;
                if (vrec.fMatrixValue) (*copy).Assign(*vrec.fMatrixValue);
                Undefine();
                fMatrixValue = copy.Release();
                fOwned = true;
            } else {
                TRix* from = vrec.fMatrixValue;
                Undefine();
                fMatrixValue = from;
                fOwned = false;
            }
            fValueType = vtMatrixValue;
            return;
        default:
            throw ERixParseError(std::string("TValueRec.Copy: Unexpected value type: ") + TypeNames[vrec.fValueType]);
    }
}

void TValueRec::AssignTo(TPersistent& Dest) const {
    if (auto* dest = dynamic_cast<TValueRec*>(&Dest)) {
        dest->Copy(const_cast<TValueRec&>(*this));
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ===== Text ==============================================================================

std::string TValueRec::GetAsString() {
    std::string text;
    switch (fValueType) {
        case vtUndefined: text = "Undefined"; break;
        case vtDoubleValue: text = SampleToStr(TSample(fDoubleValue)); break;
        case vtComplexValue: text = CplxToStr(fComplexValue, 0, 15); break;
        case vtVectorValue: {
            const TVec* v = VectorValue();
            text = v->Complex() ? v->ComplexValues() : v->RealValues();
            break;
        }
        case vtMatrixValue:
            text = fMatrixValue->Complex() ? fMatrixValue->ComplexValues() : fMatrixValue->RealValues();
            break;
        default:
            throw Exception("TValueRec.GetAsString: Unexpected value type: " + std::to_string(int(fValueType)));
    }
    std::string result;
    result.reserve(text.size());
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
    const uint8_t kind = fValueType;
    Stream.WriteBuffer(&kind, 1);
    switch (fValueType) {
        case vtUndefined: return;
        case vtDoubleValue: Stream.WriteBuffer(&fDoubleValue, 8); return;
        case vtComplexValue: {
            const double parts[2] = {double(fComplexValue.Re), double(fComplexValue.Im)};
            Stream.WriteBuffer(parts, 16);
            return;
        }
        case vtVectorValue: VectorValue()->SaveToStream(Stream); return;
        case vtMatrixValue: fMatrixValue->SaveToStream(Stream); return;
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
            Stream.ReadBuffer(&x, 8);
            if (fValueType != vtDoubleValue) DefineDouble();
            fDoubleValue = x;
            return;
        }
        case vtComplexValue: {
            double parts[2] = {0, 0};
            Stream.ReadBuffer(parts, 16);
            if (fValueType != vtComplexValue) DefineComplex();
            fComplexValue = TCplx(TSample(parts[0]), TSample(parts[1]));
            return;
        }
        case vtVectorValue: {
            // Read aside first, so that a refused stream changes nothing.
            TPooledHold<TVec> read;
            (*read).LoadFromStream(Stream);
            if (fValueType == vtVectorValue && fVectorValue && !fOwned) {
                fSilentRange = false;
                fVectorValue->Assign(*read);
                return;
            }
            Undefine();
            fVectorValue = read.Release();
            fOwned = true;
            fValueType = vtVectorValue;
            return;
        }
        case vtMatrixValue: {
            TPooledHold<TRix> read;
            (*read).LoadFromStream(Stream);
            if (fValueType == vtMatrixValue && fMatrixValue && !fOwned) {
                fMatrixValue->Assign(*read);
                return;
            }
            Undefine();
            fMatrixValue = read.Release();
            fOwned = true;
            fValueType = vtMatrixValue;
            return;
        }
        default: throw ERixParseError("TValueRec.ReadBinData: Unexpected value type");
    }
}

// ===== Subclasses ========================================================================

TVectorValue::TVectorValue(TVec* vec) {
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

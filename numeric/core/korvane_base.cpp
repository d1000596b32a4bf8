/*
 * Implements the parts of a numeric container that do not depend on its element type: capacity
 * changes, range checks, block-by-block walks, copies to plain arrays and reference counting.
 * SetActualSize drives the storage by calling virtual hooks that descendants fill in, while
 * ReleaseBlock frees only a block the object owns. The checks resolve a Len of -1 in place, so
 * callers go on with the corrected count. Faults met while destroying or deleting an object go to
 * a process-wide handler instead of being thrown.
 */
#include "numeric/core/korvane_base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "numeric/core/stream_header.h"
#include "numeric/core/utils.h"
#include "platform/streams.h"

// ---------------------------------------------------------------------------------
// Release-path faults

namespace {

void DefaultReleaseErrorHandler(const std::exception& E) {
    std::fprintf(stderr, "Korvane: %s\n", E.what());
}

// Atomic, so one thread can swap the handler while another reports. It never holds null, which
// lets ReportReleaseError call it untested.
std::atomic<TReleaseErrorHandler> ReleaseErrorHandler{&DefaultReleaseErrorHandler};

}  // namespace

// The exchange installs the new handler and fetches the old one in one step, so a caller can put
// the old one back later.
TReleaseErrorHandler SetReleaseErrorHandler(TReleaseErrorHandler Handler) {
    return ReleaseErrorHandler.exchange(Handler ? Handler : &DefaultReleaseErrorHandler);
}

// Without the catch-all, a throwing handler would end the process, since the function is noexcept.
void ReportReleaseError(const std::exception& E) noexcept {
    try {
        ReleaseErrorHandler.load()(E);
    } catch (...) {
        // A handler must not raise; what it raises is dropped here.
    }
}

// Rethrows the stored exception to recover its type. A null pointer means no fault and reports
// nothing; something not derived from std::exception is reported with a generic message.
void ReportReleaseError(const std::exception_ptr& E) noexcept {
    if (!E) return;
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& e) {
        ReportReleaseError(e);
    } catch (...) {
        ReportReleaseError(Exception("Unknown exception on a release path"));
    }
}

// ---------------------------------------------------------------------------------
// Construction and destruction

TKorvaneBase::TKorvaneBase() = default;

TKorvaneBase::~TKorvaneBase() {
    // A heap object with references is refused by operator delete before it gets here;
    // what is left are objects with automatic or static storage.
    if (RefCount() != 0) ReportReleaseError(EInvalidPointer(platform_messages::InvalidPointer));
    // Descendant parts are already destroyed here, so this is the base version. If a descendant
    // has released the block before, FAllocSize is 0 and nothing is freed twice.
    TKorvaneBase::ReleaseBlock();
}

// With a destroying delete the destructor has not run yet on entry, so returning early leaves the
// object fully intact. Otherwise the virtual destructor must be called by hand before the memory
// is given back.
void TKorvaneBase::operator delete(TKorvaneBase* P, std::destroying_delete_t) {
    if (P->RefCount() != 0) {
        ReportReleaseError(EInvalidPointer(platform_messages::InvalidPointer));
        return;
    }
    P->~TKorvaneBase();
    ::operator delete(static_cast<void*>(P));
}

int TKorvaneBase::RefCount() const {
    // The counter is a plain int32_t, so the atomic view is made for this read; atomic_ref needs a
    // non-const object, hence the cast.
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(FRefCount)).load(std::memory_order_acquire);
}

int TKorvaneBase::_AddRef() { return LockedInc(FRefCount); }

int TKorvaneBase::_Release() {
    // Read before the decrement: once this reference is gone, another holder may release the
    // object. For the same reason the result is kept in a local and not read again.
    const int pooled = CacheIndex() >= 0;
    const int n = LockedDec(FRefCount);
    if ((pooled && n == 1) || (!pooled && n == 0)) FreeToCache();
    return n;
}

// ---------------------------------------------------------------------------------
// Properties and storage

void TKorvaneBase::SetLength(int Value) { (void)Value; }

void TKorvaneBase::SetActualSize(int Value) {
    // Widened to 64 bits so that rounding cannot overflow: 2147483647 becomes 2147483648 and is
    // refused below as out of memory.
    int64_t v = Value;
    if (v & 1) ++v;  // odd values round up to the next even number
    // Compared after rounding, so asking for 5 when the capacity is 6 keeps the storage and its
    // values.
    if (v == FActualSize) return;
    if (v < 0) RaiseKorvaneError("SetActualSize: Value < 0");
    if (v > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    FActualSize = static_cast<int>(v);
    // The old storage goes before the new is obtained, so the two blocks never exist together and
    // the old values cannot be carried over.
    FValuesPointer = nullptr;
    ReleaseBlock();
    try {
        if (CacheIndex() < 0) {
            if (FActualSize >= 1) AllocateBlock();
        } else if (FActualSize >= 1) {
            // A pooled object uses its preallocated block while the request fits. With a
            // PoolElementCount of 1000, a request for 1000 takes the pool block and 1002 allocates
            // an own one.
            if (FActualSize > PoolElementCount())
                AllocateBlock();
            else
                AssignPoolBlock();
        }
    } catch (...) {
        // Runs on failure too, because the old block is already gone and pointers derived from it
        // must not survive.
        UpdateValuePointers();
        throw;
    }
    UpdateValuePointers();
}

void TKorvaneBase::ReleaseBlock() {
    // A nonzero FAllocSize marks an own block; a pool block is only forgotten. AllocateBlock
    // overrides must therefore set FAllocSize and use memory that std::free accepts.
    if (FAllocSize != 0) std::free(FAPoint);
    FAPoint = nullptr;
    FAllocSize = 0;
}

size_t TKorvaneBase::StoredValueCount() const {
    const size_t n = FLength > 0 ? static_cast<size_t>(FLength) : 0;
    return IsComplex() ? 2 * n : n;
}

void TKorvaneBase::SetSubRange(TKorvaneBase& Src, int Index, int Len) {
    (void)Src, (void)Index, (void)Len;
    RaiseKorvaneError("TKorvaneBase.SetSubRange: Not implemented in abstract class!");
}

// ---------------------------------------------------------------------------------
// Argument checks

void TKorvaneBase::ValidateParams(int Index, int& Len) const {
    // Resolved even with ConditionCheck off. With Length 10, Index 3 gives 7, while Index 12 gives
    // -2, which only the check below rejects.
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    if (FConditionCheck && (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength))
        RaiseSelfRangeError(Index, Len, FLength);
}

void TKorvaneBase::ValidateRealArrayIndexes(int SrcIndex, int SrcLen, int Index, int& Len) const {
    ValidateParams(Index, Len);
    // The caller gets Len back in stored values. For complex data of Length 10, Index 4 and Len -1
    // give 6 elements, then 12 values needed from SrcIndex on.
    if (IsComplex()) Len *= 2;
    if (int64_t(SrcIndex) + Len > SrcLen)
        throw EKorvaneRangeError("ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (" + std::to_string(SrcIndex) +
                                 " + " + std::to_string(Len) + " > " + std::to_string(SrcLen) + ")");
    if (SrcIndex < 0)
        throw EKorvaneRangeError("ValidateRealArrayIndexes: SrcIndex < 0 (" + std::to_string(SrcIndex) + ")");
}

void TKorvaneBase::ValidateCplxArrayIndexes(int SrcIndex, int SrcLen, int Index, int& Len) const {
    ValidateParams(Index, Len);
    // Here Len stays a count of complex elements, and so do SrcIndex and SrcLen.
    if (!IsComplex()) throw EKorvaneInvalidArgument("ValidateCplxArrayIndexes: Self must be Complex");
    if (int64_t(SrcIndex) + Len > SrcLen)
        throw EKorvaneRangeError("ValidateCplxArrayIndexes: SrcIndex + Len > SrcLen (" + std::to_string(SrcIndex) +
                                 " + " + std::to_string(Len) + " > " + std::to_string(SrcLen) + ")");
    if (SrcIndex < 0)
        throw EKorvaneRangeError("ValidateCplxArrayIndexes: SrcIndex < 0 (" + std::to_string(SrcIndex) + ")");
}

void TKorvaneSample::ValidateParams(const TKorvaneBase& X, int xIndex, int Index, int& Len) const {
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    if (!FConditionCheck) return;
    if (&X == this) RaiseInvalidX();
    // A negative Len can pass this test; the Self test after it catches that case.
    if (xIndex < 0 || int64_t(xIndex) + Len > X.Length()) RaiseXRangeError(xIndex, Len, X.Length());
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength) RaiseSelfRangeError(Index, Len, FLength);
}

void TKorvaneSample::ValidateParams(const TKorvaneBase& X1, const TKorvaneBase& X2, int xIndex1, int xIndex2,
                                    int Index, int& Len) const {
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    if (!FConditionCheck) return;
    // Only Self is compared with the sources; X1 and X2 may be the same object.
    if (&X1 == this || &X2 == this) RaiseInvalidX1X2();
    if (xIndex1 < 0 || int64_t(xIndex1) + Len > X1.Length()) RaiseX1RangeError(xIndex1, Len, X1.Length());
    if (xIndex2 < 0 || int64_t(xIndex2) + Len > X2.Length()) RaiseX2RangeError(xIndex2, Len, X2.Length());
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength) RaiseSelfRangeError(Index, Len, FLength);
}

// ---------------------------------------------------------------------------------
// Block iteration

void TKorvaneBase::BlockInit() { BlockInit(DefaultBlockSize); }

void TKorvaneBase::BlockInit(TKorvaneBase& Src) { BlockInit(Src, DefaultBlockSize); }

void TKorvaneBase::BlockInit(int ABlockSize) {
    FBlockSize = ABlockSize <= 0 ? DefaultBlockSize : ABlockSize;
    if (FBlockLevel != 0) return;
    // The walk uses the object's single window and ends with SetFullRange, so a window already
    // selected would be lost.
    if (FIsSubRange) RaiseKorvaneError("IsSubRange = True!");
    FBlockSrc = nullptr;
    const int64_t start = int64_t(FBlockI) * FBlockSize;
    // For an empty object the level stays 0, so BlockEnd is true at once and the loop body does
    // not run.
    if (start < FLength) {
        const int index = static_cast<int>(start);
        SetSubRange(index, std::min(FLength - index, FBlockSize));
        FBlockEnd = false;
        FBlockLevel = 1;
    }
}

void TKorvaneBase::BlockInit(TKorvaneBase& Src, int ABlockSize) {
    FBlockSize = ABlockSize <= 0 ? DefaultBlockSize : ABlockSize;
    if (FBlockLevel != 0) return;
    if (FIsSubRange) RaiseKorvaneError("IsSubRange = True!");
    // Only the address is kept, and BlockNext reads the source's length again at each step, so Src
    // must outlive the loop.
    FBlockSrc = &Src;
    const int64_t start = int64_t(FBlockI) * FBlockSize;
    if (start < Src.Length()) {
        const int index = static_cast<int>(start);
        SetSubRange(Src, index, std::min(Src.Length() - index, FBlockSize));
        FBlockEnd = false;
        FBlockLevel = 1;
    }
}

void TKorvaneBase::BlockNext() {
    FBlockEnd = true;
    if (FBlockLevel != 1) {
        // A BlockNext outside an iteration leaves the level at 0, so that a later
        // BlockInit still starts.
        if (FBlockLevel > 1) --FBlockLevel;
        return;
    }
    // With 2500 elements and a block size of 1000, the windows are 0 to 999, 1000 to 1999 and 2000
    // to 2499; the next start, 3000, ends the walk.
    ++FBlockI;
    const int64_t start = int64_t(FBlockI) * FBlockSize;
    // Self is narrowed to one block at this point, so its current Length cannot serve as the
    // limit.
    const int limit = FBlockSrc ? FBlockSrc->Length() : FSLength;
    if (start < limit) {
        const int index = static_cast<int>(start);
        const int len = std::min(limit - index, FBlockSize);
        if (FBlockSrc)
            SetSubRange(*FBlockSrc, index, len);
        else
            SetSubRange(index, len);
        FBlockEnd = false;
    } else {
        // Back to the first block, so that the same object can start a new walk.
        FBlockI = 0;
        FBlockLevel = 0;
        FBlockEnd = true;
        SetFullRange();
    }
}

// ---------------------------------------------------------------------------------
// Plain arrays

TKorvaneBase& TKorvaneBase::CopyToArray(TDoubleArray& Dst) {
    SizeToArray(Dst);
    // The array has just been sized to the stored values, so no range check is needed; a complex
    // vector of 3 elements fills 6 entries.
    if (!Dst.empty()) CopyToDoubleArray(Dst, static_cast<int>(Dst.size()), 0, 0);
    return *this;
}

TKorvaneBase& TKorvaneBase::CopyToArray(TSingleArray& Dst) {
    SizeToArray(Dst);
    if (!Dst.empty()) CopyToSingleArray(Dst, static_cast<int>(Dst.size()), 0, 0);
    return *this;
}

TKorvaneBase& TKorvaneBase::CopyToArray(TDoubleArray& Dst, int DstIndex, int Index, int Len) {
    ValidateParams(Index, Len);
    if (DstIndex < 0) throw EKorvaneRangeError("DstIdx < 0");
    // Only Len turns into stored values; Index remains an element position. Complex data with Len
    // 3 and DstIndex 4 need a Dst of at least 10 entries, as it is not resized here.
    if (IsComplex()) Len *= 2;
    if (int64_t(DstIndex) + Len > static_cast<int64_t>(Dst.size()))
        throw EKorvaneRangeError("DstIndex+Len > Length(Dst)");
    if (Len > 0) CopyToDoubleArray(Dst, Len, Index, DstIndex);
    return *this;
}

TKorvaneBase& TKorvaneBase::CopyToArray(TSingleArray& Dst, int DstIndex, int Index, int Len) {
    ValidateParams(Index, Len);
    if (DstIndex < 0) throw EKorvaneRangeError("DstIdx < 0");
    if (IsComplex()) Len *= 2;
    if (int64_t(DstIndex) + Len > static_cast<int64_t>(Dst.size()))
        throw EKorvaneRangeError("DstIdx+Len > Length(Dst)");
    // With ConditionCheck off, Len can still be negative here, and this test turns that into a
    // no-op.
    if (Len > 0) CopyToSingleArray(Dst, Len, Index, DstIndex);
    return *this;
}

// ---------------------------------------------------------------------------------
// Streams, files, assignment

void TKorvaneBase::SaveToFile(const std::string& FileName, bool Append) {
    SaveToFileStream(FileName, Append, [this](TStream& Dst) { SaveToStream(Dst); });
}

void TKorvaneBase::LoadFromFile(const std::string& FileName) {
    // Other users may keep the file open meanwhile. The stream is a local, so it is closed even if
    // loading throws.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(stream);
}

const TClassInfo& TKorvaneBase::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TKorvaneBase>(
        "TKorvaneBase", nullptr, [](TPropertyBuilder<TKorvaneBase>& p) {
            // Goes through the virtual LoadStreamedLength rather than SetLength, so a class that
            // takes its shape from later data can override it.
            p.Integer("Length", &TKorvaneBase::Length,
                      +[](TKorvaneBase& K, int Value) { K.LoadStreamedLength(Value); });
            p.Boolean("ConditionCheck", &TKorvaneBase::ConditionCheck, &TKorvaneBase::SetConditionCheck);
            p.String("Caption", &TKorvaneBase::Caption, &TKorvaneBase::SetCaption);
            p.Integer("Tag", &TKorvaneBase::Tag, &TKorvaneBase::SetTag);
        });
    return info;
}

void TKorvaneBase::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "DataValues", [this](TStream& Stream) { LoadFromStream(Stream); },
        [this](TStream& Stream) { SaveToStream(Stream); }, true);
}

void TKorvaneBase::Assign(const TPersistent& Src) {
    // The pointer form of the cast yields null on a mismatch, so the error is raised before any
    // field changes.
    const auto* src = dynamic_cast<const TKorvaneBase*>(&Src);
    if (!src) RaiseKorvaneError("TKorvane.Assign: Src Type is not the same as Dst Type!");
    FConditionCheck = src->FConditionCheck;
    FCaption = src->FCaption;
    FTag = src->FTag;
}

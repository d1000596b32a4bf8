/*
 * Keeps an ordered row of slots, each a vector pointer with a flag saying whether the vector is
 * freed along with its slot. Release is the one path by which a vector is given up, and Ensure the
 * one place that creates a vector for a slot. Ensure serves operations that fill a slot and
 * Existing those that read one; both leave index checking to their callers. Bulk operations settle
 * the count or the matrix size first and then go slot by slot, while Assign, SaveToStream and
 * LoadFromStream test their whole input before changing anything.
 */
#include "numeric/vector/vec_list.h"

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/stream_header.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

constexpr const char* ComposeMessage = "(Dst.Rows <> Items[i].Length) or (Dst.Complex <> Items[i].Length)";
// The smallest stream a vector can have: a header without caption.
constexpr int64_t MinVectorStreamBytes = 44;
constexpr const char* OutOfMemoryMessage = "Korvane: Out of memory!";

}  // namespace

TVecList::~TVecList() {
    for (TSlot& slot : FItems) Release(slot);
}

// Empties the slot before anything is freed, so a second call on it does nothing. A vector that is
// not owned is merely forgotten; an owned one loses its owned mark before it goes to FreeToCache.
void TVecList::Release(TSlot& Slot) {
    TVec* vec = Slot.Vec;
    Slot.Vec = nullptr;
    if (vec == nullptr || !Slot.Owns) return;
    vec->SetOwned(false);
    vec->FreeToCache();
}

void TVecList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Index must already be valid. A refilled slot is owned whatever it was before: if a caller's
// vector was dropped by SetItems(i, nullptr), the new vector created here belongs to the list.
TVec& TVecList::Ensure(int Index) {
    TSlot& slot = FItems[static_cast<size_t>(Index)];
    if (slot.Vec == nullptr) {
        auto* vec = new TVec();
        vec->SetOwned(true);
        slot = {vec, true};
    }
    return *slot.Vec;
}

const TVec& TVecList::Existing(int Index) const {
    TVec* vec = FItems[static_cast<size_t>(Index)].Vec;
    if (vec == nullptr) throw EKorvaneException("TVecList.Items[" + std::to_string(Index) + "] = nil");
    return *vec;
}

TVec& TVecList::Existing(int Index) { return const_cast<TVec&>(std::as_const(*this).Existing(Index)); }

int TVecList::Add() {
    AddSlot({nullptr, true});
    try {
        Ensure(Count() - 1);
    } catch (const std::bad_alloc&) {
        // The slot was appended before its vector was created, so it is removed again; otherwise a
        // failed allocation would leave an empty slot at the end.
        FItems.pop_back();
        throw EOutOfMemory(OutOfMemoryMessage);
    }
    return Count() - 1;
}

void TVecList::AddSlot(const TSlot& Slot) {
    try {
        FItems.push_back(Slot);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(OutOfMemoryMessage);
    }
}

int TVecList::Add(TVec* Src, bool Owned) {
    if (Src == nullptr) throw EKorvaneException("TVecList.Add: Src = nil");
    if (Owned && Src->Owned()) throw EKorvaneException("TVecList.Add: Src.Owned already true!");
    AddSlot({Src, Owned});
    // Marked only after the append succeeded: if AddSlot raises, Src keeps its mark and stays with
    // the caller.
    Src->SetOwned(Owned);
    return Count() - 1;
}

void TVecList::SetCount(int Value) {
    if (Value < 0) throw EListError("List count out of bounds (" + std::to_string(Value) + ")");
    while (Count() < Value) Add();
    while (Count() > Value) Delete(Count() - 1);
}

const TVec* TVecList::Items(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Vec;
}

TVec* TVecList::Items(int Index) {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Vec;
}

void TVecList::SetItems(int Index, TVec* Value) {
    CheckIndex(Index);
    if (Value == nullptr)
        Release(FItems[static_cast<size_t>(Index)]);
    else
        Ensure(Index).Assign(*Value);
}

void TVecList::Delete(int Index) {
    CheckIndex(Index);
    TSlot slot = FItems[static_cast<size_t>(Index)];
    // The slot is copied and erased first, so the list no longer refers to the vector by the time
    // it is released.
    FItems.erase(FItems.begin() + Index);
    Release(slot);
}

void TVecList::Assign(const TVecList& Source) {
    // Existing raises on an empty slot of Source, here before SetCount has added or freed
    // anything.
    for (int i = 0; i < Source.Count(); i++) Source.Existing(i);
    SetCount(Source.Count());
    for (int i = 0; i < Count(); i++) Ensure(i).Assign(Source.Existing(i));
}

void TVecList::SaveToStream(TStream& Stream) {
    for (int i = 0; i < Count(); i++) Existing(i);
    const auto count = static_cast<int32_t>(Count());
    Stream.WriteBuffer(&count, sizeof count);
    for (int i = 0; i < Count(); i++) Existing(i).SaveToStream(Stream);
}

// The stream must be seekable, since the vectors are read twice. The size test multiplies in 64
// bits because a large count times the header size overflows 32; a count of 3, for example, needs
// at least 132 bytes remaining.
void TVecList::LoadFromStream(TStream& Stream) {
    int32_t count = 0;
    Stream.ReadBuffer(&count, sizeof count);
    // Every vector takes at least a header: a count the stream cannot hold is refused
    // before any vector is created.
    if (count < 0 || int64_t{count} * MinVectorStreamBytes > Stream.Remaining())
        throw EKorvaneException("Error reading stream!");
    // Every vector is read into a scratch vector first, and each vector the list holds
    // is asked whether it can take its new shape: a stream refused at any vector leaves
    // the list as it was. Then the vectors are read again, into the list.
    const int64_t first = Stream.Position();
    {
        TVec scratch;
        for (int i = 0; i < count; i++) {
            scratch.LoadFromStream(Stream);
            if (i < Count() && FItems[static_cast<size_t>(i)].Vec != nullptr)
                FItems[static_cast<size_t>(i)].Vec->CheckStreamShape(scratch.Length(), scratch.Complex());
        }
    }
    // Back to the first vector, just behind the count, which is not read again.
    Stream.SetPosition(first);
    for (int i = 0; i < count; i++) {
        if (i >= Count()) Add();
        Ensure(i).LoadFromStream(Stream);
    }
    // Surplus vectors are freed last, after every vector of the stream has been loaded.
    SetCount(count);
}

void TVecList::ComposeColumnMatrix(TRix& Dst) const {
    CheckIndex(0);
    const TVec& first = Existing(0);
    Dst.Size(first.Length(), Count(), first.Complex());
    for (int i = 0; i < Count(); i++) {
        const TVec& vec = Existing(i);
        if (vec.Length() != Dst.Rows() || vec.Complex() != Dst.Complex()) throw EKorvaneException(ComposeMessage);
        Dst.SetCol(vec, i);
    }
}

void TVecList::ComposeRowMatrix(TRix& Dst) const {
    CheckIndex(0);
    const TVec& first = Existing(0);
    Dst.Size(Count(), first.Length(), first.Complex());
    for (int i = 0; i < Count(); i++) {
        const TVec& vec = Existing(i);
        if (vec.Length() != Dst.Cols() || vec.Complex() != Dst.Complex()) throw EKorvaneException(ComposeMessage);
        Dst.SetRow(vec, i);
    }
}

void TVecList::DecomposeColumnMatrix(const TRix& Src) {
    SetCount(Src.Cols());
    for (int i = 0; i < Count(); i++) Ensure(i).GetCol(Src, i);
}

void TVecList::DecomposeRowMatrix(const TRix& Src) {
    SetCount(Src.Rows());
    for (int i = 0; i < Count(); i++) Ensure(i).GetRow(Src, i);
}

void TVecList::SetSubRange(TRix& Src) {
    SetCount(Src.Rows());
    // Row i starts at element i * Cols: in a 3 x 4 matrix, vector 2 covers elements 8 to 11.
    for (int i = 0; i < Count(); i++) Ensure(i).SetSubRange(Src, i * Src.Cols(), Src.Cols());
}

void TVecList::SetFullRange() {
    for (TSlot& slot : FItems)
        if (slot.Vec != nullptr) slot.Vec->SetFullRange();
}

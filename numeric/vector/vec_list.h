// TVecList: an owning list of vectors with its stream form (a signed 32-bit count in
// little-endian order, then every vector's own stream), and the exchange of a list with
// the rows or columns of a matrix.
//
// Ownership: the list frees (returns to its pool, or deletes) every vector it created
// or was given with Owned true, when the vector leaves the list and when the list is
// destroyed. A vector added with Owned false stays its caller's.
// Items may hold empty slots (Items(i, nullptr)); operations that fill vector i put a
// new vector into an empty slot, operations that read vector i refuse an empty one.
#pragma once

#include <vector>

#include "numeric/vector/vec.h"

class TRix;
class TStream;

class TVecList {
public:
    TVecList() = default;
    virtual ~TVecList();
    TVecList(const TVecList&) = delete;
    TVecList& operator=(const TVecList&) = delete;

    // A new empty vector outside the pools, marked owned, appended; returns its index.
    virtual int Add();
    // Appends Src with its owned mark set to Owned. "TVecList.Add: Src = nil";
    // "TVecList.Add: Src.Owned already true!" when Owned and Src is already owned.
    virtual int Add(TVec* Src, bool Owned);
    // Source's count of vectors: the front ones kept, missing ones added, surplus ones
    // freed; then vector i := Source's vector i (TVec::Assign).
    virtual void Assign(const TVecList& Source);
    // The count, then every vector's SaveToStream. An empty slot is refused before
    // anything is written.
    virtual void SaveToStream(TStream& Stream);
    // Reads the count N (refused when negative or beyond what the stream can hold),
    // loads vectors 0 .. N-1 (adding vectors as needed, keeping the ones it holds) and
    // frees the vectors beyond N. A refused stream leaves the list as it was.
    virtual void LoadFromStream(TStream& Stream);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Grows with Add(), or frees vectors from the end. Below 0 raises EListError.
    void SetCount(int Value);
    // Vector Index (null for an empty slot); EListError outside 0 .. Count-1.
    const TVec* Items(int Index) const;
    TVec* Items(int Index);
    const TVec* operator[](int Index) const { return Items(Index); }
    TVec* operator[](int Index) { return Items(Index); }
    // A vector is assigned into vector Index (which stays the list's object); null frees
    // vector Index and leaves an empty slot.
    void SetItems(int Index, TVec* Value);
    // Frees vector Index (when the list owns it) and removes its slot.
    void Delete(int Index);
    void Clear() { SetCount(0); }

    // Dst := Items[0].Length x Count (Items[0].Complex), then column i := vector i in turn. A
    // vector of another length or kind raises "(Dst.Rows <> Items[i].Length) or (Dst.Complex
    // <> Items[i].Length)" when its turn comes (Dst is then sized, the columns before it
    // copied); an empty list raises the list index error, an empty slot its own error.
    void ComposeColumnMatrix(TRix& Dst) const;
    // Dst := Count x Items[0].Length, row i := vector i (the same message).
    void ComposeRowMatrix(TRix& Dst) const;
    // Count := Src.Cols, vector i := column i.
    void DecomposeColumnMatrix(const TRix& Src);
    // Count := Src.Rows, vector i := row i.
    void DecomposeRowMatrix(const TRix& Src);
    // Count := Src.Rows, vector i becomes a window on row i of Src.
    void SetSubRange(TRix& Src);
    void SetFullRange();

private:
    struct TSlot {
        TVec* Vec;
        bool Owns;
    };
    // The index error of the platform's lists.
    void CheckIndex(int Index) const;
    // Vector Index, created when the slot is empty.
    TVec& Ensure(int Index);
    // Vector Index; an empty slot raises.
    const TVec& Existing(int Index) const;
    TVec& Existing(int Index);
    static void Release(TSlot& Slot);
    // Appends a slot; a failed allocation raises EOutOfMemory.
    void AddSlot(const TSlot& Slot);

    std::vector<TSlot> FItems;
};

// A growable array of 32-bit integers (the slot indexes of a named selection) and its
// stream: Int32 count, then the values, little-endian.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/persistent.h"

class TStream;

using TIntegerArray = std::vector<int32_t>;

class TIntegerList : public TObject {
public:
    TIntegerList() = default;

    int Count() const { return FCount; }
    // Growing past the capacity makes it Round(Count x 1.5); falling below half of it
    // shrinks it to the same. New values are 0; negative counts give 0.
    void SetCount(int Value);
    int Capacity() const { return static_cast<int>(FItems.size()); }

    void Add(int32_t Value);
    // Moves the following values down. An index outside 0 .. Count - 1 raises
    // EKorvaneException "List index out of bounds (Index)", as do Items and SetItems.
    void Delete(int Index);
    // The first position of Value, or -1.
    int IndexOf(int32_t Value) const;
    int32_t Items(int Index) const;
    void SetItems(int Index, int32_t Value);
    // A copy of the values.
    TIntegerArray ItemArray() const { return TIntegerArray(FItems.begin(), FItems.begin() + FCount); }

    void SaveToStream(TStream& Stream) const;
    // Int32 count, then the values. A negative count raises EReadError and changes nothing;
    // a stream that ends early keeps the values it holds and raises EReadError (nothing
    // is allocated beyond what the bytes left hold).
    void LoadFromStream(TStream& Stream);

private:
    void CheckIndex(int Index) const;
    void SetCapacityFor(int Count);

    // Capacity values, of which the first FCount are in use.
    std::vector<int32_t> FItems;
    int FCount = 0;
};

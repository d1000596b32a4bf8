/*
 * Stores 32-bit integers in a vector whose size is the capacity, with a separate count of the
 * values in use. Add and Delete go through SetCount, which resizes the storage when the count
 * leaves the range the capacity allows. Saving writes the count and then each value; loading
 * replaces the content, bounded by the bytes the stream still has.
 */
#include "visual/slots/integer_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "visual/slots/detail/little_endian.h"

namespace {

// Round(Count x 1.5), halves to even, within the Int32 range.
int GrownCapacity(int Count) {
    // 1 gives 2, 3 gives 4 (4.5 to even), 5 gives 8 (7.5 to even). The result is never below
    // Count, which SetCount relies on.
    const double grown = std::nearbyint(static_cast<double>(Count) * 1.5);
    return grown >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                              : static_cast<int>(grown);
}

}  // namespace

void TIntegerList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= FCount) throw EKorvaneException("List index out of bounds (" + std::to_string(Index) + ")");
}

void TIntegerList::SetCapacityFor(int Count) { FItems.resize(static_cast<size_t>(GrownCapacity(Count))); }

void TIntegerList::SetCount(int Value) {
    if (Value < 0) Value = 0;
    // With capacity 8 a count of 3 is below 4, so the capacity drops to 4; a count of 4 leaves it
    // alone.
    if (Value > Capacity() || Value < Capacity() / 2.0) SetCapacityFor(Value);
    // Values that come back into use start at 0.
    for (int i = FCount; i < Value; ++i) FItems[static_cast<size_t>(i)] = 0;
    FCount = Value;
}

void TIntegerList::Add(int32_t Value) {
    SetCount(FCount + 1);
    FItems[static_cast<size_t>(FCount - 1)] = Value;
}

void TIntegerList::Delete(int Index) {
    CheckIndex(Index);
    // The shift comes before SetCount, which may cut the storage.
    for (int i = Index; i < FCount - 1; ++i) FItems[static_cast<size_t>(i)] = FItems[static_cast<size_t>(i) + 1];
    SetCount(FCount - 1);
}

int TIntegerList::IndexOf(int32_t Value) const {
    for (int i = 0; i < FCount; ++i)
        if (FItems[static_cast<size_t>(i)] == Value) return i;
    return -1;
}

int32_t TIntegerList::Items(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TIntegerList::SetItems(int Index, int32_t Value) {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = Value;
}

void TIntegerList::SaveToStream(TStream& Stream) const {
    WriteInt32Le(Stream, FCount);
    uint8_t bytes[4];
    for (int i = 0; i < FCount; ++i) {
        PutInt32Le(bytes, FItems[static_cast<size_t>(i)]);
        Stream.WriteBuffer(bytes, 4);
    }
}

void TIntegerList::LoadFromStream(TStream& Stream) {
    const int32_t count = ReadInt32Le(Stream);
    if (count < 0) throw EReadError(platform_messages::ReadError);
    // Only the values the bytes left hold are allocated and read; fewer than the count
    // end in the read error, the values read so far kept.
    const int held = static_cast<int>(std::min<int64_t>(count, Stream.Remaining() / 4));
    std::vector<uint8_t> bytes(static_cast<size_t>(held) * 4);
    // Read before FItems is touched, so a failing read leaves the list as it was.
    if (held > 0) Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    FItems.assign(static_cast<size_t>(GrownCapacity(held)), 0);
    for (int i = 0; i < held; ++i) FItems[static_cast<size_t>(i)] = GetInt32Le(bytes.data() + 4 * i);
    FCount = held;
    // A count of 5 with 12 bytes left keeps 3 values and then raises.
    if (held < count) throw EReadError(platform_messages::ReadError);
}

/*
 * Holds marks as separately allocated objects in an ordered list, sorts them by one field and
 * moves them to and from a stream of doubles. Sorting and growth move only the pointers, so a
 * reference to a mark stays valid until that mark is removed. Saving builds the whole block in
 * memory and writes it at once; loading checks the count in the first record before reading the
 * rest.
 */
#include "dsp/pipeline/marks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/exceptions.h"

static_assert(std::endian::native == std::endian::little, "the mark stream is written in the machine's byte order");

namespace {
// Four doubles. SaveToStream and LoadFromStream must agree on this size.
constexpr int64_t RecordBytes = 32;
}

void TMarkRecord::Assign(const TMarkRecord& Src) {
    Freq = Src.Freq;
    Amplt = Src.Amplt;
    Phase = Src.Phase;
    Time = Src.Time;
}

void TMarkRecord::Assign(const TMarkRecordDouble& Src) {
    Freq = Src.Freq;
    Amplt = Src.Amplt;
    Phase = Src.Phase;
    Time = Src.Time;
}

void TMarkList::SetCount(int Value) {
    if (Value < 0) Value = 0;
    while (Count() > Value) FList.pop_back();
    while (Count() < Value) Add();
}

const TMarkRecord& TMarkList::Values(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FList[static_cast<size_t>(Index)];
}

TMarkRecord& TMarkList::Values(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FList[static_cast<size_t>(Index)];
}

// Mark may be an element of this same list: growth moves the pointers, not the marks they point
// to.
int TMarkList::Add(const TMarkRecord& Mark) {
    const int i = Add();
    FList.back()->Assign(Mark);
    return i;
}

int TMarkList::Add(const TMarkRecordDouble& Mark) {
    const int i = Add();
    FList.back()->Assign(Mark);
    return i;
}

int TMarkList::Add() {
    FList.push_back(std::make_unique<TMarkRecord>());
    return Count() - 1;
}

void TMarkList::Assign(const TMarkList& Source) {
    // Without this test, Clear would empty the source before it is copied.
    if (&Source == this) return;
    Clear();
    for (const auto& m : Source.FList) Add(*m);
}

template <class Key>
void TMarkList::SortBy(Key K) {
    // The sort is stable, so sorting by Time and then by Freq leaves marks of equal frequency in
    // time order.
    std::stable_sort(FList.begin(), FList.end(), [&](const auto& a, const auto& b) { return K(*a) < K(*b); });
}

void TMarkList::SortFreq() { SortBy([](const TMarkRecord& m) { return m.Freq; }); }
void TMarkList::SortAmplt() { SortBy([](const TMarkRecord& m) { return m.Amplt; }); }
void TMarkList::SortPhase() { SortBy([](const TMarkRecord& m) { return m.Phase; }); }
void TMarkList::SortTime() { SortBy([](const TMarkRecord& m) { return m.Time; }); }

// Order is made only on request: adding marks or changing the sort type does not rearrange the
// list.
void TMarkList::Sort() {
    switch (FSortType) {
        case srtFreq: SortFreq(); break;
        case srtAmplt: SortAmplt(); break;
        case srtPhase: SortPhase(); break;
        case srtTime: SortTime(); break;
    }
}

void TMarkList::SaveToStream(TStream& Dst) const {
    // Zero filling supplies the empty fields of record 0. Two marks give (2 + 1) * 4 = 12 doubles,
    // 96 bytes.
    std::vector<double> records(static_cast<size_t>(Count() + 1) * 4, 0.0);
    records[3] = static_cast<double>(Count());
    for (int i = 0; i < Count(); ++i) {
        const TMarkRecord& m = *FList[static_cast<size_t>(i)];
        double* r = &records[static_cast<size_t>(i + 1) * 4];
        r[0] = m.Freq;
        r[1] = m.Amplt;
        r[2] = m.Phase;
        r[3] = m.Time;
    }
    Dst.WriteBuffer(records.data(), static_cast<int64_t>(records.size() * sizeof(double)));
}

// The list is cleared first, so a failed read leaves it empty instead of with its former marks.
void TMarkList::LoadFromStream(TStream& Src) {
    Clear();
    double head[4];
    Src.ReadBuffer(head, RecordBytes);
    const double count = std::nearbyint(head[3]);
    if (std::isnan(count)) throw EReadError("Invalid mark count");
    if (count <= 0) return;
    // The read of the records would fail: it fails before they are allocated.
    if (count > static_cast<double>(Src.Remaining() / RecordBytes)) throw EReadError(platform_messages::ReadError);
    const auto n = static_cast<size_t>(count);
    std::vector<double> records(n * 4);
    Src.ReadBuffer(records.data(), static_cast<int64_t>(n) * RecordBytes);
    FList.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        TMarkRecordDouble r{records[i * 4], records[i * 4 + 1], records[i * 4 + 2], records[i * 4 + 3]};
        Add(r);
    }
}

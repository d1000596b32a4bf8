/*
 * Holds a list of owned stream items and moves it to and from a stream as a count followed by the
 * items. Growth goes through the virtual Add, so the same loading code creates slots in TSlotList
 * and named selections in TSlotSelectionList. Access by index passes through Item, which checks
 * the range before the typed accessors cast the result. The current slot index is independent of
 * the items and is checked only when it is used.
 */
#include "visual/slots/slot_list.h"

#include <algorithm>

#include <QString>

#include "platform/streams.h"
#include "visual/slots/detail/little_endian.h"

namespace {

[[noreturn]] void RaiseIndex(int Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

TSlotList::TSlotList() = default;

TSlotList::~TSlotList() { Clear(); }

TColor TSlotList::SlotColor(int Length) {
    static constexpr TColor colors[] = {clBlue,   clGreen, clRed,     clCream,      clPurple,   clTeal,
                                        clGray,   clSilver, clOlive,  clLime,       clMaroon,   clFuchsia,
                                        clAqua,   clMoneyGreen, clSkyBlue, clMedGray, clNavy};
    constexpr int named = static_cast<int>(sizeof colors / sizeof colors[0]);
    // Length counts from 1: 1 gives clBlue, 17 gives clNavy, and 0 or 18 gives clBlack.
    return Length >= 1 && Length <= named ? colors[Length - 1] : clBlack;
}

void TSlotList::Add() {
    auto slot = std::make_unique<TSlotItem>();
    // Count is read before Append, so the first slot gets index 0 and the colour for length 1.
    slot->SetIndex(Count());
    slot->SetColor(SlotColor(Count() + 1));
    Append(std::move(slot));
}

TStreamItem& TSlotList::Item(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseIndex(Index);
    return *FItems[static_cast<size_t>(Index)];
}

void TSlotList::Delete(int Index) {
    // Called only for its range check, because erasing outside the vector is undefined.
    Item(Index);
    FItems.erase(FItems.begin() + Index);
}

void TSlotList::Clear() {
    while (!FItems.empty()) FItems.pop_back();
}

void TSlotList::SetCount(int Value) {
    if (Value < 0) Value = 0;
    while (Count() < Value) Add();
    while (Count() > Value) FItems.pop_back();
}

TSlotItem* TSlotList::Items(int Index) const { return dynamic_cast<TSlotItem*>(&Item(Index)); }

int TSlotList::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const TSlotItem* slot = Items(i);
        if (slot && slot->Name() == Name) return i;
    }
    return -1;
}

TSlotItem* TSlotList::CurrentSlot() const {
    // The index is stored unchecked and is not adjusted when items go, so it is tested at each
    // use.
    if (FCurrentSlotIndex < 0 || FCurrentSlotIndex >= Count()) return nullptr;
    return Items(FCurrentSlotIndex);
}

std::vector<int> TSlotList::SaveToStream(TStream& Stream) const {
    std::vector<int> pathsLeftOut;
    WriteInt32Le(Stream, Count());
    for (int i = 0; i < Count(); ++i) {
        const TStreamItem& item = Item(i);
        // The item is written even when its path does not fit, so the stream still holds as many
        // items as the count says.
        if (!item.SavedWhole()) pathsLeftOut.push_back(i);
        item.SaveToStream(Stream);
    }
    return pathsLeftOut;
}

void TSlotList::LoadFromStream(TStream& Stream) {
    const int32_t count = ReadInt32Le(Stream);
    if (count < 0) throw EReadError(platform_messages::ReadError);
    // A count the bytes left cannot hold is never allocated: the items they hold are read,
    // then the stream has ended early.
    const int held = static_cast<int>(std::min<int64_t>(count, Stream.Remaining() / MinItemBytes()));
    // Items already in the list are reused and overwritten, not created anew. With a count of 5,
    // 2000 bytes left and 968-byte records, the list gets 2 items, reads both and then raises.
    SetCount(held);
    for (int i = 0; i < held; ++i) Item(i).LoadFromStream(Stream);
    if (held < count) throw EReadError(platform_messages::ReadError);
}

void TSlotList::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "ListBinaryData", [this](TStream& S) { LoadFromStream(S); }, [this](TStream& S) { SaveToStream(S); },
        Count() > 0);
}

void TSlotSelectionItem::SaveToStream(TStream& DstStream) const {
    const std::u16string text = QString::fromStdString(FName).toStdU16String();
    // Two bytes for each UTF-16 unit: "Ab" gives 4, and a character stored as a surrogate pair
    // takes 4 by itself.
    const int32_t n = static_cast<int32_t>(text.size() * 2);
    WriteInt32Le(DstStream, n);
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    DstStream.WriteBuffer(bytes.data(), n);
    FSlotList.SaveToStream(DstStream);
}

void TSlotSelectionItem::LoadFromStream(TStream& SrcStream) {
    const int32_t n = ReadInt32Le(SrcStream);
    // Checked before the buffer is allocated, so a damaged length cannot ask for more memory than
    // the stream has bytes.
    if (n < 0 || n > SrcStream.Remaining()) throw EReadError(platform_messages::ReadError);
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    SrcStream.ReadBuffer(bytes.data(), n);
    // An N of 5 gives 2 characters, but all 5 bytes have been read, so the integer list starts at
    // the right place.
    std::u16string text(static_cast<size_t>(n / 2), u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    FName = QString::fromStdU16String(text).toStdString();
    FSlotList.LoadFromStream(SrcStream);
}

void TSlotSelectionList::Add() {
    auto selection = std::make_unique<TSlotSelectionItem>();
    selection->SetIndex(Count());
    Append(std::move(selection));
}

TSlotSelectionItem* TSlotSelectionList::Selections(int Index) const {
    return dynamic_cast<TSlotSelectionItem*>(&Item(Index));
}

int TSlotSelectionList::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (Selections(i)->Name() == Name) return i;
    return -1;
}

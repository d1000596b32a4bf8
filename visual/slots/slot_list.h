// The slot list both programs keep in their application state and hand to every display
// form, and the list of named slot selections built on it.
//
// Stream: Int32 count, then that many item streams (slot records, or selection streams).
// Loading sets Count (new slots get their default colours) and loads the items in order; a
// stream that ends early raises EReadError and the list keeps what was read so far. A
// count beyond what the bytes left can hold (an item takes at least MinItemBytes) sets
// Count to the items they can hold, which are read before the error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/persistent.h"
#include "visual/slots/integer_list.h"
#include "visual/slots/slot_item.h"

class TStream;

class TSlotList : public TPersistent {
public:
    TSlotList();
    ~TSlotList() override;
    std::string ClassName() const override { return "TSlotList"; }

    // Appends a slot with an empty name, its position as Index and the colour of its
    // position (see SlotColor).
    virtual void Add();
    // Frees and removes the item at Index; outside 0 .. Count - 1: EListError.
    void Delete(int Index);
    // Deletes every item, the last first.
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    // Adds items with Add or deletes them at the end.
    void SetCount(int Value);
    // Slot Index; outside 0 .. Count - 1: EListError. Null for the items of a selection list.
    TSlotItem* Items(int Index) const;
    // The first item whose Name equals Name (case-sensitive), or -1.
    virtual int IndexOfName(const std::string& Name) const;
    int CurrentSlotIndex() const { return FCurrentSlotIndex; }
    // Stored without a check.
    void SetCurrentSlotIndex(int Value) { FCurrentSlotIndex = Value; }
    // The slot at CurrentSlotIndex, or null outside the list.
    TSlotItem* CurrentSlot() const;
    // The slots the owning program lists as open; not streamed.
    const std::vector<int32_t>& SelectedSlots() const { return FSelectedSlots; }
    void SetSelectedSlots(std::vector<int32_t> Value) { FSelectedSlots = std::move(Value); }

    // Returns the indexes of the slots whose file name the record could not hold (those
    // slots are saved without it).
    std::vector<int> SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream);
    // As a published property of a streamed component: the binary property "ListBinaryData".
    void DefineProperties(TFiler& Filer) override;

    // The colour a new slot gets at list length Length (1-based): 17 named colours, then black.
    static TColor SlotColor(int Length);

protected:
    // The smallest stream one item takes.
    virtual int64_t MinItemBytes() const { return TSlotItem::RecordSize; }
    TStreamItem& Item(int Index) const;
    void Append(std::unique_ptr<TStreamItem> Item) { FItems.push_back(std::move(Item)); }

private:
    std::vector<std::unique_ptr<TStreamItem>> FItems;
    int FCurrentSlotIndex = -1;
    std::vector<int32_t> FSelectedSlots;
};

// A named selection of slots.
class TSlotSelectionItem : public TStreamItem {
public:
    TSlotSelectionItem() = default;
    std::string ClassName() const override { return "TSlotSelectionItem"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    TIntegerList& SlotList() { return FSlotList; }
    const TIntegerList& SlotList() const { return FSlotList; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }

    // Int32 N, the byte length of the name's UTF-16LE text, those bytes, then the integer
    // list's stream. Reading takes N div 2 characters (an odd last byte is dropped) and
    // changes nothing when the stream is short or malformed (EReadError).
    void SaveToStream(TStream& DstStream) const override;
    void LoadFromStream(TStream& SrcStream) override;

private:
    std::string FName;
    TIntegerList FSlotList;
    int FIndex = 0;
};

class TSlotSelectionList : public TSlotList {
public:
    std::string ClassName() const override { return "TSlotSelectionList"; }
    // Appends an empty selection whose Index is the length before the addition.
    void Add() override;
    // The first selection whose Name equals Name (case-sensitive), or -1.
    int IndexOfName(const std::string& Name) const override;
    // Selection Index; outside 0 .. Count - 1: EListError.
    TSlotSelectionItem* Selections(int Index) const;

protected:
    int64_t MinItemBytes() const override { return 8; }
};

// Named sets of settings between which a component switches: a list of named templates,
// each a block of bytes (TStringStreamList), and one working list holding the selected
// template in live form. Selecting another template stores the working list back into
// its block and loads the newly selected one.
//
// Stream of a set (and the content of its files): the owner's class name (4-byte signed
// length and code page 1252 bytes), the selected index (4 bytes, signed), then the
// TStringStreamList stream.
//
// Owners derive from TStreamTemplates and answer their working list from
// CreateTemplateList; working lists derive from TStreamedList and write and read their
// own records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dsp/components/string_stream_list.h"
#include "platform/component.h"

// The base of the working lists: an owning list of objects with virtual stream I/O.
class TStreamedList : public TObject {
public:
    TStreamedList() = default;
    ~TStreamedList() override = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Entry Index; outside 0 .. Count - 1: EListError.
    const TObject* Items(int Index) const;
    TObject* Items(int Index);
    // Takes Item over; answers its index.
    int Add(std::unique_ptr<TObject> Item);
    void Delete(int Index);
    // Moves entry CurIndex to NewIndex; the entries between shift by one. Either index
    // outside 0 .. Count - 1: EListError.
    void Move(int CurIndex, int NewIndex);

    // The records of a working list; the base writes and reads nothing.
    virtual void SaveToStream(TStream& Dst) { (void)Dst; }
    virtual void LoadFromStream(TStream& Src) { (void)Src; }
    // Frees every entry.
    virtual void ClearPointers() { FItems.clear(); }
    // Refresh after a change; nothing here.
    virtual void Update() {}

private:
    std::vector<std::unique_ptr<TObject>> FItems;
};

class TStreamTemplates : public TPersistent {
    WAVEMIRE_PUBLISHED(TStreamTemplates)

    // AOwner's class name guards the stream format.
    explicit TStreamTemplates(TComponent* AOwner);
    ~TStreamTemplates() override;

    TComponent* Owner() const { return FOwner; }
    // The working list, made by CreateTemplateList on first use (null when it answers null).
    TStreamedList* Template();
    // Replaces the working list; the set owns the new one.
    void SetTemplate(std::unique_ptr<TStreamedList> Value);

    int TemplateIndex() const { return FTemplateIndex; }
    // Stores the working list into the selected template's block, then loads the block
    // of template Value; an index outside the list selects nothing, is kept as it is and
    // clears the working list.
    void SetTemplateIndex(int Value);
    // The selected template's name; empty when none is selected.
    std::string TemplateName() const;
    // Selects the first template of that name (ignoring case); an unknown name changes nothing.
    void SetTemplateName(const std::string& Value);
    TStringStreamList& Templates() { return *FTemplates; }
    // Takes over V's names and blocks and selects min(previous index, Count - 1); null
    // or the own list is ignored.
    void SetTemplates(const TStringStreamList* V);

    // From another template set: its names, blocks (its working list included) and
    // selection; otherwise the persistent default.
    void Assign(const TPersistent& Source) override;
    virtual std::unique_ptr<TStreamedList> CreateTemplateList() { return nullptr; }
    // Adds template S holding an empty working list and selects it.
    virtual void AddTemplate(const std::string& S);
    // Adds template S holding a copy of the working list and selects it.
    virtual void AddCopyTemplate(const std::string& S);
    // Deselects, deletes every template, clears the working list.
    virtual void Clear();
    // Deselects, then deletes template Index; nothing is selected afterwards.
    virtual void Delete(int Index);
    // Stores the working list into its block and reloads it.
    void Consolidate();
    virtual void Update();
    // Consolidates, then writes the set.
    virtual void SaveToStream(TStream& Stream);
    // Raises EKorvaneException "Data format type missmatch: <stored> <> <owner class>"
    // before anything changes. The whole set is read before it replaces the current one,
    // so a short or damaged stream changes nothing.
    virtual void LoadFromStream(TStream& Stream);
    // Replaces the file only once the whole set is written.
    virtual void SaveToFile(const std::string& FileName);
    // A missing file raises EFOpenError.
    virtual void LoadFromFile(const std::string& FileName);

private:
    bool Selected() const { return FTemplateIndex >= 0 && FTemplateIndex < FTemplates->Count(); }
    void StoreWorkingList();
    void Deselect() { SetTemplateIndex(-1); }
    void ClearWorkingList();
    std::string OwnerClassName() const;

    TComponent* FOwner;
    std::unique_ptr<TStreamedList> FTemplate;
    bool FTemplateMade = false;
    int32_t FTemplateIndex = -1;
    std::unique_ptr<TStringStreamList> FTemplates;
};

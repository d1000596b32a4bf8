/*
 * Keeps one live object list in step with a set of named byte blocks, writing the list into the
 * selected block and reading another block into it when the selection moves. SetTemplateIndex does
 * this switch; adding, deleting, clearing, assigning and loading go through it, so that the old
 * selection's block is written before it is left. While a template is selected the working list is
 * the newer copy, and its block may be out of date until StoreWorkingList runs. The block list
 * calls back before it writes its blocks, which closes that gap for saving and copying.
 */
#include "dsp/components/stream_templates.h"

#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/core/utils.h"
#include "numeric/math/sample_conversions.h"
#include "platform/file_replace.h"

// ---------------------------------------------------------------------------------
// TStreamedList

const TObject* TStreamedList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TObject* TStreamedList::Items(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

void TStreamedList::Move(int CurIndex, int NewIndex) {
    // Called only for their bounds checks, so that a bad index raises before anything moves.
    Items(CurIndex);
    Items(NewIndex);
    if (CurIndex == NewIndex) return;
    const auto at = [this](int i) { return FItems.begin() + i; };
    // In A B C D, moving 1 to 3 rotates B C D into C D B and gives A C D B; moving 3 to 1 takes
    // the other branch and gives A D B C.
    if (CurIndex < NewIndex) std::rotate(at(CurIndex), at(CurIndex + 1), at(NewIndex + 1));
    else std::rotate(at(NewIndex), at(CurIndex), at(CurIndex + 1));
}

int TStreamedList::Add(std::unique_ptr<TObject> Item) {
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

void TStreamedList::Delete(int Index) {
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

// ---------------------------------------------------------------------------------
// TStreamTemplates

const TClassInfo& TStreamTemplates::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TStreamTemplates>(
        "TStreamTemplates", nullptr, [](TPropertyBuilder<TStreamTemplates>& p) {
            // The blocks come before the index, so that reading the index selects among them.
            p.Object("Templates", &TStreamTemplates::Templates);
            p.Integer("TemplateIndex", &TStreamTemplates::TemplateIndex, &TStreamTemplates::SetTemplateIndex, -1);
            // The name follows from the index, so only the index needs to be stored.
            p.String("TemplateName", &TStreamTemplates::TemplateName, &TStreamTemplates::SetTemplateName).NotStored();
        });
    return info;
}

TStreamTemplates::TStreamTemplates(TComponent* AOwner)
    : FOwner(AOwner), FTemplates(std::make_unique<TStringStreamList>()) {
    // A component stream writes the selected template as it is now.
    FTemplates->SetOnBeforeSave([this] { StoreWorkingList(); });
}

TStreamTemplates::~TStreamTemplates() = default;

TStreamedList* TStreamTemplates::Template() {
    // The flag, not the pointer, tells whether the list was made, so a null answer is kept and not
    // asked for again. Creation waits for the first use because a virtual call from the
    // constructor would reach the base version, which answers null.
    if (!FTemplateMade) {
        FTemplateMade = true;
        FTemplate = CreateTemplateList();
    }
    return FTemplate.get();
}

void TStreamTemplates::SetTemplate(std::unique_ptr<TStreamedList> Value) {
    // Setting the flag keeps Template from replacing Value, even a null one. No block is loaded:
    // with a template selected, the next store writes the new list's content into its block.
    FTemplateMade = true;
    FTemplate = std::move(Value);
}

void TStreamTemplates::ClearWorkingList() {
    if (TStreamedList* list = Template()) list->ClearPointers();
}

void TStreamTemplates::StoreWorkingList() {
    if (!Selected()) return;
    TMemoryStream& block = FTemplates->Streams(FTemplateIndex);
    // Emptied first, so that shorter content leaves no tail of the old bytes.
    block.Clear();
    if (TStreamedList* list = Template()) list->SaveToStream(block);
    block.SetPosition(0);
}

void TStreamTemplates::SetTemplateIndex(int Value) {
    // Deselecting at -1 also returns here and leaves the working list's entries in place; callers
    // that need it empty clear it themselves.
    if (Value == FTemplateIndex) return;
    // Must precede the load, which overwrites the working list and would lose its changes.
    StoreWorkingList();
    if (Value < 0 || Value >= FTemplates->Count()) {
        FTemplateIndex = Value;
        ClearWorkingList();
        return;
    }
    TMemoryStream& block = FTemplates->Streams(Value);
    block.SetPosition(0);
    try {
        if (TStreamedList* list = Template()) list->LoadFromStream(block);
    } catch (...) {
        // A damaged block selects nothing, so that it is never written back over the old one.
        FTemplateIndex = -1;
        block.SetPosition(0);
        // The failed load may have left some of its records in the list.
        ClearWorkingList();
        throw;
    }
    block.SetPosition(0);
    FTemplateIndex = Value;
}

std::string TStreamTemplates::TemplateName() const {
    return Selected() ? FTemplates->Strings(FTemplateIndex) : std::string();
}

void TStreamTemplates::SetTemplateName(const std::string& Value) {
    const int i = FTemplates->IndexOf(Value);
    // Without the test, the -1 of an unknown name would deselect the current template.
    if (i >= 0) SetTemplateIndex(i);
}

void TStreamTemplates::SetTemplates(const TStringStreamList* V) {
    if (!V || V == FTemplates.get()) return;
    const int previous = FTemplateIndex;
    // Done before the blocks are exchanged; otherwise the switch below would store the old working
    // list into one of the new blocks.
    Deselect();
    FTemplates->Assign(*V);
    // With index 4 selected before and three new templates, min(4, 2) selects the last one; a
    // previous -1 stays -1.
    if (FTemplates->Count() > 0) SetTemplateIndex(std::min(previous, FTemplates->Count() - 1));
}

void TStreamTemplates::Assign(const TPersistent& Source) {
    const auto* src = dynamic_cast<const TStreamTemplates*>(&Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    // Besides saving the old selection, this resets the index: if both sets had the same one, the
    // last call would return early and keep the old working list.
    Deselect();
    // The source's blocks include its working list as it is now.
    FTemplates->Assign(*src->FTemplates);
    SetTemplateIndex(src->FTemplateIndex);
}

void TStreamTemplates::AddTemplate(const std::string& S) {
    Deselect();
    // Needed when nothing was selected, since Deselect then returns without clearing.
    ClearWorkingList();
    const int index = FTemplates->Add(S);
    // The empty list is written too, so that the load in SetTemplateIndex finds what the list
    // itself writes when it has no entries.
    if (TStreamedList* list = Template()) list->SaveToStream(FTemplates->Streams(index));
    SetTemplateIndex(index);
}

void TStreamTemplates::AddCopyTemplate(const std::string& S) {
    const int index = FTemplates->Add(S);
    // The switch below also stores the working list into the block selected until now, so pending
    // changes reach both templates.
    if (TStreamedList* list = Template()) list->SaveToStream(FTemplates->Streams(index));
    SetTemplateIndex(index);
}

void TStreamTemplates::Clear() {
    Deselect();
    FTemplates->Clear();
    ClearWorkingList();
}

void TStreamTemplates::Delete(int Index) {
    // Deleting shifts the later blocks down by one, so a selection kept across it could name a
    // different template.
    Deselect();
    FTemplates->Delete(Index);
}

void TStreamTemplates::Consolidate() {
    const int index = FTemplateIndex;
    // Passing through -1 is what forces the reload, as setting the same index again does nothing.
    Deselect();
    SetTemplateIndex(index);
}

void TStreamTemplates::Update() {
    if (TStreamedList* list = Template()) list->Update();
}

std::string TStreamTemplates::OwnerClassName() const { return FOwner ? FOwner->ClassName() : std::string(); }

void TStreamTemplates::SaveToStream(TStream& Stream) {
    Consolidate();
    WriteAnsiString(Stream, OwnerClassName());
    WriteInteger(Stream, FTemplateIndex);
    FTemplates->SaveToStream(Stream);
}

// The names and blocks replace the set's only when all of them were read: a damaged stream
// leaves the set's templates as they were, with nothing selected.
void TStreamTemplates::LoadFromStream(TStream& Stream) {
    Deselect();
    std::string stored;
    ReadAnsiString(Stream, stored);
    if (stored != OwnerClassName())
        RaiseKorvaneError("Data format type missmatch: " + stored + " <> " + OwnerClassName());
    int32_t index;
    Stream.ReadBuffer(&index, 4);
    TStringStreamList templates;
    templates.LoadFromStream(Stream);
    FTemplates->Assign(templates);
    SetTemplateIndex(index);
}

void TStreamTemplates::SaveToFile(const std::string& FileName) {
    SaveFileReplacing(FileName, [this](TStream& S) { SaveToStream(S); });
}

void TStreamTemplates::LoadFromFile(const std::string& FileName) {
    // The file is read whole first, so a file that cannot be read raises before the set is
    // deselected.
    TMemoryStream content;
    content.LoadFromFile(FileName);
    LoadFromStream(content);
}

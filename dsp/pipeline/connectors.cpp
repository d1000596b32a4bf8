/*
 * Links a stage to the stages it reads. A connector holds its input as a plain pointer and enters
 * its own reference list in that of the input, which is how the input's notifications and its
 * removal reach it. Dirty means the input's fresh data still waits to be used, so a change of link
 * clears it. Collections hand their input handler to the connectors they hold.
 */
#include "dsp/pipeline/connectors.h"

#include "dsp/pipeline/analysis.h"

// The connectors are identified by their collections; they publish nothing of their own.
#define WAVEMIRE_EMPTY_TABLE(Class, Parent)                                                        \
    const TClassInfo& Class::StaticClassInfo() {                                                   \
        static const TClassInfo info = TClassInfo::Make<Class>(#Class, &Parent::StaticClassInfo(), \
                                                               [](auto&) {});                      \
        return info;                                                                               \
    }

WAVEMIRE_EMPTY_TABLE(TRixConnectItem, TRixCollectionItem)
WAVEMIRE_EMPTY_TABLE(TSignalConnectItem, TRixConnectItem)
WAVEMIRE_EMPTY_TABLE(TSignalItem, TSignalConnectItem)
WAVEMIRE_EMPTY_TABLE(TSpectrumItem, TSignalConnectItem)
WAVEMIRE_EMPTY_TABLE(TConnectorsCollection, TRixCollection)
WAVEMIRE_EMPTY_TABLE(TAnalysisConnectorsCollection, TConnectorsCollection)
WAVEMIRE_EMPTY_TABLE(TSignalCollection, TAnalysisConnectorsCollection)
WAVEMIRE_EMPTY_TABLE(TSpectrumCollection, TAnalysisConnectorsCollection)

#undef WAVEMIRE_EMPTY_TABLE

// ---------------------------------------------------------------------------------
TRixConnectItem::TRixConnectItem(TCollection& ACollection)
    : TRixCollectionItem(ACollection), FReference(std::make_unique<TReferenceList>(this)) {
    if (auto* c = dynamic_cast<TConnectorsCollection*>(&ACollection)) {
        FOnInputUpdated = c->OnInputUpdated();
        c->NoteItemChange();
    }
}

TRixConnectItem::~TRixConnectItem() {
    // Items freed by the collection's own destruction find no connector collection here.
    if (auto* c = dynamic_cast<TConnectorsCollection*>(&Collection())) c->NoteItemChange();
}

void TRixConnectItem::CustomEvent(TObject* Sender) {
    TRixCollectionItem::CustomEvent(Sender);
    // The handler receives this connector, not the stage that sent the event.
    if (FOnInputUpdated) FOnInputUpdated(this);
}

// ---------------------------------------------------------------------------------
TSignalConnectItem::~TSignalConnectItem() {
    // A destructor is noexcept by default, so an exception leaving the unlink would end the
    // process.
    if (FInput) {
        try {
            FInput->Reference().RemoveWithoutNotify(Reference());
        } catch (...) {
        }
        FInput = nullptr;
    }
}

// Runs as the callback given to Add in SetInput. A Sender other than the current input changes
// nothing.
void TSignalConnectItem::InputRemoved(TObject* Sender) {
    if (Sender == FInput && FInput) {
        FInput = nullptr;
        FDirty = false;
    }
}

// Setting the same input again keeps Dirty. Moving from stage A to B unlinks A while FInput still
// points to it, links B and clears Dirty, so the next standard pull pulls B instead of taking A's
// data as fresh.
void TSignalConnectItem::SetInput(TAnalysis* Value) {
    if (const auto* c = dynamic_cast<const TRixCollection*>(&Collection()); c && c->BlockAssign()) return;
    if (Value == FInput) return;
    if (FInput) FInput->Reference().RemoveWithoutNotify(Reference());
    FInput = Value;
    if (FInput) FInput->Reference().Add(Reference(), [this](TObject* Sender) { InputRemoved(Sender); }, this);
    FDirty = false;
}

// From another connector only the input is taken; its Dirty flag and handler stay behind.
void TSignalConnectItem::Assign(const TPersistent& Source) {
    if (const auto* src = dynamic_cast<const TSignalConnectItem*>(&Source)) {
        SetInput(src->Input());
        return;
    }
    TRixConnectItem::Assign(Source);
}

// ---------------------------------------------------------------------------------
TSignalItem::TSignalItem(TCollection& ACollection) : TSignalConnectItem(ACollection) {
    // Raised for a collection of any other kind.
    if (!dynamic_cast<TSignalCollection*>(&ACollection)) throw Exception("Collection = nil!");
}

TSpectrumItem::TSpectrumItem(TCollection& ACollection) : TSignalConnectItem(ACollection) {
    if (!dynamic_cast<TSpectrumCollection*>(&ACollection)) throw Exception("Collection = nil!");
}

// ---------------------------------------------------------------------------------
void TConnectorsCollection::SetOnInputUpdated(TNotifyEvent Value) {
    // Kept for connectors made later, whose constructor copies it; existing ones hold their own
    // copies and are updated in the loop.
    FOnInputUpdated = std::move(Value);
    for (int i = 0; i < Count(); ++i)
        if (auto* item = dynamic_cast<TRixConnectItem*>(Items(i))) item->SetOnInputUpdated(FOnInputUpdated);
}

void TConnectorsCollection::Update(TCollectionItem* Item) {
    NoteItemChange();
    TRixCollection::Update(Item);
}

void TAnalysisConnectorsCollection::SetItems(int Index, const TSignalConnectItem& Value) {
    TSignalConnectItem* item = Items(Index);
    // Assign leaves the handler alone, so this collection's own is set afterwards.
    item->Assign(Value);
    item->SetOnInputUpdated(OnInputUpdated());
}

// The cast is unchecked: it relies on the collection creating TSignalConnectItem descendants.
TSignalConnectItem* TAnalysisConnectorsCollection::Add() { return static_cast<TSignalConnectItem*>(TCollection::Add()); }

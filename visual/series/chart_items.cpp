/*
 * Binds each chart item to a source of data and a series, and undoes those bindings when any side
 * goes away. The source is either a component set directly or a member of a list chosen by index;
 * setting one kind drops the other, and Resolve tells the chart which component to draw. Links run
 * through the reference lists of item and component, and InputRemoved clears the pointer when the
 * other end disappears. A member is found through the current list and index, so it must be
 * unlinked before either changes. The series is held as a pointer plus a stored name, with the
 * chart informed through its context.
 */
#include "visual/series/chart_items.h"

#include "dsp/pipeline/analysis.h"
#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "visual/chart/chart_series.h"

const TClassInfo& TDSPTeeItem::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TDSPTeeItem>(
        "TDSPTeeItem", &TRixConnectItem::StaticClassInfo(), [](TPropertyBuilder<TDSPTeeItem>& p) {
            // These setters are virtual, so a property set through this table still reaches the
            // type checks of the signal and spectrum items.
            p.Component("Input", &TDSPTeeItem::Input, &TDSPTeeItem::SetInput);
            p.Component("Inputs", &TDSPTeeItem::Inputs, &TDSPTeeItem::SetInputs);
            // No stream default: every stored item carries its index.
            p.Integer("InputsItemIndex", &TDSPTeeItem::InputsItemIndex, &TDSPTeeItem::SetInputsItemIndex);
            p.Component("Series", &TDSPTeeItem::Series, &TDSPTeeItem::SetSeries);
            p.String("SeriesName", &TDSPTeeItem::SeriesName, &TDSPTeeItem::SetSeriesName);
            p.String("Caption", &TDSPTeeItem::Caption, &TDSPTeeItem::SetCaption);
        });
    return info;
}

const TClassInfo& TSignalTeeItem::StaticClassInfo() {
    // The builder is empty because the class adds no properties to those it inherits.
    static const TClassInfo info =
        TClassInfo::Make<TSignalTeeItem>("TSignalTeeItem", &TDSPTeeItem::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TSpectrumTeeItem::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrumTeeItem>("TSpectrumTeeItem", &TDSPTeeItem::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TDSPTeeCollectionBase::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TDSPTeeCollectionBase>(
        "TDSPTeeCollectionBase", &TConnectorsCollection::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TSignalTeeCollection::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalTeeCollection>(
        "TSignalTeeCollection", &TDSPTeeCollectionBase::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TSpectrumTeeCollection::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumTeeCollection>(
        "TSpectrumTeeCollection", &TDSPTeeCollectionBase::StaticClassInfo(), [](auto&) {});
    return info;
}

// ---------------------------------------------------------------------------------

TDSPTeeItem::TDSPTeeItem(TCollection& ACollection, TChartItemContext* AContext)
    : TRixConnectItem(ACollection), FContext(AContext) {}

TDSPTeeItem::~TDSPTeeItem() {
    // Every link goes silently here, while the item is whole: a removal event fired
    // later, by the reference list's own release, would reach an item already gone.
    try {
        // The chart is told first, while FSeries still names the series being let go.
        if (FContext && FSeries) FContext->HoldSeries(FSeries, nullptr);
        // Works from the end until the item's own list is empty, which covers the component, the
        // list and its member alike. The handlers stored with these links capture this item, so
        // none may outlast it. Exceptions stop at the catch below, since one leaving a destructor
        // would end the program.
        while (Reference().Count() > 0)
            Reference().RemoveWithoutNotify(*Reference().GetReferenceListItem(Reference().Count() - 1)->Item);
    } catch (...) {
    }
    Reset();
}

bool TDSPTeeItem::BlockAssigning() const {
    const auto* c = dynamic_cast<const TRixCollection*>(&Collection());
    return c && c->BlockAssign();
}

TAnalysis* TDSPTeeItem::Member(int Index) const {
    // The stored index may lie outside the list: with three members, -1 and 3 both give null.
    // LinkMember and UnlinkMember then do nothing, so their callers need no range check.
    if (!FInputs || Index < 0 || Index >= FInputs->Count()) return nullptr;
    return FInputs->Items(Index);
}

void TDSPTeeItem::LinkMember(int Index) {
    if (TAnalysis* m = Member(Index))
        m->Reference().Add(Reference(), [this](TObject* Sender) { InputRemoved(Sender); }, this);
}

void TDSPTeeItem::UnlinkMember(int Index) {
    // Call this while FInputs and the index still describe the linked member; afterwards it would
    // look up a different one or none.
    if (TAnalysis* m = Member(Index)) m->Reference().RemoveWithoutNotify(Reference());
}

void TDSPTeeItem::SetInput(TAnalysis* Value) {
    // With a list in use FInput is null, so passing null returns here and leaves the list bound.
    // Null ends just a direct binding.
    if (Value == FInput) return;
    if (FInput) FInput->Reference().RemoveWithoutNotify(Reference());
    FInput = Value;
    if (FInput) FInput->Reference().Add(Reference(), [this](TObject* Sender) { InputRemoved(Sender); }, this);
    if (FInputs) {
        // The member is looked up through FInputs and the index, so both are reset after it is
        // unlinked.
        UnlinkMember(FInputsItemIndex);
        FInputs->Reference().RemoveWithoutNotify(Reference());
        FInputsItemIndex = -1;
        FInputs = nullptr;
    }
}

void TDSPTeeItem::SetInputs(TAnalysisList* Value) {
    if (Value == FInputs) return;
    // The index survives a change of list, also a change to null, which is what UpdateInputs
    // relies on.
    const int index = FInputsItemIndex;
    if (FInputs) {
        // The member of the list left behind would go on telling the item of its updates.
        UnlinkMember(index);
        FInputs->Reference().RemoveWithoutNotify(Reference());
    }
    FInputs = Value;
    if (FInputs) {
        FInputs->Reference().Add(Reference(), [this](TObject* Sender) { InputRemoved(Sender); }, nullptr);
        if (FInput) FInput->Reference().RemoveWithoutNotify(Reference());
        FInput = nullptr;
        // With index 2, a list of five gets its member 2 linked. A list of two leaves the index at
        // 2 with no member linked, and Resolve gives null while the list is that short.
        if (index >= 0 && index < FInputs->Count()) {
            SetInputsItemIndex(-1);
            SetInputsItemIndex(index);
        }
    }
}

void TDSPTeeItem::SetInputsItemIndex(int Value) {
    // The value is not checked against the list. It can be set before a list exists and takes
    // effect when SetInputs brings one.
    if (Value == FInputsItemIndex) return;
    if (FInputs) UnlinkMember(FInputsItemIndex);
    FInputsItemIndex = Value;
    if (FInputs) LinkMember(FInputsItemIndex);
}

// The link has ended already, and the component or list may be half gone (its own
// destructor ends its links): only the pointer is dropped. A list's members leave before
// the list does, taking their links with them.
void TDSPTeeItem::InputRemoved(TObject* Sender) {
    if (Sender == nullptr) return;
    if (Sender == FInput) FInput = nullptr;
    // The index is kept for a later list. A list member that goes away matches neither pointer,
    // and nothing needs clearing, because Member looks it up afresh at each call.
    if (Sender == FInputs) FInputs = nullptr;
}

void TDSPTeeItem::SetSeries(TChartSeries* Value) {
    if (Value == FSeries) return;
    TChartSeries* old = FSeries;
    FSeriesName.clear();
    // FSeries changes before the chart is told, because HoldSeries looks for items still holding
    // the old series and must not count this one. Setting null also forgets the stored name,
    // cleared just above.
    FSeries = Value;
    if (FContext) FContext->HoldSeries(old, FSeries);
    if (FSeries) FSeriesName = FSeries->Name();
}

// The series may have been renamed elsewhere, so its own name comes before the stored copy.
std::string TDSPTeeItem::SeriesName() const { return FSeries ? FSeries->Name() : FSeriesName; }

void TDSPTeeItem::SetSeriesName(const std::string& Value) {
    if (FSeries) {
        FSeries->SetName(Value);
        FSeriesName = Value;
        return;
    }
    FSeriesName = Value;
    // If the chart has no such series yet, the name stays stored and a later LocateSeries can
    // still bind it.
    LocateSeries();
}

void TDSPTeeItem::LocateSeries() {
    // An item that names no series has none to find: an unnamed series of the chart (a
    // tool's marks) is not its.
    if (!FContext || FSeriesName.empty()) return;
    // SetSeries replaces the stored name with the name of the series found, which is the same
    // text.
    if (TChartSeries* s = FContext->SeriesNamed(FSeriesName)) SetSeries(s);
}

TAnalysis* TDSPTeeItem::Resolve() const { return FInput ? FInput : Member(FInputsItemIndex); }

void TDSPTeeItem::UpdateReference() {
    // Nothing to relink for an item with a direct component or without a chosen member.
    if (!FInputs || FInputsItemIndex < 0) return;
    const int index = FInputsItemIndex;
    // SetInputsItemIndex ignores an unchanged value, so the detour over -1 is what makes it link
    // again.
    SetInputsItemIndex(-1);
    SetInputsItemIndex(index);
}

void TDSPTeeItem::Reset() {
    // Pointers only: the index, series, name and caption stay. Links still standing would remain,
    // so the destructor removes them before calling this.
    FInput = nullptr;
    FInputs = nullptr;
}

void TDSPTeeItem::Assign(const TPersistent& Source) {
    if (const auto* src = dynamic_cast<const TDSPTeeItem*>(&Source)) {
        // The item keeps its own component or list, and the index now picks a member from that
        // list. Both items then share one series, which is why HoldSeries checks for other
        // holders.
        SetInputsItemIndex(src->InputsItemIndex());
        SetSeries(src->Series());
        SetCaption(src->Caption());
        return;
    }
    TRixConnectItem::Assign(Source);
}

// ---------------------------------------------------------------------------------

TSignalTeeItem::TSignalTeeItem(TCollection& ACollection, TChartItemContext* AContext)
    : TDSPTeeItem(ACollection, AContext) {
    // TSignalTeeCollection::Items casts its items without a check, so the pairing of item and
    // collection is enforced once, here.
    if (!dynamic_cast<TSignalTeeCollection*>(&ACollection)) throw Exception("not (Collection is TSignalTeeCollection)!");
}

// The unchecked cast holds because SetInput below stores nothing but a TSignal or null.
TSignal* TSignalTeeItem::Input() const { return static_cast<TSignal*>(TDSPTeeItem::Input()); }
TSignalList* TSignalTeeItem::Inputs() const { return static_cast<TSignalList*>(TDSPTeeItem::Inputs()); }

void TSignalTeeItem::SetInput(TAnalysis* Value) {
    // While the whole collection is being assigned, the item's component stays as it is;
    // InputsItemIndex, Series and Caption are not held back.
    if (BlockAssigning()) return;
    // A component of another kind becomes null, so it ends a present direct binding but leaves a
    // bound list in place.
    TDSPTeeItem::SetInput(dynamic_cast<TSignal*>(Value));
}

void TSignalTeeItem::SetInputs(TAnalysisList* Value) {
    if (BlockAssigning()) return;
    TDSPTeeItem::SetInputs(dynamic_cast<TSignalList*>(Value));
}

TSpectrumTeeItem::TSpectrumTeeItem(TCollection& ACollection, TChartItemContext* AContext)
    : TDSPTeeItem(ACollection, AContext) {
    // Same pairing rule as for signal items, with spectrum items and their collection.
    if (!dynamic_cast<TSpectrumTeeCollection*>(&ACollection)) throw Exception("Collection = nil!");
}

TSpectrum* TSpectrumTeeItem::Input() const { return static_cast<TSpectrum*>(TDSPTeeItem::Input()); }
TSpectrumList* TSpectrumTeeItem::Inputs() const { return static_cast<TSpectrumList*>(TDSPTeeItem::Inputs()); }

void TSpectrumTeeItem::SetInput(TAnalysis* Value) {
    if (BlockAssigning()) return;
    TDSPTeeItem::SetInput(dynamic_cast<TSpectrum*>(Value));
}

void TSpectrumTeeItem::SetInputs(TAnalysisList* Value) {
    if (BlockAssigning()) return;
    TDSPTeeItem::SetInputs(dynamic_cast<TSpectrumList*>(Value));
}

// ---------------------------------------------------------------------------------

void TDSPTeeCollectionBase::LocateSeries() {
    for (int i = 0; i < Count(); ++i) Items(i)->LocateSeries();
}

void TDSPTeeCollectionBase::UpdateInputs() {
    for (int i = 0; i < Count(); ++i) {
        TDSPTeeItem* item = Items(i);
        TAnalysisList* list = item->Inputs();
        // SetInputs does nothing for the list it already has, hence the step over null. An item
        // with a direct component has a null list, so both calls return at once and its Input
        // survives.
        item->SetInputs(nullptr);
        item->SetInputs(list);
    }
}

namespace chart_items {

template <class TItem>
TCollection::TItemFactory ItemsWith(TChartItemContext* Context) {
    // The context is captured as a plain pointer and must outlive the collection. The chart meets
    // this by being the context itself and destroying its collection in its own destructor.
    return [Context](TCollection& C) -> std::unique_ptr<TCollectionItem> { return std::make_unique<TItem>(C, Context); };
}

}  // namespace chart_items

// The factory fixes the type of every item the collection makes, which the casts in Items and Add
// depend on.
TSignalTeeCollection::TSignalTeeCollection(TPersistent* AOwner, TChartItemContext* AContext)
    : TDSPTeeCollectionBase(AOwner, chart_items::ItemsWith<TSignalTeeItem>(AContext)) {}

TSpectrumTeeCollection::TSpectrumTeeCollection(TPersistent* AOwner, TChartItemContext* AContext)
    : TDSPTeeCollectionBase(AOwner, chart_items::ItemsWith<TSpectrumTeeItem>(AContext)) {}

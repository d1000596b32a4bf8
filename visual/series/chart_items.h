// Chart items: each binds one processing component (a time signal or a spectrum, given
// directly as Input or as member InputsItemIndex of a component list) to one series of
// the chart that owns the item's collection. The component tells the item when it has
// new data (its update notification reaches the item's custom event), and the item passes
// that on through OnInputUpdated, which the chart installed.
//
// The chart hands its items what they need of it through a small context: the series it
// holds by name, and following a series so that the items drop it when it is freed.
#pragma once

#include <string>

#include "dsp/pipeline/connectors.h"

class TAnalysis;
class TAnalysisList;
class TChartSeries;
class TSignal;
class TSignalList;
class TSpectrum;
class TSpectrumList;

// What a chart gives the items of its collection.
class TChartItemContext {
public:
    // The first series of the chart whose Name equals AName exactly, or null.
    virtual TChartSeries* SeriesNamed(const std::string& AName) const = 0;
    // An item stops holding Old (may be null) and starts holding New (may be null): the
    // chart follows the series it holds so that a freed one leaves its items.
    virtual void HoldSeries(TChartSeries* Old, TChartSeries* New) = 0;

protected:
    ~TChartItemContext() = default;
};

// The base item.
class TDSPTeeItem : public TRixConnectItem {
    WAVEMIRE_PUBLISHED(TDSPTeeItem)

    TDSPTeeItem(TCollection& ACollection, TChartItemContext* AContext);
    // Unlinks the item from its component and list without telling them.
    ~TDSPTeeItem() override;

    TAnalysis* Input() const { return FInput; }
    // No-op when unchanged; clears Inputs (and InputsItemIndex).
    virtual void SetInput(TAnalysis* Value);
    TAnalysisList* Inputs() const { return FInputs; }
    // No-op when unchanged; clears Input and keeps InputsItemIndex when the new list is
    // long enough.
    virtual void SetInputs(TAnalysisList* Value);
    int InputsItemIndex() const { return FInputsItemIndex; }
    void SetInputsItemIndex(int Value);
    TChartSeries* Series() const { return FSeries; }
    void SetSeries(TChartSeries* Value);
    // The bound series' Name, or the stored name when none is bound.
    std::string SeriesName() const;
    // Renames the bound series, or stores the name and looks for a series of that name.
    void SetSeriesName(const std::string& Value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }

    // Binds the first series of the chart named as the stored name; none leaves the item as it is.
    void LocateSeries();
    // The component the item draws: Input, else the member of Inputs at InputsItemIndex,
    // else null.
    TAnalysis* Resolve() const;
    // Relinks the item to the member now at InputsItemIndex (after the list changed).
    void UpdateReference() override;
    // Input and Inputs become nil without unlinking.
    void Reset();
    // From another item: InputsItemIndex, Series and Caption (never the components).
    void Assign(const TPersistent& Source) override;

    // Called by the chart when Series is freed.
    void SeriesFreed() { FSeries = nullptr; }

protected:
    // Whether the owning collection is being assigned as a whole.
    bool BlockAssigning() const;

private:
    void InputRemoved(TObject* Sender);
    // The member of Inputs at Index, or null when Index is outside the list.
    TAnalysis* Member(int Index) const;
    void LinkMember(int Index);
    void UnlinkMember(int Index);

    TChartItemContext* FContext;
    TAnalysis* FInput = nullptr;
    TAnalysisList* FInputs = nullptr;
    int FInputsItemIndex = -1;
    TChartSeries* FSeries = nullptr;
    std::string FSeriesName;
    std::string FCaption;
};

class TSignalTeeItem : public TDSPTeeItem {
    WAVEMIRE_PUBLISHED(TSignalTeeItem)

    // Raises Exception "not (Collection is TSignalTeeCollection)!" for a collection of another kind.
    TSignalTeeItem(TCollection& ACollection, TChartItemContext* AContext);
    TSignal* Input() const;
    TSignalList* Inputs() const;
    // Ignored while the collection is block-assigned; a component that is no time signal
    // (a list that is no signal list) is taken as nil.
    void SetInput(TAnalysis* Value) override;
    void SetInputs(TAnalysisList* Value) override;
};

class TSpectrumTeeItem : public TDSPTeeItem {
    WAVEMIRE_PUBLISHED(TSpectrumTeeItem)

    // Raises Exception "Collection = nil!" for a collection of another kind.
    TSpectrumTeeItem(TCollection& ACollection, TChartItemContext* AContext);
    TSpectrum* Input() const;
    TSpectrumList* Inputs() const;
    void SetInput(TAnalysis* Value) override;
    void SetInputs(TAnalysisList* Value) override;
};

// What both item collections share: they belong to a chart, whose context they pass to
// every item they make.
class TDSPTeeCollectionBase : public TConnectorsCollection {
    WAVEMIRE_PUBLISHED(TDSPTeeCollectionBase)

    TDSPTeeItem* Items(int Index) { return static_cast<TDSPTeeItem*>(TCollection::Items(Index)); }
    const TDSPTeeItem* Items(int Index) const { return static_cast<const TDSPTeeItem*>(TCollection::Items(Index)); }
    // Item Index takes Value's settings (Assign).
    void SetItems(int Index, const TDSPTeeItem& Value) { Items(Index)->Assign(Value); }
    // LocateSeries on every item.
    void LocateSeries();
    // Sets every item's Inputs to nil and back, relinking it after the lists were rebuilt.
    void UpdateInputs();

protected:
    TDSPTeeCollectionBase(TPersistent* AOwner, TItemFactory MakeItem) : TConnectorsCollection(AOwner, std::move(MakeItem)) {}
};

class TSignalTeeCollection : public TDSPTeeCollectionBase {
    WAVEMIRE_PUBLISHED(TSignalTeeCollection)

    TSignalTeeCollection(TPersistent* AOwner, TChartItemContext* AContext);
    TSignalTeeItem* Items(int Index) { return static_cast<TSignalTeeItem*>(TCollection::Items(Index)); }
    const TSignalTeeItem* Items(int Index) const { return static_cast<const TSignalTeeItem*>(TCollection::Items(Index)); }
    // A new item carrying the collection's OnInputUpdated.
    TSignalTeeItem* Add() { return static_cast<TSignalTeeItem*>(TCollection::Add()); }
};

class TSpectrumTeeCollection : public TDSPTeeCollectionBase {
    WAVEMIRE_PUBLISHED(TSpectrumTeeCollection)

    TSpectrumTeeCollection(TPersistent* AOwner, TChartItemContext* AContext);
    TSpectrumTeeItem* Items(int Index) { return static_cast<TSpectrumTeeItem*>(TCollection::Items(Index)); }
    const TSpectrumTeeItem* Items(int Index) const { return static_cast<const TSpectrumTeeItem*>(TCollection::Items(Index)); }
    TSpectrumTeeItem* Add() { return static_cast<TSpectrumTeeItem*>(TCollection::Add()); }
};

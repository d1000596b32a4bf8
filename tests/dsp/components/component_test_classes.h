// Small components of every property kind, a test working list and a template holder,
// shared by the component tests. Their streams are the golden bytes of
// tools/dsp/components/component_stream_reference.py.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/components/rix_collection.h"
#include "dsp/components/rix_component.h"
#include "dsp/components/stream_templates.h"
#include "numeric/vector/vec.h"

// A fixed underlying type, so that a value without a name can be held (and refused by the writer).
enum TTestWindow : int { twRect, twHanning, twHamming };
enum : uint32_t { opMean = 1, opPeak = 2, opLog = 4 };

class TTestStats : public TPersistent {
    WAVEMIRE_PUBLISHED(TTestStats)

    int Averaging() const { return FAveraging; }
    void SetAveraging(int Value) { FAveraging = Value; }

private:
    int FAveraging = 1;
};

class TTestItem : public TRixCollectionItem {
    WAVEMIRE_PUBLISHED(TTestItem)

    using TRixCollectionItem::TRixCollectionItem;
    int Value() const { return FValue; }
    void SetValue(int V) { FValue = V; }
    const std::string& Label() const { return FLabel; }
    void SetLabel(const std::string& V) { FLabel = V; }

private:
    int FValue = 0;
    std::string FLabel;
};

class TTestComponent : public TRixComponent {
    WAVEMIRE_PUBLISHED(TTestComponent)

    explicit TTestComponent(TComponent* AOwner);

    int Small() const { return FSmall; }
    void SetSmall(int V) { FSmall = V; }
    int Medium() const { return FMedium; }
    void SetMedium(int V) { FMedium = V; }
    int Large() const { return FLarge; }
    void SetLarge(int V) { FLarge = V; }
    bool Active() const { return FActive; }
    void SetActive(bool V) { FActive = V; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }
    TTestWindow Window() const { return FWindow; }
    void SetWindow(TTestWindow V) { FWindow = V; }
    uint32_t Options() const { return FOptions; }
    void SetOptions(uint32_t V) { FOptions = V; }
    double Gain() const { return FGain; }
    void SetGain(double V) { FGain = V; }
    long double Precise() const { return FPrecise; }
    void SetPrecise(long double V) { FPrecise = V; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& V) { FTitle = V; }
    TTestStats& Stats() { return FStats; }
    TVec& Data() { return FData; }
    TTestComponent* Source() const { return FSource; }
    void SetSource(TTestComponent* V) { FSource = V; }
    TRixCollection& Items() { return FItems; }
    TTestItem& Item(int Index) { return static_cast<TTestItem&>(*FItems.Items(Index)); }
    // A 64-bit integer, last in the table; the golden streams leave it at its default.
    int64_t Total() const { return FTotal; }
    void SetTotal(int64_t V) { FTotal = V; }

    // Counts the announcements of ended links, by sender.
    std::vector<TObject*> Removed;
    void ReferenceRemoved(TObject* Sender) override { Removed.push_back(Sender); }
    int ResetCalls = 0;
    void Reset() override { ++ResetCalls; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Every property away from its default, as in the golden streams; Peer is the
    // component the Source property names.
    void SetEverything(TTestComponent* Peer);

private:
    int FSmall = 0, FMedium = 0, FLarge = 0;
    bool FActive = true, FVisible = false;
    TTestWindow FWindow = twRect;
    uint32_t FOptions = 0;
    double FGain = 0;
    long double FPrecise = 0;
    std::string FTitle;
    TTestStats FStats;
    TVec FData;
    TTestComponent* FSource = nullptr;
    TRixCollection FItems{this, TCollection::ItemsOf<TTestItem>()};
    int64_t FTotal = 0;
};

// A descendant: streams of TTestComponent load into it once the ancestor is registered.
class TTestDescendant : public TTestComponent {
    WAVEMIRE_PUBLISHED(TTestDescendant)
    using TTestComponent::TTestComponent;
};

// Another branch of the tree.
class TOtherComponent : public TRixComponent {
    WAVEMIRE_PUBLISHED(TOtherComponent)
    using TRixComponent::TRixComponent;
};

// A working list of integers; a block is a 32-bit count and the values.
class TIntegerList : public TStreamedList {
public:
    std::vector<int32_t> Values;
    void SaveToStream(TStream& Dst) override;
    void LoadFromStream(TStream& Src) override;
    void ClearPointers() override { Values.clear(); }
};

class TIntegerTemplates : public TStreamTemplates {
public:
    using TStreamTemplates::TStreamTemplates;
    std::unique_ptr<TStreamedList> CreateTemplateList() override { return std::make_unique<TIntegerList>(); }
    std::vector<int32_t>& Values() { return static_cast<TIntegerList&>(*Template()).Values; }
};

// A component holding a template set.
class TTemplateHolder : public TRixComponent {
    WAVEMIRE_PUBLISHED(TTemplateHolder)

    explicit TTemplateHolder(TComponent* AOwner) : TRixComponent(AOwner), FBands(this) {}
    TIntegerTemplates& Bands() { return FBands; }

private:
    TIntegerTemplates FBands;
};

// Registers the test classes (and runs the framework's start-up).
void RegisterTestClasses();
// Golden byte strings from tests/data/dsp/components/component_stream_golden.txt by name.
std::vector<uint8_t> GoldenBytes(const std::string& Name);
// The whole content of a memory stream.
std::vector<uint8_t> BytesOf(const TMemoryStream& Stream);

// Lists of components with shared settings: one stage per slot or channel, sized and
// connected against an upstream list (Inputs) or one upstream stage (Input); and the
// template every list of one item class is built on.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/components/rix_component.h"
#include "dsp/pipeline/analysis.h"

class TSignal;
class TSpectrum;

using TRixComponentAddEvent = std::function<void(TObject* Sender, TRixComponent* Item)>;
using TRixComponentDeleteEvent = std::function<void(TObject* Sender, TRixComponent* Item)>;

class TRixComponentList : public TRixComponent {
    WAVEMIRE_PUBLISHED(TRixComponentList)

    explicit TRixComponentList(TComponent* AOwner);
    ~TRixComponentList() override;

    int Count() const { return static_cast<int>(FList.size()); }
    virtual void SetCount(int Value);
    virtual void AddItem(TRixComponent* Item);
    virtual TRixComponent* CreateItem() { return nullptr; }
    // Item Index; outside 0 .. Count - 1: EListError.
    const TRixComponent* Items(int Index) const;
    TRixComponent* Items(int Index);
    // The list makes its items itself: assigning one is refused (ENoOperation).
    void SetItems(int Index, TRixComponent* Value) {
        (void)Index, (void)Value;
        throw ENoOperation();
    }
    const TRixComponent* First() const { return Items(0); }
    TRixComponent* First() { return Items(0); }
    const TRixComponent* Last() const { return Items(Count() - 1); }
    TRixComponent* Last() { return Items(Count() - 1); }
    void Clear();
    void Insert(int Index);
    void Delete(int Index);
    int Remove(TRixComponent* Item);
    TRixComponent* Extract(int Index);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Item i moves to (i + Offset) mod Count; an empty list has no count to take the
    // offset modulo (EDivByZero).
    void Rotate(int Offset);
    void Propagate(int SrcIndex, const std::vector<int>& DstIndex);
    bool PropagateTemplate() const { return FPropagateTemplate; }
    void SetPropagateTemplate(bool Value) { FPropagateTemplate = Value; }
    bool Managed() const { return FManaged; }
    void SetManaged(bool Value);
    const TRixComponentAddEvent& OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TRixComponentAddEvent Value) { FOnItemAdd = std::move(Value); }
    const TRixComponentDeleteEvent& OnItemDelete() const { return FOnItemDelete; }
    void SetOnItemDelete(TRixComponentDeleteEvent Value) { FOnItemDelete = std::move(Value); }

    // Passes the mode to every item; the list's own flag is not changed.
    void SetBlockAssign(bool Value) override;
    // A stored Count takes effect here, once the items' data shows that it can hold that
    // many items: a count beyond it raises EReadError before any item is made.
    void ReadDataValues(TStream& Stream) override;
    void WriteDataValues(TStream& Stream) override;

protected:
    void CheckIndex(int Index) const;
    void BeforeDestruction() override;
    // A stored Count above 0 without the items' data refuses the stream.
    void CheckLoaded() override;

private:
    // The setter of the stored Count: while loading, the count waits for the items' data.
    void SetStoredCount(int Value);
    // The smallest block an item writes: the class name's length word and the body's
    // signature.
    static constexpr int64_t MinItemBytes = 8;

    TRixComponentAddEvent FOnItemAdd;
    TRixComponentDeleteEvent FOnItemDelete;
    bool FPropagateTemplate = false;
    bool FManaged = true;
    int FStoredCount = -1;  // a stored Count not yet applied; -1 when none waits
    std::vector<TRixComponent*> FList;  // owned
};

class TAnalysisList : public TRixComponentList {
    WAVEMIRE_PUBLISHED(TAnalysisList)

    explicit TAnalysisList(TComponent* AOwner) : TRixComponentList(AOwner) {}

    const TAnalysis* Items(int Index) const { return static_cast<const TAnalysis*>(TRixComponentList::Items(Index)); }
    TAnalysis* Items(int Index) { return static_cast<TAnalysis*>(TRixComponentList::Items(Index)); }
    void AddItem(TRixComponent* Item) override;

    TAnalysis* Input() const { return FInput; }
    void SetInput(TAnalysis* Value);
    TAnalysisList* Inputs() const { return FInputs; }
    void SetInputs(TAnalysisList* Value);
    // The upstream links (Input, Inputs) are always stored, templates included. This is the
    // stored-function of the output links that derived lists publish: only while designing
    // and not in template mode.
    bool StoreLinks() const { return Designing() && !GetBlockAssign(); }
    void ReferenceRemoved(TObject* Sender) override;

    bool Active() const { return FActive; }
    virtual void SetActive(bool Value);
    bool Continuous() const { return FContinuous; }
    virtual void SetContinuous(bool Value);
    bool SuspendNotifyUpdate() const { return FSuspendNotifyUpdate; }
    void SetSuspendNotifyUpdate(bool Value);
    void SetOnNotifyUpdate(TNotifyEvent Value) { FOnNotifyUpdate = std::move(Value); }
    void SetOnAfterUpdate(TNotifyEvent Value) { FOnAfterUpdate = std::move(Value); }
    void SetOnBeforeUpdate(TNotifyEvent Value) { FOnBeforeUpdate = std::move(Value); }
    void SetOnDisplayUpdate(TNotifyEvent Value) { FOnDisplayUpdate = std::move(Value); }
    void SetOnParameterUpdate(TNotifyEvent Value) { FOnParameterUpdate = std::move(Value); }

    virtual void MatchCount();
    virtual void Renumerate();
    virtual void MatchInputs();
    virtual TPipeState Update();
    virtual TPipeState Pull();
    // Pulls until an item ends, a pull computes nothing (every item answers pipeOK
    // without computing) or Stop is set. Each pull notifies as a pull does.
    virtual void PullUntilEnd(const std::atomic<bool>* Stop = nullptr);
    void UpdateNotify();
    void Propagate(int SrcIndex);

private:
    void UnlinkInput();
    void UnlinkInputs();

    TAnalysis* FInput = nullptr;
    TAnalysisList* FInputs = nullptr;
    bool FSuspendNotifyUpdate = false;
    TNotifyEvent FOnDisplayUpdate, FOnNotifyUpdate, FOnBeforeUpdate, FOnAfterUpdate, FOnParameterUpdate;
    bool FActive = true;
    bool FContinuous = true;
};

class TSignalList : public TAnalysisList {
    WAVEMIRE_PUBLISHED(TSignalList)

    explicit TSignalList(TComponent* AOwner) : TAnalysisList(AOwner) {}
    const TSignal* Items(int Index) const;
    TSignal* Items(int Index);
    TRixComponent* CreateItem() override;
};

class TSpectrumList : public TAnalysisList {
    WAVEMIRE_PUBLISHED(TSpectrumList)

    explicit TSpectrumList(TComponent* AOwner) : TAnalysisList(AOwner) {}
    const TSpectrum* Items(int Index) const;
    TSpectrum* Items(int Index);
    TRixComponent* CreateItem() override;
};

// A list of one item class, with what every such list shares: it creates items of its
// class, answers them typed, adds one at the end, and refuses to have an item assigned
// (ENoOperation). TBase is the list it extends: TSignalList for stages that are signals,
// TAnalysisList for the others.
template <class TItem, class TBase = TSignalList>
class TProcessingList : public TBase {
public:
    explicit TProcessingList(TComponent* AOwner) : TBase(AOwner) {}
    const TItem* Items(int Index) const { return static_cast<const TItem*>(TBase::Items(Index)); }
    TItem* Items(int Index) { return static_cast<TItem*>(TBase::Items(Index)); }
    // Refused: ENoOperation.
    void SetItems(int Index, TItem* Value) {
        (void)Index, (void)Value;
        throw ENoOperation();
    }
    // A new item at the end of the list.
    TItem* Add() {
        this->SetCount(this->Count() + 1);
        return Items(this->Count() - 1);
    }
    TRixComponent* CreateItem() override { return new TItem(nullptr); }
};

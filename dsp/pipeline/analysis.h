// The pull-pipeline stage. A stage, when pulled, first pulls its inputs depth first,
// runs its own computation once every connected input holds fresh data, marks the
// connectors that read from it Dirty and notifies its observers.
//
// Failures: an Exception raised while a stage updates (its inputs' pulls, its handlers,
// its computation) reaches the caller as an Exception whose message is the stage's Name,
// ": " and the caught message, once per stage level.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/components/rix_component.h"
#include "dsp/pipeline/connectors.h"

enum TPipeState : uint8_t { pipeOK, pipeEnd, pipeStream, pipeBuffer };

class TSignal;

class TAnalysis : public TRixComponent {
    WAVEMIRE_PUBLISHED(TAnalysis)

    explicit TAnalysis(TComponent* AOwner);
    ~TAnalysis() override;

    // ----- links -----
    // A non-nil Value different from the current input connects connector 0 (made when
    // there is none); nil changes nothing.
    virtual void SetInput(TAnalysis* Value);
    virtual TAnalysis* GetInput() const { return FirstInput(); }
    virtual TAnalysisConnectorsCollection& GetInputs() const { return *FInputs; }
    // Takes over the items of Value (each new connector reads the same input).
    void SetInputs(const TAnalysisConnectorsCollection& Value);
    // True only while designing and not in block-assignment mode (never at run time).
    virtual bool StoreInputLinks() const;

    // ----- settings -----
    bool Active() const { return FActive; }
    virtual void SetActive(bool Value) { FActive = Value; }
    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool Value) { FContinuous = Value; }
    bool MultiChannel() const { return FMultiChannel; }
    bool UsesInputs() const { return FUsesInputs; }
    void SetUsesInputs(bool Value) { FUsesInputs = Value; }
    bool SuspendNotifyUpdate() const { return FSuspendNotifyUpdate; }
    void SetSuspendNotifyUpdate(bool Value) { FSuspendNotifyUpdate = Value; }
    TPipeState PipeState() const { return FPipeState; }
    void SetPipeState(TPipeState Value) { FPipeState = Value; }
    int ItemNumber() const { return FItemNumber; }
    // How many times Update has run.
    uint64_t UpdateCount() const { return FUpdateCount; }
    void SetItemNumber(int Value) { FItemNumber = Value; }

    // ----- events -----
    const TNotifyEvent& OnAfterUpdate() const { return FOnAfterUpdate; }
    void SetOnAfterUpdate(TNotifyEvent Value) {
        FOnAfterUpdate = std::move(Value);
        SetHandled(evAfterUpdate, static_cast<bool>(FOnAfterUpdate));
    }
    const TNotifyEvent& OnBeforeUpdate() const { return FOnBeforeUpdate; }
    void SetOnBeforeUpdate(TNotifyEvent Value) {
        FOnBeforeUpdate = std::move(Value);
        SetHandled(evBeforeUpdate, static_cast<bool>(FOnBeforeUpdate));
    }
    const TNotifyEvent& OnParameterUpdate() const { return FOnParameterUpdate; }
    void SetOnParameterUpdate(TNotifyEvent Value) { FOnParameterUpdate = std::move(Value); }
    const TNotifyEvent& OnNotifyUpdate() const { return FOnNotifyUpdate; }
    void SetOnNotifyUpdate(TNotifyEvent Value) {
        FOnNotifyUpdate = std::move(Value);
        SetHandled(evNotifyUpdate, static_cast<bool>(FOnNotifyUpdate));
    }
    const TNotifyEvent& OnDisplayUpdate() const { return FOnDisplayUpdate; }
    void SetOnDisplayUpdate(TNotifyEvent Value) {
        FOnDisplayUpdate = std::move(Value);
        SetHandled(evDisplayUpdate, static_cast<bool>(FOnDisplayUpdate));
    }
    const TNotifyEvent& OnGetInput() const { return FOnGetInput; }
    void SetOnGetInput(TNotifyEvent Value) {
        FOnGetInput = std::move(Value);
        SetHandled(evGetInput, static_cast<bool>(FOnGetInput));
    }

    // ----- pipeline -----
    virtual TPipeState Pull();
    virtual TPipeState InternalPull();
    virtual TPipeState Update();
    virtual void UpdateNotify();
    // Pulls with notification suspended until the data end (pipeEnd), until a pull
    // answers pipeOK without computing (nothing can change any more), or until Stop (when
    // given) is set between two pulls; then notifies once. SuspendNotifyUpdate is
    // restored on every path.
    virtual void PullUntilEnd(const std::atomic<bool>* Stop = nullptr);
    virtual void PipeReset();
    virtual void DetectChannelCount() {}
    // The stage as a time signal (null for other kinds): what dynamic_cast<TSignal*> finds,
    // without a walk of the class hierarchy on every pull.
    virtual TSignal* AsSignal() { return nullptr; }
    // Consumers compute from the current output on their next pull without pulling it.
    void Invalidate();
    // Every own connector that has an input is Dirty (true when there are none).
    bool InputsDirty() const {
        if (OwnCount() == 1) return !FOwn.First->Input() || FOwn.First->Dirty();
        return EveryInputDirty();
    }
    // Runs ParametersChanged, then fires OnParameterUpdate.
    void ParamUpdate(TObject* Sender);

    // Clears Dirty on every own connector.
    void Reset() override;
    // Raises Exception "MultiChannel <> TAnalysis(Source).MultiChannel!" for a stage of
    // the other kind.
    void Assign(const TPersistent& Source) override;

protected:
    // The base makes a TSignalCollection. A descendant that makes another kind calls
    // RecreateInputsCollection from its constructor (virtual calls reach it only then).
    virtual TAnalysisConnectorsCollection* CreateInputsCollection();
    void RecreateInputsCollection();
    virtual TPipeState ComputeStage() { return pipeOK; }
    virtual void ParametersChanged() {}
    virtual void TakeInputParameters() {}
    void SetMultiChannel(bool Value) { FMultiChannel = Value; }
    // Drops the input and the connectors while the stage is whole.
    void BeforeDestruction() override;
    // The connector's input: connector 0, or with MultiChannel the first item (null when none).
    TAnalysis* FirstInput() const { return OwnCount() == 0 ? nullptr : FOwn.First->Input(); }

private:
    // Which update events are set (each setter keeps its bit): one test per event on a pull.
    enum : uint8_t {
        evGetInput = 1,
        evBeforeUpdate = 2,
        evAfterUpdate = 4,
        evDisplayUpdate = 8,
        evNotifyUpdate = 16,
    };
    void SetHandled(uint8_t Event, bool Set) { FHandled = static_cast<uint8_t>(Set ? FHandled | Event : FHandled & ~Event); }

    // The own connectors in order, found again whenever any link has changed.
    // The first connector, read in place; all of them are in FOwnItems, their number in FOwnCount.
    struct TOwnConnectors {
        uint64_t Changes = UINT64_MAX;  // TReferenceList::AllChanges when found; never a real count at first
        TSignalConnectItem* First = nullptr;  // Items[0] (null when there is none)
    };
    bool OwnConnectorsKept() const { return FOwn.Changes == TReferenceList::AllChanges(); }
    // The number of own connectors (found again when needed).
    uint32_t OwnCount() const {
        if (!OwnConnectorsKept()) FindOwnConnectors();
        return FOwnCount;
    }
    const std::vector<TSignalConnectItem*>& FindOwnConnectors() const;

    // What a pull needs from the reference list, found there again whenever the list has
    // changed: every collection item linked to the stage (notified) and, for a connector,
    // the connector (marked Dirty while it reads this stage).
    struct TPeer {
        TRixCollectionItem* Observer;
        TSignalConnectItem* Consumer;  // null for an item that is not a connector
    };
    // The first peer, read in place; all of them are in FPeers, their number in FPeerCount.
    struct TLinks {
        uint64_t Changes = UINT64_MAX;  // TReferenceList::AllChanges when found
        TPeer First{};  // FPeers[0] (nulls when there is none)
    };
    // The number of peers (found again when needed).
    uint32_t PeerCount() {
        if (FLinks.Changes != TReferenceList::AllChanges()) FindLinks();
        return FPeerCount;
    }
    const std::vector<TPeer>& Peers() {
        if (FLinks.Changes != TReferenceList::AllChanges()) FindLinks();
        return FPeers;
    }
    void FindLinks();

    // The stages a pull of this one reaches through single connectors, in pull order:
    // Steps[0] is this stage, the input of Steps[j].Connector is Steps[j + 1].Stage (or
    // Tail after the last step). Every step but the first keeps the base InternalPull, so
    // such a pull runs as one loop down and one up instead of a call per stage; Tail is
    // pulled through its own InternalPull. Found again whenever any link has changed.
    struct TChainStep {
        TAnalysis* Stage;
        TSignalConnectItem* Connector;
        // Stage's table of virtual functions when found, and whether its class keeps the
        // base Update and UpdateNotify: they are then called directly while Stage still
        // has that table.
        const char* StageTable;
        bool BaseUpdate;
        // BaseUpdate, while Stage has the table it was found with.
        bool DirectUpdate() const;
    };
    struct TChain {
        uint64_t Changes = UINT64_MAX;  // TReferenceList::AllChanges when found
        bool Pulling = false;           // a pull walks Steps: a pull nested in it takes the calls
        TAnalysis* Tail = nullptr;
        std::vector<TChainStep> Steps;
    };
    // True when a pull of this stage may walk the chain (found again when needed).
    bool ChainReady() {
        if (FChain.Pulling) return false;
        if (FChain.Changes != TReferenceList::AllChanges()) FindChain();
        return FChain.Steps.size() > 1;
    }
    void FindChain();
    TPipeState PullChain();

    // Update with BaseNotify telling that the class keeps the base UpdateNotify.
    TPipeState UpdateUnwrapped(bool BaseNotify);
    // TAnalysis::Update for a class known to keep it and the base UpdateNotify.
    TPipeState UpdateDirect();
    [[noreturn]] void RaiseNamed(const Exception& E) const;
    // Pulls every connected input that is not Dirty; answers the combined state.
    TPipeState PullInputs();
    // What a pull does once the inputs have been pulled with the combined state S;
    // BaseUpdate: the class is known to keep the base Update and UpdateNotify.
    TPipeState FinishPull(TPipeState S, bool BaseUpdate = false);
    bool EveryInputDirty() const;
    void MarkConsumersDirty() {
        if (PeerCount() == 1) {
            if (TSignalConnectItem* c = FLinks.First.Consumer; c && c->Input() == this) c->SetDirty(true);
            return;
        }
        MarkEveryConsumerDirty();
    }
    void MarkEveryConsumerDirty();
    void ClearOwnDirty() {
        if (OwnCount() == 1) {
            FOwn.First->SetDirty(false);
            return;
        }
        for (TSignalConnectItem* c : FOwnItems) c->SetDirty(false);
    }
    // What the base UpdateNotify does.
    void NotifyObservers() {
        const uint32_t n = PeerCount();
        if (n == 1)
            FLinks.First.Observer->CustomEvent(this);
        else if (n > 1)
            NotifyEveryObserver(n);
    }
    void NotifyEveryObserver(size_t n);

    // Read on every pull: kept on one cache line.
    alignas(64) bool FActive = true;
    bool FContinuous = true;
    bool FSuspendNotifyUpdate = false;
    bool FUsesInputs = false;
    bool FMultiChannel = false;
    TPipeState FPipeState = pipeOK;
    uint8_t FHandled = 0;
    mutable uint32_t FOwnCount = 0;
    uint32_t FPeerCount = 0;
    // Counts the runs of Update (tells PullUntilEnd whether a pull computed).
    uint64_t FUpdateCount = 0;
    mutable TOwnConnectors FOwn;
    TLinks FLinks;

    int32_t FItemNumber = 0;
    std::unique_ptr<TAnalysisConnectorsCollection> FInputs;
    mutable std::vector<TSignalConnectItem*> FOwnItems;
    std::vector<TPeer> FPeers;
    TChain FChain;

    TNotifyEvent FOnAfterUpdate;
    TNotifyEvent FOnBeforeUpdate;
    TNotifyEvent FOnParameterUpdate;
    TNotifyEvent FOnNotifyUpdate;
    TNotifyEvent FOnDisplayUpdate;
    TNotifyEvent FOnGetInput;
};

// The combined state of the inputs of one pull.
TPipeState CombinePipeStates(const TPipeState* States, int Count);

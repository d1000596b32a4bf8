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
#include <mutex>
#include <type_traits>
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
    virtual const TAnalysisConnectorsCollection& GetInputs() const { return *FInputs; }
    virtual TAnalysisConnectorsCollection& GetInputs() { return *FInputs; }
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
    // The display hook is replaced on the GUI thread (an editor opens or closes) while a
    // worker's update may be about to call it: both sides go through FDisplayHookLock, and
    // the update calls its own copy with the lock released.
    TNotifyEvent OnDisplayUpdate() const {
        std::lock_guard<std::mutex> lock(FDisplayHookLock);
        return FOnDisplayUpdate;
    }
    void SetOnDisplayUpdate(TNotifyEvent Value) {
        std::unique_lock<std::mutex> lock(FDisplayHookLock);
        std::swap(FOnDisplayUpdate, Value);
        SetHandled(evDisplayUpdate, static_cast<bool>(FOnDisplayUpdate));
        lock.unlock();
        // Value now holds the old hook, released here outside the lock.
    }
    // Calls the display hook while the editor is open, on a copy taken under the lock.
    void FireDisplayUpdate() {
        if (!EditorActive()) return;
        if (const TNotifyEvent hook = OnDisplayUpdate()) hook(this);
    }
    const TNotifyEvent& OnGetInput() const { return FOnGetInput; }
    void SetOnGetInput(TNotifyEvent Value) {
        FOnGetInput = std::move(Value);
        SetHandled(evGetInput, static_cast<bool>(FOnGetInput));
    }

    // ----- pipeline -----
    virtual TPipeState Pull();
    // The stage's pull, update and notification of its observers: the standard ones, or
    // those its class gave (PullWith, UpdateWith, NotifyWith). Final, so that no class does
    // any of them its own way unseen by a pull through a chain of stages (which runs the
    // standard ones in place): a stage class that declares one of them does not compile.
    virtual TPipeState InternalPull() final { return (FOwnSteps & ownPull) ? (this->*FOwnPull)() : StandardPull(); }
    virtual TPipeState Update() final { return (FOwnSteps & ownUpdate) ? (this->*FOwnUpdate)() : StandardUpdate(); }
    virtual void UpdateNotify() final {
        if (FOwnSteps & ownNotify)
            (this->*FOwnNotify)();
        else
            NotifyObservers();
    }
    // Pulls with notification suspended until the data end (pipeEnd), until a pull
    // answers pipeOK without computing (nothing can change any more), or until Stop (when
    // given) is set between two pulls; then notifies once. SuspendNotifyUpdate is
    // restored on every path.
    virtual void PullUntilEnd(const std::atomic<bool>* Stop = nullptr);
    virtual void PipeReset();
    virtual void DetectChannelCount() {}
    // The stage as a time signal (null for other kinds): what dynamic_cast<TSignal*> finds,
    // without a walk of the class hierarchy or a virtual call on every pull.
    TSignal* AsSignal() const { return FSignal; }
    // Consumers compute from the current output on their next pull without pulling it.
    void Invalidate();
    // Every own connector that has an input is Dirty (true when there are none).
    bool InputsDirty() const {
        if (OwnCount() == 1) return !FFirstOwn->Input() || FFirstOwn->Dirty();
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
    // The standard steps, which a class's own ones run around their own work. The pull
    // pulls every connected input that is not Dirty, then updates when they all hold fresh
    // data; the update runs the computation with its events and, when the data is fresh,
    // notifies; the notification tells every linked item.
    TPipeState StandardPull();
    TPipeState StandardUpdate();
    void StandardNotify() { NotifyObservers(); }
    // Make Own, a member of the class of the stage under construction, the stage's pull
    // (InternalPull), update (Update) or notification (UpdateNotify); called from that
    // class's constructor. The stage then runs it however it is reached: a pull through a
    // chain of stages stops at a stage with a pull of its own and calls the update of a
    // stage that has its own.
    template <class TStage>
    void PullWith(TPipeState (TStage::*Own)()) {
        FOwnPull = StageMember(Own);
        FOwnSteps |= ownPull;
    }
    template <class TStage>
    void UpdateWith(TPipeState (TStage::*Own)()) {
        FOwnUpdate = StageMember(Own);
        FOwnSteps |= ownUpdate;
    }
    template <class TStage>
    void NotifyWith(void (TStage::*Own)()) {
        FOwnNotify = StageMember(Own);
        FOwnSteps |= ownNotify;
    }
    virtual TPipeState ComputeStage() { return pipeOK; }
    virtual void ParametersChanged() {}
    virtual void TakeInputParameters() {}
    void SetMultiChannel(bool Value) { FMultiChannel = Value; }
    // Drops the input and the connectors while the stage is whole.
    void BeforeDestruction() override;
    // The connector's input: connector 0, or with MultiChannel the first item (null when none).
    TAnalysis* FirstInput() const { return OwnCount() == 0 ? nullptr : FFirstOwn->Input(); }
    // Set by the time-signal stage while it is whole.
    void SetAsSignal(TSignal* Value) { FSignal = Value; }

private:
    // Which update events are set (each setter keeps its bit): one test per event on a pull.
    enum : uint8_t {
        evGetInput = 1,
        evBeforeUpdate = 2,
        evAfterUpdate = 4,
        evDisplayUpdate = 8,
        evNotifyUpdate = 16,
    };
    // Atomic: the display bit changes on the GUI thread while a worker's pull reads the set.
    void SetHandled(uint8_t Event, bool Set) {
        if (Set)
            FHandled.fetch_or(Event, std::memory_order_relaxed);
        else
            FHandled.fetch_and(static_cast<uint8_t>(~Event), std::memory_order_relaxed);
    }

    // Which steps the stage's class gave (FOwnSteps).
    enum : uint8_t { ownPull = 1, ownUpdate = 2, ownNotify = 4 };
    // A member of a stage class as a member of every stage; called only on stages of that
    // class.
    template <class TResult, class TStage>
    static auto StageMember(TResult (TStage::*Own)()) {
        static_assert(std::is_base_of_v<TAnalysis, TStage>, "a stage's own step is a member of its class");
        return static_cast<TResult (TAnalysis::*)()>(Own);
    }

    // What a pull needs of the links, found again whenever any link has changed: the own
    // connectors in order (FOwnItems) and every collection item linked to the stage
    // through its reference list (FPeers: notified, and marked Dirty when it is a
    // connector that reads this stage). The first of each is read in place.
    struct TPeer {
        TRixCollectionItem* Observer;
        TSignalConnectItem* Consumer;  // null for an item that is not a connector
    };
    bool LinksKept() const { return FLinksChanges == TReferenceList::AllChanges(); }
    void KeepLinks() const {
        if (!LinksKept()) FindLinks();
    }
    void FindLinks() const;
    uint32_t OwnCount() const {
        KeepLinks();
        return FOwnCount;
    }
    uint32_t PeerCount() const {
        KeepLinks();
        return FPeerCount;
    }
    const std::vector<TPeer>& Peers() const {
        KeepLinks();
        return FPeers;
    }

    // The stages a pull of this one reaches through single connectors, in pull order:
    // Steps[0] is this stage, the input of Steps[j].Connector is Steps[j + 1].Stage (or
    // Tail after the last step). No step but the first has a pull of its own (PullWith),
    // so such a pull runs as one loop down and one up instead of a call per stage, with
    // the standard update of each stage that keeps it and the standard notification run in
    // place; Tail is pulled through its InternalPull. Found again whenever any link has
    // changed.
    struct TChainStep {
        TAnalysis* Stage;
        TSignalConnectItem* Connector;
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

    // StandardUpdate without naming a failure; KeepsStandardNotify: the stage is known to
    // keep the standard notification.
    TPipeState UpdateUnwrapped(bool KeepsStandardNotify);
    [[noreturn]] void RaiseNamed(const Exception& E) const;
    // Pulls every connected input that is not Dirty; answers the combined state.
    TPipeState PullInputs();
    // What a pull does once the inputs have been pulled with the combined state S.
    TPipeState FinishPull(TPipeState S);
    bool EveryInputDirty() const;
    void MarkConsumersDirty() {
        KeepLinks();
        MarkKeptConsumersDirty();
    }
    void ClearOwnDirty() {
        KeepLinks();
        ClearKeptOwnDirty();
    }
    // The same while the links found are kept.
    void MarkKeptConsumersDirty() {
        if (FPeerCount == 1) {
            if (TSignalConnectItem* c = FFirstPeer.Consumer; c && c->Input() == this) c->SetDirty(true);
            return;
        }
        for (const TPeer& p : FPeers)
            if (p.Consumer && p.Consumer->Input() == this) p.Consumer->SetDirty(true);
    }
    void ClearKeptOwnDirty() {
        if (FOwnCount == 1) {
            FFirstOwn->SetDirty(false);
            return;
        }
        for (TSignalConnectItem* c : FOwnItems) c->SetDirty(false);
    }
    // What the base UpdateNotify does.
    void NotifyObservers() {
        KeepLinks();
        NotifyKeptObservers();
    }
    // The same while the links found are kept.
    void NotifyKeptObservers() {
        const uint32_t n = FPeerCount;
        if (n == 1)
            FFirstPeer.Observer->CustomEvent(this);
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
    std::atomic<uint8_t> FHandled{0};
    uint8_t FOwnSteps = 0;
    mutable uint32_t FOwnCount = 0;
    mutable uint32_t FPeerCount = 0;
    // Counts the runs of Update (tells PullUntilEnd whether a pull computed).
    uint64_t FUpdateCount = 0;
    // TReferenceList::AllChanges when the links were found (never a real count at first).
    mutable uint64_t FLinksChanges = UINT64_MAX;
    mutable TSignalConnectItem* FFirstOwn = nullptr;  // FOwnItems[0] (null when there is none)
    mutable TPeer FFirstPeer{};                       // FPeers[0] (nulls when there is none)
    // AsSignal (a consumer reads its input's).
    TSignal* FSignal = nullptr;
    // The steps the stage's class gave (each called only while its bit is set).
    TPipeState (TAnalysis::*FOwnPull)() = nullptr;
    TPipeState (TAnalysis::*FOwnUpdate)() = nullptr;
    void (TAnalysis::*FOwnNotify)() = nullptr;

    int32_t FItemNumber = 0;
    std::unique_ptr<TAnalysisConnectorsCollection> FInputs;
    mutable std::vector<TSignalConnectItem*> FOwnItems;
    mutable std::vector<TPeer> FPeers;
    TChain FChain;

    TNotifyEvent FOnAfterUpdate;
    TNotifyEvent FOnBeforeUpdate;
    TNotifyEvent FOnParameterUpdate;
    TNotifyEvent FOnNotifyUpdate;
    mutable std::mutex FDisplayHookLock;
    TNotifyEvent FOnDisplayUpdate;
    TNotifyEvent FOnGetInput;
};

// The combined state of the inputs of one pull.
TPipeState CombinePipeStates(const TPipeState* States, int Count);

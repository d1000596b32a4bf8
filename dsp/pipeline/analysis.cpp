#include "dsp/pipeline/analysis.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "dsp/components/rix_collection.h"

namespace {

bool Fresh(TPipeState State) { return State == pipeOK || State == pipeBuffer; }

// Restores a Boolean setting when the scope ends, whatever happens.
class TSuspendScope {
public:
    explicit TSuspendScope(TAnalysis& Stage) : FStage(Stage), FSaved(Stage.SuspendNotifyUpdate()) {
        FStage.SetSuspendNotifyUpdate(true);
    }
    ~TSuspendScope() { FStage.SetSuspendNotifyUpdate(FSaved); }
    TSuspendScope(const TSuspendScope&) = delete;
    TSuspendScope& operator=(const TSuspendScope&) = delete;
    bool Saved() const { return FSaved; }

private:
    TAnalysis& FStage;
    bool FSaved;
};

// Asks for the cache lines at and after Object (the fields a pull reads) ahead of use.
void Prefetch(const void* Object) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(Object);
    __builtin_prefetch(static_cast<const char*>(Object) + 64);
#else
    (void)Object;
#endif
}

// Marks a chain as walked while the scope lasts.
class TChainScope {
public:
    explicit TChainScope(bool& Pulling) : FPulling(Pulling) { FPulling = true; }
    ~TChainScope() { FPulling = false; }
    TChainScope(const TChainScope&) = delete;
    TChainScope& operator=(const TChainScope&) = delete;

private:
    bool& FPulling;
};

}  // namespace

TPipeState CombinePipeStates(const TPipeState* States, int Count) {
    bool stream = false;
    bool allBuffer = true;
    for (int i = 0; i < Count; ++i) {
        if (States[i] == pipeEnd) return pipeEnd;
        if (States[i] == pipeStream) stream = true;
        if (States[i] != pipeBuffer) allBuffer = false;
    }
    if (stream) return pipeStream;
    return allBuffer ? pipeBuffer : pipeOK;
}

const TClassInfo& TAnalysis::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TAnalysis>(
        "TAnalysis", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TAnalysis>& p) {
            p.Boolean("Continuous", &TAnalysis::Continuous, &TAnalysis::SetContinuous, true);
            p.Boolean("Active", &TAnalysis::Active, &TAnalysis::SetActive, true);
        });
    return info;
}

TAnalysis::TAnalysis(TComponent* AOwner) : TRixComponent(AOwner) { FInputs.reset(CreateInputsCollection()); }

TAnalysis::~TAnalysis() {
    // The class that gave its own steps is gone: a pull reaching the stage while its
    // connectors go takes the standard ones.
    FOwnSteps = 0;
}

TAnalysisConnectorsCollection* TAnalysis::CreateInputsCollection() { return new TSignalCollection(this); }

void TAnalysis::RecreateInputsCollection() {
    FInputs->Clear();
    FInputs.reset(CreateInputsCollection());
    FLinksChanges = UINT64_MAX;
    FChain.Changes = UINT64_MAX;
}

void TAnalysis::BeforeDestruction() {
    // Each connector unlinks from its input as it goes.
    FInputs->Clear();
    TRixComponent::BeforeDestruction();
}

bool TAnalysis::StoreInputLinks() const { return Designing() && !GetBlockAssign(); }

void TAnalysis::SetInput(TAnalysis* Value) {
    if (!Value || Value == GetInput()) return;
    if (FInputs->Count() == 0) FInputs->Add();
    FInputs->Items(0)->SetInput(Value);
}

void TAnalysis::SetInputs(const TAnalysisConnectorsCollection& Value) {
    if (&Value == FInputs.get()) return;
    FInputs->Assign(Value);
}

bool TAnalysis::EveryInputDirty() const {
    for (const TSignalConnectItem* c : FOwnItems)
        if (c->Input() && !c->Dirty()) return false;
    return true;
}

void TAnalysis::FindLinks() const {
    // A cache of the connectors a pull marks later: it keeps them writable, as the
    // non-const pulls that use it need them.
    TAnalysisConnectorsCollection* inputs = FInputs.get();
    FOwnItems.clear();
    for (int i = 0; i < inputs->Count(); ++i) FOwnItems.push_back(inputs->Items(i));
    FFirstOwn = FOwnItems.empty() ? nullptr : FOwnItems.front();
    FOwnCount = static_cast<uint32_t>(FOwnItems.size());

    const TReferenceList& refs = Reference();
    FPeers.clear();
    for (int i = 0; i < refs.Count(); ++i) {
        TObject* peer = refs.GetReferenceListItem(i)->Component;
        if (auto* item = dynamic_cast<TRixCollectionItem*>(peer))
            FPeers.push_back({item, dynamic_cast<TSignalConnectItem*>(item)});
    }
    FFirstPeer = FPeers.empty() ? TPeer{} : FPeers.front();
    FPeerCount = static_cast<uint32_t>(FPeers.size());
    FLinksChanges = TReferenceList::AllChanges();
}

void TAnalysis::Invalidate() {
    MarkConsumersDirty();
    ClearOwnDirty();
}

void TAnalysis::Reset() {
    TRixComponent::Reset();
    ClearOwnDirty();
}

void TAnalysis::Assign(const TPersistent& Source) {
    if (const auto* src = dynamic_cast<const TAnalysis*>(&Source); src && src->MultiChannel() != MultiChannel())
        throw Exception("MultiChannel <> TAnalysis(Source).MultiChannel!");
    TRixComponent::Assign(Source);
}

void TAnalysis::ParamUpdate(TObject* Sender) {
    (void)Sender;
    ParametersChanged();
    if (FOnParameterUpdate) FOnParameterUpdate(this);
}

void TAnalysis::NotifyEveryObserver(size_t n) {
    // Copied first: an observer may change the links, and so the list above. One that
    // is no longer linked when its turn comes (an earlier observer dropped or destroyed
    // it) is passed over. One linked meanwhile is told from the next update on (unless
    // it was made in the place of a destroyed one).
    constexpr size_t fewObservers = 8;
    TRixCollectionItem* few[fewObservers];
    std::vector<TRixCollectionItem*> many;
    if (n > fewObservers) many.resize(n);
    TRixCollectionItem** items = n > fewObservers ? many.data() : few;
    for (size_t i = 0; i < n; ++i) items[i] = FPeers[i].Observer;
    const uint64_t changes = Reference().Changes();
    for (size_t i = 0; i < n; ++i) {
        if (Reference().Changes() != changes) {
            const std::vector<TPeer>& now = Peers();
            if (std::none_of(now.begin(), now.end(), [&](const TPeer& p) { return p.Observer == items[i]; })) continue;
        }
        items[i]->CustomEvent(this);
    }
}

TPipeState TAnalysis::PullInputs() {
    const int n = static_cast<int>(OwnCount());
    if (n == 1) {
        // The state of the only input is the combined state (pipeOK without an input).
        TSignalConnectItem* c = FFirstOwn;
        TAnalysis* in = c->Input();
        if (!in) return pipeOK;
        try {
            if (!c->Dirty()) in->InternalPull();
        } catch (const Exception& e) {
            throw Exception(Name() + ": " + e.Message());
        }
        return in->PipeState();
    }
    const uint64_t changes = TReferenceList::AllChanges();
    // Most stages read a few inputs: their states stay on the stack.
    constexpr int fewInputs = 8;
    TPipeState few[fewInputs];
    std::vector<TPipeState> many;
    if (n > fewInputs) many.resize(static_cast<size_t>(n));
    TPipeState* states = n > fewInputs ? many.data() : few;
    for (int i = 0; i < n; ++i) states[i] = pipeOK;
    try {
        for (int i = 0; i < n; ++i) {
            // Found again (range-checked) once an input's pull has changed the connectors.
            TSignalConnectItem* c =
                TReferenceList::AllChanges() == changes ? FOwnItems[static_cast<size_t>(i)] : FInputs->Items(i);
            TAnalysis* in = c->Input();
            if (!in) continue;
            if (!c->Dirty()) in->InternalPull();
            states[i] = in->PipeState();
        }
    } catch (const Exception& e) {
        throw Exception(Name() + ": " + e.Message());
    }
    return CombinePipeStates(states, n);
}

// Inlined where it is called: one call less per stage and pull.
[[gnu::always_inline]] inline TPipeState TAnalysis::UpdateUnwrapped(bool KeepsStandardNotify) {
    ++FUpdateCount;
    if (FUsesInputs && !(FHandled & evGetInput)) {
        if (FMultiChannel) {
            for (int i = 0; i < FInputs->Count(); ++i)
                if (!FInputs->Items(i)->Input()) throw Exception("Inputs[" + std::to_string(i) + "] = nil!");
        } else if (!GetInput()) {
            throw Exception("Input = nil!");
        }
    }
    if (FHandled == 0) [[likely]] {
        // No update event is set: the same steps without their tests.
        TakeInputParameters();
        const TPipeState r = ComputeStage();
        FPipeState = r;
        KeepLinks();
        const bool fresh = Fresh(r);
        if (fresh) MarkKeptConsumersDirty();
        ClearKeptOwnDirty();
        if (fresh && !FSuspendNotifyUpdate) {
            if (KeepsStandardNotify)
                NotifyKeptObservers();
            else
                UpdateNotify();
        }
        return r;
    }
    if (FHandled & evGetInput) FOnGetInput(this);
    if (FHandled & evBeforeUpdate) FOnBeforeUpdate(this);
    TakeInputParameters();
    const TPipeState r = ComputeStage();
    FPipeState = r;
    if (FHandled & evAfterUpdate) FOnAfterUpdate(this);
    // Nothing runs between these two that could change the links.
    KeepLinks();
    if (Fresh(FPipeState)) MarkKeptConsumersDirty();
    ClearKeptOwnDirty();
    if (FHandled & evDisplayUpdate) FireDisplayUpdate();
    if (!FSuspendNotifyUpdate && Fresh(FPipeState)) {
        if (FHandled & evNotifyUpdate) FOnNotifyUpdate(this);
        if (KeepsStandardNotify)
            NotifyObservers();
        else
            UpdateNotify();
    }
    return r;
}

TPipeState TAnalysis::StandardUpdate() {
    try {
        return UpdateUnwrapped(false);
    } catch (const Exception& e) {
        RaiseNamed(e);
    }
}

void TAnalysis::RaiseNamed(const Exception& E) const { throw Exception(Name() + ": " + E.Message()); }

TPipeState TAnalysis::FinishPull(TPipeState S) {
    if (!InputsDirty()) {
        FPipeState = S;
        return FPipeState;
    }
    switch (S) {
        case pipeOK: Update(); break;
        case pipeEnd:
        case pipeStream: FPipeState = S; break;
        case pipeBuffer:
            Update();
            while (FPipeState == pipeStream && S == pipeBuffer) {
                S = PullInputs();
                Update();
            }
            if (FPipeState == pipeOK && S != pipeOK) FPipeState = S;
            break;
    }
    return FPipeState;
}

TPipeState TAnalysis::Pull() { return InternalPull(); }

TPipeState TAnalysis::StandardPull() {
    if (!FActive) return pipeOK;
    if (!FContinuous || OwnCount() == 0) {
        Update();
        return FPipeState;
    }
    if (ChainReady()) return PullChain();
    return FinishPull(PullInputs());
}

void TAnalysis::FindChain() {
    constexpr size_t longest = 256;  // a loop of links ends in a Tail that pulls on its own
    FChain.Steps.clear();
    TAnalysis* stage = this;
    while (stage && FChain.Steps.size() < longest) {
        TAnalysisConnectorsCollection& inputs = *stage->FInputs;
        if (inputs.Count() != 1 || (stage != this && (stage->FOwnSteps & ownPull))) break;
        FChain.Steps.push_back({stage, inputs.Items(0)});
        stage = inputs.Items(0)->Input();
    }
    FChain.Tail = stage;
    FChain.Changes = TReferenceList::AllChanges();
}

// The standard pull of each stage (StandardPull and PullInputs), without a call per stage:
// down while a stage would pull its input, then up, each stage finishing its pull with
// the state of its input. A failure gains the Name of every stage above the one that failed.
TPipeState TAnalysis::PullChain() {
    TChainScope scope(FChain.Pulling);
    const TChainStep* steps = FChain.Steps.data();
    const size_t n = FChain.Steps.size();
    TAnalysis* const tail = FChain.Tail;
    const auto inputOf = [&](size_t Level) { return Level + 1 < n ? steps[Level + 1].Stage : tail; };
    // This stage is Active and Continuous: the caller has seen to that.
    size_t at = 0;
    // Set while a stage runs its standard update in place: a failure then gains its Name too.
    bool inPlace = false;
    for (;;) {
        const TSignalConnectItem* c = steps[at].Connector;
        if (!c->Input() || c->Dirty()) break;
        ++at;
        if (at == n) break;
        const TAnalysis* next = steps[at].Stage;
        if (!next->FActive || !next->FContinuous) break;
    }
    try {
        if (at == n) {
            tail->InternalPull();
        } else {
            TAnalysis* stage = steps[at].Stage;
            const TSignalConnectItem* c = steps[at].Connector;
            if (!stage->FActive) {
            } else if (!stage->FContinuous) {
                stage->Update();
            } else {
                stage->FinishPull(c->Input() ? c->Input()->FPipeState : pipeOK);
            }
        }
        while (at > 0) {
            --at;
            // The copies of the stage below have pushed the lines this stage reads out
            // of the first-level cache: asked for at once, they arrive together.
            Prefetch(steps[at].Stage);
            Prefetch(&steps[at].Stage->FActive);
            Prefetch(steps[at].Connector);
            if (at > 0) Prefetch(steps[at - 1].Connector);
            TAnalysis* stage = steps[at].Stage;
            const TPipeState s = inputOf(at)->FPipeState;
            // The usual case of FinishPull, with the standard update run in place (no call).
            if (s == pipeOK && !(stage->FOwnSteps & (ownUpdate | ownNotify)) && stage->InputsDirty()) {
                inPlace = true;
                stage->UpdateUnwrapped(true);
                inPlace = false;
            } else {
                stage->FinishPull(s);
            }
        }
    } catch (const Exception& e) {
        if (at == 0 && !inPlace) throw;
        std::string message = e.Message();
        if (inPlace) message = steps[at].Stage->Name() + ": " + message;
        while (at > 0) message = steps[--at].Stage->Name() + ": " + message;
        throw Exception(message);
    }
    return FPipeState;
}

void TAnalysis::PullUntilEnd(const std::atomic<bool>* Stop) {
    bool notify = false;
    {
        TSuspendScope scope(*this);
        for (;;) {
            if (Stop && Stop->load(std::memory_order_relaxed)) break;
            const uint64_t before = FUpdateCount;
            const TPipeState s = Pull();
            if (s == pipeEnd) break;
            if (s == pipeOK && FUpdateCount == before) break;
        }
        notify = !scope.Saved();
    }
    if (notify) UpdateNotify();
}

void TAnalysis::PipeReset() {
    for (int i = 0; i < FInputs->Count(); ++i)
        if (TAnalysis* in = FInputs->Items(i)->Input()) in->PipeReset();
    Reset();
}

#include "dsp/pipeline/analysis.h"

#include <algorithm>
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

TAnalysis::TAnalysis(TComponent* AOwner) : TRixComponent(AOwner) {
    FInputs.reset(CreateInputsCollection());
}

TAnalysis::~TAnalysis() = default;

TAnalysisConnectorsCollection* TAnalysis::CreateInputsCollection() { return new TSignalCollection(this); }

void TAnalysis::RecreateInputsCollection() {
    FInputs->Clear();
    FInputs.reset(CreateInputsCollection());
    FOwn.Collection = nullptr;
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

TAnalysis* TAnalysis::GetInput() const { return FirstInput(); }

void TAnalysis::SetInputs(const TAnalysisConnectorsCollection& Value) {
    if (&Value == FInputs.get()) return;
    FInputs->Assign(Value);
}

const std::vector<TSignalConnectItem*>& TAnalysis::FindOwnConnectors() const {
    const TAnalysisConnectorsCollection* inputs = FInputs.get();
    FOwn.Items.clear();
    for (int i = 0; i < inputs->Count(); ++i) FOwn.Items.push_back(inputs->Items(i));
    FOwn.First = FOwn.Items.empty() ? nullptr : FOwn.Items.front();
    FOwn.Collection = inputs;
    FOwn.Changes = inputs->ItemChanges();
    return FOwn.Items;
}

TAnalysis* TAnalysis::FirstInput() const { return OwnConnectors().empty() ? nullptr : FOwn.First->Input(); }

bool TAnalysis::InputsDirty() const {
    const std::vector<TSignalConnectItem*>& own = OwnConnectors();
    if (own.size() == 1) return !FOwn.First->Input() || FOwn.First->Dirty();
    for (const TSignalConnectItem* c : own)
        if (c->Input() && !c->Dirty()) return false;
    return true;
}

void TAnalysis::ClearOwnDirty() {
    const std::vector<TSignalConnectItem*>& own = OwnConnectors();
    if (own.size() == 1) {
        FOwn.First->SetDirty(false);
        return;
    }
    for (TSignalConnectItem* c : own) c->SetDirty(false);
}

const TAnalysis::TLinks& TAnalysis::FindLinks() {
    const TReferenceList& refs = Reference();
    FLinks.Peers.clear();
    for (int i = 0; i < refs.Count(); ++i) {
        TObject* peer = refs.GetReferenceListItem(i)->Component;
        if (auto* item = dynamic_cast<TRixCollectionItem*>(peer))
            FLinks.Peers.push_back({item, dynamic_cast<TSignalConnectItem*>(item)});
    }
    FLinks.First = FLinks.Peers.empty() ? TPeer{} : FLinks.Peers.front();
    FLinks.Changes = refs.Changes();
    return FLinks;
}

void TAnalysis::MarkConsumersDirty() {
    const std::vector<TPeer>& peers = Links().Peers;
    if (peers.size() == 1) {
        if (TSignalConnectItem* c = FLinks.First.Consumer; c && c->Input() == this) c->SetDirty(true);
        return;
    }
    for (const TPeer& p : peers)
        if (p.Consumer && p.Consumer->Input() == this) p.Consumer->SetDirty(true);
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

void TAnalysis::UpdateNotify() {
    const std::vector<TPeer>& observers = Links().Peers;
    const size_t n = observers.size();
    if (n == 0) return;
    if (n == 1) {
        FLinks.First.Observer->CustomEvent(this);
        return;
    }
    // Copied first: an observer may change the links, and so the list above. One that
    // is no longer linked when its turn comes (an earlier observer dropped or destroyed
    // it) is passed over. One linked meanwhile is told from the next update on (unless
    // it was made in the place of a destroyed one).
    constexpr size_t fewObservers = 8;
    TRixCollectionItem* few[fewObservers];
    std::vector<TRixCollectionItem*> many;
    if (n > fewObservers) many.resize(n);
    TRixCollectionItem** items = n > fewObservers ? many.data() : few;
    for (size_t i = 0; i < n; ++i) items[i] = observers[i].Observer;
    const uint64_t changes = Reference().Changes();
    for (size_t i = 0; i < n; ++i) {
        if (Reference().Changes() != changes) {
            const std::vector<TPeer>& now = Links().Peers;
            if (std::none_of(now.begin(), now.end(), [&](const TPeer& p) { return p.Observer == items[i]; })) continue;
        }
        items[i]->CustomEvent(this);
    }
}

TPipeState TAnalysis::PullInputs() {
    const std::vector<TSignalConnectItem*>& own = OwnConnectors();
    const int n = static_cast<int>(own.size());
    if (n == 1) {
        // The state of the only input is the combined state (pipeOK without an input).
        TSignalConnectItem* c = FOwn.First;
        TAnalysis* in = c->Input();
        if (!in) return pipeOK;
        try {
            if (!c->Dirty()) in->InternalPull();
        } catch (const Exception& e) {
            throw Exception(Name() + ": " + e.Message());
        }
        return in->PipeState();
    }
    const TAnalysisConnectorsCollection* inputs = FInputs.get();
    const uint64_t changes = inputs->ItemChanges();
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
            TSignalConnectItem* c = OwnConnectorsKept(inputs, changes) ? own[static_cast<size_t>(i)] : FInputs->Items(i);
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

TPipeState TAnalysis::Pull() { return InternalPull(); }

TPipeState TAnalysis::InternalPull() {
    if (!FActive) return pipeOK;
    if (!FContinuous || OwnConnectors().empty()) {
        Update();
        return FPipeState;
    }
    TPipeState s = PullInputs();
    if (!InputsDirty()) {
        FPipeState = s;
        return FPipeState;
    }
    switch (s) {
        case pipeOK: Update(); break;
        case pipeEnd:
        case pipeStream: FPipeState = s; break;
        case pipeBuffer:
            Update();
            while (FPipeState == pipeStream && s == pipeBuffer) {
                s = PullInputs();
                Update();
            }
            if (FPipeState == pipeOK && s != pipeOK) FPipeState = s;
            break;
    }
    return FPipeState;
}

TPipeState TAnalysis::Update() {
    try {
        return UpdateUnwrapped();
    } catch (const Exception& e) {
        throw Exception(Name() + ": " + e.Message());
    }
}

TPipeState TAnalysis::UpdateUnwrapped() {
    ++FUpdateCount;
    if (FUsesInputs && !FOnGetInput) {
        if (FMultiChannel) {
            for (int i = 0; i < FInputs->Count(); ++i)
                if (!FInputs->Items(i)->Input()) throw Exception("Inputs[" + std::to_string(i) + "] = nil!");
        } else if (!GetInput()) {
            throw Exception("Input = nil!");
        }
    }
    if (FHandled & evGetInput) FOnGetInput(this);
    if (FHandled & evBeforeUpdate) FOnBeforeUpdate(this);
    TakeInputParameters();
    const TPipeState r = ComputeStage();
    FPipeState = r;
    if (FHandled & evAfterUpdate) FOnAfterUpdate(this);
    if (Fresh(FPipeState)) MarkConsumersDirty();
    ClearOwnDirty();
    if ((FHandled & evDisplayUpdate) && EditorActive()) FOnDisplayUpdate(this);
    if (!FSuspendNotifyUpdate && Fresh(FPipeState)) {
        if (FHandled & evNotifyUpdate) FOnNotifyUpdate(this);
        UpdateNotify();
    }
    return r;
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

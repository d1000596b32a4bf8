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

TAnalysis* TAnalysis::GetInput() const { return FInputs->Count() == 0 ? nullptr : FInputs->Items(0)->Input(); }

void TAnalysis::SetInputs(const TAnalysisConnectorsCollection& Value) {
    if (&Value == FInputs.get()) return;
    FInputs->Assign(Value);
}

TAnalysis* TAnalysis::FirstInput() const {
    if (FInputs->Count() == 0) return nullptr;
    return FInputs->Items(0)->Input();
}

bool TAnalysis::InputsDirty() const {
    for (int i = 0; i < FInputs->Count(); ++i) {
        const TSignalConnectItem* c = FInputs->Items(i);
        if (c->Input() && !c->Dirty()) return false;
    }
    return true;
}

void TAnalysis::ClearOwnDirty() {
    for (int i = 0; i < FInputs->Count(); ++i) FInputs->Items(i)->SetDirty(false);
}

const TAnalysis::TLinks& TAnalysis::Links() {
    const TReferenceList& refs = Reference();
    if (FLinks.Changes == refs.Changes()) return FLinks;
    FLinks.Consumers.clear();
    FLinks.Observers.clear();
    for (int i = 0; i < refs.Count(); ++i) {
        TObject* peer = refs.GetReferenceListItem(i)->Component;
        if (auto* item = dynamic_cast<TRixCollectionItem*>(peer)) FLinks.Observers.push_back(item);
        if (auto* c = dynamic_cast<TSignalConnectItem*>(peer)) FLinks.Consumers.push_back(c);
    }
    FLinks.Changes = refs.Changes();
    return FLinks;
}

void TAnalysis::MarkConsumersDirty() {
    for (TSignalConnectItem* c : Links().Consumers)
        if (c->Input() == this) c->SetDirty(true);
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
    const std::vector<TRixCollectionItem*>& observers = Links().Observers;
    const size_t n = observers.size();
    if (n == 0) return;
    // Copied first: an observer may change the links, and so the list above. One that
    // is no longer linked when its turn comes (an earlier observer dropped or destroyed
    // it) is passed over. One linked meanwhile is told from the next update on (unless
    // it was made in the place of a destroyed one).
    constexpr size_t fewObservers = 8;
    TRixCollectionItem* few[fewObservers];
    std::vector<TRixCollectionItem*> many;
    if (n > fewObservers) many.assign(observers.begin(), observers.end());
    else std::copy(observers.begin(), observers.end(), few);
    TRixCollectionItem* const* items = n > fewObservers ? many.data() : few;
    const uint64_t changes = Reference().Changes();
    for (size_t i = 0; i < n; ++i) {
        if (Reference().Changes() != changes) {
            const std::vector<TRixCollectionItem*>& now = Links().Observers;
            if (std::find(now.begin(), now.end(), items[i]) == now.end()) continue;
        }
        items[i]->CustomEvent(this);
    }
}

TPipeState TAnalysis::PullInputs() {
    const int n = FInputs->Count();
    // Most stages read a few inputs: their states stay on the stack.
    constexpr int fewInputs = 8;
    TPipeState few[fewInputs];
    std::vector<TPipeState> many;
    if (n > fewInputs) many.resize(static_cast<size_t>(n));
    TPipeState* states = n > fewInputs ? many.data() : few;
    for (int i = 0; i < n; ++i) states[i] = pipeOK;
    try {
        for (int i = 0; i < n; ++i) {
            TSignalConnectItem* c = FInputs->Items(i);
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
    if (!FContinuous || FInputs->Count() == 0) {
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
    if (FOnGetInput) FOnGetInput(this);
    if (FOnBeforeUpdate) FOnBeforeUpdate(this);
    TakeInputParameters();
    const TPipeState r = ComputeStage();
    FPipeState = r;
    if (FOnAfterUpdate) FOnAfterUpdate(this);
    if (Fresh(FPipeState)) MarkConsumersDirty();
    ClearOwnDirty();
    if (FOnDisplayUpdate && EditorActive()) FOnDisplayUpdate(this);
    if (!FSuspendNotifyUpdate && Fresh(FPipeState)) {
        if (FOnNotifyUpdate) FOnNotifyUpdate(this);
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

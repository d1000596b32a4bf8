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

class TAnalysis : public TRixComponent {
    WAVEMIRE_PUBLISHED(TAnalysis)

    explicit TAnalysis(TComponent* AOwner);
    ~TAnalysis() override;

    // ----- links -----
    // A non-nil Value different from the current input connects connector 0 (made when
    // there is none); nil changes nothing.
    virtual void SetInput(TAnalysis* Value);
    virtual TAnalysis* GetInput() const;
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
    void SetOnAfterUpdate(TNotifyEvent Value) { FOnAfterUpdate = std::move(Value); }
    const TNotifyEvent& OnBeforeUpdate() const { return FOnBeforeUpdate; }
    void SetOnBeforeUpdate(TNotifyEvent Value) { FOnBeforeUpdate = std::move(Value); }
    const TNotifyEvent& OnParameterUpdate() const { return FOnParameterUpdate; }
    void SetOnParameterUpdate(TNotifyEvent Value) { FOnParameterUpdate = std::move(Value); }
    const TNotifyEvent& OnNotifyUpdate() const { return FOnNotifyUpdate; }
    void SetOnNotifyUpdate(TNotifyEvent Value) { FOnNotifyUpdate = std::move(Value); }
    const TNotifyEvent& OnDisplayUpdate() const { return FOnDisplayUpdate; }
    void SetOnDisplayUpdate(TNotifyEvent Value) { FOnDisplayUpdate = std::move(Value); }
    const TNotifyEvent& OnGetInput() const { return FOnGetInput; }
    void SetOnGetInput(TNotifyEvent Value) { FOnGetInput = std::move(Value); }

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
    // Consumers compute from the current output on their next pull without pulling it.
    void Invalidate();
    // Every own connector that has an input is Dirty (true when there are none).
    bool InputsDirty() const;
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
    TAnalysis* FirstInput() const;

private:
    // What a pull needs from the reference list, found there again whenever the list has
    // changed: the consumers' connectors (marked Dirty) and the collection items (notified).
    struct TLinks {
        uint64_t Changes = UINT64_MAX;  // the list's Changes when found; never a real count at first
        std::vector<TSignalConnectItem*> Consumers;
        std::vector<TRixCollectionItem*> Observers;
    };
    const TLinks& Links();

    TPipeState UpdateUnwrapped();
    // Pulls every connected input that is not Dirty; answers the combined state.
    TPipeState PullInputs();
    void MarkConsumersDirty();
    void ClearOwnDirty();

    TNotifyEvent FOnAfterUpdate;
    TNotifyEvent FOnBeforeUpdate;
    TNotifyEvent FOnParameterUpdate;
    bool FMultiChannel = false;
    std::unique_ptr<TAnalysisConnectorsCollection> FInputs;
    bool FUsesInputs = false;
    TNotifyEvent FOnNotifyUpdate;
    bool FContinuous = true;
    TNotifyEvent FOnDisplayUpdate;
    bool FSuspendNotifyUpdate = false;
    TNotifyEvent FOnGetInput;
    TPipeState FPipeState = pipeOK;
    int32_t FItemNumber = 0;
    bool FActive = true;
    // Counts the runs of Update (tells PullUntilEnd whether a pull computed).
    uint64_t FUpdateCount = 0;
    TLinks FLinks;
};

// The combined state of the inputs of one pull.
TPipeState CombinePipeStates(const TPipeState* States, int Count);

// Stages that rearrange channels. TSignalDemux takes one channel out of an interleaved
// multi-channel signal; TSignalMux interleaves single-channel inputs (one connector per
// channel, optionally following the items of an InputList); TSignalToComplex joins a
// real and an imaginary input into one complex signal.
#pragma once

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"

class TSignalDemux : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalDemux)

    explicit TSignalDemux(TComponent* AOwner);

    int Channel() const { return FChannel; }
    // Stored as given; the update refuses a channel the input does not have.
    void SetChannel(int Value) { FChannel = Value; }

protected:
    // Whole frames only: Input.Length div ChannelCount samples. A Channel outside
    // 0 .. ChannelCount - 1 raises EKorvaneException.
    TPipeState ComputeStage() override;

private:
    int32_t FChannel = 0;
};

class TSignalMux : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalMux)

    explicit TSignalMux(TComponent* AOwner);
    ~TSignalMux() override;

    TAnalysisList* InputList() const { return FInputList; }
    // Held by reference: a destroyed list leaves nil.
    void SetInputList(TAnalysisList* Value);
    // With an InputList: the list matches its own inputs, then one connector per list
    // item, connector i reading item i.
    virtual void MatchInputs();
    void ReferenceRemoved(TObject* Sender) override;

protected:
    // No inputs: an empty signal. Otherwise the inputs interleaved, input i at i, i + n,
    // ...; a complex flag or length that differs from input 0's raises Exception.
    TPipeState ComputeStage() override;
    void BeforeDestruction() override;

private:
    // The stage's pull: the connectors match the list first.
    TPipeState MatchAndPull();

    TAnalysisList* FInputList = nullptr;
};

class TSignalToComplex : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalToComplex)

    explicit TSignalToComplex(TComponent* AOwner);

    TSignal* RealInput() const;
    void SetRealInput(TSignal* Value);
    TSignal* ImagInput() const;
    void SetImagInput(TSignal* Value);

protected:
    TPipeState ComputeStage() override;

private:
    // The stage's pull: the inherited one, whose answer becomes the pipe state (an
    // inactive stage's pipeOK too).
    TPipeState PullAndKeepState();
};

// The signal generator: produces blocks of Length samples from the selected sound, a
// postfix program of function and operator lines (dsp/generator/func_signal_list.h).
// The template's lines are mirrored into 21 working lines that own their sample vectors
// and running states; continuous lines keep their phase, counter and random state from
// block to block until ResyncFunction or a new preparation.
//
// Frequencies are in Hz of SamplingFrequency, phases in degrees, times in seconds.
//
// Evaluation errors never leave the update: the block becomes zeros and ComputeMessage
// holds the reason (empty after a good block). A caller that keeps the result (a file
// writer) must check ComputeMessage after every block. Preparation errors
// ("SamplingFrequency = 0", "i > Inputs.Count-1", "Max stack size = 21!") are raised
// from the update.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dsp/generator/func_signal_list.h"
#include "dsp/pipeline/signal.h"

class TSignalGenerator : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalGenerator)

    static constexpr int MaxLines = 21;

    explicit TSignalGenerator(TComponent* AOwner);
    ~TSignalGenerator() override;

    // ----- published -----
    const TSignalSounds& Sounds() const { return *FSounds; }
    TSignalSounds& Sounds() { return *FSounds; }
    const TOnResync& OnResync() const { return FOnResync; }
    void SetOnResync(TOnResync Value) { FOnResync = std::move(Value); }

    // ----- public -----
    const std::string& ComputeMessage() const { return FComputeMessage; }
    bool Prepared() const { return FPrepared; }
    // False: the lines are prepared again at the next update.
    void SetPrepared(bool Value) { FPrepared = Value; }
    // Working line Index (0 .. 20).
    const TFuncSignalRecord& WorkingLines(int Index) const;
    TFuncSignalRecord& WorkingLines(int Index);

    // Mirrors every template line into its working line (states reset and initialised).
    void Prepare();
    // Working line i from template line i.
    void PartialUpdate(int i);
    // Restarts the state of the line at its next block and fires OnResync. An index that
    // names no template line (or no working line) raises Exception
    // "(TemplateLineIndex-1) > Template.Count".
    void ResyncFunction(int TemplateLineIndex);
    void ResyncAll();

    void Reset() override;
    void SaveToStream(TStream& Stream) override;
    void LoadFromStream(TStream& Stream) override;
    std::string EditorFormClassName() const override { return "TSignalGenForm"; }

protected:
    TPipeState ComputeStage() override;

private:
    TFuncSignalList& Template() { return FSounds->Template(); }
    void ResetLine(TFuncSignalRecord& Line);
    void InitLine(TFuncSignalRecord& Line);
    void Generate(TFuncSignalRecord& Line);
    void BuildStack();
    void Evaluate();
    // The line at Index of the stack; outside it: EListError.
    const TFuncSignalRecord& StackItem(int Index) const;
    TFuncSignalRecord& StackItem(int Index);

    std::unique_ptr<TSignalSounds> FSounds;
    TOnResync FOnResync;
    std::string FComputeMessage;
    bool FPrepared = false;
    std::array<std::unique_ptr<TFuncSignalRecord>, MaxLines> FLines;
    std::vector<TFuncSignalRecord*> FStack;  // not owned
};

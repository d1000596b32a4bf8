// Stages for the pipeline tests: a source that answers a script of states, a counting
// pass-through and a stage whose computation fails.
#pragma once

#include <string>
#include <vector>

#include "dsp/pipeline/analysis.h"

// Answers the scripted states in turn (the last one again once the script is used up).
class TScriptedSource : public TAnalysis {
public:
    explicit TScriptedSource(TComponent* AOwner, std::vector<TPipeState> Script = {pipeOK})
        : TAnalysis(AOwner), FScript(std::move(Script)) {}
    int Computed = 0;

protected:
    TPipeState ComputeStage() override {
        const size_t i = static_cast<size_t>(Computed) < FScript.size() ? static_cast<size_t>(Computed) : FScript.size() - 1;
        ++Computed;
        return FScript[i];
    }

private:
    std::vector<TPipeState> FScript;
};

// Counts its computations and notifications; answers Answer.
class TCountingPass : public TAnalysis {
public:
    explicit TCountingPass(TComponent* AOwner, TPipeState AAnswer = pipeOK) : TAnalysis(AOwner), Answer(AAnswer) {
        SetOnNotifyUpdate([this](TObject*) { ++Notified; });
    }
    int Computed = 0;
    int Notified = 0;
    TPipeState Answer;

protected:
    TPipeState ComputeStage() override {
        ++Computed;
        return Answer;
    }
};

// Its computation raises Exception(Message).
class TFailingStage : public TAnalysis {
public:
    TFailingStage(TComponent* AOwner, std::string AMessage) : TAnalysis(AOwner), FMessage(std::move(AMessage)) {}

protected:
    TPipeState ComputeStage() override { throw Exception(FMessage); }

private:
    std::string FMessage;
};

// A stage that reads every connector.
class TMultiInputStage : public TCountingPass {
public:
    explicit TMultiInputStage(TComponent* AOwner) : TCountingPass(AOwner) { SetMultiChannel(true); }
};

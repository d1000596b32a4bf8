// Pulls through chains of single-input stages: a chain of stages that keep the standard
// pull runs as one loop, and must do exactly what the same chain does when every stage
// pulls its input through a pull of its own (stages whose class gives one to PullWith).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "pipeline_test_stages.h"

namespace {
namespace test_pull_chain {

namespace {

using TLog = std::vector<std::string>;

// Answers its script in turn (the last answer again once it is used up), logging each
// computation and notification; fails when the answer would be pipeEnd and Fail is set.
class TTracedStage : public TAnalysis {
public:
    TTracedStage(TLog& Log, const std::string& AName, std::vector<TPipeState> Script)
        : TAnalysis(nullptr), FLog(Log), FScript(std::move(Script)) {
        SetName(AName);
        SetOnNotifyUpdate([this](TObject*) { FLog.push_back(Name() + " notified"); });
        GetInputs().SetOnInputUpdated([this](TObject*) { FLog.push_back(Name() + " told"); });
    }
    bool Fail = false;
    std::function<void()> OnCompute;

protected:
    // Logs What as done by this stage.
    void Trace(const std::string& What) { FLog.push_back(Name() + " " + What); }
    TPipeState ComputeStage() override {
        const size_t i = FComputed < FScript.size() ? FComputed : FScript.size() - 1;
        ++FComputed;
        FLog.push_back(Name() + " computes " + std::to_string(FScript[i]));
        if (OnCompute) OnCompute();
        if (Fail) throw Exception("boom");
        return FScript[i];
    }

private:
    TLog& FLog;
    std::vector<TPipeState> FScript;
    size_t FComputed = 0;
};

// Stage Base pulling through a pull of its own: a chain of these is pulled call by call.
template <class Base>
class TCalled : public Base {
public:
    TCalled(TLog& Log, const std::string& AName, std::vector<TPipeState> Script)
        : Base(Log, AName, std::move(Script)) {
        this->PullWith(&TCalled::OwnPull);
    }

private:
    TPipeState OwnPull() { return this->StandardPull(); }
};

using TCalledStage = TCalled<TTracedStage>;

// A stage whose pull of its own logs itself before the standard pull: a pull through a
// chain must stop at it and call it.
class TLoggedPullStage : public TTracedStage {
public:
    TLoggedPullStage(TLog& Log, const std::string& AName, std::vector<TPipeState> Script)
        : TTracedStage(Log, AName, std::move(Script)) {
        PullWith(&TLoggedPullStage::LoggedPull);
    }

private:
    TPipeState LoggedPull() {
        Trace("own pull");
        return StandardPull();
    }
};

// A stage whose class has its own notification: a chain pull that runs its standard update
// in place must still tell the observers through it.
class TOwnNotifyStage : public TTracedStage {
public:
    TOwnNotifyStage(TLog& Log, const std::string& AName, std::vector<TPipeState> Script)
        : TTracedStage(Log, AName, std::move(Script)) {
        NotifyWith(&TOwnNotifyStage::OwnNotify);
    }

private:
    void OwnNotify() {
        Trace("own notify");
        StandardNotify();
    }
};

// Stages whose class has its own update and notification: a chain pull must call them,
// not the standard ones it runs in place for the classes that keep those.
class TOwnUpdateStage : public TOwnNotifyStage {
public:
    TOwnUpdateStage(TLog& Log, const std::string& AName, std::vector<TPipeState> Script)
        : TOwnNotifyStage(Log, AName, std::move(Script)) {
        UpdateWith(&TOwnUpdateStage::OwnUpdate);
    }

private:
    TPipeState OwnUpdate() {
        Trace("own update");
        return StandardUpdate();
    }
};

using TOwnUpdateCalledStage = TCalled<TOwnUpdateStage>;

// source -> s1 -> s2 -> s3 -> top; the scenario sets the stages up and pulls.
struct TChainScenario {
    const char* Name;
    std::vector<std::vector<TPipeState>> Scripts;  // source first
    std::function<void(std::vector<TTracedStage*>&, TLog&)> Run;
};

// Makes stage Index of a scenario.
using TMakeStage = std::function<TTracedStage*(TLog&, const std::string&, const std::vector<TPipeState>&, size_t)>;

template <class Stage>
TTracedStage* MakeStage(TLog& Log, const std::string& AName, const std::vector<TPipeState>& Script, size_t) {
    return new Stage(Log, AName, Script);
}

// Stage OddIndex of class Odd among stages of class Other.
template <class Odd, class Other>
TMakeStage OneOf(size_t OddIndex) {
    return [OddIndex](TLog& Log, const std::string& AName, const std::vector<TPipeState>& Script, size_t Index) {
        return Index == OddIndex ? MakeStage<Odd>(Log, AName, Script, Index)
                                 : MakeStage<Other>(Log, AName, Script, Index);
    };
}

TLog RunScenarioWith(const TChainScenario& Scenario, const TMakeStage& Make) {
    TLog log;
    std::vector<std::unique_ptr<TTracedStage>> owned;
    std::vector<TTracedStage*> stages;
    for (size_t i = 0; i < Scenario.Scripts.size(); ++i) {
        owned.emplace_back(Make(log, "S" + std::to_string(i), Scenario.Scripts[i], i));
        if (i > 0) owned[i]->SetInput(owned[i - 1].get());
        stages.push_back(owned[i].get());
    }
    Scenario.Run(stages, log);
    for (TTracedStage* s : stages)
        log.push_back(s->Name() + " state " + std::to_string(s->PipeState()) + " updates " +
                      std::to_string(s->UpdateCount()));
    return log;
}

template <class Stage>
TLog RunScenario(const TChainScenario& Scenario) {
    return RunScenarioWith(Scenario, MakeStage<Stage>);
}

// Pulls the last stage Times times, logging each answer or failure.
void PullTop(std::vector<TTracedStage*>& Stages, TLog& Log, int Times) {
    for (int i = 0; i < Times; ++i) {
        try {
            Log.push_back("pull " + std::to_string(Stages.back()->Pull()));
        } catch (const Exception& e) {
            Log.push_back("failed: " + e.Message());
        }
    }
}

const std::vector<TPipeState> Ok = {pipeOK};

const TChainScenario Scenarios[] = {
    {"fresh data flows through", {Ok, Ok, Ok, Ok, Ok}, [](auto& s, auto& log) { PullTop(s, log, 3); }},
    {"the source streams, then ends",
     {{pipeStream, pipeOK, pipeEnd}, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) { PullTop(s, log, 4); }},
    {"a middle stage streams until its input buffers",
     {{pipeBuffer, pipeBuffer, pipeOK}, Ok, {pipeStream, pipeStream, pipeOK, pipeStream}, Ok, Ok},
     [](auto& s, auto& log) { PullTop(s, log, 4); }},
    {"an inactive middle stage",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         PullTop(s, log, 1);
         s[2]->SetActive(false);
         PullTop(s, log, 2);
         s[2]->SetPipeState(pipeStream);
         PullTop(s, log, 1);
         s[2]->SetActive(true);
         PullTop(s, log, 1);
     }},
    {"a middle stage that does not pull its input",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         s[2]->SetContinuous(false);
         PullTop(s, log, 2);
     }},
    {"an input another consumer has pulled already",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         TTracedStage other(log, "other", Ok);
         other.SetInput(s[1]);
         other.Pull();
         PullTop(s, log, 1);
         other.Pull();
         PullTop(s, log, 1);
     }},
    {"a middle stage without input",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         s[2]->GetInputs().Items(0)->SetInput(nullptr);
         PullTop(s, log, 2);
     }},
    {"failures at every depth carry the names above",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         for (TTracedStage* failing : s) {
             failing->Fail = true;
             PullTop(s, log, 1);
             failing->Fail = false;
         }
         PullTop(s, log, 1);
     }},
    {"a stage rewires the chain while it computes",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         // s1 makes s3 read the source directly: the pull under way finishes on the old
         // links, the next one follows the new ones.
         s[1]->OnCompute = [&] { s[3]->SetInput(s[0]); };
         PullTop(s, log, 2);
         s[1]->OnCompute = nullptr;
         PullTop(s, log, 1);
     }},
    {"events and settings changed between pulls",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         PullTop(s, log, 1);
         // Without events the stages take the update that skips their tests.
         for (TTracedStage* stage : s) {
             stage->SetOnNotifyUpdate(nullptr);
             stage->GetInputs().SetOnInputUpdated(nullptr);
         }
         PullTop(s, log, 2);
         s[0]->SetOnNotifyUpdate([&log](TObject*) { log.push_back("S0 notified again"); });
         s[3]->SetOnAfterUpdate([&log](TObject*) { log.push_back("S3 after update"); });
         PullTop(s, log, 1);
         s[0]->SetUsesInputs(true);  // a source without input then fails
         PullTop(s, log, 1);
         s[0]->SetUsesInputs(false);
         s[0]->SetSuspendNotifyUpdate(true);
         s[0]->SetActive(false);
         PullTop(s, log, 1);
         s[0]->SetActive(true);
         PullTop(s, log, 1);
     }},
    {"the source gains an input after a pull",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         TTracedStage first(log, "first", Ok);
         PullTop(s, log, 1);
         s[0]->SetInput(&first);
         PullTop(s, log, 2);
         first.Fail = true;
         PullTop(s, log, 1);
         first.Fail = false;
         s[0]->GetInputs().Clear();
         PullTop(s, log, 1);
     }},
    {"a stage pulls the top again while it computes",
     {Ok, Ok, Ok, Ok, Ok},
     [](auto& s, auto& log) {
         bool inner = false;
         s[2]->OnCompute = [&] {
             if (inner) return;
             inner = true;
             log.push_back("inner pull " + std::to_string(s.back()->Pull()));
         };
         PullTop(s, log, 2);
     }},
};

class PullChain : public ::testing::TestWithParam<TChainScenario> {};

TEST_P(PullChain, LoopAndCallsAgree) {
    const TLog loop = RunScenario<TTracedStage>(GetParam());
    const TLog calls = RunScenario<TCalledStage>(GetParam());
    EXPECT_EQ(loop, calls);
    EXPECT_GT(loop.size(), GetParam().Scripts.size());
    const TLog ownLoop = RunScenario<TOwnUpdateStage>(GetParam());
    const TLog ownCalls = RunScenario<TOwnUpdateCalledStage>(GetParam());
    EXPECT_EQ(ownLoop, ownCalls);
    EXPECT_GT(std::count(ownLoop.begin(), ownLoop.end(), "S4 own update"), 0);
}

// One stage with a pull, an update or a notification of its own at each place among stages
// that keep the standard ones: a pull through the chain stops at the first and calls the
// others' own members, as the same chain of stages with their own pulls does.
TEST_P(PullChain, OneOwnStageAmongStandardOnesAgrees) {
    const size_t count = GetParam().Scripts.size();
    for (size_t odd = 0; odd < count; ++odd) {
        SCOPED_TRACE("own stage S" + std::to_string(odd));
        EXPECT_EQ((RunScenarioWith(GetParam(), OneOf<TLoggedPullStage, TTracedStage>(odd))),
                  (RunScenarioWith(GetParam(), OneOf<TLoggedPullStage, TCalledStage>(odd))));
        EXPECT_EQ((RunScenarioWith(GetParam(), OneOf<TOwnUpdateStage, TTracedStage>(odd))),
                  (RunScenarioWith(GetParam(), OneOf<TOwnUpdateStage, TCalledStage>(odd))));
        EXPECT_EQ((RunScenarioWith(GetParam(), OneOf<TOwnNotifyStage, TTracedStage>(odd))),
                  (RunScenarioWith(GetParam(), OneOf<TOwnNotifyStage, TCalledStage>(odd))));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PullChain, ::testing::ValuesIn(Scenarios), [](const auto& info) {
    std::string n = info.param.Name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(PullChainFailures, NamesFromTheFailingStageUp) {
    TChainScenario failing = Scenarios[7];
    const TLog log = RunScenario<TTracedStage>(failing);
    std::vector<std::string> failures;
    for (const std::string& line : log)
        if (line.rfind("failed: ", 0) == 0) failures.push_back(line);
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "failed: S4: S3: S2: S1: S0: boom",
                            "failed: S4: S3: S2: S1: boom",
                            "failed: S4: S3: S2: boom",
                            "failed: S4: S3: boom",
                            "failed: S4: boom",
                        }));
}

// The depth of the stack at the source's computation.
class TDepthSource : public TAnalysis {
public:
    TDepthSource() : TAnalysis(nullptr) {}
    uintptr_t Frame = 0;

protected:
    TPipeState ComputeStage() override {
        Frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        return pipeOK;
    }
};

template <class Stage>
uintptr_t SourceDepth(int Length) {
    TLog log;
    TDepthSource source;
    std::vector<std::unique_ptr<TAnalysis>> chain;
    TAnalysis* previous = &source;
    for (int i = 0; i < Length; ++i) {
        chain.emplace_back(new Stage(log, "S", Ok));
        chain.back()->SetInput(previous);
        previous = chain.back().get();
    }
    const uintptr_t top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    previous->Pull();
    EXPECT_EQ(source.UpdateCount(), 1u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l == "S computes 0"; }), Length);
    return top - source.Frame;
}

// A long chain of stages that keep the standard pull does not deepen the stack per stage.
TEST(PullChainDepth, ALongChainPullsInOneLoop) {
    const uintptr_t shortLoop = SourceDepth<TTracedStage>(2), longLoop = SourceDepth<TTracedStage>(200);
    const uintptr_t shortCalls = SourceDepth<TCalledStage>(2), longCalls = SourceDepth<TCalledStage>(200);
    EXPECT_EQ(longLoop, shortLoop);
    EXPECT_GT(longCalls, shortCalls + 198 * 32);
}

// Pulls the top of a chain of Length stages made by Make Pulls times, with the update
// events of every stage set or cleared; answers the log.
TLog PullLongChain(const TMakeStage& Make, size_t Length, int Pulls, bool Events) {
    TLog log;
    std::vector<std::unique_ptr<TTracedStage>> chain;
    for (size_t i = 0; i < Length; ++i) {
        chain.emplace_back(Make(log, "S" + std::to_string(i), Ok, i));
        if (i > 0) chain[i]->SetInput(chain[i - 1].get());
        if (!Events) {
            chain[i]->SetOnNotifyUpdate(nullptr);
            chain[i]->GetInputs().SetOnInputUpdated(nullptr);
        }
    }
    for (int i = 0; i < Pulls; ++i) chain.back()->Pull();
    return log;
}

// A stage with a pull, an update or a notification of its own anywhere in a long chain of
// stages that keep the standard ones, with update events set or none: each pull of the top
// runs its own step once, and every stage computes once.
TEST(PullChainOwnMembers, RunOnEveryPullWhereverTheStageStands) {
    constexpr size_t length = 40;
    constexpr int pulls = 3;
    for (size_t at : {size_t{0}, size_t{1}, length / 2, length - 2, length - 1}) {
        const std::pair<TMakeStage, std::string> kinds[] = {
            {OneOf<TLoggedPullStage, TTracedStage>(at), "pull"},
            {OneOf<TOwnUpdateStage, TTracedStage>(at), "update"},
            {OneOf<TOwnNotifyStage, TTracedStage>(at), "notify"},
        };
        for (const auto& [make, step] : kinds) {
            for (bool events : {true, false}) {
                SCOPED_TRACE("own " + step + " of S" + std::to_string(at) + (events ? " with events" : ""));
                const TLog log = PullLongChain(make, length, pulls, events);
                EXPECT_EQ(std::count(log.begin(), log.end(), "S" + std::to_string(at) + " own " + step), pulls);
                EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                        [](const std::string& l) { return l.find(" computes ") != std::string::npos; }),
                          static_cast<std::ptrdiff_t>(length * pulls));
            }
        }
    }
}

// A time signal copying its input's block.
class TCopyStage : public TSignal {
public:
    TCopyStage() : TSignal(nullptr) {}

protected:
    TPipeState ComputeStage() override {
        Data().Copy(Input()->Data());
        return pipeOK;
    }
};

// Time signals skip taking their input's parameters while they do not use their inputs:
// once told to after a pull, the source and every stage of a chain take them.
TEST(PullChainSettings, InputParametersTakenOnceInputsAreUsed) {
    TSignal source(nullptr);
    source.SetLength(16);
    source.SetSamplingFrequency(48000);
    source.Data().Ramp(1, 1);
    TCopyStage a, b;
    a.SetInput(&source);
    b.SetInput(&a);
    b.Pull();
    EXPECT_EQ(b.Data().Values()[15], 16);
    EXPECT_EQ(a.SamplingFrequency(), 1);
    EXPECT_EQ(b.SamplingFrequency(), 1);
    source.SetUsesInputs(true);  // a source without input then fails
    EXPECT_THROW(b.Pull(), Exception);
    source.SetUsesInputs(false);
    a.SetUsesInputs(true);
    b.SetUsesInputs(true);
    source.SetSamplingFrequency(8000);
    b.Pull();
    EXPECT_EQ(a.SamplingFrequency(), 8000);
    EXPECT_EQ(b.SamplingFrequency(), 8000);
    EXPECT_EQ(source.UpdateCount(), 3u);
    EXPECT_EQ(b.UpdateCount(), 2u);
}

}  // namespace

}  // namespace test_pull_chain
}  // namespace

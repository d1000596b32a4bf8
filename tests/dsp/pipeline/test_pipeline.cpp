// The pull pipeline: pulls, Dirty marking, notification, links and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <typeinfo>
#include <memory>
#include <string>

#include "dsp/progress/progress_dialog.h"
#include "numeric/core/errors.h"
#include "pipeline_test_stages.h"

namespace {
namespace test_pipeline {

namespace {

// Builds small chains of test stages and counts what each one does when the chain is pulled,
// updated, stopped, relinked or made to fail. A pull works upstream first, then computes the stage
// and notifies its consumers, which marks their connectors Dirty. A Dirty connector lets its stage
// compute from data already there instead of pulling the input again. The Computed and Notified
// counters of the stages make these steps visible, and much of what the tests expect is an exact
// count after a known series of pulls. Stages are linked by plain pointers, and a released stage
// removes its links at both ends.
template <class T>
using Owned = std::unique_ptr<T>;

// reader -> filter -> analyser, the reader answering Source and the analyser Continuous or not.
struct TChainCase {
    // Also becomes the name of the generated test, so two cases must not share it.
    const char* Name;
    TPipeState Source;
    bool AnalyserContinuous;
    // How often each stage computes during one pull of the analyser.
    int ReaderComputes, FilterComputes, AnalyserComputes;
    TPipeState AnalyserState;
    // Serves three checks: the analyser's own notifications, the events seen by the observer, and
    // whether the observer's connector ends up Dirty.
    int AnalyserNotified;
};

// With pipeStream or pipeEnd the reader computes, but the stages below it only pass the state on:
// they neither compute nor notify. An analyser that is not Continuous pulls nothing, so the reader
// and the filter stay at 0 while its own update still computes and notifies.
const TChainCase ChainCases[] = {
    {"fresh data flows through once", pipeOK, true, 1, 1, 1, pipeOK, 1},
    {"stream leaves the consumers uncomputed", pipeStream, true, 1, 0, 0, pipeStream, 0},
    {"end leaves the consumers uncomputed", pipeEnd, true, 1, 0, 0, pipeEnd, 0},
    {"buffered data keeps the buffer state", pipeBuffer, true, 1, 1, 1, pipeBuffer, 1},
    {"not Continuous runs only its own update", pipeOK, false, 0, 0, 1, pipeOK, 1},
};

class PipelineChain : public ::testing::TestWithParam<TChainCase> {};

TEST_P(PipelineChain, OnePullOfTheAnalyser) {
    const TChainCase& c = GetParam();
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr, {c.Source}));
    Owned<TCountingPass> filter(new TCountingPass(nullptr));
    Owned<TCountingPass> analyser(new TCountingPass(nullptr));
    filter->SetInput(reader.get());
    analyser->SetInput(filter.get());
    analyser->SetContinuous(c.AnalyserContinuous);
    int observed = 0;
    // An observer of the analyser: a connector of another stage that reads it.
    Owned<TCountingPass> chart(new TCountingPass(nullptr));
    // Set on the collection before SetInput makes the connector, which then takes the event over.
    chart->GetInputs().SetOnInputUpdated([&](TObject*) { ++observed; });
    chart->SetInput(analyser.get());

    EXPECT_EQ(analyser->Pull(), c.AnalyserState);
    EXPECT_EQ(reader->Computed, c.ReaderComputes);
    EXPECT_EQ(filter->Computed, c.FilterComputes);
    EXPECT_EQ(analyser->Computed, c.AnalyserComputes);
    EXPECT_EQ(analyser->PipeState(), c.AnalyserState);
    EXPECT_EQ(analyser->Notified, c.AnalyserNotified);
    EXPECT_EQ(observed, c.AnalyserNotified);
    EXPECT_EQ(chart->GetInputs().Items(0)->Dirty(), c.AnalyserNotified == 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineChain, ::testing::ValuesIn(ChainCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "fresh
                             // data flows through once" becomes "fresh_data_flows_through_once".
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values.
                             std::string n = info.param.Name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Pipeline, CombiningStatesFollowsTheirPrecedence) {
    // The strongest state wins: pipeEnd over pipeStream over pipeOK over pipeBuffer. The weakest
    // is also the answer for no inputs at all, so a buffer, stream and OK together give
    // pipeStream, whatever their order.
    struct {
        std::vector<TPipeState> In;
        TPipeState Out;
    } cases[] = {
        {{}, pipeBuffer},
        {{pipeOK, pipeBuffer}, pipeOK},
        {{pipeBuffer, pipeBuffer}, pipeBuffer},
        {{pipeBuffer, pipeStream, pipeOK}, pipeStream},
        {{pipeStream, pipeEnd}, pipeEnd},
    };
    for (const auto& c : cases) EXPECT_EQ(CombinePipeStates(c.In.data(), static_cast<int>(c.In.size())), c.Out);
}

TEST(Pipeline, TwoConsumersOfOneInputComputeItOnce) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    Owned<TCountingPass> a(new TCountingPass(nullptr)), b(new TCountingPass(nullptr));
    a->SetInput(reader.get());
    b->SetInput(reader.get());
    // Computes the reader and marks b's connector Dirty as well, because both consumers read it.
    // The pull of b then uses that data and clears the mark, which leaves the reader at one
    // computation.
    a->Pull();
    EXPECT_EQ(reader->Computed, 1);
    EXPECT_TRUE(b->GetInputs().Items(0)->Dirty());
    b->Pull();
    EXPECT_EQ(reader->Computed, 1);
    EXPECT_EQ(a->Computed, 1);
    EXPECT_EQ(b->Computed, 1);
    EXPECT_FALSE(b->GetInputs().Items(0)->Dirty());
    // The next pull of either computes the reader again.
    b->Pull();
    EXPECT_EQ(reader->Computed, 2);
}

TEST(Pipeline, AnInactiveStageAnswersOkAndDoesNothing) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr, {pipeStream}));
    Owned<TCountingPass> filter(new TCountingPass(nullptr));
    filter->SetInput(reader.get());
    filter->SetActive(false);
    // Set to something other than the answer, so the test can tell that an inactive stage returns
    // pipeOK without writing its own state.
    filter->SetPipeState(pipeEnd);
    EXPECT_EQ(filter->Pull(), pipeOK);
    EXPECT_EQ(filter->PipeState(), pipeEnd);
    EXPECT_EQ(reader->Computed, 0);
}

TEST(Pipeline, PullUntilEndRunsUntilTheEndAndNotifiesOnce) {
    const int n = 5;
    // Five good blocks and then the end: the reader computes six times, the analyser five, because
    // the end itself is not computed.
    std::vector<TPipeState> script(n, pipeOK);
    script.push_back(pipeEnd);
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr, script));
    Owned<TCountingPass> analyser(new TCountingPass(nullptr));
    analyser->SetInput(reader.get());
    int updates = 0;
    Owned<TCountingPass> chart(new TCountingPass(nullptr));
    chart->GetInputs().SetOnInputUpdated([&](TObject*) { ++updates; });
    chart->SetInput(analyser.get());

    analyser->PullUntilEnd();
    EXPECT_EQ(reader->Computed, n + 1);
    EXPECT_EQ(analyser->Computed, n);
    EXPECT_EQ(analyser->Notified, 0);
    // Notification is suspended during the run and the consumers hear of it once, after the last
    // pull, rather than once per block.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(analyser->SuspendNotifyUpdate());
}

TEST(Pipeline, PullUntilEndStopsWhenNothingCanChange) {
    // An inactive stage and a stage behind an inactive input answer pipeOK without work.
    Owned<TCountingPass> idle(new TCountingPass(nullptr));
    idle->SetActive(false);
    // The stage goes on answering pipeOK, so a loop that waited only for pipeEnd would never
    // return. The call has to notice that no further pull can change anything.
    idle->PullUntilEnd();
    EXPECT_EQ(idle->Computed, 0);

    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    reader->SetActive(false);
    Owned<TCountingPass> analyser(new TCountingPass(nullptr));
    analyser->SetInput(reader.get());
    analyser->PullUntilEnd();
    EXPECT_EQ(analyser->Computed, 0);
}

TEST(Pipeline, PullUntilEndStopsOnTheCallersFlagAndRestoresSuspension) {
    // A live source never ends: the caller's flag stops it between pulls.
    Owned<TScriptedSource> live(new TScriptedSource(nullptr, {pipeOK}));
    std::atomic<bool> stop{false};
    // The flag is raised inside the tenth update, which still completes; an eleventh is not begun.
    live->SetOnAfterUpdate([&](TObject*) {
        if (live->Computed == 10) stop = true;
    });
    live->PullUntilEnd(&stop);
    EXPECT_EQ(live->Computed, 10);
    EXPECT_FALSE(live->SuspendNotifyUpdate());

    // A failure restores the flag too.
    Owned<TFailingStage> failing(new TFailingStage(nullptr, "boom"));
    failing->SetName("F");
    EXPECT_THROW(failing->PullUntilEnd(), Exception);
    EXPECT_FALSE(failing->SuspendNotifyUpdate());
    // With suspension already on before the call, it has to be on afterwards too: the earlier
    // value is put back, not simply false.
    failing->SetSuspendNotifyUpdate(true);
    EXPECT_THROW(failing->PullUntilEnd(), Exception);
    EXPECT_TRUE(failing->SuspendNotifyUpdate());
}

TEST(Pipeline, PullUntilEndStopsWhenTheProgressWorkerIsCancelled) {
    Owned<TScriptedSource> live(new TScriptedSource(nullptr, {pipeOK}));
    Owned<TRixProgressDialog> job(new TRixProgressDialog(nullptr));
    // The checks come straight after Start, with no wait for a worker, so the job has to run on
    // the calling thread.
    job->SetThreadBypass(true);
    job->DefineLoop(0, 0);
    // The Cancel button pressed while the seventh block is being computed.
    live->SetOnAfterUpdate([&](TObject*) {
        if (live->Computed == 7) job->SetCancel(true);
    });
    // The dialog's own cancel flag is passed as the stop flag, so cancelling the job ends the pull
    // loop without any code between the two.
    job->SetOnCompute([&](TObject*) { live->PullUntilEnd(&job->CancelFlag()); });
    job->Start();
    EXPECT_EQ(live->Computed, 7);
    EXPECT_FALSE(live->SuspendNotifyUpdate());
}

TEST(Pipeline, LinksEndOnlyByTheConnectorOrTheRelease) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    Owned<TCountingPass> filter(new TCountingPass(nullptr));
    filter->SetInput(reader.get());
    // A null input given to the stage is ignored and the link stays. Only clearing the connector
    // itself, as below, ends it and removes the entry held by the reader.
    filter->SetInput(nullptr);
    EXPECT_EQ(filter->GetInput(), reader.get());
    EXPECT_EQ(reader->Reference().Count(), 1);
    filter->GetInputs().Items(0)->SetInput(nullptr);
    EXPECT_EQ(filter->GetInput(), nullptr);
    EXPECT_EQ(reader->Reference().Count(), 0);

    // A released input leaves the connector with Input nil.
    auto* input = new TScriptedSource(nullptr);
    filter->SetInput(input);
    filter->Pull();
    EXPECT_EQ(filter->Computed, 1);
    delete input;
    EXPECT_EQ(filter->GetInput(), nullptr);
    EXPECT_EQ(filter->GetInputs().Count(), 1);
    // The connector is still there but reads nothing, and the stage computes all the same. An
    // empty input is an error only for a stage told to use its inputs, as in
    // MissingInputsAndMixedKinds.
    filter->Pull();
    EXPECT_EQ(filter->Computed, 2);

    // A released consumer leaves its input without entries.
    auto* consumer = new TCountingPass(nullptr);
    consumer->SetInput(reader.get());
    EXPECT_EQ(reader->Reference().Count(), 1);
    delete consumer;
    EXPECT_EQ(reader->Reference().Count(), 0);
}

TEST(Pipeline, ConnectorsTakeTheCollectionsEventAndNewInputsClearDirty) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    Owned<TScriptedSource> other(new TScriptedSource(nullptr));
    Owned<TCountingPass> stage(new TCountingPass(nullptr));
    int fired = 0;
    stage->GetInputs().SetOnInputUpdated([&](TObject*) { ++fired; });
    stage->SetInput(reader.get());
    reader->Pull();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(stage->GetInputs().Items(0)->Dirty());
    // The mark spoke of the old input's data. Left in place, it would make the next pull compute
    // without pulling the newly connected input.
    stage->GetInputs().Items(0)->SetInput(other.get());
    EXPECT_FALSE(stage->GetInputs().Items(0)->Dirty());
    other->Pull();
    EXPECT_EQ(fired, 2);

    // Block-assignment mode ignores input changes.
    stage->GetInputs().SetBlockAssign(true);
    stage->GetInputs().Items(0)->SetInput(reader.get());
    EXPECT_EQ(stage->GetInput(), other.get());
    stage->GetInputs().SetBlockAssign(false);

    // Copying a collection connects the same inputs.
    Owned<TCountingPass> twin(new TCountingPass(nullptr));
    // The twin gets a connector of its own to the same input, so other now has two entries: one
    // for the stage and one for the twin.
    twin->SetInputs(stage->GetInputs());
    EXPECT_EQ(twin->GetInput(), other.get());
    EXPECT_EQ(other->Reference().Count(), 2);

    // The stage computes from what other's own pull left; then it pulls other again.
    stage->Pull();
    EXPECT_EQ(other->Computed, 1);
    stage->Pull();
    EXPECT_EQ(other->Computed, 2);
    // Invalidate marks the consumers, which then compute without pulling.
    other->Invalidate();
    EXPECT_TRUE(stage->InputsDirty());
    stage->Pull();
    EXPECT_EQ(other->Computed, 2);
    // Three computations from two of other's: one from its own earlier pull, one after pulling it
    // again, and one after Invalidate.
    EXPECT_EQ(stage->Computed, 3);
}

TEST(Pipeline, ConnectorsRefuseACollectionOfTheOtherKind) {
    TSpectrumCollection spectra(nullptr);
    // This check proves that the constructor throws; the block after it exists only to read the
    // message, which is the one for a missing collection.
    EXPECT_THROW({ TSignalItem item(spectra); }, Exception);
    try {
        TSignalItem item(spectra);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Collection = nil!");
    }
}

TEST(PipelineErrors, AFailureUpstreamCarriesEveryStagesName) {
    Owned<TFailingStage> c(new TFailingStage(nullptr, "boom"));
    Owned<TCountingPass> b(new TCountingPass(nullptr)), a(new TCountingPass(nullptr));
    c->SetName("C");
    b->SetName("B");
    a->SetName("A");
    b->SetInput(c.get());
    a->SetInput(b.get());
    // A state set beforehand, to show that a failed pull leaves it as it was.
    a->SetPipeState(pipeStream);
    try {
        a->Pull();
        FAIL() << "no exception";
    } catch (const EKorvaneRangeError&) {
        FAIL() << "the first class is not kept";
    } catch (const Exception& e) {
        // Each stage puts its name in front as the exception passes through it, so the text reads
        // from the pulled stage up to the one that failed.
        EXPECT_EQ(e.Message(), "A: B: C: boom");
        // Compares the exact class, since a handler taking a reference would accept derived
        // classes as well.
        EXPECT_EQ(typeid(e), typeid(Exception));
    }
    EXPECT_EQ(a->PipeState(), pipeStream);
    EXPECT_EQ(a->Computed, 0);
    EXPECT_EQ(b->Notified, 0);
}

TEST(PipelineErrors, MissingInputsAndMixedKinds) {
    Owned<TCountingPass> x(new TCountingPass(nullptr));
    x->SetName("X");
    x->SetUsesInputs(true);
    try {
        x->Update();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "X: Input = nil!");
    }
    // OnGetInput makes a missing input acceptable.
    x->SetOnGetInput([](TObject*) {});
    EXPECT_EQ(x->Update(), pipeOK);

    Owned<TScriptedSource> source(new TScriptedSource(nullptr));
    Owned<TMultiInputStage> m(new TMultiInputStage(nullptr));
    m->SetName("X");
    m->SetUsesInputs(true);
    // The first connector has an input and the second has none, so the error must name index 1. A
    // stage with a single input gets the message without an index, as above.
    m->GetInputs().Add()->SetInput(source.get());
    m->GetInputs().Add();
    try {
        m->Update();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "X: Inputs[1] = nil!");
    }

    try {
        // One stage takes many inputs and the other a single one, and settings cannot be assigned
        // between the two kinds.
        m->Assign(*x);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "MultiChannel <> TAnalysis(Source).MultiChannel!");
    }
}

// Marking and notification follow links made after earlier updates, and links changed by
// an observer while the stage notifies: a consumer destroyed by an earlier observer is
// not notified, one connected meanwhile is notified from the next update on.
TEST(Pipeline, NotificationFollowsLinksChangedBetweenAndDuringUpdates) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr)), other(new TScriptedSource(nullptr));
    Owned<TCountingPass> a(new TCountingPass(nullptr)), c(new TCountingPass(nullptr));
    c->SetInput(other.get());
    int firedA = 0, firedB = 0, firedC = 0;
    a->GetInputs().SetOnInputUpdated([&](TObject*) { ++firedA; });
    c->GetInputs().SetOnInputUpdated([&](TObject*) { ++firedC; });
    a->SetInput(reader.get());
    reader->Pull();
    EXPECT_EQ(firedA, 1);

    auto* b = new TCountingPass(nullptr);
    b->GetInputs().SetOnInputUpdated([&](TObject*) { ++firedB; });
    b->SetInput(reader.get());
    reader->Pull();
    EXPECT_EQ(firedA, 2);
    EXPECT_EQ(firedB, 1);
    EXPECT_TRUE(b->GetInputs().Items(0)->Dirty());

    // Runs while the reader is going through its consumers, ahead of b's turn. The test on b makes
    // the change happen once, so later updates only count.
    a->GetInputs().Items(0)->SetOnInputUpdated([&](TObject*) {
        ++firedA;
        if (b) {
            delete b;
            b = nullptr;
            c->SetInput(reader.get());
        }
    });
    reader->Pull();
    EXPECT_EQ(b, nullptr);
    // In this round a fires, b is gone before its turn and stays at 1, and c, linked too late, is
    // neither notified nor marked. The next pull then reaches a and c.
    EXPECT_EQ(firedA, 3);
    EXPECT_EQ(firedB, 1);
    EXPECT_EQ(firedC, 0);
    EXPECT_FALSE(c->GetInputs().Items(0)->Dirty());
    reader->Pull();
    EXPECT_EQ(firedA, 4);
    EXPECT_EQ(firedC, 1);
    EXPECT_TRUE(c->GetInputs().Items(0)->Dirty());
    // The entries left are those of a and c; b's went with it.
    EXPECT_EQ(reader->Reference().Count(), 2);
}

TEST(Pipeline, ResetWalksUpstreamAndClearsDirty) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    Owned<TCountingPass> a(new TCountingPass(nullptr)), b(new TCountingPass(nullptr));
    a->SetInput(reader.get());
    b->SetInput(reader.get());
    a->Pull();
    EXPECT_TRUE(b->GetInputs().Items(0)->Dirty());
    // Without the mark, the next pull of b asks the reader for new data instead of using what a's
    // pull left.
    b->PipeReset();
    EXPECT_FALSE(b->GetInputs().Items(0)->Dirty());
}

// A stage pulls the connectors it has at that moment: connectors added, deleted or taken
// over between pulls, and connectors replaced or deleted by an input's own update while
// the stage pulls its inputs (the later ones are then found in the changed collection).
TEST(Pipeline, PullsFollowConnectorsChangedBetweenAndDuringPulls) {
    Owned<TScriptedSource> a(new TScriptedSource(nullptr)), b(new TScriptedSource(nullptr)),
        c(new TScriptedSource(nullptr));
    Owned<TMultiInputStage> m(new TMultiInputStage(nullptr));
    m->SetName("M");
    m->GetInputs().Add()->SetInput(a.get());
    m->Pull();
    m->GetInputs().Add()->SetInput(b.get());
    m->Pull();
    EXPECT_EQ(a->Computed, 2);
    EXPECT_EQ(b->Computed, 1);
    // The connector of b moves down to index 0 and becomes the one GetInput answers with, while a
    // is no longer pulled and stays at 2.
    m->GetInputs().Delete(0);
    m->Pull();
    EXPECT_EQ(a->Computed, 2);
    EXPECT_EQ(b->Computed, 2);
    EXPECT_EQ(m->GetInput(), b.get());
    EXPECT_EQ(m->Computed, 3);

    Owned<TMultiInputStage> other(new TMultiInputStage(nullptr));
    other->GetInputs().Add()->SetInput(a.get());
    other->GetInputs().Add()->SetInput(c.get());
    // Replaces the connectors of m by ones reading a and c, so b is not pulled and stays at 2.
    m->SetInputs(other->GetInputs());
    m->Pull();
    EXPECT_EQ(a->Computed, 3);
    EXPECT_EQ(b->Computed, 2);
    EXPECT_EQ(c->Computed, 1);
    EXPECT_EQ(m->Computed, 4);

    // a's update replaces the connector that reads c by one that reads b.
    a->SetOnAfterUpdate([&](TObject*) {
        // Removing index 1 first makes the added connector land on that same index, which is the
        // next one the running pull goes to. It therefore pulls b, and c stays at 1.
        m->GetInputs().Delete(1);
        m->GetInputs().Add()->SetInput(b.get());
    });
    m->Pull();
    EXPECT_EQ(a->Computed, 4);
    EXPECT_EQ(b->Computed, 3);
    EXPECT_EQ(c->Computed, 1);
    EXPECT_EQ(m->Computed, 5);
    EXPECT_EQ(m->GetInputs().Items(1)->Input(), b.get());

    // a's update deletes the second connector: the stage finds no connector 1.
    a->SetOnAfterUpdate([&](TObject*) { m->GetInputs().Delete(1); });
    try {
        m->Pull();
        FAIL();
    } catch (const Exception& e) {
        // The pull goes on to index 1, although only one connector is left; the index error gets
        // the stage's name in front like any other failure.
        EXPECT_EQ(e.Message(), "M: List index out of bounds (1)");
    }
    EXPECT_EQ(m->GetInputs().Count(), 1);
    EXPECT_EQ(b->Computed, 3);
}

// Each update event fires while it is set, also when another handler sets or clears it
// during the same update; OnDisplayUpdate only while the editor is active.
TEST(Pipeline, UpdateEventsFireWhileSet) {
    Owned<TScriptedSource> reader(new TScriptedSource(nullptr));
    Owned<TCountingPass> s(new TCountingPass(nullptr));
    s->SetInput(reader.get());
    std::string log;
    // Event is captured by value because it is a parameter of mark and gone once mark returns; log
    // outlives the handlers and is captured by reference.
    const auto mark = [&](const char* Event) { return [&log, Event](TObject*) { log += Event; }; };
    s->SetOnGetInput(mark("G"));
    s->SetOnBeforeUpdate([&](TObject*) {
        log += "B";
        s->SetOnAfterUpdate(nullptr);
        s->SetOnDisplayUpdate(mark("D"));
    });
    s->SetOnAfterUpdate(mark("A"));
    s->Pull();
    // The before handler removed the after handler in time, so no A follows. The display handler
    // it installed stays silent because the editor is not active.
    EXPECT_EQ(log, "GB");
    EXPECT_EQ(s->Notified, 1);

    log.clear();
    s->SetEditorActive(true);
    s->SetOnBeforeUpdate([&](TObject*) { s->SetOnAfterUpdate(mark("A")); });
    s->SetOnGetInput(nullptr);
    // With its own notify event cleared, the stage's counter stays at 1, although the update runs
    // and the other events fire.
    s->SetOnNotifyUpdate(nullptr);
    s->Pull();
    // The after handler, set during this very update, still fires in it, and D follows because the
    // editor is now active.
    EXPECT_EQ(log, "AD");
    EXPECT_EQ(s->Notified, 1);

    log.clear();
    s->SetEditorActive(false);
    s->SetOnBeforeUpdate(TNotifyEvent());
    s->SetOnAfterUpdate(TNotifyEvent());
    s->Pull();
    // The display handler is still installed; only the closed editor keeps it silent. The stage
    // computes regardless of which events are set, so its third pull counts.
    EXPECT_EQ(log, "");
    EXPECT_EQ(s->Computed, 3);
}

}  // namespace

}  // namespace test_pipeline
}  // namespace

// Demultiplexer, multiplexer and real-to-complex stage: interleaving against numpy, the
// identity of mux then demux, the exact messages and the mended channel checks.
#include <initializer_list>
#include <memory>
#include <string>

#include "dsp/buffers/channel_stages.h"
#include "numeric/core/errors.h"
#include "tests/dsp/buffers/buffers_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_channel_stages {

// A source whose Data the test sets.
std::unique_ptr<TSignal> Source(int Length, double Offset, int Channels = 1, bool Complex = false) {
    auto s = std::make_unique<TSignal>(nullptr);
    s->SetSamplingFrequency(1000);
    s->SetChannelCount(Channels);
    s->Data().Size(Length, Complex);
    for (int j = 0; j < Length; ++j) {
        if (Complex)
            s->Data().CValues()[j] = TCplx(static_cast<TSample>(Offset + j), 1);
        else
            s->Data().Values()[j] = static_cast<TSample>(Offset + j);
    }
    return s;
}

std::string ErrorOf(TAnalysis& Stage) {
    try {
        Stage.Pull();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

TEST(Channels, InterleavingEqualsNumpyAndDemuxUndoesIt) {
    for (const OracleRow& row : OracleRowsOfKind("dsp/buffers/dsp_buffers.txt", "interleave")) {
        const int ch = static_cast<int>(row.values[0]);
        std::vector<std::unique_ptr<TSignal>> inputs;
        TSignalMux mux(nullptr);
        mux.SetName("Mux");
        for (int i = 0; i < ch; ++i) {
            inputs.push_back(Source(5, 100.0 * i));
            mux.GetInputs().Add()->SetInput(inputs.back().get());
        }
        ASSERT_EQ(mux.Pull(), pipeOK);
        ASSERT_EQ(mux.GetChannelCount(), ch);
        ASSERT_EQ(static_cast<size_t>(mux.Data().Length()), static_cast<size_t>(row.values[1]));
        for (int j = 0; j < mux.Data().Length(); ++j)
            ASSERT_EQ(mux.Data().Values()[j], row.values[2 + static_cast<size_t>(j)]) << ch << " channels at " << j;
        for (int i = 0; i < ch; ++i) {
            TSignalDemux demux(nullptr);
            demux.SetChannel(i);
            demux.SetInput(&mux);
            ASSERT_EQ(demux.Pull(), pipeOK);
            EXPECT_EQ(demux.GetChannelCount(), 1);
            ASSERT_EQ(demux.Data().Length(), 5);
            for (int j = 0; j < 5; ++j) ASSERT_EQ(demux.Data().Values()[j], inputs[i]->Data().Values()[j]);
            EXPECT_EQ(demux.SamplingFrequency(), 1000);
        }
    }
}

// Every sample of the channel, a trailing partial frame's too: 301 samples of 3 channels
// give 101 samples of channel 0 and 100 of channels 1 and 2.
TEST(Channels, DemuxTakesEverySampleOfItsChannelAndRefusesMissingChannels) {
    auto in = Source(301, 0, 3);
    TSignalDemux d(nullptr);
    d.SetName("Demux");
    d.SetInput(in.get());
    for (int channel : {0, 1, 2}) {
        d.SetChannel(channel);
        in->Invalidate();
        ASSERT_EQ(d.Pull(), pipeOK);
        const int n = channel == 0 ? 101 : 100;
        ASSERT_EQ(d.Data().Length(), n) << channel;
        for (int j = 0; j < n; ++j) ASSERT_EQ(d.Data().Values()[j], channel + 3 * j) << channel;
    }
    // Fewer samples than channels.
    auto shorter = Source(1, 0, 3);
    TSignalDemux one(nullptr);
    one.SetInput(shorter.get());
    one.SetChannel(2);
    ASSERT_EQ(one.Pull(), pipeOK);
    EXPECT_EQ(one.Data().Length(), 0);
    for (int channel : {3, 7, -1}) {
        d.SetChannel(channel);
        in->Invalidate();
        EXPECT_NE(ErrorOf(d).find("Demux: Channel ("), std::string::npos) << channel;
    }
    // Complex channels.
    auto c = Source(8, 0, 2, true);
    TSignalDemux dc(nullptr);
    dc.SetInput(c.get());
    dc.SetChannel(1);
    ASSERT_EQ(dc.Pull(), pipeOK);
    ASSERT_TRUE(dc.Data().Complex());
    ASSERT_EQ(dc.Data().Length(), 4);
    EXPECT_EQ(dc.Data().CValues()[3].Re, 7);
}

TEST(Channels, MuxMessages) {
    auto a = Source(100, 0), b = Source(90, 0), z = Source(100, 0, 1, true);
    TSignalMux mux(nullptr);
    mux.SetName("Mux");
    mux.GetInputs().Add()->SetInput(a.get());
    mux.GetInputs().Add()->SetInput(b.get());
    EXPECT_EQ(ErrorOf(mux), "Mux: (Inputs[1].Input.Length (90) * ChannelCount) <> Self.Length (200)!");
    mux.GetInputs().Items(1)->SetInput(z.get());
    EXPECT_EQ(ErrorOf(mux), "Mux: Inputs[i].Input.Complex <> Self.Complex!");
    // An OnGetInput handler replaces the input check of the update; a first input still
    // missing is refused like any other.
    TSignalMux handled(nullptr);
    handled.SetName("Mux");
    handled.SetOnGetInput([](TObject*) {});
    handled.GetInputs().Add();
    handled.GetInputs().Add()->SetInput(a.get());
    EXPECT_EQ(ErrorOf(handled), "Mux: Inputs[0] = nil!");
    // Without inputs: an empty signal.
    TSignalMux empty(nullptr);
    ASSERT_EQ(empty.Pull(), pipeOK);
    EXPECT_EQ(empty.Data().Length(), 0);
}

TEST(Channels, MuxFollowsItsInputList) {
    TSignalList list(nullptr);
    list.SetCount(4);
    TSignalMux mux(nullptr);
    mux.SetInputList(&list);
    for (int count : {4, 2, 6}) {
        list.SetCount(count);
        mux.Pull();
        ASSERT_EQ(mux.GetInputs().Count(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(mux.GetInputs().Items(i)->Input(), list.Items(i));
        EXPECT_EQ(mux.Data().Length(), 128 * count);
    }
    {
        // A list that goes away leaves the mux without one.
        auto gone = std::make_unique<TSignalList>(nullptr);
        TSignalMux m2(nullptr);
        m2.SetInputList(gone.get());
        gone.reset();
        EXPECT_EQ(m2.InputList(), nullptr);
    }
}

TEST(Channels, ToComplexJoinsAndChecks) {
    auto re = Source(10, 0), im = Source(10, 50), longer = Source(11, 0), z = Source(10, 0, 1, true);
    TSignalToComplex tc(nullptr);
    tc.SetName("ToComplex");
    // A stage that uses its inputs: the pipeline names a missing one by its connector.
    EXPECT_EQ(ErrorOf(tc), "ToComplex: Inputs[0] = nil!");
    tc.SetRealInput(re.get());
    EXPECT_EQ(ErrorOf(tc), "ToComplex: Inputs[1] = nil!");
    tc.SetImagInput(im.get());
    re->SetBandWidthL(120);
    ASSERT_EQ(tc.Pull(), pipeOK);
    EXPECT_EQ(tc.BandWidthL(), 120);
    EXPECT_EQ(tc.SamplingFrequency(), 1000);
    EXPECT_EQ(tc.GetChannelCount(), 1);
    ASSERT_TRUE(tc.Data().Complex());
    ASSERT_EQ(tc.Data().Length(), 10);
    EXPECT_EQ(tc.Data().CValues()[3].Re, 3);
    EXPECT_EQ(tc.Data().CValues()[3].Im, 53);
    EXPECT_EQ(tc.RealInput(), re.get());
    EXPECT_EQ(tc.ImagInput(), im.get());
    tc.SetImagInput(longer.get());
    EXPECT_EQ(ErrorOf(tc), "ToComplex: RealInput.Length <> ImagInput.Length");
    tc.SetImagInput(z.get());
    EXPECT_EQ(ErrorOf(tc), "ToComplex: RealInput.Complex or ImagInput.Complex");
}

// The multiplexer and the joiner take the answer of their pull as their pipe state: an
// inactive one's pipeOK too.
TEST(Channels, PullAnswersBecomeThePipeState) {
    TSignalToComplex tc(nullptr);
    TSignalMux mux(nullptr);
    for (TSignal* s : std::initializer_list<TSignal*>{&tc, &mux}) {
        s->SetActive(false);
        s->SetPipeState(pipeEnd);
        EXPECT_EQ(s->Pull(), pipeOK);
        EXPECT_EQ(s->PipeState(), pipeOK);
    }
}

}  // namespace test_channel_stages
}  // namespace

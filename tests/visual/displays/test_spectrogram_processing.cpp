#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dsp/analysers/spectrogram.h"
#include "numeric/core/precision_traits.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/progress/progress_panel.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "signalio/reader/signal_read_list.h"
#include "signalio/writer/signal_write.h"
#include "tests/support/oracle_table.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_spectrogram_processing {

// A progress panel that records what it was told.
struct TRecordingPanel : TProgressPanel {
    void SetProgressRange(double Min, double Max) override { Range = {Min, Max}; }
    void SetProgressSpan(double Value) override { Span = Value; }
    void SetProgressText(const std::string& Text) override { Texts.push_back(Text); }
    void SetProgressVisible(bool Value) override {
        Visible = Value;
        if (!Value && OnHide) OnHide();
    }
    void SetBusyCursor(bool Value) override { Busy = Value; }
    std::pair<double, double> Range{-1, -1};
    double Span = -1;
    std::vector<std::string> Texts;
    bool Visible = false, Busy = false;
    std::function<void()> OnHide;
};

// A stereo file of 4096 frames at 8000 Hz: channel 0 silent, channel 1 a 1 kHz sine.
struct TFixture {
    TFixture() {
        file = (dir.Path() / "tone.wav").string();
        TVec left, right;
        left.SetLength(4096);
        right.SetLength(4096);
        for (int i = 0; i < 4096; ++i) {
            left.Values()[i] = 0;
            right.Values()[i] = static_cast<TSample>(std::round(16000 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
        }
        SaveSignalFile({&left, &right}, file, prSmallInt, 8000);
        slotList.SetCount(2);
        TSlotItem& slot = *slotList.Items(1);
        slot.SetFileName(file);
        slot.SetChannel(1);
        slot.SetSamplesToAnalyze(256);
        slot.SetSamplesToAnalyzePerFrame(256);
        slot.SetSelectionStart(0);
        slot.SetSelectionStop(4096);
        slot.SetOverlappingPercent(0);
        slot.SetBandwidthL(0);
        slot.SetBandwidthH(4000);
        worker.SetProgressPanel(&panel);
        worker.OnFinishExecute = [this](TObject*) { ++finished; };
        worker.UpdateConnections(&slotList);
    }
    // Runs the slot and waits for the finish step.
    void Run(int Slot) {
        worker.Execute(Slot);
        QElapsedTimer clock;
        clock.start();
        while (finished == 0 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(finished, 1);
    }
    TTempDir dir;
    std::string file;
    TSlotList slotList;
    TRecordingPanel panel;
    TSpectrogramProcessing worker;
    int finished = 0;
};

TEST(SpectrogramProcessing, OneSpectrumPerFrameOfTheSlotsChannel) {
    TFixture f;
    EXPECT_EQ(f.worker.SpectrogramList().Count(), 2);
    EXPECT_EQ(f.worker.SpectrumAnalyzerList().Count(), 2);
    TSpectrumAnalyzer& analyser = *f.worker.SpectrumAnalyzerList().Items(1);
    analyser.SetPhaseMode(pmGroupDelay);
    // The run keeps the analyser's phase mode: as the run ends (the panel hidden first) it
    // still holds it.
    std::vector<TPhaseMode> atEnd;
    f.panel.OnHide = [&] { atEnd.push_back(analyser.PhaseMode()); };
    f.Run(1);
    EXPECT_EQ(atEnd, std::vector<TPhaseMode>{pmGroupDelay});
    EXPECT_EQ(analyser.PhaseMode(), pmGroupDelay);
    const TSpectrogram& spectrogram = *f.worker.SpectrogramList().Items(1);
    ASSERT_EQ(spectrogram.Count(), 16);
    EXPECT_DOUBLE_EQ(spectrogram.SpectralSamplingFrequency(), 8000.0 / 256);
    // Every frame shows the tone's line at 1 kHz (bin 32 of 128 at 31.25 Hz).
    for (int k = 0; k < spectrogram.Count(); ++k) {
        const TVec& amplt = spectrogram.Spectrum(k)->Amplt();
        int peak = 0;
        for (int i = 1; i < amplt.Length(); ++i)
            if (amplt.Values()[i] > amplt.Values()[peak]) peak = i;
        EXPECT_EQ(peak, 32) << k;
    }
    EXPECT_EQ(f.worker.SpectrogramList().Items(0)->Count(), 0);
    EXPECT_EQ(f.panel.Range, std::make_pair(0.0, 100.0));
    ASSERT_FALSE(f.panel.Texts.empty());
    EXPECT_EQ(f.panel.Texts.front(), "Spectrogram 0%");
    EXPECT_FALSE(f.panel.Visible);
    EXPECT_FALSE(f.panel.Busy);
    EXPECT_TRUE(f.worker.SpectrumAnalyzerList().Items(1)->SuspendNotifyUpdate());
    EXPECT_FALSE(f.worker.Running());
}

// A WAV file (a gliding tone with clicks, 2048 samples at 8000 Hz) in frames of 256 at 50 %
// overlap: with room for every frame each stored spectrum is 2 x scipy's one-sided magnitude
// spectrogram of its frame; with room for eight stored spectra each holds numpy's maximum
// over its run of four frames, and the time step spans the run.
TEST(SpectrogramProcessing, StoredSpectraWithinTheMemoryBudget) {
    struct TCase {
        const char* Kind;
        int64_t Budget;
        int Run;
    };
    const TCase cases[] = {{"frame", TSpectrogramProcessing::DefaultMemoryBudget, 1},
                           {"run4", 4 * TSpectrogram::StoredSpectrumBytes(128), 4}};
    const double tolerance = TPrecisionTraits::Single ? 2e-6 : 1e-10;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        const std::vector<OracleRow> rows = OracleRowsOfKind("visual/displays/spectrogram_worker.txt", c.Kind);
        TFixture f;
        TSlotItem& slot = *f.slotList.Items(1);
        slot.SetFileName(TestDataPath("visual/displays/spectrogram_worker.wav"));
        slot.SetChannel(0);
        slot.SetSelectionStop(2048);
        slot.SetOverlappingPercent(50);
        f.worker.SignalReadList().Items(1)->SetLastFrameCheck(lfcLastFullBlock);
        f.worker.SpectrumAnalyzerList().Items(1)->SetWindow(wtHanning);
        f.worker.SetMemoryBudget(c.Budget);
        f.Run(1);
        const TSpectrogram& spectrogram = *f.worker.SpectrogramList().Items(1);
        EXPECT_EQ(spectrogram.FramesPerSpectrum(), c.Run);
        EXPECT_DOUBLE_EQ(spectrogram.SpectralSamplingFrequency(), 8000.0 / 128 / c.Run);
        ASSERT_EQ(spectrogram.Count(), static_cast<int>(rows.size()));
        for (int k = 0; k < spectrogram.Count(); ++k) {
            const TVec& amplt = spectrogram.Spectrum(k)->Amplt();
            ASSERT_EQ(amplt.Length(), 128);
            const std::vector<double>& expected = rows[size_t(k)].values;
            const double peak = *std::max_element(expected.begin() + 1, expected.end());
            for (int i = 1; i < 128; ++i)
                ASSERT_NEAR(amplt.Values()[i], expected[size_t(i)], tolerance * peak) << "spectrum " << k << " line " << i;
        }
    }
}

TEST(SpectrogramProcessing, ShortSelectionsTracesAndResets) {
    // A selection shorter than one frame, read in whole frames only: the first step finds
    // the end.
    {
        TFixture f;
        f.slotList.Items(1)->SetSelectionStop(100);
        f.worker.SignalReadList().Items(1)->SetLastFrameCheck(lfcLastFullBlock);
        f.Run(1);
        EXPECT_EQ(f.worker.SpectrogramList().Items(1)->Count(), 0);
    }
    // Traces only: the stored spectra stay as they were.
    {
        TFixture f;
        f.Run(1);
        TSpectrogram& spectrogram = *f.worker.SpectrogramList().Items(1);
        TVec first;
        first.Assign(spectrogram.Spectrum(0)->Amplt());
        spectrogram.SetTraceOnly(true);
        f.finished = 0;
        // However small the budget, the traces take every frame.
        f.worker.SetMemoryBudget(1);
        f.Run(1);
        EXPECT_EQ(spectrogram.Count(), 16);
        EXPECT_TRUE(spectrogram.Spectrum(0)->Amplt().IsEqual(first));
        EXPECT_EQ(spectrogram.Trace().ValueCount(), 16);
        f.worker.Reset(5);
        EXPECT_EQ(spectrogram.Count(), 16);
        f.worker.Reset(1);
        EXPECT_EQ(spectrogram.Count(), 0);
    }
    // A slot without its file starts nothing and leaves the panel as it found it.
    {
        TFixture f;
        EXPECT_ANY_THROW(f.worker.Execute(7));
        EXPECT_FALSE(f.panel.Visible);
        EXPECT_FALSE(f.panel.Busy);
        EXPECT_FALSE(f.worker.Running());
    }
}

TEST(SpectrogramProcessing, AnErrorThatEndsTheRunIsShown) {
    // A band whose lower edge lies above its upper one is refused by the first frame.
    TPromptsScope prompts;
    TFixture f;
    f.slotList.Items(1)->SetBandwidthL(3000);
    f.slotList.Items(1)->SetBandwidthH(1000);
    f.Run(1);
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_FALSE(prompts->Messages[0].empty());
    EXPECT_FALSE(f.panel.Visible);
    EXPECT_FALSE(f.panel.Busy);

    // A run that ends at the file's end tells nothing.
    f.slotList.Items(1)->SetBandwidthL(0);
    f.slotList.Items(1)->SetBandwidthH(4000);
    f.finished = 0;
    f.Run(1);
    EXPECT_EQ(prompts->Messages.size(), 1u);
}

}  // namespace test_spectrogram_processing
}  // namespace

/*
 * Drives the two modal spectrogram dialogs without a user and checks what they leave in the
 * objects they edit. Each test first queues its steps with WhenShown and then calls Execute, which
 * blocks until a step closes the dialog, so the steps run inside Execute and the results are
 * checked after it returns. The options form is judged by the TSlotItem and TSpectrumAnalyzer
 * passed to it, the trace wizard by the peak settings of the spectrogram and its analyser. Where
 * messages are expected, a TPromptsScope collects them for comparison.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

#include "dsp/analysers/spectrogram.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/displays/spectrogram_dialogs.h"

namespace {
namespace test_spectrogram_dialogs {

using chart_test_support::Find;

// Runs Steps on the modal dialog once it shows.
void WhenShown(const std::function<void()>& Steps) { QTimer::singleShot(0, Steps); }

// One row per overlapping method. Only the input that the method reads matters; the others are 0
// or, as the 10 percent in the "95 %" row, a value that must be overridden.
struct TOptionsCase {
    const char* Name;
    TOverlappingMethod Method;
    int Length, Frames, Samples;
    double Percent;
    // After OK:
    double PercentAfter;
    // Both are whole numbers with the fraction dropped: 95 % of 512 is 486.4, stored as 486, while
    // PercentAfter stays 95 and is not recomputed from the 486.
    int SamplesAfter, FramesAfter;
};

// The selection holds 10 · 1000 = 10000 samples, and the step between frames is the length less
// the overlap. For 100 frames the step is 10000 / 100 = 100, so the overlap is 256 - 100 = 156
// samples, or 60.9375 %. With 128 samples of overlap the step is 128 and 10000 / 128 gives 78
// frames. At 95 % the step is 512 - 486 = 26, giving 384 frames.
TEST(SpectrogramOptionsForm, OverlapFollowsTheMethod) {
    // Fs = 1000 Hz, 10 s selected.
    const TOptionsCase cases[] = {
        {"frame count", omFromFrameCount, 256, 100, 0, 0, 60.9375, 156, 100},
        {"samples", omCustomSamples, 256, 0, 128, 0, 50, 128, 78},
        {"95 %", omNinetyFivePercent, 512, 0, 0, 10, 95, 486, 10000 / 26},
    };
    for (const auto& c : cases) {
        TSlotItem slot;
        slot.SetSamplingFrequency(1000);
        slot.SetSamplesToAnalyzePerFrame(c.Length);
        slot.SetOverlappingMethod(c.Method);
        slot.SetFrameCountToAnalyze(c.Frames);
        slot.SetOverlappingSamples(c.Samples);
        slot.SetOverlappingPercent(static_cast<TSample>(c.Percent));
        TSpectrumAnalyzer analyser(nullptr);
        TSpectrogramOptionsForm form;
        // OK is pressed with nothing edited, so the values checked below come from the form's own
        // derivation from the slot.
        WhenShown([&] { Find<QPushButton>(form, "OkButton")->click(); });
        EXPECT_TRUE(form.Execute(slot, analyser, 10)) << c.Name;
        EXPECT_NEAR(slot.OverlappingPercent(), c.PercentAfter, 1e-4) << c.Name;
        EXPECT_EQ(slot.OverlappingSamples(), c.SamplesAfter) << c.Name;
        EXPECT_EQ(slot.FrameCountToAnalyze(), c.FramesAfter) << c.Name;
        EXPECT_EQ(slot.SamplesToAnalyzePerFrame(), c.Length) << c.Name;
    }
}

TEST(SpectrogramOptionsForm, EditsBandsAndRefusals) {
    TPromptsScope prompts;
    TSignal input(nullptr);
    input.SetSamplingFrequency(1000);
    TSpectrumAnalyzer analyser(nullptr);
    // The input supplies the 1000 Hz rate that limits the band to 500 Hz, half the rate; the upper
    // bound of 6000 set below lies beyond it.
    analyser.SetInput(&input);
    TSlotItem slot;
    slot.SetSamplingFrequency(1000);
    slot.SetSamplesToAnalyzePerFrame(256);
    slot.SetOverlappingMethod(omCustomPercent);
    slot.SetOverlappingPercent(25);
    slot.SetBandwidthL(100);
    slot.SetBandwidthH(6000);
    TSpectrogramOptionsForm form;
    WhenShown([&] {
        // The samples follow a typed percentage; another length re-derives them.
        Find<TRixFloatEdit>(form, "CustomOverlappingEdit")->SetPosition(75);
        // 75 % of 256 is 192; at length 1024 the percentage is kept and the samples become 768.
        EXPECT_EQ(Find<TRixFloatEdit>(form, "CustomOverlappingSEdit")->IntPosition(), 192);
        Find<QComboBox>(form, "LengthBox")->setCurrentText("1024");
        EXPECT_EQ(Find<TRixFloatEdit>(form, "CustomOverlappingSEdit")->IntPosition(), 768);
        // Text that is no number leaves the last good length, 1024, in force and raises no
        // message: the message list checked at the end of the test holds only the zero-length one.
        Find<QComboBox>(form, "LengthBox")->setCurrentText("abc");
        Find<QComboBox>(form, "WindowBox")->setCurrentIndex(wtKaiser);
        chart_test_support::SavePicture(form.grab().toImage(), "window_parameters");
        Find<QPushButton>(form, "OkButton")->click();
    });
    ASSERT_TRUE(form.Execute(slot, analyser, 10));
    EXPECT_EQ(slot.SamplesToAnalyzePerFrame(), 1024);
    EXPECT_EQ(slot.OverlappingSamples(), 768);
    EXPECT_EQ(analyser.Window(), wtKaiser);
    // The stripe is clamped into the analyser's band and written back so.
    EXPECT_EQ(slot.BandwidthL(), 100);
    EXPECT_EQ(slot.BandwidthH(), 500);

    // A length of 0: the message, the dialog stays; Cancel then writes nothing.
    WhenShown([&] {
        Find<QComboBox>(form, "LengthBox")->setCurrentText("0");
        Find<QPushButton>(form, "OkButton")->click();
        // click() runs the OK handler before it returns, so visibility here already shows the
        // refusal. Cancel must follow, or Execute would not return.
        EXPECT_TRUE(form.isVisible());
        Find<QPushButton>(form, "CancelButton")->click();
    });
    EXPECT_FALSE(form.Execute(slot, analyser, 10));
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Window length can not be zero!"});
    EXPECT_EQ(slot.SamplesToAnalyzePerFrame(), 1024);
}

// Text typed into an edit that is no number ("-" or "." on the way to a number) shows the
// conversion error; the dialog stays open and the value stays as it was.
TEST(SpectrogramOptionsForm, TextThatIsNoNumberShowsTheErrorAndKeepsTheValue) {
    TPromptsScope prompts;
    TSignal input(nullptr);
    input.SetSamplingFrequency(1000);
    TSpectrumAnalyzer analyser(nullptr);
    analyser.SetInput(&input);
    analyser.SetSidelobeAtt(80);
    TSlotItem slot;
    slot.SetSamplingFrequency(1000);
    slot.SetSamplesToAnalyzePerFrame(256);
    slot.SetOverlappingMethod(omCustomSamples);
    slot.SetOverlappingSamples(128);
    slot.SetBandwidthL(100);
    slot.SetBandwidthH(400);
    TSpectrogramOptionsForm form;
    // Six edits with two texts each give the 12 messages expected below, in this order, "-" before
    // "." for each edit.
    const char* const edits[] = {"SidelobeAttBox",        "FreqStartEdit",  "StopFrequencyEdit",
                                 "CustomOverlappingEdit", "FrameCountEdit", "CustomOverlappingSEdit"};
    int stayed = 0;
    WhenShown([&] {
        for (const char* name : edits)
            for (const char* text : {"-", "."}) {
                Find<TRixFloatEdit>(form, name)->setText(text);
                // Adds 1 for each text after which the dialog is still open.
                stayed += form.isVisible();
            }
        // OK is accepted although the edits were last given bad text, because each falls back to
        // its earlier value.
        Find<QPushButton>(form, "OkButton")->click();
    });
    ASSERT_TRUE(form.Execute(slot, analyser, 10));
    EXPECT_EQ(stayed, 12);
    ASSERT_EQ(prompts->Messages.size(), 12u);
    EXPECT_EQ(prompts->Messages[0], "'-' is not a valid floating point value");
    EXPECT_EQ(prompts->Messages[1], "'.' is not a valid floating point value");
    EXPECT_EQ(analyser.SidelobeAtt(), 80);
    EXPECT_EQ(slot.BandwidthL(), 100);
    EXPECT_EQ(slot.BandwidthH(), 400);
    EXPECT_EQ(slot.OverlappingSamples(), 128);
    EXPECT_NEAR(slot.OverlappingPercent(), 50, 1e-4);
    // Derived on OK from the kept overlap: 10000 / (256 - 128) gives 78.
    EXPECT_EQ(slot.FrameCountToAnalyze(), 78);
}

TEST(AddTraceForm, WizardPagesAndLiveEdits) {
    TSpectrumAnalyzer analyser(nullptr);
    TSpectrogram spectrogram(nullptr);
    spectrogram.SetInput(&analyser);
    spectrogram.SetTraceOnly(true);
    TAddTraceForm form;
    std::vector<QString> captions;
    // Walks the pages forward, goes back once from the harmonics page, then finishes. The captions
    // are gathered while the dialog is open and compared after it closes.
    WhenShown([&] {
        auto* next = Find<QPushButton>(form, "NextButton");
        auto* back = Find<QPushButton>(form, "BackButton");
        Find<QRadioButton>(form, "Tracking1")->click();
        // The choice reaches the spectrogram at the click, before the wizard is finished.
        EXPECT_EQ(spectrogram.Peaks().TraceMethod(), ptCurrent);
        next->click();
        captions.push_back(form.windowTitle());
        chart_test_support::SavePicture(form.grab().toImage(), "add_trace_step2");
        // The band edits are in hertz, the trace interval in percent, each unit beside its edit.
        for (auto [edit, unit] : {std::pair{"BandwidthLEditUnit", "[Hz]"}, std::pair{"BandwidthHEditUnit", "[Hz]"},
                                  std::pair{"TraceIntervalEditUnit", "[%]"}})
            EXPECT_EQ(Find<QLabel>(form, edit)->text().toStdString(), unit) << edit;
        Find<TRixFloatEdit>(form, "TraceIntervalEdit")->SetPosition(20);
        next->click();
        Find<QRadioButton>(form, "Peaks3")->click();
        EXPECT_EQ(spectrogram.Peaks().TraceMethod(), ptFreqHarmonics);
        next->click();
        captions.push_back(form.windowTitle());
        // Back from the harmonics page returns to step 3 with the Peaks3 choice intact, so the
        // next click leads to the harmonics page again.
        back->click();
        captions.push_back(form.windowTitle());
        next->click();
        Find<TRixFloatEdit>(form, "HarmonicsCountEdit")->SetIntPosition(7);
        // On the last page this button finishes the wizard and lets Execute return.
        next->click();
    });
    form.Execute(spectrogram);
    // Execute's result is not used here; the outcome is read from Cancel(), which each run sets
    // anew.
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(captions, (std::vector<QString>{"Add trace - Step 2", "Add trace - Step 4 - Harmonics", "Add trace - Step 3"}));
    EXPECT_EQ(spectrogram.Peaks().TraceInterval(), 20);
    EXPECT_EQ(spectrogram.Peaks().HarmonicsCount(), 7);
    // Traces only: the analyser takes the settings, interpolating numerically.
    EXPECT_EQ(analyser.Peaks().TraceMethod(), ptFreqHarmonics);
    EXPECT_EQ(analyser.Peaks().HarmonicsCount(), 7);
    EXPECT_EQ(analyser.Peaks().Interpolation().Method(), imNumeric);

    // Cancel on the first page changes nothing more.
    WhenShown([&] { Find<QPushButton>(form, "CancelButton")->click(); });
    form.Execute(spectrogram);
    EXPECT_TRUE(form.Cancel());
    // The earlier run ended on step 4, so this title also shows that a reused form starts again at
    // its first page.
    EXPECT_EQ(form.windowTitle(), "Step 1");

    // Closed by the window's button (or Escape): cancelled, not finished.
    WhenShown([&] { form.close(); });
    form.Execute(spectrogram);
    EXPECT_TRUE(form.Cancel());
}

}  // namespace test_spectrogram_dialogs
}  // namespace

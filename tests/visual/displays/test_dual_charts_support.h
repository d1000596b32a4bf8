// What the dual-chart and cross-spectrum form tests share: slots whose owner hands out
// real inputs and analysers fed known sines, a window to show the panels in, and a look-up
// of a slot's series by the name the forms give it.
#pragma once

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/analysers/cross_spectrum.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "numeric/vector/vec.h"
#include "platform/streams.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_startup.h"
#include "visual/common/data_display.h"
#include "visual/common/chart_handling.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/series_startup.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/tools_startup.h"

namespace dual_charts_test {

// Frames of N samples at Fs: the spectral lines lie Fs / N = 4 Hz apart.
constexpr double Fs = 1024;
constexpr int N = 256;

inline void Startup() {
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    SpectrumStartup();
}

// Amplitude · sin(2π · Line · n / N) + Offset.
inline void FillSine(TSignal& S, double Amplitude, int Line, double Offset = 0) {
    TVec v;
    v.Size(N);
    for (int n = 0; n < N; ++n)
        v.Values()[n] = static_cast<TSample>(Amplitude * std::sin(2 * M_PI * Line * n / N) + Offset);
    S.SetData(&v);
    S.SetSamplingFrequency(Fs);
}

// The series of a slot on a chart, found by its name; null when there is none.
inline TChartSeries* SlotSeries(const TCustomChart& Chart, int Slot) {
    const std::string name = Chart.Name() + "_Slot" + std::to_string(Slot);
    TChartSeries* found = nullptr;
    int named = 0;
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.Series(i)->Name() == name) {
            found = Chart.Series(i);
            ++named;
        }
    EXPECT_LE(named, 1) << name;
    return found;
}

// Count slots, all with valid data, named "Slot s" with their own colours. Slot s's signal
// is a sine of amplitude s + 1 on line 8 · (s + 1); its analyser (of class TAnalyzer) has
// computed its spectrum, a cross-spectrum analyser from that signal to twice it. The owner
// answers sdtSignal with the signal and sdtSpectrum with the analyser, or nothing where
// Answer is false, and records what it was asked.
template <class TForm, class TAnalyzer = TSpectrumAnalyzer>
struct TSlotRig {
    explicit TSlotRig(int Count) {
        Startup();
        new QVBoxLayout(&host);
        host.resize(800, 600);
        slotList.SetCount(Count);
        for (int s = 0; s < Count; ++s) {
            TSlotItem& slot = *slotList.Items(s);
            slot.SetHasValidData(true);
            slot.SetName("Slot " + std::to_string(s));
            slot.SetFileName("slot" + std::to_string(s) + ".wav");
            inputs.push_back(std::make_unique<TSignal>(nullptr));
            outputs.push_back(std::make_unique<TSignal>(nullptr));
            FillSine(*inputs.back(), s + 1, 8 * (s + 1));
            FillSine(*outputs.back(), 2 * (s + 1), 8 * (s + 1));
            analyzers.push_back(std::make_unique<TAnalyzer>(nullptr));
            analyzers.back()->SetInput(inputs.back().get());
            if constexpr (std::is_same_v<TAnalyzer, TCrossSpectrumAnalyzer>)
                analyzers.back()->SetOutput(outputs.back().get());
            analyzers.back()->Update();
        }
        answer.assign(Count, true);
        slotList.SetCurrentSlotIndex(0);
        form.Slots = &slotList;
        form.OnGetData = [this](int Slot, TAnalysis*& Dst, TSignalDataType Type) {
            asked.emplace_back(Slot, Type);
            if (!answer[Slot])
                Dst = nullptr;
            else if (Type == sdtSignal)
                Dst = inputs[Slot].get();
            else
                Dst = analyzers[Slot].get();
        };
        form.OnSeriesVisibilityChanged = [this](TObject*) { ++visibilityChanges; };
    }

    TSlotList slotList;
    std::vector<std::unique_ptr<TSignal>> inputs, outputs;
    std::vector<std::unique_ptr<TAnalyzer>> analyzers;
    std::vector<bool> answer;
    std::vector<std::pair<int, TSignalDataType>> asked;
    int visibilityChanges = 0;
    QWidget host;
    TForm form;
};

// A form's chart handling saved with slot 1 hidden on chart Upper, loaded into a fresh form
// and saved again gives the same bytes; the fresh form's charts draw into the series the
// block brought, found by their names.
template <class TForm, class TAnalyzer = TSpectrumAnalyzer>
void ExpectChartsBlockRoundTrip(TDataDisplay Display, int Upper, int ChartCount) {
    TSlotRig<TForm, TAnalyzer> first(3);
    first.form.SwitchDisplay(Display, &first.host);
    first.form.SwitchSeriesVisible(1, Upper, false);
    TMemoryStream saved;
    first.form.Charts().SaveToStream(saved);

    TSlotRig<TForm, TAnalyzer> second(3);
    TMemoryStream in(saved.Bytes());
    second.form.Charts().LoadFromStream(in);
    ASSERT_EQ(second.form.Charts().ChartCount(), ChartCount);
    EXPECT_FALSE(second.form.Charts().GetVisible(Upper, 1));
    EXPECT_TRUE(second.form.Charts().GetVisible(Upper, 0));
    TMemoryStream again;
    second.form.Charts().SaveToStream(again);
    EXPECT_EQ(saved.Bytes(), again.Bytes());

    const auto& chart = dynamic_cast<const TAnalysisChart&>(*second.form.Charts().GetChart(Upper));
    TChartSeries* loaded = SlotSeries(chart, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(chart.DspCollection()->Items(0)->Series(), loaded);
    const int seriesCount = chart.SeriesCount();
    second.form.SwitchDisplay(Display, &second.host);
    EXPECT_EQ(SlotSeries(chart, 0), loaded);
    EXPECT_EQ(chart.SeriesCount(), seriesCount);
    EXPECT_GT(loaded->Count(), 0);
    EXPECT_TRUE(loaded->Active());
    if (const TChartSeries* hidden = SlotSeries(chart, 1)) {
        EXPECT_EQ(hidden->Count(), 0);
    }
}

}  // namespace dual_charts_test

// The simple filter display: its taps and the frequency response it shows for the band
// settings at the ends of the bars and for the band boxes, the real-data analysis and the
// slot signal it holds without owning.
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/brevant/simple_digital_filter_form.h"
#include "apps/brevant/simple_filter_design.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/apps/brevant/simple_filter_reference.h"
#include "tests/visual/controls/picture_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/series/analysis_chart.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/axis_scale_tool.h"

namespace {
namespace test_simple_digital_filter_form {

struct TFilterRig {
    TPromptsScope Prompts;
    TSlotList Slots;
    std::unique_ptr<TSimpleDigitalFilterForm> Form = std::make_unique<TSimpleDigitalFilterForm>();

    TFilterRig() {
        Slots.SetCount(2);
        Slots.SetCurrentSlotIndex(1);
        Slots.Items(1)->SetColor(clBlue);
        Form->SwitchDisplay(nullptr, &Slots);
    }
    TSimpleDigitalFilterForm& F() { return *Form; }
    // The amplitude the analyser shows at the normalised frequency F (the sampling
    // frequency is 2).
    double Response(double Frequency) {
        const TSpectrumAnalyzer& a = F().SpectrumAnalyzer();
        const int bin = int(std::lround(Frequency / a.HzRes()));
        return a.Amplt().Values()[std::min(bin, a.Amplt().Length() - 1)];
    }
};

TEST(SimpleFilterDisplay, DefaultsGiveTheScipyTapsAndTheirResponse) {
    TFilterRig rig;
    EXPECT_EQ(rig.F().AnalysisBox()->currentText(), "Filter impulse");
    EXPECT_EQ(rig.F().FilterTypeBox()->currentText(), "Bandpass filter");
    EXPECT_EQ(rig.F().AttenuationBox()->currentText(), "80dB");
    EXPECT_EQ(rig.F().Ripple(), 1e-4);
    rig.F().Recompute(nullptr);
    EXPECT_EQ(rig.F().SelStart(), 20);
    EXPECT_EQ(rig.F().SelEnd(), 40);
    // The slot's colour goes to the first series of both charts.
    EXPECT_EQ(rig.F().SpectrumChart().Series(0)->SeriesColor(), clBlue);
    EXPECT_EQ(rig.F().SignalChart().Series(0)->SeriesColor(), clBlue);
    const TVec& taps = rig.F().Taps();
    const int n = int(std::size(SimpleFilterDefaultTaps));
    ASSERT_EQ(taps.Length(), n);
    for (int i = 1; i < n - 1; ++i) ASSERT_NEAR(taps.Values()[i], SimpleFilterDefaultTaps[i], 1e-12) << i;
    EXPECT_EQ(rig.F().SignalChart().Signals().Items(0)->Input(), &rig.F().FilterImpulse());
}

TEST(SimpleFilterDisplay, BandSettingsGiveTheirResponse) {
    struct TCase {
        const char* Name;
        int Page, Center, Width, Type, Attenuation;
        std::vector<int> Boxes;  // the checked band boxes (method 2)
        std::vector<double> Pass, Stop;  // normalised frequencies
    };
    const TCase cases[] = {
        {"default band", 0, 30, 20, 0, 0, {}, {30 / 152.0}, {0.02, 0.5, 0.95}},
        {"band from zero: lowpass", 0, 5, 20, 0, 0, {}, {0, 0.05}, {0.2, 0.6}},
        {"band-stop to the top: lowpass", 0, 150, 20, 1, 0, {}, {0.1, 0.8}, {0.95, 0.99}},
        {"band-stop inside", 0, 76, 40, 1, 1, {}, {0.1, 0.9}, {0.5}},
        {"band boxes 4 and 5", 1, 0, 0, 0, 0, {4, 5}, {4.5 / 48}, {0, 0.5}},
        {"band boxes at 180 dB", 1, 0, 0, 0, 5, {4, 5}, {4.5 / 48}, {0, 0.5}},
        {"all boxes off, band-stop", 1, 0, 0, 1, 0, {}, {0, 0.3, 0.7, 1}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFilterRig rig;
        rig.F().Methods()->setCurrentIndex(c.Page);
        rig.F().FilterTypeBox()->setCurrentIndex(c.Type);
        rig.F().AttenuationBox()->setCurrentIndex(c.Attenuation);
        if (c.Page == 0) {
            rig.F().BandwidthBar()->setValue(c.Width);
            rig.F().CenterBar()->setValue(c.Center);
            EXPECT_EQ(rig.F().SelStart(), c.Center - c.Width / 2);
            EXPECT_EQ(rig.F().SelEnd(), c.Center + c.Width / 2);
            // The centre bar shows the band as its selection range and keeps its hint.
            EXPECT_EQ(rig.F().CenterBar()->SelStart(), c.Center - c.Width / 2);
            EXPECT_EQ(rig.F().CenterBar()->SelEnd(), c.Center + c.Width / 2);
            EXPECT_EQ(rig.F().CenterBar()->toolTip().toStdString(), "Filter band center frequency");
        } else {
            for (int k = 0; k < simple_filter::BandCount; ++k) {
                const bool on = std::find(c.Boxes.begin(), c.Boxes.end(), k) != c.Boxes.end();
                if (rig.F().BandBox(k)->isChecked() != on) rig.F().BandBox(k)->click();
            }
        }
        const double ripple = rig.F().Ripple();
        EXPECT_DOUBLE_EQ(ripple, std::pow(10.0, -(80 + 20 * c.Attenuation) / 20.0));
        // The impulse is 1024 values while they hold every tap; longer only for more taps.
        const int taps = rig.F().Taps().Length(), impulse = rig.F().SignalImpulse().Length();
        EXPECT_GE(impulse, taps);
        if (taps <= 1024) {
            EXPECT_EQ(impulse, 1024) << taps << " taps";
        }
        for (double f : c.Pass) EXPECT_NEAR(rig.Response(f), 1, 10 * ripple + 1e-9) << "pass " << f;
        for (double f : c.Stop) EXPECT_LT(rig.Response(f), 10 * ripple) << "stop " << f;
    }
}

TEST(SimpleFilterDisplay, AllBandsOffInABandStopIsAUnitImpulse) {
    TFilterRig rig;
    rig.F().Methods()->setCurrentIndex(1);
    rig.F().FilterTypeBox()->setCurrentIndex(1);
    for (int k : {4, 5}) rig.F().BandBox(k)->click();
    EXPECT_EQ(rig.F().Gains(), std::vector<double>(simple_filter::BandCount, 0));
    const TVec& taps = rig.F().Taps();
    ASSERT_EQ(taps.Length() % 2, 1);
    const int centre = taps.Length() / 2;
    for (int i = 0; i < taps.Length(); ++i) EXPECT_NEAR(taps.Values()[i], i == centre ? 1 : 0, 1e-12) << i;
}

TEST(SimpleFilterDisplay, RealDataIsFilteredOnceGiven) {
    TFilterRig rig;
    rig.F().AnalysisBox()->setCurrentIndex(1);
    ASSERT_EQ(rig.Prompts->Messages.size(), size_t(1)) << rig.Prompts->Messages.back();
    EXPECT_EQ(rig.Prompts->Messages[0], "Real data is not preset (no file)!");
    EXPECT_EQ(rig.F().SignalChart().Signals().Items(0)->Input(), &rig.F().FilterImpulse());

    // Two tones at 8 kHz: 500 Hz (30/152 of half the rate is about 790 Hz: outside the
    // default band) and 790 Hz (inside).
    const int n = 8192;
    const double fs = 8000;
    auto data = std::make_unique<TSignal>(nullptr);
    data->SetSamplingFrequency(fs);
    data->Data().Size(n);
    for (int i = 0; i < n; ++i)
        data->Data().Values()[i] = std::sin(2 * M_PI * 100 * i / fs) + std::sin(2 * M_PI * 790 * i / fs);
    rig.F().Recompute(data.get());
    EXPECT_EQ(rig.F().Data(), data.get());
    EXPECT_EQ(rig.F().SignalChart().Signals().Items(0)->Input(), &rig.F().SignalImpulse());
    const TVec& filtered = rig.F().SignalImpulse().Data();
    ASSERT_EQ(filtered.Length(), n);
    // Away from the ends, only the tone inside the band is left, in phase.
    for (int i = 1000; i < n - 1000; ++i)
        ASSERT_NEAR(filtered.Values()[i], std::sin(2 * M_PI * 790 * i / fs), 1e-3) << i;
    EXPECT_EQ(rig.F().SpectrumAnalyzer().Window(), wtKaiser);
    EXPECT_DOUBLE_EQ(rig.F().SpectrumAnalyzer().SidelobeAtt(), 80);

    // The slot's signal goes: the display forgets it and asks for a file again.
    data.reset();
    EXPECT_EQ(rig.F().Data(), nullptr);
    rig.F().Redesign();
    EXPECT_EQ(rig.Prompts->Messages.size(), size_t(2));
}

// The held range of the chart's axis-scale tool has been started over.
bool HeldRangeReset(const TChart& Chart) {
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (auto* tool = dynamic_cast<const TAxisScaleTool*>(Chart.Tools(i)))
            return tool->HeldMaximum() < tool->HeldMinimum();
    ADD_FAILURE() << "no axis-scale tool on " << Chart.Name();
    return false;
}

TEST(SimpleFilterDisplay, ChangingTheAnalysisResetsThePeakScaleOfBothCharts) {
    TFilterRig rig;
    rig.F().Recompute(nullptr);
    for (TChart* chart : {static_cast<TChart*>(&rig.F().SpectrumChart()), static_cast<TChart*>(&rig.F().SignalChart())}) {
        // An axis that scales itself holds nothing: both are set to hold their peaks.
        chart->LeftAxis().SetAutomatic(false);
        chart->LeftAxis().SetAutomaticMinimum(false);
        chart->LeftAxis().SetAutomaticMaximum(false);
        chart->TeeCreateImage(400, 300);
        ASSERT_FALSE(HeldRangeReset(*chart)) << chart->Name();
    }
    rig.F().AnalysisBox()->setCurrentIndex(1);
    EXPECT_TRUE(HeldRangeReset(rig.F().SpectrumChart()));
    EXPECT_TRUE(HeldRangeReset(rig.F().SignalChart()));
}

TEST(SimpleFilterDisplay, PanelPicture) {
    TFilterRig rig;
    QWidget window;
    window.setLayout(new QVBoxLayout);
    window.resize(900, 700);
    rig.F().SwitchDisplay(&window, &rig.Slots);
    rig.F().Recompute(nullptr);
    window.show();
    QTest::qWait(20);
    EXPECT_FALSE(Picture(window, "simple_filter_display").isNull());
    rig.F().Methods()->setCurrentIndex(1);
    rig.F().AttenuationBox()->setCurrentIndex(5);
    QTest::qWait(20);
    EXPECT_FALSE(Picture(window, "simple_filter_display_bands").isNull());
}

}  // namespace test_simple_digital_filter_form
}  // namespace

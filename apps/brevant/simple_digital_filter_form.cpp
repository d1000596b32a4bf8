/*
 * Designs an FIR filter from on-screen controls and shows the result on a spectrum chart above a
 * signal chart, with a slider that also paints a range. A change to a control leads to Redesign,
 * which writes new taps into FFilterImpulse and then runs AnalyseFilter. That step fills
 * FSignalImpulse with either the filter's response or a filtered copy of the slot's data, and the
 * analyser reads it in both modes. Recompute supplies the data and triggers the same path when a
 * slot is current. The item order of the combo boxes matters, because the code reads their indexes
 * and not their texts.
 */
#include "apps/brevant/simple_digital_filter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "apps/brevant/detail/form_helpers.h"
#include "apps/brevant/simple_filter_design.h"
#include "dsp/pipeline/signal.h"
#include "dsp/routines/filter_states.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/user_prompts.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/fast_line_series.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/chart_actions.h"
#include "visual/controls/flow_tool_bar.h"

#include <algorithm>

namespace {

using brevant_detail::MakeSeries;

QComboBox* ToolBox(QToolBar& Bar, const QStringList& Items, const QString& Hint) {
    auto* box = new QComboBox(&Bar);
    box->addItems(Items);
    box->setToolTip(Hint);
    Bar.addWidget(box);
    return box;
}

template <class TBar>
TBar* Bar(int Min, int Max, int Position, const QString& Hint) {
    auto* bar = new TBar;
    bar->setOrientation(Qt::Horizontal);
    // The range is set before the position because setValue clamps to the range in force at that
    // moment.
    bar->setRange(Min, Max);
    bar->setValue(Position);
    bar->setToolTip(Hint);
    return bar;
}

}  // namespace

TRangeTrackBar::TRangeTrackBar(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {}

// Changes only the painted range, not the slider's value, so Redesign can call it while handling
// valueChanged without triggering itself again. An unchanged range returns early and saves a
// repaint.
void TRangeTrackBar::SetSelection(int Start, int End) {
    if (Start == FSelStart && End == FSelEnd) return;
    FSelStart = Start;
    FSelEnd = End;
    update();
}

void TRangeTrackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove first, then the range over it, then the handle over both.
    option.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    // Equal ends still count as a range one value wide; an end below the start draws none.
    if (FSelEnd >= FSelStart && maximum() > minimum()) {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // The handle's centre can travel only the groove's width less one handle width; the floor
        // of 1 keeps the span positive on a very narrow bar.
        const int span = std::max(groove.width() - handle.width(), 1);
        // Gives the pixel where the handle's centre would stand for a value. With a groove at 0
        // and 172 wide, a handle 20 wide and a range of 0 to 152, the span is 152 and value 20
        // lands on 0 + 10 + 20 = 30. Values past the range are drawn at its edge.
        const auto x = [&](int Value) {
            return groove.x() + handle.width() / 2 +
                   QStyle::sliderPositionFromValue(minimum(), maximum(), std::clamp(Value, minimum(), maximum()), span,
                                                   option.upsideDown);
        };
        // Wider than the groove (which a style may fill up to the handle), framed, with a
        // mark at either end.
        const int left = x(FSelStart), right = x(FSelEnd), middle = groove.center().y();
        const QColor highlight = palette().color(QPalette::Highlight);
        painter.setPen(highlight.darker(150));
        painter.setBrush(highlight.lighter(130));
        painter.drawRect(QRect(QPoint(left, middle - 4), QPoint(right, middle + 4)));
        painter.setPen(palette().color(QPalette::WindowText));
        for (const int at : {left, right}) painter.drawLine(at, handle.top(), at, handle.bottom());
    }
    option.subControls = QStyle::SC_SliderHandle;
    option.activeSubControls = isSliderDown() ? QStyle::SC_SliderHandle : QStyle::SC_None;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

TSimpleDigitalFilterForm::TSimpleDigitalFilterForm() : FOwner(std::make_unique<TComponent>(nullptr)) {
    TComponent* owner = FOwner.get();
    FFilterImpulse = new TSignal(owner);
    FFilterImpulse->SetName("FilterImpulse");
    // At a sampling frequency of 2, half of it is 1, so the filter's frequency axis runs from 0 to
    // 1.
    FFilterImpulse->SetSamplingFrequency(2);
    FSignalImpulse = new TSignal(owner);
    FSignalImpulse->SetName("SignalImpulse");
    FSignalImpulse->SetSamplingFrequency(2);
    FAnalyzer = new TSpectrumAnalyzer(owner);
    FAnalyzer->SetName("SpectrumAnalyzer");
    FAnalyzer->SetInput(FSignalImpulse);

    FSpectrumChart = MakeSpectrumChart(owner);
    FSignalChart = MakeSignalChart(owner);
    TSpectrumTeeItem& spectrumItem = *FSpectrumChart->Spectrums().Add();
    spectrumItem.SetSeries(MakeSeries(owner, *FSpectrumChart, "SpectrumSeries", "Spectrum"));
    spectrumItem.SetInput(FAnalyzer);
    TSignalTeeItem& signalItem = *FSignalChart->Signals().Add();
    signalItem.SetSeries(MakeSeries(owner, *FSignalChart, "SignalSeries", "Signal"));
    signalItem.SetInput(FFilterImpulse);

    FPanel = new QWidget;
    auto* layout = new QVBoxLayout(FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* settings = new TFlowToolBar(FPanel);
    FAnalysisBox =
        ToolBox(*settings, {"Filter impulse", "Real data"}, "Select impulse response or real data filtering");
    FFilterTypeBox = ToolBox(*settings, {"Bandpass filter", "Bandstop filter"}, "Filter can be bandpass or bandstop");
    FAttenuationBox = ToolBox(*settings, {}, "Stopband attenuation in dB");
    FAttenuationBox->addItems({"80dB", "100dB", "120dB", "140dB", "160dB", "180dB"});
    FAttenuationBox->setCurrentIndex(0);
    layout->addWidget(settings);

    FMethods = new QTabWidget(FPanel);
    auto* method1 = new QWidget;
    auto* bars = new QHBoxLayout(method1);
    // The minimum of 2 keeps the half width in Redesign at 1 or more, so the band never shrinks to
    // nothing. The starting values, width 20 and centre 30, give a band from 20 to 40.
    FBandwidthBar = Bar<QSlider>(2, simple_filter::BarUnits, 20, "Filter pass/stop band width");
    FCenterBar = Bar<TRangeTrackBar>(0, simple_filter::BarUnits, 30, "Filter band center frequency");
    bars->addWidget(FBandwidthBar, 1);
    bars->addWidget(FCenterBar, 3);
    FMethods->addTab(method1, "Method 1");
    auto* method2 = new QWidget;
    auto* boxes = new QHBoxLayout(method2);
    boxes->setSpacing(0);
    FGains.assign(simple_filter::BandCount, 0.0);
    // Set before the loop below, which takes the initial check marks from these gains.
    FGains[4] = FGains[5] = 1;
    for (int k = 0; k < simple_filter::BandCount; ++k) {
        auto* box = new QCheckBox;
        box->setChecked(FGains[static_cast<size_t>(k)] != 0);
        boxes->addWidget(box, 1);
        FBandBoxes.push_back(box);
        // The clicked signal is not raised by setChecked, so checking a box from code changes
        // neither FGains nor the filter.
        QObject::connect(box, &QCheckBox::clicked, [this, k] { ShowErrors([&] { BandBoxClicked(k); }); });
    }
    FMethods->addTab(method2, "Method 2");
    layout->addWidget(FMethods);

    FSpectrumBar = MakeSpectrumChartBar(owner, *FSpectrumChart, "Editing spectrum chart...", FPanel);
    layout->addWidget(FSpectrumBar.Bar);
    if (QWidget* w = FSpectrumChart->Widget()) layout->addWidget(w, 1);
    FSignalBar = MakeSignalChartBar(owner, *FSignalChart, "Editing signal chart...", FPanel);
    layout->addWidget(FSignalBar.Bar);
    if (QWidget* w = FSignalChart->Widget()) layout->addWidget(w, 1);

    // The handlers are connected only now, when the controls, charts and bars exist: filling a
    // combo box or adding the first tab already raises change signals, and Redesign reads all of
    // these controls.
    const auto redesign = [this] { ShowErrors([this] { Redesign(); }); };
    QObject::connect(FBandwidthBar, &QSlider::valueChanged, redesign);
    QObject::connect(FCenterBar, &QSlider::valueChanged, redesign);
    QObject::connect(FMethods, &QTabWidget::currentChanged, redesign);
    QObject::connect(FFilterTypeBox, &QComboBox::currentIndexChanged, redesign);
    QObject::connect(FAttenuationBox, &QComboBox::currentIndexChanged, redesign);
    QObject::connect(FAnalysisBox, &QComboBox::currentIndexChanged,
                     [this] { ShowErrors([this] { AnalysisChanged(); }); });
    ShowChartSettings(FSpectrumBar, *FSpectrumChart);
    ShowChartSettings(FSignalBar, *FSignalChart);
    // The taps match the controls from the start.
    Redesign();
}

TSimpleDigitalFilterForm::~TSimpleDigitalFilterForm() {
    // The charts' widgets live in the panel's layout: they go with the charts.
    FOwner.reset();
    // The pointer is null if a parent widget has already destroyed the panel, and the delete then
    // does nothing.
    delete FPanel.data();
}

// Refers to the live taps, which the next Redesign overwrites; a caller that needs a fixed filter
// must copy them.
const TVec& TSimpleDigitalFilterForm::Taps() const { return FFilterImpulse->Data(); }

void TSimpleDigitalFilterForm::SwitchDisplay(QWidget* aParent, TSlotList* aSlots) {
    MovePanel(*FPanel, aParent);
    FSlots = aSlots;
}

void TSimpleDigitalFilterForm::Recompute(TSignal* Signal) {
    // The data is kept even when no slot is current; in that case neither the colours nor the
    // filter change.
    FData.Set(Signal);
    TSlotItem* slot = FSlots ? FSlots->CurrentSlot() : nullptr;
    if (!slot) return;
    for (TChart* chart : {static_cast<TChart*>(FSpectrumChart), static_cast<TChart*>(FSignalChart)})
        if (chart->SeriesCount() > 0) chart->Series(0)->SetSeriesColor(slot->Color());
    Redesign();
}

void TSimpleDigitalFilterForm::Redesign() {
    FRipple = simple_filter::RippleOfAttenuation(FAttenuationBox->currentIndex());
    const bool stop = FFilterTypeBox->currentIndex() == 1;
    if (FMethods->currentIndex() == 0) {
        // Integer division drops an odd unit: widths 20 and 21 both give a half of 10. The edges
        // may pass the bar's ends, as centre 0 with width 20 gives -10 to 10; SetSelection keeps
        // those numbers and only the painting clamps them.
        const int half = FBandwidthBar->value() / 2;
        FSelStart = FCenterBar->value() - half;
        FSelEnd = FCenterBar->value() + half;
        FCenterBar->SetSelection(FSelStart, FSelEnd);
        simple_filter::DesignBandFilter(FFilterImpulse->Data(), FSelStart, FSelEnd, stop, FRipple);
    } else {
        // The selection range is left as the last band design set it, since this method does not
        // use it.
        simple_filter::DesignGainBands(FFilterImpulse->Data(), FGains, stop, FRipple);
    }
    AnalyseFilter();
}

void TSimpleDigitalFilterForm::AnalyseFilter() {
    const TVec& taps = FFilterImpulse->Data();
    if (FAnalysisBox->currentIndex() == 0) {
        FSignalImpulse->SetSamplingFrequency(FFilterImpulse->SamplingFrequency());
        simple_filter::FilterImpulseResponse(FSignalImpulse->Data(), taps);
        simple_filter::SetImpulseAnalysis(*FAnalyzer);
        // The signal chart shows the taps themselves here, while the spectrum comes from the
        // response in FSignalImpulse.
        FSignalChart->Signals().Items(0)->SetInput(FFilterImpulse);
    } else {
        TSignal* data = FData.Get();
        if (!data) {
            UserPrompts().ShowMessage("Real data is not preset (no file)!");
            // The new taps are already in place at this point; FSignalImpulse and the signal
            // chart's input stay as they were.
            return;
        }
        FSignalImpulse->SetSamplingFrequency(data->SamplingFrequency());
        // Filtering below works in place, so it needs a copy: the slot's signal stays untouched,
        // and each redesign starts from unfiltered samples instead of filtering the previous
        // result again.
        FSignalImpulse->Data().Copy(data->Data());
        simple_filter::SetDataAnalysis(*FAnalyzer, FRipple);
        FSignalChart->Signals().Items(0)->SetInput(FSignalImpulse);
        FirFilterDelayCompensated(FSignalImpulse->Data(), taps, 1, 1);
    }
    FFilterImpulse->UpdateNotify();
    FSignalImpulse->UpdateNotify();
    // Runs last, once the analyser's input holds its final samples.
    FAnalyzer->Update();
}

// Redesigns first, so that the peak scales are reset after the charts' inputs have been switched
// to the new mode.
void TSimpleDigitalFilterForm::AnalysisChanged() {
    Redesign();
    // Each chart's own bar resets that chart's peak scale.
    if (FSpectrumBar.ResetPeakScale) FSpectrumBar.ResetPeakScale->ExecuteTarget(FSpectrumChart);
    if (FSignalBar.ResetPeakScale) FSignalBar.ResetPeakScale->ExecuteTarget(FSignalChart);
}

void TSimpleDigitalFilterForm::BandBoxClicked(int Index) {
    // The gain is stored before the redesign because Redesign reads FGains, not the check boxes.
    FGains[static_cast<size_t>(Index)] = FBandBoxes[static_cast<size_t>(Index)]->isChecked() ? 1 : 0;
    Redesign();
}

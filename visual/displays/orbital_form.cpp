/*
 * Draws each visible slot as an orbit, the real against the imaginary part of a complex signal, on
 * one polar chart with a reference circle. Complex data is used as it comes, two channels are
 * joined, and a single real channel gets its imaginary part from the Hilbert filter FH. Recompute
 * prepares a slot from its file and ends in DrawSlotSeries, which takes the owner's live signal
 * instead when OnGetData is set. FSignals holds one prepared signal per slot, while FRe, FIm,
 * FFiltered and FOrbit are work buffers the slots share, so one slot is finished before the next
 * begins.
 */
#include "visual/displays/orbital_form.h"

#include <QAction>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "dsp/buffers/channel_stages.h"
#include "dsp/design/fir_window_design.h"
#include "dsp/multirate/rate_converter.h"
#include "dsp/routines/filter_states.h"
#include "dsp/routines/measures.h"
#include "platform/exceptions.h"
#include "platform/user_prompts.h"
#include "signalio/reader/signal_read.h"
#include "visual/displays/slot_chart_pairs.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/draw_vector.h"
#include "visual/series/signal_series.h"
#include "visual/slots/slot_list.h"
#include "visual/slots/slots_to_chart_form.h"
#include "visual/tools/chart_actions.h"
#include "visual/controls/flow_tool_bar.h"
#include "visual/controls/float_edit.h"

namespace {
namespace orbital_form {

// The largest radius the edit takes: 1E308, or the largest sample value where a sample
// holds no more.
constexpr double MaxRadius = std::min(1E308, double(std::numeric_limits<TSample>::max()));
// The largest float is about 3.4028E38, so 3.4E38 stays just inside what a sample can hold.
const char* const MaxRadiusText = sizeof(TSample) == sizeof(double) ? "1E308" : "3.4E38";

// Dst := Count samples of Src from From on (nothing when Count <= 0).
void CopyRange(const TVec& Src, int From, int Count, TVec& Dst) {
    Count = std::max(Count, 0);
    Dst.Size(Count, Src.Complex());
    if (Count > 0) Dst.Copy(Src, From, 0, Count);
}

// Dst := Re + i·Im over the shorter of the two (their real parts; complex inputs give their
// real parts too).
void JoinComplex(const TVec& Re, const TVec& Im, TVec& Dst) {
    // Dst is sized before the inputs are read, so it must be neither of them. Lengths 1000 and 998
    // give 998 points.
    const int n = std::min(Re.Length(), Im.Length());
    Dst.Size(n, true);
    TCplx* d = Dst.CValues();
    for (int i = 0; i < n; ++i) {
        d[i].Re = Re.Complex() ? Re.CValues()[i].Re : Re.Values()[i];
        d[i].Im = Im.Complex() ? Im.CValues()[i].Re : Im.Values()[i];
    }
}

// Z turned by +90 degrees in place: a·e^(i(φ + π/2)) = i·z.
void TurnQuarter(TVec& Z) {
    TCplx* z = Z.CValues();
    // 3+4i becomes -4+3i: the length 5 stays and only the direction changes, so the radius found
    // afterwards is not affected.
    for (int i = 0; i < Z.Length(); ++i) z[i] = TCplx{-z[i].Im, z[i].Re};
}

}  // namespace orbital_form
}  // namespace

using namespace orbital_form;

TOrbitalAnalysisForm::TOrbitalAnalysisForm() : FOwner(std::make_unique<TComponent>(nullptr)) {
    // Hilbert transformer of odd length over nearly the whole band.
    const double edges[2] = {0.98, 1.0};
    // The odd length 2h+1 delays by a whole number of samples, h = FH.Length() / 2, which lets
    // Recompute pair each filtered sample with its input sample.
    DesignKaiserFir(FH, edges, 0.001, ftyHilbertOdd, 1, 2, true);

    FChart = new TSignalChart(FOwner.get());
    FChart->SetName("Chart");
    FChart->Title().SetText("Orbital analysis");
    FChart->Legend().SetCheckBoxes(true);
    FChart->Legend().SetCheckBoxesStyle(cbsRadio);
    FChart->SetAutoAnalysisUpdate(false);
    for (TChartAxis* axis : {&FChart->LeftAxis(), &FChart->BottomAxis()}) axis->SetPositionPercent(50);
    FCharts.SetChart(0, FChart);

    FSignalRead = new TSignalRead(FOwner.get());
    for (int i = 0; i < 2; ++i) {
        FDemux[i] = new TSignalDemux(FOwner.get());
        FDemux[i]->SetInput(FSignalRead);
    }
    FRateConverter = new TSignalRateConverter(FOwner.get());
    FRateConverter->SetFactor(4);

    FPanel = new QWidget;
    auto* layout = new QVBoxLayout(FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TFlowToolBar(FPanel);
    layout->addWidget(bar);
    FSeriesAction = bar->addAction("Series");
    FChartEditor = new TChartEditor(FOwner.get());
    FChartEditor->SetTitle("Editing orbital chart...");
    FChartEditor->SetChart(FChart);
    FCopyAction = new TChartActionCopyWMF(bar);
    FSaveAction = new TChartActionSave(bar);
    FSaveAction->setToolTip("Save Chart");
    FPrintAction = new TChartActionPrint(bar);
    FPrintAction->setToolTip("Print preview Chart");
    FEditAction = new TChartActionEditor(bar);
    FEditAction->setToolTip("Edit Chart");
    FEditAction->SetChartEditor(FChartEditor);
    TChartAction* chartActions[] = {FCopyAction, FSaveAction, FPrintAction, FEditAction};
    for (TChartAction* action : chartActions) {
        action->SetChart(FChart);
        bar->addAction(action);
    }
    FResetPeakScaleAction = bar->addAction("Reset peak scale...");
    FResetPeakScaleAction->setToolTip("Resets peak scaled circle");
    FTwoChannelAction = bar->addAction("Two channels");
    FTwoChannelAction->setCheckable(true);
    FTwoChannelAction->setToolTip(
        "Use two channels for input data. First is current and second is next in the same file.");
    FInterpolationAction = bar->addAction("Interpolation");
    FInterpolationAction->setCheckable(true);
    FInterpolationAction->setToolTip("Interpolate signal by 4x");
    FCircleAction = bar->addAction("Circle");
    FCircleAction->setCheckable(true);
    FCircleAction->setChecked(true);
    FCircleAction->setToolTip("Draw a circle with specified radius");
    FRadiusEdit = new TRixFloatEdit(bar);
    FRadiusEdit->SetName("RadiusEdit");
    FRadiusEdit->SetMinValue("0");
    FRadiusEdit->SetMaxValue(MaxRadiusText);
    FRadiusEdit->SetIncrement("10");
    // Every digit shown: a radius is read back from its text, and a small orbit's radius
    // would read back as 0 in a fixed number of decimals.
    FRadiusEdit->SetScientific(true);
    FRadiusEdit->SetPosition(1);
    FRadiusEdit->setToolTip("Radius");
    bar->addWidget(FRadiusEdit);
    FWindowSizeBar = new QScrollBar(Qt::Horizontal, bar);
    FWindowSizeBar->setRange(1, 100);
    FWindowSizeBar->setValue(100);
    FWindowSizeBar->setToolTip("Drag to change the visible sample count");
    FWindowSizeBarAction = bar->addWidget(FWindowSizeBar);
    FWindowSizeBarAction->setVisible(false);
    if (QWidget* chartWidget = FChart->Widget()) layout->addWidget(chartWidget, 1);

    QObject::connect(FSeriesAction, &QAction::triggered, [this] { ShowErrors([this] { ChooseSeries(); }); });
    QObject::connect(FResetPeakScaleAction, &QAction::triggered, [this] { ShowErrors([this] { ResetPeakScale(); }); });
    // The connection is kept so that DetachTwoChannelAction can cut it alone; the button stays
    // checkable, and Recompute and DrawSlotSeries go on reading it.
    FTwoChannelHandler =
        QObject::connect(FTwoChannelAction, &QAction::triggered, [this] { ShowErrors([this] { RecomputeAll(); }); });
    QObject::connect(FInterpolationAction, &QAction::triggered, [this] { ShowErrors([this] { RecomputeAll(); }); });
    QObject::connect(FCircleAction, &QAction::triggered, [this] { ShowErrors([this] { DrawCircle(); }); });
    // This also fires when RaiseRadius or ResetPeakScale changes the text, which is how the circle
    // and the axes follow a new radius. Text that is no number makes DrawCircle throw
    // EConvertError, hence the ShowErrors around it.
    QObject::connect(FRadiusEdit, &QLineEdit::textChanged, [this] { ShowErrors([this] { DrawCircle(); }); });
    // Moving the bar changes only its hint; the new share of samples takes effect when
    // DrawSlotSeries next reads the bar.
    QObject::connect(FWindowSizeBar, &QScrollBar::valueChanged, [this](int Position) {
        FWindowSizeBar->setToolTip("Showing " + QString::number(Position) + "% of input samples.");
    });
    // QAction::triggered does not fire for setChecked, and the radius was set before its handler
    // was connected, so the first circle has to be drawn here.
    DrawCircle();
}

TOrbitalAnalysisForm::~TOrbitalAnalysisForm() {
    FChooser.reset();
    // The chart's widget lives in the panel's layout: it goes with the chart.
    FOwner.reset();
    // A window that took the panel in may have deleted it already; FPanel is then null and delete
    // does nothing.
    delete FPanel.data();
}

void TOrbitalAnalysisForm::DetachTwoChannelAction() { QObject::disconnect(FTwoChannelHandler); }

void TOrbitalAnalysisForm::SizeSignalList(int Count) {
    // A changed count throws away every prepared signal and starts with new ones, so a reference
    // into FSignals must be taken after this call, as Recompute and DrawSlotSeries do.
    if (Count == SignalCount()) return;
    FSignals.clear();
    for (int i = 0; i < Count; ++i) FSignals.push_back(std::make_unique<TSignal>(nullptr));
}

void TOrbitalAnalysisForm::SwitchDisplay(TDataDisplay aDisplay, QWidget* aParent) {
    (void)aDisplay;
    if (aParent) {
        FPanel->setParent(aParent);
        if (aParent->layout()) aParent->layout()->addWidget(FPanel);
        // Qt hides a widget when its parent changes, so the panel has to be shown again.
        FPanel->show();
    }
    const int count = Slots ? Slots->Count() : 0;
    FCharts.SetSlotCount(count);
    TSignalTeeCollection& items = FChart->Signals();
    while (items.Count() < count) items.Add();
    while (items.Count() > count) items.Delete(items.Count() - 1);
    SizeSignalList(count);
    for (TChartAxis* axis : {&FChart->LeftAxis(), &FChart->RightAxis(), &FChart->TopAxis(), &FChart->BottomAxis()}) {
        axis->SetAutomaticMinimum(false);
        axis->SetMinimum(0);
    }
    DrawCircle();
    for (int i = 0; i < count; ++i) {
        items.Items(i)->SetCaption(Slots->Items(i)->Name());
        ClearSlotSeries(i);
    }
    UpdateSeries();
}

void TOrbitalAnalysisForm::UpdateSeries() {
    if (Slots) {
        for (int i = 0; i < Slots->Count(); ++i) {
            if (i < FCharts.SlotCount() && FCharts.GetVisible(0, i))
                DrawSlotSeries(i);
            else
                ClearSlotSeries(i);
        }
    }
    UpdateTools();
}

void TOrbitalAnalysisForm::UpdateTools() {
    if (OnSeriesVisibilityChanged) OnSeriesVisibilityChanged(nullptr);
}

void TOrbitalAnalysisForm::ActivateSlotOnAllCharts(int SlotNumber) {
    if (!Slots) return;
    FCharts.SetSlotCount(Slots->Count());
    if (SlotNumber >= 0 && SlotNumber < FCharts.SlotCount()) FCharts.SetVisible(0, SlotNumber, true);
}

void TOrbitalAnalysisForm::SwitchSeriesVisible(int SlotNumber, bool Visible) {
    if (!Slots || SlotNumber < 0 || SlotNumber >= Slots->Count()) return;
    FCharts.SetSlotCount(Slots->Count());
    FCharts.SetVisible(0, SlotNumber, Visible);
    DrawSlotSeries(SlotNumber);
    UpdateTools();
}

TSignalPolarSeries* TOrbitalAnalysisForm::SeriesNamed(const std::string& Name) const {
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        if (FChart->Series(i)->Name() == Name) return dynamic_cast<TSignalPolarSeries*>(FChart->Series(i));
    return nullptr;
}

TSignalPolarSeries& TOrbitalAnalysisForm::CircleSeries() {
    if (TSignalPolarSeries* circle = SeriesNamed("CircleSeries")) return *circle;
    auto* circle = new TSignalPolarSeries(FChart);
    circle->SetName("CircleSeries");
    circle->SetTitle("CircleSeries");
    circle->SetShowInLegend(false);
    circle->Pointer().SetVisible(false);
    circle->SetCloseCircle(false);
    circle->SetCircled(true);
    FChart->AddSeries(circle);
    return *circle;
}

TSignalPolarSeries* TOrbitalAnalysisForm::SlotSeries(int SlotIdx, bool Create) {
    // Series live in the chart, as those a loaded chart block brings do.
    if (TSignalPolarSeries* series = SeriesNamed(FChart->Name() + "_Slot" + std::to_string(SlotIdx))) return series;
    if (!Create) return nullptr;
    auto* series = new TSignalPolarSeries(FChart);
    // Slot 2 of a chart named "Chart" is "Chart_Slot2". The chart's name is part of the key, so
    // renaming the chart would cut it off from its existing series.
    series->SetName(FChart->Name() + "_Slot" + std::to_string(SlotIdx));
    series->Pointer().SetVisible(false);
    series->SetCloseCircle(false);
    series->SetCircled(true);
    series->SetCircleLabels(true);
    FChart->AddSeries(series);
    return series;
}

void TOrbitalAnalysisForm::ClearSlotSeries(int SlotIdx) {
    // Looks up without creating, so a slot that was never drawn does not gain a series by being
    // cleared.
    if (TSignalPolarSeries* series = SlotSeries(SlotIdx, false)) {
        series->Clear();
        series->SetActive(false);
    }
}

void TOrbitalAnalysisForm::RecomputeAll() {
    if (!Slots) return;
    for (int i = 0; i < Slots->Count(); ++i) Recompute(i);
}

TSignal* TOrbitalAnalysisForm::OwnerSignal(int SlotIdx) const {
    // The owner answers by setting this pointer; left at null it means there is no data. OnGetData
    // must be set, which DrawSlotSeries checks before calling.
    TAnalysis* answer = nullptr;
    OnGetData(SlotIdx, answer, sdtSignal);
    return answer ? answer->AsSignal() : nullptr;
}

void TOrbitalAnalysisForm::Recompute(int SlotIdx) {
    if (!Slots || SlotIdx < 0 || SlotIdx >= Slots->Count()) return;
    if (SignalCount() != Slots->Count()) SizeSignalList(Slots->Count());
    TSlotItem& slot = *Slots->Items(SlotIdx);
    TSignal& dst = *FSignals[SlotIdx];
    if (!slot.HasValidData()) {
        dst.SetLength(0);
        return;
    }
    if (TSignalPolarSeries* series = SlotSeries(SlotIdx, false)) series->SetSeriesColor(slot.Color());
    FRateConverter->SetInput(&dst);
    const int h = FH.Length() / 2;
    const int d = static_cast<int>(std::nearbyint(FRateConverter->FilterDelay()));
    const bool interpolate = FInterpolationAction->isChecked();
    // c is the margin in input samples: h for the Hilbert filter and, when interpolating, d / 4
    // more, as d counts samples at four times the rate. With h = 50 and d = 40, c is 60.
    const int c = interpolate ? d / 4 + h : h;
    slot.AssignParamsTo(*FSignalRead);
    const int channels = FSignalRead->GetChannelCount();
    const int64_t position = FSignalRead->RecordPosition();
    FDemux[0]->SetChannel(slot.Channel());
    if (FSignalRead->Complex() || FTwoChannelAction->isChecked()) {
        FSignalRead->SetLength(slot.SamplesToAnalyze() * channels);
        FSignalRead->SetRecordPosition(position);
        FDemux[0]->Update();
        if (FSignalRead->Complex()) {
            dst.Data().Copy(FDemux[0]->Data());
        } else {
            // The next channel wraps round: channel 3 of 4 pairs with channel 0, and a one-channel
            // file pairs its channel with itself.
            FDemux[1]->SetChannel((slot.Channel() + 1) % channels);
            FDemux[1]->Update();
            JoinComplex(FDemux[0]->Data(), FDemux[1]->Data(), dst.Data());
        }
        dst.SetSamplingFrequency(FSignalRead->SamplingFrequency());
    } else {
        // Read c samples before and after the block where the file has them, so the filter's
        // transients fall outside it.
        const int64_t lead = position - std::max<int64_t>(position - c, 0);
        // The length counts samples over all channels: 1000 samples of a 2-channel file at
        // position 5000 with c = 60 need 1120 * 2 = 2240. Near the start of the file lead shrinks,
        // to 30 at position 30.
        FSignalRead->SetLength(static_cast<int>((slot.SamplesToAnalyze() + lead + c) * channels));
        FSignalRead->SetRecordPosition(position - lead);
        FDemux[0]->Update();
        const TVec& x = FDemux[0]->Data();
        const int n = x.Length();
        TFirState state;
        FirInit(FH, state, 1, 0, 1, 0);
        FirFilter(x, FHilbert, state);
        FirFree(state);
        // Sample i of FHilbert belongs to sample i - h of x. With n = 1120 and h = 50, FRe is x
        // from 50 and FIm is FHilbert from 100, both 1020 long. A block of 2h samples or fewer
        // leaves nothing.
        const int shift = std::min(h, n);
        const int length = std::max(n - shift - h, 0);
        CopyRange(x, shift, length, FRe);
        CopyRange(FHilbert, shift + h, length, FIm);
        JoinComplex(FRe, FIm, dst.Data());
        dst.SetSamplingFrequency(FSignalRead->SamplingFrequency());
        if (interpolate) {
            // dst is the converter's input, so its data and sampling frequency have to be complete
            // before the converter runs.
            FRateConverter->Reset();
            FRateConverter->Update();
            const TVec& out = FRateConverter->Data();
            const int m = out.Length();
            const int t = std::min(d, m);
            // d samples go at each end: 1020 input samples become 4080, and dropping 40 twice
            // leaves 4000, four for each of the 1000 samples asked for.
            CopyRange(out, t, m - t - d, FRe);
            dst.Data().Copy(FRe);
            dst.SetSamplingFrequency(FRateConverter->SamplingFrequency());
        }
    }
    DrawSlotSeries(SlotIdx);
}

void TOrbitalAnalysisForm::RaiseRadius(const TVec& Orbit) {
    double largest = 0;
    const TCplx* z = Orbit.CValues();
    for (int i = 0; i < Orbit.Length(); ++i) {
        const double a = std::hypot(double(z[i].Re), double(z[i].Im));
        // Infinite and NaN magnitudes are passed over, so a single such sample cannot push the
        // radius to its limit.
        if (std::isfinite(a)) largest = std::max(largest, a);
    }
    // The radius leaves 10% room and only grows: a peak of 10 sets 11, and a later peak of 5 gives
    // 5.5 and leaves 11 standing. Unreadable text counts as 0, so any positive radius replaces it.
    const double radius = std::min(1.1 * largest, MaxRadius);
    if (radius > Radius(true)) FRadiusEdit->SetPosition(radius);
}

double TOrbitalAnalysisForm::Radius(bool AsZero) const {
    if (!AsZero) return FRadiusEdit->Position();
    try {
        return FRadiusEdit->Position();
    } catch (const EConvertError&) {
        return 0;
    }
}

void TOrbitalAnalysisForm::DrawSlotSeries(int SlotIdx) {
    if (!Slots || SlotIdx < 0 || SlotIdx >= Slots->Count()) return;
    TSlotItem& slot = *Slots->Items(SlotIdx);
    if (!slot.HasValidData()) return;
    FCharts.SetSlotCount(Slots->Count());
    if (!FCharts.GetVisible(0, SlotIdx)) {
        ClearSlotSeries(SlotIdx);
        return;
    }
    if (SignalCount() != Slots->Count()) SizeSignalList(Slots->Count());
    TSignalPolarSeries& series = *SlotSeries(SlotIdx, true);
    series.SetActive(true);
    series.SetSeriesColor(slot.Color());
    series.SetTitle(slot.Name());
    if (SlotIdx < FChart->Signals().Count()) {
        FChart->Signals().Items(SlotIdx)->SetCaption(slot.Name());
        FChart->Signals().Items(SlotIdx)->SetSeries(&series);
    }
    TSignal& prepared = *FSignals[SlotIdx];
    if (OnGetData) {
        // The owner's live signal; without an answer there is nothing to show.
        TSignal* first = OwnerSignal(SlotIdx);
        // The second signal is that of the next slot, not the next channel of the file as in
        // Recompute; the last slot pairs with the first.
        TSignal* second = FTwoChannelAction->isChecked() ? OwnerSignal((SlotIdx + 1) % Slots->Count()) : first;
        if (!first || !second) {
            ClearSlotSeries(SlotIdx);
            return;
        }
        if (FTwoChannelAction->isChecked())
            JoinComplex(first->Data(), second->Data(), prepared.Data());
        else
            prepared.Data().Copy(first->Data());
        prepared.SetSamplingFrequency(first->SamplingFrequency());
        // The product is taken in 64 bits, since 100 times 30 million samples is already beyond a
        // 32-bit int. At 25%, 1001 samples keep 250.
        const int kept = static_cast<int>(int64_t(FWindowSizeBar->value()) * prepared.Data().Length() / 100);
        // Resize keeps the first samples; SetLength may hand back a fresh block.
        prepared.Data().Resize(kept);
    }
    const TVec& src = prepared.Data();
    if (src.Complex()) {
        FOrbit.Copy(src);
    } else {
        FFiltered.Copy(src);
        // The mean is removed only for the filter; FRe below is copied from src and keeps it, so
        // an offset still shows in the orbit.
        RemoveMean(FFiltered);
        // This filter call takes the delay out itself, so FRe and FIm start at the same index
        // below, unlike in Recompute.
        FirFilterDelayCompensated(FFiltered, FH, 1, 1);
        // Six samples are dropped below, so 7 is the shortest length that leaves a point.
        if (FFiltered.Length() < 7) {
            ClearSlotSeries(SlotIdx);
            return;
        }
        // The first and last three samples carry the filter's edge.
        CopyRange(src, 3, FFiltered.Length() - 6, FRe);
        CopyRange(FFiltered, 3, FFiltered.Length() - 6, FIm);
        JoinComplex(FRe, FIm, FOrbit);
    }
    TurnQuarter(FOrbit);
    RaiseRadius(FOrbit);
    // X the real parts, Y the imaginary parts, every point kept.
    const int n = FOrbit.Length();
    FRe.Size(n);
    FIm.Size(n);
    const TCplx* z = FOrbit.CValues();
    for (int i = 0; i < n; ++i) {
        FRe.Values()[i] = z[i].Re;
        FIm.Values()[i] = z[i].Im;
    }
    DrawVectorXY(FRe, FIm, series, false);
}

double TOrbitalAnalysisForm::NiceRadiusStep(double F) {
    // A radius of 0 falls back to 1, which gives a step of 0.2. An infinite one must not get
    // through, as the first loop below would never end.
    const double g = F > 0 && std::isfinite(F) ? F : 1;
    const double x = g / 5;
    // Ends as the largest power of ten not above x: F = 11 gives x = 2.2 and decade 1, F = 1.1
    // gives x = 0.22 and decade 0.1.
    double decade = 1;
    while (decade * 10 <= x) decade *= 10;
    while (decade > x && decade > 0) decade /= 10;
    // An exact power of ten above 1 drops one decade: F = 50 gives x = 10, decade 1 and a step of
    // 5, where decade 10 would give 20.
    if (x > 1 && decade == x) decade /= 10;
    // F = 7 has decade 1 and 7 <= 10, so the step is 2; F = 11 has the same decade but passes 10,
    // so the step is 5.
    return g <= 10 * decade ? 2 * decade : 5 * decade;
}

void TOrbitalAnalysisForm::DrawCircle() {
    TSignalPolarSeries& circle = CircleSeries();
    TChartAxis* axes[] = {&FChart->LeftAxis(), &FChart->RightAxis(), &FChart->TopAxis(), &FChart->BottomAxis()};
    circle.SetActive(FCircleAction->isChecked());
    if (!FCircleAction->isChecked()) {
        circle.Clear();
        for (TChartAxis* axis : axes) axis->SetAutomaticMaximum(true);
        return;
    }
    const double r = Radius(false);
    constexpr int points = 4096;
    circle.Clear();
    for (int k = 0; k < points; ++k) {
        // t runs up to 4π, two turns of 2048 points each, starting at (0, r) and reaching (r, 0)
        // at k = 512.
        const double t = k * 4 * M_PI / points;
        circle.AddXY(r * std::sin(t), r * std::cos(t));
    }
    // The edit's largest radius would overflow the axes.
    const double f = std::min(1.1 * r, std::numeric_limits<double>::max());
    for (TChartAxis* axis : axes) {
        axis->SetAutomaticMaximum(false);
        axis->SetMaximum(f);
    }
    circle.SetRadiusIncrement(NiceRadiusStep(f));
}

void TOrbitalAnalysisForm::ResetPeakScale() {
    // RaiseRadius cannot lower the radius, so it is set to 0 first and the redraw then raises it
    // to 1.1 times the current slot's peak. Other slots can raise it further when they are next
    // drawn.
    FRadiusEdit->SetPosition(0);
    if (Slots) DrawSlotSeries(Slots->CurrentSlotIndex());
}

void TOrbitalAnalysisForm::SetSeriesChooser(TSlotsToChartForm* Value) { FSharedChooser = Value; }

TSlotsToChartForm& TOrbitalAnalysisForm::SeriesChooser() {
    // A chooser handed in is used but not owned; without one the form builds its own on first use.
    if (FSharedChooser) return *FSharedChooser;
    if (!FChooser) FChooser = std::make_unique<TSlotsToChartForm>();
    return *FChooser;
}

void TOrbitalAnalysisForm::ChooseSeries() {
    if (!Slots) return;
    FCharts.SetSlotCount(Slots->Count());
    TSlotsToChartForm& chooser = SeriesChooser();
    // listed gives the slot index behind each chooser row. Below, only rows whose tick differs
    // from the slot's visibility are switched, which spares the others a redraw.
    const std::vector<int> listed = FillSeriesChooser(chooser, *Slots, FCharts, 0);
    chooser.LegendBox->setChecked(FChart->Legend().Visible());
    // The orbit chart has no paired chart.
    chooser.PairedColorsBox->setVisible(false);
    if (!chooser.Execute()) return;
    for (int row = 0; row < static_cast<int>(listed.size()); ++row)
        if (chooser.RowChecked(row) != FCharts.GetVisible(0, listed[row]))
            SwitchSeriesVisible(listed[row], chooser.RowChecked(row));
    FChart->Legend().SetVisible(chooser.LegendBox->isChecked());
}

/*
 * Fills chart series from processing components and keeps them current as the components update.
 * An update reaches InputUpdated through the handler that SetCollection installs; from there
 * DrawDataValues leads to DrawInput, which resolves the item's component and hands it to
 * DrawSignal or DrawSpectrum, and DrawVector writes the values into the series. Updates from
 * another thread take a detour: FPostedItems and FPosted, both guarded by FPostedLock, collect
 * them until DrawPosted runs on the chart's thread. Derived constructors must call SetCollection,
 * since the base chart starts without items. Items and chart also follow each other's series
 * through HoldSeries and Notification, so a freed series leaves no pointer behind.
 */
#include "visual/series/analysis_chart.h"

#include <algorithm>
#include <mutex>

#include <QObject>
#include <QPainter>
#include <QThread>

#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"
#include "numeric/vector/vec_list.h"
#include "platform/class_registry.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/draw_vector.h"
#include "visual/series/signal_series.h"

namespace analysis_chart {

// The names stand in the order of the enumerators, so bvRaised, which is 2, is at index 2. A new
// enumerator needs its name at the same position.
const std::vector<std::string> BevelNames{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const std::vector<std::string> ComplexPartNames{"cspReal", "cspImaginary", "cspMagnitude"};
const std::vector<std::string> SpectrumPartNames{"sppAmplt", "sppPhase"};

}  // namespace analysis_chart

const TClassInfo& TAnalysisChart::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TAnalysisChart>(
        "TAnalysisChart", &TChart::StaticClassInfo(), [](TPropertyBuilder<TAnalysisChart>& p) {
            // The last argument of each property repeats the initial value of its field in the
            // class: false, true and bvLowered. Change the two together.
            p.Boolean("PixelDownSample", &TAnalysisChart::PixelDownSample, &TAnalysisChart::SetPixelDownSample, false);
            p.Boolean("AutoAnalysisUpdate", &TAnalysisChart::AutoAnalysisUpdate, &TAnalysisChart::SetAutoAnalysisUpdate,
                      true);
            p.Enumeration("BevelOuter", &TAnalysisChart::BevelOuter, &TAnalysisChart::SetBevelOuter,
                          analysis_chart::BevelNames, bvLowered);
        });
    return info;
}

const TClassInfo& TSignalChart::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalChart>(
        "TSignalChart", &TAnalysisChart::StaticClassInfo(), [](TPropertyBuilder<TSignalChart>& p) {
            p.Enumeration("ComplexSignalPart", &TSignalChart::ComplexSignalPart, &TSignalChart::SetComplexSignalPart,
                          analysis_chart::ComplexPartNames, cspReal);
            p.Collection("Signals", [](TSignalChart& c) -> TCollection& { return c.Signals(); });
        });
    return info;
}

const TClassInfo& TSpectrumChart::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumChart>(
        "TSpectrumChart", &TAnalysisChart::StaticClassInfo(), [](TPropertyBuilder<TSpectrumChart>& p) {
            p.Enumeration("SpectrumPart", &TSpectrumChart::SpectrumPart, &TSpectrumChart::SetSpectrumPart,
                          analysis_chart::SpectrumPartNames, sppAmplt);
            p.Collection("Spectrums", [](TSpectrumChart& c) -> TCollection& { return c.Spectrums(); });
        });
    return info;
}

void RegisterAnalysisCharts() {
    static std::once_flag once;
    // A second thread calling at the same time waits here until both classes are registered. If a
    // registration throws, the flag stays unset and the next call runs both again.
    std::call_once(once, [] {
        RegisterClass<TSignalChart>();
        RegisterClass<TSpectrumChart>();
    });
}

// ---------------------------------------------------------------------------------

TAnalysisChart::TAnalysisChart(TComponent* AOwner) : TChart(AOwner), FThreadAnchor(std::make_unique<QObject>()) {
    SetView3D(false);
    SetColor(clWhite);
}

TAnalysisChart::~TAnalysisChart() {
    // Items freed with the collection find no collection here.
    std::unique_ptr<TDSPTeeCollectionBase> collection = std::move(FCollection);
    // Each item's destructor calls HoldSeries on this chart, so the items must go while the
    // chart's members still exist. With FCollection already null, HoldSeries skips its scan of the
    // items and ends the following of the series directly.
    collection.reset();
}

void TAnalysisChart::SetCollection(std::unique_ptr<TDSPTeeCollectionBase> Value) {
    // Value must not be null, as the next line uses it. The derived chart keeps a typed raw
    // pointer to the same object, so replacing the collection later would leave that pointer
    // dangling.
    FCollection = std::move(Value);
    FCollection->SetOnInputUpdated([this](TObject* Item) { InputUpdated(Item); });
}

void TAnalysisChart::SetBevelOuter(TPanelBevel Value) {
    FBevelOuter = Value;
    Invalidate();
}

int TAnalysisChart::ItemCount() const { return FCollection ? FCollection->Count() : 0; }

void TAnalysisChart::DrawAllValues() {
    // Goes through the virtual DrawDataValues and ignores FAutoAnalysisUpdate, so the owner can
    // draw with automatic updates switched off.
    for (int i = 0; i < ItemCount(); ++i) DrawDataValues(i);
}

void TAnalysisChart::InputUpdated(TObject* Item) {
    // The flag counts at the moment the update arrives: a redraw posted before it was switched off
    // is still drawn.
    if (!FAutoAnalysisUpdate) return;
    auto* item = dynamic_cast<TCollectionItem*>(Item);
    if (!item) return;
    if (QThread::currentThread() == FThreadAnchor->thread()) {
        DrawDataValues(item->Index());
        return;
    }
    // Another thread: the series are filled and painted on the chart's thread only. One
    // redraw is posted however many updates arrive before it runs.
    bool post = false;
    {
        // An item is listed once, however often it updates. If item A updates twice and item B
        // once before the redraw runs, the first update finds FPosted false and posts; the other
        // two find it true and add at most their item, so one event draws A and B once each.
        std::lock_guard<std::mutex> lock(FPostedLock);
        if (std::find(FPostedItems.begin(), FPostedItems.end(), Item) == FPostedItems.end())
            FPostedItems.push_back(Item);
        post = !FPosted;
        FPosted = true;
    }
    if (post) QMetaObject::invokeMethod(FThreadAnchor.get(), [this] { DrawPosted(); }, Qt::QueuedConnection);
}

void TAnalysisChart::DrawPosted() {
    std::vector<TObject*> items;
    {
        std::lock_guard<std::mutex> lock(FPostedLock);
        // The list is emptied and the flag cleared under one lock, before any drawing. An update
        // that arrives while the items are drawn therefore posts a redraw of its own; clearing the
        // flag after the drawing would leave such an item marked with no redraw to come.
        items.swap(FPostedItems);
        FPosted = false;
    }
    // An item freed meanwhile is no longer in the collection and is passed over.
    ShowErrors([&] {
        // The stored pointers are compared and not dereferenced, because an item may have been
        // freed since it was marked. Drawing follows the collection's order, not the order of the
        // updates.
        for (int i = 0; i < ItemCount(); ++i)
            if (std::find(items.begin(), items.end(), FCollection->Items(i)) != items.end()) DrawDataValues(i);
    });
}

void TAnalysisChart::DeactivateMarkingTools() {
    for (int i = 0; i < ToolCount(); ++i)
        if (auto* t = dynamic_cast<TMarkingTool*>(Tools(i))) t->SetCursorActive(false);
}

void TAnalysisChart::ClearMarks() {
    for (int i = 0; i < ToolCount(); ++i)
        if (auto* t = dynamic_cast<TMarkingTool*>(Tools(i))) t->ClearMarks();
}

void TAnalysisChart::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == TOperation::opRemove && FCollection)
        for (int i = 0; i < FCollection->Count(); ++i)
            if (FCollection->Items(i)->Series() == AComponent) FCollection->Items(i)->SeriesFreed();
    TChart::Notification(AComponent, Operation);
}

TChartSeries* TAnalysisChart::SeriesNamed(const std::string& AName) const {
    // An empty AName would match an unnamed series; TDSPTeeItem::LocateSeries turns empty names
    // away before asking.
    for (int i = 0; i < SeriesCount(); ++i)
        if (Series(i)->Name() == AName) return Series(i);
    return nullptr;
}

void TAnalysisChart::HoldSeries(TChartSeries* Old, TChartSeries* New) {
    // SetSeries has already switched its own item to New when it calls this, so the scan below
    // finds other holders of Old. Say items 0 and 1 both hold series A and item 0 moves to B: B is
    // followed, and A stays followed because of item 1. Once item 1 leaves A too, the following of
    // A ends.
    if (New) FreeNotification(New);
    if (!Old || Old == New) return;
    // Another item may still hold the old series.
    if (FCollection)
        for (int i = 0; i < FCollection->Count(); ++i)
            if (FCollection->Items(i)->Series() == Old) return;
    RemoveFreeNotification(Old);
}

void TAnalysisChart::DrawFrame(QPainter& P, const QRect& Rect) {
    // bvNone and bvSpace draw no frame.
    if (FBevelOuter != bvLowered && FBevelOuter != bvRaised) return;
    if (Rect.width() < 2 || Rect.height() < 2) return;
    // One pixel: shadow on the top and left of a lowered frame, light on its bottom and
    // right (the other way round when raised).
    const QColor shadow(0xA0, 0xA0, 0xA0), light(Qt::white);
    const QColor topLeft = FBevelOuter == bvLowered ? shadow : light;
    const QColor bottomRight = FBevelOuter == bvLowered ? light : shadow;
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    // QRect's right() and bottom() are the last pixels inside the rectangle. For 100 by 50 at (0,
    // 0), r is 99 and b is 49: the top line covers x 0 to 99, the left line y 0 to 49, the bottom
    // line x 1 to 99 and the right line y 1 to 49. The top right and bottom left corners thus keep
    // the colour of the top and left lines.
    const int r = Rect.right(), b = Rect.bottom();
    P.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), topLeft);
    P.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), topLeft);
    P.fillRect(QRect(Rect.left() + 1, b, Rect.width() - 1, 1), bottomRight);
    P.fillRect(QRect(r, Rect.top() + 1, 1, Rect.height() - 1), bottomRight);
    P.restore();
}

// ---------------------------------------------------------------------------------

TSignalChart::TSignalChart(TComponent* AOwner) : TAnalysisChart(AOwner) {
    auto collection = std::make_unique<TSignalTeeCollection>(this, ItemContext());
    // The typed pointer must be taken before the move below empties the local one. It does not own
    // the collection; the base class does.
    FSignals = collection.get();
    SetCollection(std::move(collection));
}

// The collection object stays the same and takes over settings, so FSignals and the installed
// update handler remain valid.
void TSignalChart::SetSignals(const TSignalTeeCollection& Value) { FSignals->Assign(Value); }

void TSignalChart::DrawInput(int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    TSignalTeeItem* item = FSignals->Items(Index);
    if (!item->Series()) return;
    // An item without a component, or whose index lies outside its list, resolves to null; the
    // cast passes null on and the series keeps what it shows.
    if (auto* signal = dynamic_cast<TSignal*>(item->Resolve())) DrawSignal(signal, Index);
}

void TSignalChart::DrawSignal(TSignal* Signal, int Index) {
    // Index must be valid here; DrawInput has checked it.
    TChartSeries* series = FSignals->Items(Index)->Series();
    if (!Signal || !series) return;
    const std::string& caption = FSignals->Items(Index)->Caption();
    // An empty caption leaves the series' present title alone.
    if (!caption.empty()) series->SetTitle(caption);
    const TVec& data = Signal->Data();
    // With MinX 2 and Dt 0.5, the value at index 2 belongs to time 3.
    const auto offset = static_cast<TSample>(Signal->MinX());
    const auto step = static_cast<TSample>(Signal->Dt());
    if (!data.Complex()) {
        DrawVector(data, *series, offset, step, PixelDownSample());
        return;
    }
    TVec* part = nullptr;
    CreateIt(part);
    // The guard frees the work vector on every way out, also when the extraction or the drawing
    // throws. The signal's own data stay unchanged.
    TFreeItGuard guard(part);
    // The part is read at each drawing. SetComplexSignalPart redraws nothing, unlike
    // SetSpectrumPart, so a change shows from the next drawing on.
    ComplexSignalPartOf(data, FComplexSignalPart, *part);
    DrawVector(*part, *series, offset, step, PixelDownSample());
}

bool TSignalChart::HasComplexData() const {
    for (int i = 0; i < FSignals->Count(); ++i) {
        const TSignalTeeItem* item = FSignals->Items(i);
        // Items without a series are not drawn by this chart, so their data do not count.
        if (!item->Series()) continue;
        if (const auto* signal = dynamic_cast<const TSignal*>(item->Resolve()); signal && signal->Complex()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------

TSpectrumChart::TSpectrumChart(TComponent* AOwner) : TAnalysisChart(AOwner) {
    auto spectrums = std::make_unique<TSpectrumTeeCollection>(this, ItemContext());
    FSpectrums = spectrums.get();
    SetCollection(std::move(spectrums));
}

void TSpectrumChart::SetSpectrums(const TSpectrumTeeCollection& Value) { FSpectrums->Assign(Value); }

void TSpectrumChart::SetSpectrumPart(TSpectrumPart Value) {
    // The enumeration has int as its underlying type and can carry other numbers, such as a stored
    // 5. That becomes sppAmplt before the comparison, so with the amplitude already shown it
    // causes neither a redraw nor an event.
    if (Value != sppAmplt && Value != sppPhase) Value = sppAmplt;
    if (Value == FSpectrumPart) return;
    FSpectrumPart = Value;
    for (int i = 0; i < ItemCount(); ++i) DrawInput(i);
    // Fired after the redraw, so the handler finds the series already filled with the new part.
    if (OnSpectrumMode) OnSpectrumMode(this);
}

void TSpectrumChart::DrawInput(int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    TSpectrumTeeItem* item = FSpectrums->Items(Index);
    // Items without a series of their own take the chart's series in order.
    if (!item->Series() && Index < SeriesCount()) item->SetSeries(Series(Index));
    if (auto* spectrum = dynamic_cast<TSpectrum*>(item->Resolve())) DrawSpectrum(spectrum, Index);
}

TConfidenceLimitsTool* TSpectrumChart::FindSpectrumMarkTool() const {
    for (int i = 0; i < ToolCount(); ++i)
        if (auto* t = dynamic_cast<TConfidenceLimitsTool*>(Tools(i))) return t;
    return nullptr;
}

void TSpectrumChart::DrawSpectrum(TSpectrum* Spectrum, int Index) {
    if (!Spectrum || Index < 0 || Index >= ItemCount()) return;
    auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(Spectrum);
    TConfidenceLimitsTool* tool = FindSpectrumMarkTool();
    const TSpectrumTeeItem* item = FSpectrums->Items(Index);
    TChartSeries* series = item->Series();
    if (!series) return;
    // With BandWidthL 10 and HzRes 0.5, the value at index 4 belongs to 12 Hz.
    const auto offset = static_cast<TSample>(Spectrum->BandWidthL());
    const auto step = static_cast<TSample>(Spectrum->HzRes());
    DrawVector(FSpectrumPart == sppPhase ? Spectrum->Phase() : Spectrum->Amplt(), *series, offset, step,
               PixelDownSample());
    if (!item->Caption().empty()) series->SetTitle(item->Caption());
    // A plain spectrum has no statistics, and a chart without the tool has no series for the
    // limits; the curve alone is drawn.
    if (!analyzer || !tool) return;
    TChartSeries* upper = tool->UpperLimitSeries();
    TChartSeries* lower = tool->LowerLimitSeries();
    const TSpectrumStats& stats = analyzer->Stats();
    if (stats.CalcStdDev() && stats.UpperLimit().Count() == 2 && stats.LowerLimit().Count() == 2 &&
        ConfidenceIntervalVisible && Index == ConfidenceIntervalIndex) {
        // Entry 0 holds the amplitude limits and entry 1 the phase limits, matching the curve
        // drawn above. The tests for a count of 2 make both indices valid.
        const int k = FSpectrumPart == sppPhase ? 1 : 0;
        const TVec* up = stats.UpperLimit()[k];
        const TVec* low = stats.LowerLimit()[k];
        if (upper && up) DrawVector(*up, *upper, offset, step, PixelDownSample());
        if (lower && low) DrawVector(*low, *lower, offset, step, PixelDownSample());
        return;
    }
    if (upper) upper->Clear();
    if (lower) lower->Clear();
}

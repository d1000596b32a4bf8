// The charts that know the processing components: a time-signal chart and a spectrum
// chart, each owning a collection of items that bind one component to one series. A
// component that finishes an update notifies its item, and the chart redraws that
// item's series from the component's data (signals over time from MinX in steps of Dt,
// spectra over frequency from BandwidthL in steps of HzRes).
//
// Charts paint on the GUI thread only (the thread that made them). An update that
// notifies from another thread draws nothing there: it marks its item and posts one
// redraw to the GUI thread, which draws every item marked by then.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "visual/chart/chart.h"
#include "visual/series/chart_items.h"
#include "visual/series/signal_series.h"

class QObject;
class TSpectrumAnalyzer;

// What the charts ask of the marking tools among their tools (the cursor and spectrum
// mark tools answer it).
class TMarkingTool {
public:
    virtual void SetCursorActive(bool Value) = 0;
    virtual void ClearMarks() = 0;

protected:
    ~TMarkingTool() = default;
};

// A spectrum chart's mark tool: the two series it shows an analyser's confidence limits in.
class TConfidenceLimitsTool {
public:
    virtual TChartSeries* UpperLimitSeries() const = 0;
    virtual TChartSeries* LowerLimitSeries() const = 0;

protected:
    ~TConfidenceLimitsTool() = default;
};

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TAnalysisChart : public TChart, private TChartItemContext {
    WAVEMIRE_PUBLISHED(TAnalysisChart)
    explicit TAnalysisChart(TComponent* AOwner);
    ~TAnalysisChart() override;

    // Passed to DrawVector for every series the chart fills.
    bool PixelDownSample() const { return FPixelDownSample; }
    void SetPixelDownSample(bool Value) { FPixelDownSample = Value; }
    // False: component updates draw nothing; the owner calls DrawAllValues or DrawDataValues.
    bool AutoAnalysisUpdate() const { return FAutoAnalysisUpdate; }
    void SetAutoAnalysisUpdate(bool Value) { FAutoAnalysisUpdate = Value; }
    // The frame drawn around the chart.
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);

    // Draws item Index's component into its series.
    virtual void DrawInput(int Index) { (void)Index; }
    virtual int ItemCount() const;
    // The item collection (null in a chart without one, and while the chart goes).
    virtual TDSPTeeCollectionBase* DspCollection() const { return FCollection.get(); }
    virtual void DrawDataValues(int Index) { DrawInput(Index); }
    virtual void DrawAllValues();

    // The handler the chart gives its collection: draws the item's series, or from
    // another thread posts the drawing to the chart's thread.
    void InputUpdated(TObject* Item);
    // CursorActive := False, or ClearMarks, on every marking tool of the chart.
    void DeactivateMarkingTools();
    void ClearMarks();
    TTeeCustomTool* GetTool(int aIndex) const { return Tools(aIndex); }

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // Made by the derived chart's constructor, which passes the chart as the items' context.
    void SetCollection(std::unique_ptr<TDSPTeeCollectionBase> Value);
    TChartItemContext* ItemContext() { return this; }
    void DrawFrame(QPainter& P, const QRect& Rect) override;

private:
    TChartSeries* SeriesNamed(const std::string& AName) const override;
    void HoldSeries(TChartSeries* Old, TChartSeries* New) override;
    // On the chart's thread: draws the items marked from other threads.
    void DrawPosted();

    bool FPixelDownSample = false;
    bool FAutoAnalysisUpdate = true;
    TPanelBevel FBevelOuter = bvLowered;
    std::unique_ptr<TDSPTeeCollectionBase> FCollection;
    // Lives in the chart's thread: the posted redraws run there, and go with it.
    std::unique_ptr<QObject> FThreadAnchor;
    std::mutex FPostedLock;
    std::vector<TObject*> FPostedItems;
    bool FPosted = false;
};

class TSignalChart : public TAnalysisChart {
    WAVEMIRE_PUBLISHED(TSignalChart)
    explicit TSignalChart(TComponent* AOwner);

    TSignalTeeCollection& Signals() const { return *FSignals; }
    // Assigns Value's items to the chart's own collection.
    void SetSignals(const TSignalTeeCollection& Value);
    TComplexSignalPart ComplexSignalPart() const { return FComplexSignalPart; }
    void SetComplexSignalPart(TComplexSignalPart Value) { FComplexSignalPart = Value; }

    void DrawInput(int Index) override;
    // Draws the signal's data (of complex data the part ComplexSignalPart names) into item
    // Index's series, over time from MinX in steps of Dt.
    virtual void DrawSignal(TSignal* Signal, int Index);
    // Whether an item with a series resolves to a component of complex data.
    bool HasComplexData() const;

private:
    TSignalTeeCollection* FSignals;
    TComplexSignalPart FComplexSignalPart = cspReal;
};

enum TSpectrumPart : int { sppAmplt, sppPhase };

class TSpectrumChart : public TAnalysisChart {
    WAVEMIRE_PUBLISHED(TSpectrumChart)
    explicit TSpectrumChart(TComponent* AOwner);

    TSpectrumTeeCollection& Spectrums() const { return *FSpectrums; }
    void SetSpectrums(const TSpectrumTeeCollection& Value);
    TSpectrumPart SpectrumPart() const { return FSpectrumPart; }
    // A value other than sppAmplt and sppPhase is taken as sppAmplt. A change redraws
    // every item and fires OnSpectrumMode.
    void SetSpectrumPart(TSpectrumPart Value);
    // Plain fields: setting them redraws nothing.
    bool ConfidenceIntervalVisible = false;
    int ConfidenceIntervalIndex = 0;
    // Fired by the chart's spectrum mark tool after it placed or cleared marks.
    TNotifyEvent OnAfterMarkPeak;
    TNotifyEvent OnSpectrumMode;

    void DrawInput(int Index) override;
    // Draws the amplitude or phase into item Index's series, over frequency from
    // BandwidthL in steps of HzRes, and an analyser's confidence limits into the mark
    // tool's limit series.
    virtual void DrawSpectrum(TSpectrum* Spectrum, int Index);
    // The first tool that shows confidence limits, or null.
    TConfidenceLimitsTool* FindSpectrumMarkTool() const;

private:
    TSpectrumTeeCollection* FSpectrums;
    TSpectrumPart FSpectrumPart = sppAmplt;
};

// Registers the two charts for streaming (idempotent).
void RegisterAnalysisCharts();

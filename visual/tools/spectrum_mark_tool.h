// The mark tool of a spectrum chart: peaks, harmonic families, sidebands, pairs of modes
// or free points of a spectrum, stored in its Marks. With PeakFilterMode a placed mark
// instead filters that peak out of the spectrum's input signal.
#pragma once

#include <string>

#include "visual/tools/cursor_mark_tool.h"

class TSpectrum;

enum TSpectrumMarkMode { mmSingle, mmHarmonic, mmSideBand, mmModes, mmFreeStyle };
enum TSpectrumMarkType { mtAmplt, mtPhase, mtAmpltPhase };
enum TConfidenceLabels { cnfNone, cnfAbsolute, cnfPercent };

class TSpectrumMarkTool : public TCursorMarkTool, public TConfidenceLimitsTool {
    WAVEMIRE_PUBLISHED(TSpectrumMarkTool)
    explicit TSpectrumMarkTool(TComponent* AOwner);

    TSpectrumMarkMode MarkMode() const { return FMarkMode; }
    void SetMarkMode(TSpectrumMarkMode Value);
    TSpectrumMarkType MarkType() const { return FMarkType; }
    void SetMarkType(TSpectrumMarkType Value);
    bool PeakFilterMode() const { return FPeakFilterMode; }
    void SetPeakFilterMode(bool Value) { FPeakFilterMode = Value; }
    const std::string& AmpltFormat() const { return FAmpltFormat; }
    void SetAmpltFormat(const std::string& Value);
    const std::string& PhaseFormat() const { return FPhaseFormat; }
    void SetPhaseFormat(const std::string& Value);
    const std::string& FreqFormat() const { return FFreqFormat; }
    void SetFreqFormat(const std::string& Value);
    bool LabelHeaders() const { return FLabelHeaders; }
    void SetLabelHeaders(bool Value);
    bool PeakZoomBand() const { return FPeakZoomBand; }
    void SetPeakZoomBand(bool Value) { FPeakZoomBand = Value; }
    TChartSeries* UpperLimitSeries() const override { return FUpperLimitSeries; }
    void SetUpperLimitSeries(TChartSeries* Value);
    TChartSeries* LowerLimitSeries() const override { return FLowerLimitSeries; }
    void SetLowerLimitSeries(TChartSeries* Value);
    bool ConfMarksOnly() const { return FConfMarksOnly; }
    void SetConfMarksOnly(bool Value) { FConfMarksOnly = Value; }
    TConfidenceLabels ConfLabels() const { return FConfLabels; }
    void SetConfLabels(TConfidenceLabels Value) { FConfLabels = Value; }

    // The component of the first item of the chart bound to Series, or null.
    TSpectrum* GetSpectrum() const;
    // Filters every marked peak out of the spectrum's input, clears the marks and
    // recomputes the signal and its spectrum.
    void FilterPeaks();
    void ClearMarks() override;

    std::string Description() const override { return "Spectrum mark cursor"; }
    std::string EditorClassName() const override { return "TSpectrumMarkToolEditor"; }
    bool CanSetParentChart(TCustomChart* AChart) const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    TMarkList* ComponentMarks() const override;
    bool ComponentHasData() const override;
    void MouseMove(int X, int Y) override;
    void MouseUp(TMouseButton Button, int X, int Y) override;
    void GetMarkText(int Index, std::string& Text) override;
    void DrawMarks() override;
    void AfterDraw() override;

    virtual void DrawMarks(TSpectrum& Spectrum);
    virtual void AddCursorMark(TSpectrum& Spectrum, double Freq);
    virtual void PlaceMark(TSpectrum& Spectrum, bool Toggle);

private:
    TSpectrumChart* Chart() const;
    // Amplitude and phase of the spectrum at Freq into Mark.
    void Evaluate(TSpectrum& Spectrum, double Freq, TMarkRecord& Mark) const;
    void SnapToPeak(const TSpectrum& Spectrum, int& K) const;
    // Recomputes the input signal (when there is one) and the spectrum.
    static void Recompute(TSpectrum& Spectrum);
    void AfterMarkPeak();
    std::string AmpltConfidenceText(const TSpectrum& Spectrum, int Bin) const;
    std::string PhaseConfidenceText(const TSpectrum& Spectrum, int Bin) const;

    TSpectrumMarkMode FMarkMode = mmSingle;
    TSpectrumMarkType FMarkType = mtAmplt;
    bool FPeakFilterMode = false;
    std::string FAmpltFormat = DefaultFormat, FPhaseFormat = DefaultFormat, FFreqFormat = DefaultFormat;
    bool FLabelHeaders = true;
    bool FPeakZoomBand = false;
    TChartSeries* FUpperLimitSeries = nullptr;
    TChartSeries* FLowerLimitSeries = nullptr;
    bool FConfMarksOnly = false;
    TConfidenceLabels FConfLabels = cnfNone;
    // The first mark of a two-click mode, -1 when none is pending.
    double FFirstMark = -1;
};

// The axis-scale tool: before every draw it scales one axis of its chart to the data the
// axis shows, plus margins. Freely (amAuto), or with a peak hold that only lets the range
// grow (amPeakHold), so that a live spectrum does not make the axis jump. For a spectrum's
// amplitude it knows whether the values are linear (the range then starts at 0) or in dB.
#pragma once

#include "visual/chart/chart_tools.h"

enum TAxisScaleMode { amNone, amPeakHold, amAuto };

class TAxisScaleTool : public TTeeCustomToolAxis {
    WAVEMIRE_PUBLISHED(TAxisScaleTool)
    explicit TAxisScaleTool(TComponent* AOwner);

    TAxisScaleMode AxisScaleMode() const { return FAxisScaleMode; }
    void SetAxisScaleMode(TAxisScaleMode Value);
    // Percent of the data range added above the maximum and below the minimum.
    int UpperMargin() const { return FUpperMargin; }
    void SetUpperMargin(int Value);
    int LowerMargin() const { return FLowerMargin; }
    void SetLowerMargin(int Value);
    // The axis shows a spectrum's amplitude (only stored: read at the next draw).
    bool DataIsSpectrum() const { return FDataIsSpectrum; }
    void SetDataIsSpectrum(bool Value) { FDataIsSpectrum = Value; }

    // The held range: any data replace it after a Reset.
    double HeldMinimum() const { return FHeldMin; }
    double HeldMaximum() const { return FHeldMax; }
    // Forgets the held range and repaints.
    void Reset();

    std::string Description() const override { return "Axis scale"; }
    std::string EditorClassName() const override { return "TAxisScaleToolEditor"; }
    void ChartEvent(TChartToolEvent Event) override;

private:
    void ResetHeld();
    // Reads the amplitude units of a spectrum chart's analysers; true when they changed
    // since the last draw (the chart's spectrum mark tools are then brought up to date).
    bool FollowLogarithmic();
    void Scale();

    TAxisScaleMode FAxisScaleMode = amNone;
    int FUpperMargin = 0, FLowerMargin = 0;
    bool FDataIsSpectrum = false;
    double FHeldMin = 0, FHeldMax = 0;
    bool FLogarithmic = false;
};

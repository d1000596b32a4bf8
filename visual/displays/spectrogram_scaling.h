// The colour range of the spectrogram displays: the two palettes that colour them (the
// shared colour-map series' and the 3-D surface's) run automatically, with peak hold, over
// the range of a sample format or over a custom range, and follow the spectrograms when
// they switch between linear amplitudes and decibels.
//
// TSpectrogramScaling is the display form's part that holds the choice; the form hands it
// a context with what it needs (the palettes, the current spectrogram and slot, the
// spectrogram list, whether the worker still fills them). TSpectrogramScalingForm is the
// dialog that edits the choice.
//
// Dialog controls, named for the tests: "LinearScalingGroup" with the buttons
// "LinearScaling0" .. "LinearScaling5", "MinEdit", "MaxEdit", "OkButton", "CancelButton".
#pragma once

#include <functional>

#include <QDialog>

#include "numeric/core/types.h"

class QButtonGroup;
class TColorPalette;
class TRixFloatEdit;
class TSlotItem;
class TSpectrogram;
class TSpectrogramList;

// The choices of the dialog's "Linear scaling" group, in its order.
enum TSpectrogramScalingItem {
    ssAuto, ssAutoPeakScale, ss16BitAudio, ss24BitAudio, ssZeroToOne, ssCustom
};

// A colour range.
struct TColorRange {
    double Min = 0;
    double Max = 1;
};

// The amplitude a lower limit of 0 is taken at before it goes to decibels: 20 · log10 of it
// is -160 dB.
inline constexpr double SpectrogramAmplitudeFloor = 1e-8;

// 20 · log10 of Value (1e-10 gives -200 dB, 0 gives -INF). A negative or NaN value, which
// has no logarithm, is taken at SpectrogramAmplitudeFloor.
double AmplitudeToDecibel(double Value);
// 10^(Value / 20).
double DecibelToAmplitude(double Value);

// The colour range of a sample format after the slot's offset and scale factor:
// "TSpectrogramChartsForm.SetMinMax invalid parameter!" (EKorvaneException) for the formats
// without one (unsigned, byte, mu-law and A-law).
TColorRange SampleFormatRange(TPrecision Precision, double Offset, double Scale);

class TSpectrogramScalingForm : public QDialog {
public:
    explicit TSpectrogramScalingForm(QWidget* Parent = nullptr);

    // Shows the choice modally; True when the user confirmed, the three then hold the new
    // choice. Anything else leaves them as they were.
    bool Execute(int& Scaling, double& ValueMax, double& ValueMin);

private:
    // The custom range's edits are enabled only for its item.
    void ItemClicked(int Item);
    // Changed's value moves Other along when it passes it (above it for the minimum, below
    // it for the maximum).
    void Couple(TRixFloatEdit& Changed, TRixFloatEdit& Other, bool Minimum);

    QButtonGroup* FItems;
    TRixFloatEdit *FMinEdit, *FMaxEdit;
    bool FCoupling = false;
};

class TSpectrogramScaling {
public:
    // What the display form hands its scaling part. Each answer may be null.
    struct TContext {
        // The colour map's palette (the form creates its shared series when it has none).
        std::function<TColorPalette*()> MapPalette;
        std::function<TColorPalette*()> SurfacePalette;
        std::function<TSpectrogram*()> CurrentSpectrogram;
        std::function<TSlotItem*()> CurrentSlot;
        // The list last given to the form's UpdateDisplay.
        std::function<TSpectrogramList*()> Spectrograms;
        // True while the worker still fills the spectrograms: they are not to be touched.
        std::function<bool()> Busy;
        // Redraws the active display.
        std::function<void()> Redraw;
    };

    explicit TSpectrogramScaling(TContext Context) : FContext(std::move(Context)) {}

    int AmplitudeScaling() const { return FAmplitudeScaling; }
    void SetAmplitudeScaling(int Value) { FAmplitudeScaling = Value; }
    // The custom range is held in the program's sample type.
    TSample AmplitudeScalingValueMax() const { return FValueMax; }
    void SetAmplitudeScalingValueMax(TSample Value) { FValueMax = Value; }
    TSample AmplitudeScalingValueMin() const { return FValueMin; }
    void SetAmplitudeScalingValueMin(TSample Value) { FValueMin = Value; }

    // Both palettes take the fixed range of the sample format, in decibels when Spc is
    // logarithmic. An unsupported format raises before any palette changes. Without a
    // current slot the offset is 0 and the scale 1.
    void SetMinMax(const TSpectrogram* Spc, TPrecision Precision);
    // "Amplitude range...": the dialog, and on OK the chosen item applied to both palettes.
    void ExecuteAmplitudeRange(TSpectrogramScalingForm& Dialog);
    // Applies the current item to both palettes.
    void ApplyScaling();

    // "Log": ticked while the current spectrogram is logarithmic; Checked unchanged without one.
    void UpdateLog(bool& Checked) const;
    // Sets every listed spectrogram to Logarithmic, converts the colour map palette's limits
    // to the current spectrogram's new scale, copies them to the surface and redraws.
    // Nothing while the worker still fills the spectrograms.
    void ExecuteLog(bool Logarithmic);

    // "Auto peak scale" of the colour maps: the map palette holds its peaks or follows.
    void ExecuteAutoPeakScale(bool Checked);
    // Ticked under ppsPeakHold, unticked under ppsAuto, unchanged under ppsNone.
    void UpdateAutoPeakScale(bool& Checked) const;
    // The surface's action drives the plot palette from its tick on every update.
    void UpdateAutoPeakScaleSurface(bool Checked);
    // "Reset peak scale" shows only with automatic peak-hold scaling.
    bool PeakScaleActionVisible() const { return FAmplitudeScaling == ssAutoPeakScale; }

private:
    template <class T>
    T* Ask(const std::function<T*()>& Answer) const {
        return Answer ? Answer() : nullptr;
    }

    TContext FContext;
    int FAmplitudeScaling = ssAuto;
    TSample FValueMax = TSample(1.0);
    TSample FValueMin = TSample(0.001);
};

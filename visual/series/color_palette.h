// The colour palette of the grid series and the surface plot: a value range turned into a
// table of colour steps, built from bottom, middle and top colours, optional extreme
// ("most") colours below the bottom and above the top, optional rainbow transitions
// between pure colours, a colour balance, clip-off colours and a held (peak) range.
#pragma once

#include <string>
#include <vector>

#include <QRgb>

#include "platform/persistent.h"
#include "platform/published.h"
#include "visual/chart/chart_types.h"

// One palette entry: values up to UpToValue take Color; RGBColor is the same colour as
// the opaque pixel of the series' image.
struct TGridPalette {
    double UpToValue = 0;
    TColor Color = 0;
    QRgb RGBColor = 0;
};
using TPaletteList = std::vector<TGridPalette>;

enum TBaseColor { bcRed, bcGreen, bcBlue };
enum TGridPaletteStyle { palAuto, palCustom };
enum TPaletteScale { ppsAuto, ppsPeakHold, ppsNone };

// Which palette transitions are replaced by a rainbow between pure colours (255 in one
// channel, 0 in the others).
class TRainbowSettings : public TPersistent {
    WAVEMIRE_PUBLISHED(TRainbowSettings)
    TRainbowSettings() = default;

    TBaseColor BottomColor() const { return FBottomColor; }
    void SetBottomColor(TBaseColor Value);
    TBaseColor MidColor() const { return FMidColor; }
    void SetMidColor(TBaseColor Value);
    TBaseColor TopColor() const { return FTopColor; }
    void SetTopColor(TBaseColor Value);
    bool BottomToMid() const { return FBottomToMid; }
    void SetBottomToMid(bool Value);
    bool MidToTop() const { return FMidToTop; }
    void SetMidToTop(bool Value);
    bool BottomToTop() const { return FBottomToTop; }
    void SetBottomToTop(bool Value);
    // All six back to their defaults.
    void Reset();
    void Assign(const TPersistent& Source) override;

    // The pure colour of a base colour.
    static TColor PureColor(TBaseColor Value);

    TNotifyEvent OnUpdateColor;

private:
    void Changed();
    TBaseColor FBottomColor = bcBlue, FMidColor = bcGreen, FTopColor = bcRed;
    bool FBottomToMid = false, FMidToTop = false, FBottomToTop = false;
};

class TColorPalette : public TPersistent {
    WAVEMIRE_PUBLISHED(TColorPalette)
    TColorPalette();

    // --- the main colours ---
    TColor BottomColor() const { return FBottomColor; }
    void SetBottomColor(TColor Value);
    TColor TopColor() const { return FTopColor; }
    void SetTopColor(TColor Value);
    // Setting it switches UseMidColor on unless it is clNone.
    TColor MidColor() const { return FMidColor; }
    void SetMidColor(TColor Value);
    // Switching it off also drops the mid colour and the rainbows through it.
    bool UseMidColor() const { return FUseMidColor; }
    void SetUseMidColor(bool Value);
    TColor BottomMostColor() const { return FBottomMostColor; }
    void SetBottomMostColor(TColor Value);
    TColor TopMostColor() const { return FTopMostColor; }
    void SetTopMostColor(TColor Value);
    bool UseBottomMostColor() const { return FUseBottomMostColor; }
    void SetUseBottomMostColor(bool Value);
    bool UseTopMostColor() const { return FUseTopMostColor; }
    void SetUseTopMostColor(bool Value);
    TColor TopClipOffColor() const { return FTopClipOffColor; }
    void SetTopClipOffColor(TColor Value);
    TColor BottomClipOffColor() const { return FBottomClipOffColor; }
    void SetBottomClipOffColor(TColor Value);

    // --- the table ---
    // At least 1; resizes the table.
    int PaletteSteps() const { return FPaletteSteps; }
    void SetPaletteSteps(int Value);
    TGridPaletteStyle PaletteStyle() const { return FPaletteStyle; }
    void SetPaletteStyle(TGridPaletteStyle Value);
    // Switching to ppsPeakHold empties the held range; the scale it has already changes
    // nothing and reports nothing.
    TPaletteScale PaletteScale() const { return FPaletteScale; }
    void SetPaletteScale(TPaletteScale Value);
    // Kept within -0.99999 ... 0.99999; a non-finite value raises and changes nothing.
    double ColorBalance() const { return FColorBalance; }
    void SetColorBalance(double Value);
    double ColorBalanceMid() const { return FColorBalanceMid; }
    void SetColorBalanceMid(double Value);
    // Stored and edited only: the table does not depend on it.
    bool SharpContrast() const { return FSharpContrast; }
    void SetSharpContrast(bool Value);
    TRainbowSettings& Rainbow() { return FRainbow; }
    const TRainbowSettings& Rainbow() const { return FRainbow; }

    // The colour range follows the data; switching it off empties the held range.
    bool AutoMaxMin() const { return FAutoMaxMin; }
    void SetAutoMaxMin(bool Value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value);

    const TPaletteList& Entries() const { return FTable; }
    int EntryCount() const { return static_cast<int>(FTable.size()); }
    // The range the table was last built for (+INF, -INF while none is held).
    double RangeMin() const { return FIMin; }
    double RangeMax() const { return FIMax; }
    // The reciprocal of the range's width as the last table was built (0 for a width of 0).
    double RangeInv() const { return FIRangeInv; }

    // Inserts an entry before the first with a greater bound, keeping the table sorted;
    // returns its index.
    int Add(double AValue, TColor AColor);
    void Clear();
    // The colour of the entry Value falls in by its share of the range; clNone for a NaN
    // value or an empty table.
    TColor Color(double Value) const;
    // The entry an image cell of value V shows (the automatic table by its share of the
    // range, a custom one by the first bound at or above V); -1 for none (NaN, no table).
    int CellIndex(double V) const;

    void UpdatePalette(double aMax, double aMin);
    void CreateDefaultPalette(double aMax, double aMin);
    void CreatePeakHoldPalette(double aMax, double aMin);
    void CreateCustomRangePalette(TColor Bottom, TColor Top, TColor Mid, double AMin, double AMax, int Steps);
    void ResetPeakScale();
    void ApplyColorBalance(double& aMax, double& aMin) const;
    void SwapTopBottomColors();

    // Copies every stored setting (not the table or the range).
    void Assign(const TPersistent& Source) override;

    TNotifyEvent OnUpdateColor;

private:
    void Changed();
    // Splits the colours the table is built from into channels and channel ranges.
    void PrepareColors(TColor Bottom, TColor Top, TColor Mid);
    void LinearSegment(int First, int Count, double From, double Range, const int* Start, const int* Delta,
                       bool Reversed);
    void RainbowSegment(int First, int Count, double Split, TColor Bottom, TColor Top, double From, double Range);
    void SetEntryColor(int Index, int R, int G, int B);

    TColor FBottomColor = clWhite, FTopColor = clNavy, FMidColor = clNone;
    bool FUseMidColor = false;
    TColor FBottomMostColor = clBlack, FTopMostColor = clWhite;
    bool FUseBottomMostColor = false, FUseTopMostColor = false;
    TColor FTopClipOffColor = clNone, FBottomClipOffColor = clNone;
    int FPaletteSteps = 500;
    TGridPaletteStyle FPaletteStyle = palAuto;
    TPaletteScale FPaletteScale = ppsAuto;
    double FColorBalance = 0, FColorBalanceMid = 0;
    bool FSharpContrast = false;
    TRainbowSettings FRainbow;
    bool FAutoMaxMin = true;
    double FMaxValue = 0, FMinValue = 0;

    TPaletteList FTable;
    double FIMin, FIMax, FIRange = 0, FIRangeInv = 0;
    // The prepared colours' channels (red, green, blue) and channel ranges.
    int FBottom[3] = {}, FMid[3] = {}, FTop[3] = {};
    int FBottomToMidRange[3] = {}, FMidToTopRange[3] = {};
};

/*
 * Builds a table of coloured value bounds and finds the entry for a given value. Setters store a
 * setting and notify through OnUpdateColor, but do not recolour the table; that happens when
 * UpdatePalette or one of the Create methods is called with the data's extremes. Those paths end
 * in CreateCustomRangePalette, which fixes the range and its reciprocal, then fills the table from
 * bottom to top in consecutive segments. Color and the automatic CellIndex reuse that range and
 * reciprocal, so their answers belong to the last build. Changes to the rainbow settings are
 * passed on as changes of the palette.
 */
#include "visual/series/color_palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/core/errors.h"
#include "platform/float_int.h"

namespace color_palette {

// The names stand in the order of TBaseColor's values, and both lists must keep the order of their
// enumerations.
const std::vector<std::string> BaseColorNames = {"bcRed", "bcGreen", "bcBlue"};
const std::vector<std::string> PaletteStyleNames = {"palAuto", "palCustom"};
// Just under 1, so that a share such as 0.25 - balance / 4 stays above 0 at either limit.
constexpr double BalanceLimit = 0.99999;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Returns true only for a real change, which lets the setters stay quiet when a value is set
// again. NaN is unequal even to itself, so storing it counts as a change each time.
template <class T, class V>
bool Store(T& Field, V Value) {
    if (Field == Value) return false;
    Field = Value;
    return true;
}

// Colours are read as 0xAARRGGBB: 0xFF336699 gives red 0x33, or 51. Going through uint32_t keeps a
// set top bit from affecting the shift.
int Red(TColor C) { return static_cast<int>((static_cast<uint32_t>(C) >> 16) & 0xFFu); }
int Green(TColor C) { return static_cast<int>((static_cast<uint32_t>(C) >> 8) & 0xFFu); }
int Blue(TColor C) { return static_cast<int>(static_cast<uint32_t>(C) & 0xFFu); }

void Channels(TColor C, int* Dst) { Dst[0] = Red(C), Dst[1] = Green(C), Dst[2] = Blue(C); }

// Halves to even, as every rounding of the table.
int RoundInt(double X) { return FloatToIntSaturate<int>(X, TIntRounding::Round); }

// The finite test has to come first: std::clamp would return NaN as it is and turn an infinity
// into a limit.
double CheckedBalance(double Value, const char* Message) {
    if (!std::isfinite(Value)) RaiseKorvaneError(Message);
    return std::clamp(Value, -BalanceLimit, BalanceLimit);
}

}  // namespace color_palette

// ---------------------------------------------------------------------------
// Rainbow settings.

const TClassInfo& TRainbowSettings::StaticClassInfo() {
    using color_palette::BaseColorNames;
    static const TClassInfo info =
        TClassInfo::Make<TRainbowSettings>("TRainbowSettings", nullptr, [](TPropertyBuilder<TRainbowSettings>& p) {
            // The defaults given here must agree with the field initialisers and with Reset.
            p.Enumeration("BottomColor", &TRainbowSettings::BottomColor, &TRainbowSettings::SetBottomColor,
                          BaseColorNames, bcBlue);
            p.Enumeration("MidColor", &TRainbowSettings::MidColor, &TRainbowSettings::SetMidColor, BaseColorNames,
                          bcGreen);
            p.Enumeration("TopColor", &TRainbowSettings::TopColor, &TRainbowSettings::SetTopColor, BaseColorNames,
                          bcRed);
            p.Boolean("BottomToMid", &TRainbowSettings::BottomToMid, &TRainbowSettings::SetBottomToMid, false);
            p.Boolean("MidToTop", &TRainbowSettings::MidToTop, &TRainbowSettings::SetMidToTop, false);
            p.Boolean("BottomToTop", &TRainbowSettings::BottomToTop, &TRainbowSettings::SetBottomToTop, false);
        });
    return info;
}

void TRainbowSettings::Changed() {
    if (OnUpdateColor) OnUpdateColor(this);
}

void TRainbowSettings::SetBottomColor(TBaseColor Value) {
    if (color_palette::Store(FBottomColor, Value)) Changed();
}
void TRainbowSettings::SetMidColor(TBaseColor Value) {
    if (color_palette::Store(FMidColor, Value)) Changed();
}
void TRainbowSettings::SetTopColor(TBaseColor Value) {
    if (color_palette::Store(FTopColor, Value)) Changed();
}
void TRainbowSettings::SetBottomToMid(bool Value) {
    if (color_palette::Store(FBottomToMid, Value)) Changed();
}
void TRainbowSettings::SetMidToTop(bool Value) {
    if (color_palette::Store(FMidToTop, Value)) Changed();
}
void TRainbowSettings::SetBottomToTop(bool Value) {
    if (color_palette::Store(FBottomToTop, Value)) Changed();
}

// Writes the fields directly rather than through the setters, so there is one notification instead
// of up to six. It is sent even when nothing differed.
void TRainbowSettings::Reset() {
    FBottomColor = bcBlue, FMidColor = bcGreen, FTopColor = bcRed;
    FBottomToMid = FMidToTop = FBottomToTop = false;
    Changed();
}

// OnUpdateColor is not copied, so each object keeps its own listener. A source of another class is
// left to the base class.
void TRainbowSettings::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TRainbowSettings*>(&Source);
    if (!s) return TPersistent::Assign(Source);
    FBottomColor = s->FBottomColor, FMidColor = s->FMidColor, FTopColor = s->FTopColor;
    FBottomToMid = s->FBottomToMid, FMidToTop = s->FMidToTop, FBottomToTop = s->FBottomToTop;
    Changed();
}

TColor TRainbowSettings::PureColor(TBaseColor Value) {
    switch (Value) {
        case bcRed: return static_cast<TColor>(0xFFFF0000u);
        case bcGreen: return static_cast<TColor>(0xFF00FF00u);
        // Covers bcBlue and also any value outside the enumeration.
        default: return static_cast<TColor>(0xFF0000FFu);
    }
}

// ---------------------------------------------------------------------------
// The palette's settings.

const TClassInfo& TColorPalette::StaticClassInfo() {
    using P = TColorPalette;
    static const TClassInfo info = TClassInfo::Make<P>("TColorPalette", nullptr, [](TPropertyBuilder<P>& p) {
        p.Integer("BottomColor", &P::BottomColor, &P::SetBottomColor, clWhite);
        p.Integer("TopColor", &P::TopColor, &P::SetTopColor, clNavy);
        // SetMidColor also sets the UseMidColor flag, so when the two are applied in this order
        // the flag has the last word.
        p.Integer("MidColor", &P::MidColor, &P::SetMidColor, clNone);
        p.Boolean("UseMidColor", &P::UseMidColor, &P::SetUseMidColor, false);
        p.Integer("BottomMostColor", &P::BottomMostColor, &P::SetBottomMostColor, clBlack);
        p.Integer("TopMostColor", &P::TopMostColor, &P::SetTopMostColor, clWhite);
        p.Boolean("UseBottomMostColor", &P::UseBottomMostColor, &P::SetUseBottomMostColor, false);
        p.Boolean("UseTopMostColor", &P::UseTopMostColor, &P::SetUseTopMostColor, false);
        p.Integer("PaletteSteps", &P::PaletteSteps, &P::SetPaletteSteps, 500);
        p.Enumeration("PaletteStyle", &P::PaletteStyle, &P::SetPaletteStyle, color_palette::PaletteStyleNames,
                      palAuto);
        // A balance has no fixed default here; the predicate marks it as stored only while it
        // differs from 0.
        p.Double("ColorBalance", &P::ColorBalance, &P::SetColorBalance).Stored(+[](const P& c) {
            return c.FColorBalance != 0;
        });
        p.Double("ColorBalanceMid", &P::ColorBalanceMid, &P::SetColorBalanceMid).Stored(+[](const P& c) {
            return c.FColorBalanceMid != 0;
        });
        p.Boolean("SharpContrast", &P::SharpContrast, &P::SetSharpContrast, false);
        p.Integer("TopClipOffColor", &P::TopClipOffColor, &P::SetTopClipOffColor, clNone);
        p.Integer("BottomClipOffColor", &P::BottomClipOffColor, &P::SetBottomClipOffColor, clNone);
        p.Object("Rainbow", [](P& c) -> TRainbowSettings& { return c.FRainbow; });
    });
    return info;
}

// The reversed infinities stand for an empty range, which the first finite extremes replace
// through fmin and fmax. FIRangeInv is still 0, and infinity times 0 is NaN, so Color returns
// clNone until a table has been built.
TColorPalette::TColorPalette() : FIMin(color_palette::Infinity), FIMax(-color_palette::Infinity) {
    FTable.resize(static_cast<size_t>(FPaletteSteps));
    // The hook holds this object's address, and Assign leaves it in place.
    FRainbow.OnUpdateColor = [this](TObject*) { Changed(); };
}

// Only tells the listener. The entries keep their old colours until the next build.
void TColorPalette::Changed() {
    if (OnUpdateColor) OnUpdateColor(this);
}

void TColorPalette::SetBottomColor(TColor Value) {
    if (color_palette::Store(FBottomColor, Value)) Changed();
}
void TColorPalette::SetTopColor(TColor Value) {
    if (color_palette::Store(FTopColor, Value)) Changed();
}

void TColorPalette::SetMidColor(TColor Value) {
    const bool changed = color_palette::Store(FMidColor, Value);
    // Both stores run before the test below; joined by || in one expression, the second would be
    // skipped whenever the colour changed.
    const bool use = color_palette::Store(FUseMidColor, Value != clNone);
    if (changed || use) Changed();
}

void TColorPalette::SetUseMidColor(bool Value) {
    if (!color_palette::Store(FUseMidColor, Value)) return;
    if (!Value) {
        // Without a mid colour there is no transition through it; the rainbow reports its
        // own changes, this setter the rest.
        FMidColor = clNone;
        // Each of these can notify by itself, so one call may report up to three times. The flag
        // and the mid colour are already updated by then, so a listener does not see the old ones.
        FRainbow.SetMidToTop(false);
        FRainbow.SetBottomToMid(false);
    }
    Changed();
}

void TColorPalette::SetBottomMostColor(TColor Value) {
    if (color_palette::Store(FBottomMostColor, Value)) Changed();
}
void TColorPalette::SetTopMostColor(TColor Value) {
    if (color_palette::Store(FTopMostColor, Value)) Changed();
}
void TColorPalette::SetUseBottomMostColor(bool Value) {
    if (color_palette::Store(FUseBottomMostColor, Value)) Changed();
}
void TColorPalette::SetUseTopMostColor(bool Value) {
    if (color_palette::Store(FUseTopMostColor, Value)) Changed();
}
void TColorPalette::SetTopClipOffColor(TColor Value) {
    if (color_palette::Store(FTopClipOffColor, Value)) Changed();
}
void TColorPalette::SetBottomClipOffColor(TColor Value) {
    if (color_palette::Store(FBottomClipOffColor, Value)) Changed();
}

void TColorPalette::SetPaletteSteps(int Value) {
    // Limited before the comparison, so 0 and -5 both mean 1 and report nothing if the palette
    // already has one step.
    const int steps = std::max(1, Value);
    if (!color_palette::Store(FPaletteSteps, steps)) return;
    // Growing appends zeroed entries and shrinking drops the upper ones; the remaining bounds are
    // not spread again until the next build.
    FTable.resize(static_cast<size_t>(steps));
    Changed();
}

// The table itself stays. What changes is that UpdatePalette leaves a palCustom table alone and
// that CellIndex searches by bound instead of by share.
void TColorPalette::SetPaletteStyle(TGridPaletteStyle Value) {
    if (color_palette::Store(FPaletteStyle, Value)) Changed();
}

void TColorPalette::SetPaletteScale(TPaletteScale Value) {
    // The scale it already has changes nothing: a held range holds across frames however
    // often the scale is set.
    if (!color_palette::Store(FPaletteScale, Value)) return;
    if (Value == ppsPeakHold) FIMin = color_palette::Infinity, FIMax = -color_palette::Infinity;
    Changed();
}

void TColorPalette::SetColorBalance(double Value) {
    const double v =
        color_palette::CheckedBalance(Value, "TColorPalette.SetColorBalance: IsNanInf(Value) = true!");
    if (color_palette::Store(FColorBalance, v)) Changed();
}

void TColorPalette::SetColorBalanceMid(double Value) {
    const double v =
        color_palette::CheckedBalance(Value, "TColorPalette.SetColorBalanceMid: IsNanInf(Value) = true!");
    if (color_palette::Store(FColorBalanceMid, v)) Changed();
}

void TColorPalette::SetSharpContrast(bool Value) {
    if (color_palette::Store(FSharpContrast, Value)) Changed();
}

void TColorPalette::SetAutoMaxMin(bool Value) {
    // Runs even if the flag was already off, so repeating the call empties the range again; the
    // notification still depends on a change of the flag.
    if (!Value) FIMin = color_palette::Infinity, FIMax = -color_palette::Infinity;
    if (color_palette::Store(FAutoMaxMin, Value)) Changed();
}

void TColorPalette::SetMaxValue(double Value) {
    if (color_palette::Store(FMaxValue, Value)) Changed();
}

void TColorPalette::SetMinValue(double Value) {
    if (color_palette::Store(FMinValue, Value)) Changed();
}

// The palette scale, AutoMaxMin, MaxValue, MinValue and the range stay those of this object. The
// table is only resized to the copied step count, so its colours are not the source's until a
// build.
void TColorPalette::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TColorPalette*>(&Source);
    if (!s) return TPersistent::Assign(Source);
    FBottomColor = s->FBottomColor, FTopColor = s->FTopColor, FMidColor = s->FMidColor;
    FUseMidColor = s->FUseMidColor;
    FBottomMostColor = s->FBottomMostColor, FTopMostColor = s->FTopMostColor;
    FUseBottomMostColor = s->FUseBottomMostColor, FUseTopMostColor = s->FUseTopMostColor;
    FTopClipOffColor = s->FTopClipOffColor, FBottomClipOffColor = s->FBottomClipOffColor;
    FPaletteStyle = s->FPaletteStyle;
    FPaletteSteps = s->FPaletteSteps;
    FTable.resize(static_cast<size_t>(FPaletteSteps));
    FColorBalance = s->FColorBalance, FColorBalanceMid = s->FColorBalanceMid;
    FSharpContrast = s->FSharpContrast;
    {
        // One notification for the whole copy.
        TNotifyEvent quiet;
        // With the hook swapped out, the rainbow's own Changed finds no listener; the second swap
        // puts the same hook back.
        std::swap(quiet, FRainbow.OnUpdateColor);
        FRainbow.Assign(s->FRainbow);
        std::swap(quiet, FRainbow.OnUpdateColor);
    }
    Changed();
}

// ---------------------------------------------------------------------------
// The table.

int TColorPalette::Add(double AValue, TColor AColor) {
    // Equal bounds keep their order of insertion, as the new entry goes after them. A new palette
    // already holds FPaletteSteps zeroed entries, so a table made only of added entries starts
    // with Clear.
    TGridPalette entry;
    entry.UpToValue = AValue;
    entry.Color = AColor;
    // The pixel is forced opaque, while Color keeps the value exactly as passed.
    entry.RGBColor = static_cast<QRgb>(AColor) | 0xFF000000u;
    const auto at = std::find_if(FTable.begin(), FTable.end(), [AValue](const TGridPalette& e) {
        return e.UpToValue > AValue;
    });
    return static_cast<int>(FTable.insert(at, entry) - FTable.begin());
}

// FPaletteSteps is kept, so the next automatic build restores the full size. Until entries exist
// again, Color gives clNone and CellIndex -1.
void TColorPalette::Clear() { FTable.clear(); }

TColor TColorPalette::Color(double Value) const {
    // Add and Clear change the table's size without touching FPaletteSteps, so the smaller of the
    // two bounds the index.
    const int e = std::min(FPaletteSteps, EntryCount());
    // For a range of 0 to 10 and 500 steps, 5 gives 250 and 10 gives 500, which is clamped to
    // entry 499. A range of zero width has a reciprocal of 0, so each finite value lands on entry
    // 0.
    const double x = (Value - FIMin) * FIRangeInv * FPaletteSteps;
    if (e <= 0 || std::isnan(x)) return clNone;
    return FTable[static_cast<size_t>(std::clamp(color_palette::RoundInt(x), 0, e - 1))].Color;
}

int TColorPalette::CellIndex(double V) const {
    const int e = EntryCount();
    if (e == 0) return -1;
    // A custom table: the first bound at or above V, else the last entry (so also for NaN).
    if (FPaletteStyle == palCustom) {
        // Relies on the ascending order that Add keeps. With bounds 1, 2 and 5, a value of 2 gives
        // index 1, 2.5 gives 2, and 9 matches none and also gives 2.
        for (int i = 0; i < e; ++i)
            if (FTable[static_cast<size_t>(i)].UpToValue >= V) return i;
        return e - 1;
    }
    if (std::isnan(V)) return -1;
    // Scales by the last index and truncates below, unlike Color, which scales by the step count
    // and rounds: for 0 to 10 with 500 entries, 5 gives 249.5 and so index 249.
    const double x = (V - FIMin) * (e - 1) * FIRangeInv;
    // An empty held range (infinite IMin) or a NaN cell gives no index.
    if (std::isnan(x)) return -1;
    // Clamped while still a double, because converting a double that does not fit into int is
    // undefined. Values below the range show the first entry, values above it the last.
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(e - 1)));
}

// The maximum comes first in the arguments. A custom table and the scale ppsNone leave both table
// and range as they are.
void TColorPalette::UpdatePalette(double aMax, double aMin) {
    if (FPaletteStyle != palAuto) return;
    switch (FPaletteScale) {
        case ppsAuto: CreateDefaultPalette(aMax, aMin); break;
        case ppsPeakHold:
            // With AutoMaxMin off nothing is held: each call replaces the range, as under ppsAuto.
            if (FAutoMaxMin)
                CreatePeakHoldPalette(aMax, aMin);
            else
                CreateDefaultPalette(aMax, aMin);
            break;
        case ppsNone: break;
    }
}

void TColorPalette::CreateDefaultPalette(double aMax, double aMin) {
    // The extremes are stored before they are tested. If they are NaN the old entries stay, but
    // Color then gives clNone and the automatic CellIndex -1.
    FIMax = aMax, FIMin = aMin;
    CreateCustomRangePalette(FBottomColor, FTopColor, FMidColor, FIMin, FIMax, FPaletteSteps);
}

// The range only widens: held 0 to 10, a frame of 2 to 14 makes it 0 to 14, and a later one of 3
// to 5 leaves it so. ResetPeakScale starts it afresh.
void TColorPalette::CreatePeakHoldPalette(double aMax, double aMin) {
    // NaN extremes (all-NaN data) leave the held range as it is.
    FIMax = std::fmax(FIMax, aMax), FIMin = std::fmin(FIMin, aMin);
    CreateCustomRangePalette(FBottomColor, FTopColor, FMidColor, FIMin, FIMax, FPaletteSteps);
}

// Always notifies, even if the range was already empty. The entries stay until the next build.
void TColorPalette::ResetPeakScale() {
    FIMin = color_palette::Infinity, FIMax = -color_palette::Infinity;
    Changed();
}

void TColorPalette::ApplyColorBalance(double& aMax, double& aMin) const {
    const double x = FColorBalance * (aMax - aMin);
    if (FColorBalance <= 0)
        aMax += x;
    else
        aMin += x;
}

void TColorPalette::SwapTopBottomColors() {
    std::swap(FTopColor, FBottomColor);
    Changed();
}

// Rainbow flags override the colours passed in. Both transitions through the middle take the same
// mid colour, so they still meet when both are on.
void TColorPalette::PrepareColors(TColor Bottom, TColor Top, TColor Mid) {
    if (FRainbow.BottomToMid()) {
        Bottom = TRainbowSettings::PureColor(FRainbow.BottomColor());
        Mid = TRainbowSettings::PureColor(FRainbow.MidColor());
    }
    if (FRainbow.MidToTop()) {
        Mid = TRainbowSettings::PureColor(FRainbow.MidColor());
        Top = TRainbowSettings::PureColor(FRainbow.TopColor());
    }
    if (FRainbow.BottomToTop()) {
        Bottom = TRainbowSettings::PureColor(FRainbow.BottomColor());
        Top = TRainbowSettings::PureColor(FRainbow.TopColor());
    }
    color_palette::Channels(Bottom, FBottom);
    color_palette::Channels(Mid, FMid);
    color_palette::Channels(Top, FTop);
    for (int c = 0; c < 3; ++c) {
        if (FUseMidColor) {
            FBottomToMidRange[c] = FMid[c] - FBottom[c];
            FMidToTopRange[c] = FTop[c] - FMid[c];
        } else {
            // Without a mid colour the first range spans the whole way from bottom to top. The
            // differences are signed: from 255, 255, 255 to 0, 0, 128 they are -255, -255, -127.
            FBottomToMidRange[c] = FTop[c] - FBottom[c];
            FMidToTopRange[c] = 0;
        }
    }
}

void TColorPalette::SetEntryColor(int Index, int R, int G, int B) {
    // Indexes outside the table are ignored, so callers need not test them.
    if (Index < 0 || Index >= EntryCount()) return;
    // The masks keep a channel from spilling into its neighbour; a value beyond 255 wraps instead
    // of stopping at 255.
    const auto rgb = static_cast<uint32_t>(((R & 0xFF) << 16) | ((G & 0xFF) << 8) | (B & 0xFF));
    TGridPalette& e = FTable[static_cast<size_t>(Index)];
    e.Color = static_cast<TColor>(0xFF000000u | rgb);
    e.RGBColor = 0xFF000000u | rgb;
}

// Fills Count entries with both ends included: five entries from 0 over a range of 8, with a
// channel starting at 0 and a delta of 100, get bounds 0, 2, 4, 6, 8 and channel values 0, 25, 50,
// 75, 100. Reversed runs the colours from Start + Delta back to Start while the bounds still rise.
// A count of 0 writes nothing.
void TColorPalette::LinearSegment(int First, int Count, double From, double Range, const int* Start,
                                  const int* Delta, bool Reversed) {
    for (int i = 0; i < Count; ++i) {
        const int k = First + i;
        // Segment lengths are rounded separately and may add up to more than the table: 3 steps
        // halved give 1.5 twice, each rounded to 2, and the fourth entry is dropped here.
        if (k < 0 || k >= EntryCount()) continue;
        int ch[3];
        // A single entry has no second end, and Count - 1 would be a division by 0.
        if (Count < 2) {
            FTable[static_cast<size_t>(k)].UpToValue = From;
            for (int c = 0; c < 3; ++c) ch[c] = Start[c];
        } else {
            FTable[static_cast<size_t>(k)].UpToValue = From + i * Range / (Count - 1);
            const int step = Reversed ? Count - 1 - i : i;
            for (int c = 0; c < 3; ++c)
                ch[c] = Start[c] + color_palette::RoundInt(static_cast<double>(Delta[c]) * step / (Count - 1));
        }
        SetEntryColor(k, ch[0], ch[1], ch[2]);
    }
}

// Bottom -> Bottom + Top over the first share, then Bottom + Top -> Top: between two
// different pure colours this passes through their mixture.
void TColorPalette::RainbowSegment(int First, int Count, double Split, TColor Bottom, TColor Top, double From,
                                   double Range) {
    // From blue to red this runs 0, 0, 255 to 255, 0, 255 in the first part, then to 255, 0, 0 in
    // the second.
    int b[3], t[3];
    color_palette::Channels(Bottom, b);
    color_palette::Channels(Top, t);
    // The second part takes what is left, so rounding leaves no gap: 5 entries split at 0.5 give 2
    // and 3.
    const int n1 = std::clamp(color_palette::RoundInt(Count * Split), 0, std::max(0, Count));
    LinearSegment(First, n1, From, Split * Range, b, t, false);
    LinearSegment(First + n1, Count - n1, From + Split * Range, Range - Split * Range, t, b, true);
}

void TColorPalette::CreateCustomRangePalette(TColor Bottom, TColor Top, TColor Mid, double AMin, double AMax,
                                             int Steps) {
    // Returns before anything is stored, so the previous table and its reciprocal remain in use.
    if (!std::isfinite(AMin) || !std::isfinite(AMax)) return;
    FIMin = AMin, FIMax = AMax;
    FIRange = AMax - AMin;
    FIRangeInv = FIRange != 0 ? 1 / FIRange : 0;
    PrepareColors(Bottom, Top, Mid);
    // An empty or reversed range has been recorded, but the entries stay those of the last build.
    if (!(FIRange > 0)) return;
    // Written directly, without Changed, so an OnUpdateColor handler can rebuild the table without
    // being called again.
    FPaletteSteps = std::max(1, Steps);
    FTable.resize(static_cast<size_t>(FPaletteSteps));
    const int steps = FPaletteSteps;
    const double range = FIRange;
    // The balance moves room between the two extreme segments: at 0.4 the bottom one takes 0.35 of
    // the range and the top one 0.15. Used together they fill half the table at any balance.
    const double b = FUseBottomMostColor ? 0.25 + FColorBalanceMid / 4 : 0;
    const double t = FUseTopMostColor ? 0.25 - FColorBalanceMid / 4 : 0;
    const bool most = FUseBottomMostColor || FUseTopMostColor;
    // The rainbow's pure colours replace the ends of the transitions they name.
    const TColor bottom = static_cast<TColor>(0xFF000000u | (FBottom[0] << 16) | (FBottom[1] << 8) | FBottom[2]);
    // Packed again from the channels because PrepareColors may have replaced the colours passed
    // in.
    const TColor mid = static_cast<TColor>(0xFF000000u | (FMid[0] << 16) | (FMid[1] << 8) | FMid[2]);
    const TColor top = static_cast<TColor>(0xFF000000u | (FTop[0] << 16) | (FTop[1] << 8) | FTop[2]);

    // The next free entry and the value it starts from. Each segment has to advance both, or the
    // following one overwrites it or leaves a gap.
    int index = 0;
    double v = FIMin;
    {
        int start[3], delta[3];
        color_palette::Channels(FBottomMostColor, start);
        for (int c = 0; c < 3; ++c) delta[c] = FBottom[c] - start[c];
        // A share of 0 gives a count of 0, so this block does nothing when the extreme bottom
        // colour is off.
        const int n = color_palette::RoundInt(steps * b);
        LinearSegment(index, n, v, b * range, start, delta, false);
        index += n;
        v = FIMin + b * range;
    }
    if (FUseMidColor) {
        // With extreme colours in use the balance is already spent on their shares, so the two
        // halves are equal: 500 steps with both extremes and balance 0 give four segments of 125.
        // Without them the balance moves the middle: 0.2 gives 300 and 200.
        const double f1 = most ? (1 - b - t) / 2 : 0.5 + FColorBalanceMid / 2;
        const double f2 = most ? f1 : 1 - f1;
        const int n1 = color_palette::RoundInt(steps * f1);
        if (FRainbow.BottomToMid())
            RainbowSegment(index, n1, 0.5, bottom, mid, v, f1 * range);
        else
            LinearSegment(index, n1, v, f1 * range, FBottom, FBottomToMidRange, false);
        index += n1;
        v += f1 * range;
        // This segment starts with the bound and colour that ended the one before, so the entries
        // on either side of the join look the same.
        const int n2 = color_palette::RoundInt(steps * f2);
        if (FRainbow.MidToTop())
            RainbowSegment(index, n2, 0.5, mid, top, v, f2 * range);
        else
            LinearSegment(index, n2, v, f2 * range, FMid, FMidToTopRange, false);
        index += n2;
        v += f2 * range;
    } else if (!most) {
        // The balance moves the point where the rainbow reaches its mixed colour, so 0.5 puts it
        // at three quarters. A linear transition over the whole table has no such point, and the
        // balance has no effect on it.
        if (FRainbow.BottomToTop())
            RainbowSegment(0, steps, 0.5 + FColorBalanceMid / 2, bottom, top, FIMin, range);
        else
            LinearSegment(0, steps, FIMin, range, FBottom, FBottomToMidRange, false);
        index = steps;
        v = FIMin + range;
    } else {
        // The main transition takes what the extremes leave: with only the top one on and balance
        // 0, 375 of 500 steps, followed by 125 for the top.
        const double f = 1 - b - t;
        const int n = color_palette::RoundInt(steps * f);
        if (FRainbow.BottomToTop())
            RainbowSegment(index, n, 0.5, bottom, top, v, f * range);
        else
            LinearSegment(index, n, v, f * range, FBottom, FBottomToMidRange, false);
        index += n;
        v += f * range;
    }
    {
        int delta[3], most_top[3];
        color_palette::Channels(FTopMostColor, most_top);
        // Starts at the top colour and ends at the extreme one, which keeps the join continuous.
        for (int c = 0; c < 3; ++c) delta[c] = most_top[c] - FTop[c];
        LinearSegment(index, color_palette::RoundInt(steps * t), v, t * range, FTop, delta, false);
    }
    // Done last, since the segments would paint over it. The end entries are where values outside
    // the range are clamped, so these colours mark them; the bounds stay as they are. With a
    // single step both settings hit entry 0 and the top colour wins.
    if (FBottomClipOffColor != clNone)
        SetEntryColor(0, color_palette::Red(FBottomClipOffColor), color_palette::Green(FBottomClipOffColor),
                      color_palette::Blue(FBottomClipOffColor));
    if (FTopClipOffColor != clNone)
        SetEntryColor(steps - 1, color_palette::Red(FTopClipOffColor), color_palette::Green(FTopClipOffColor),
                      color_palette::Blue(FTopClipOffColor));
}

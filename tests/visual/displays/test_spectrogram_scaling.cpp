/*
 * Checks how an amplitude range reaches the two colour palettes of a spectrogram chart: from a
 * sample format, from a chosen scaling item, from the switch between linear and dB, and from the
 * dialog. The scaling object gets its palettes, slot, spectrogram, list and busy state through
 * callbacks, so a test steers it by changing fixture fields between calls. A choice is stored
 * first and reaches the palettes with ApplyScaling or when the dialog ends with OK. The dialog
 * tests queue their clicks before opening the dialog, because the clicks have to run inside its
 * event loop.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <functional>

#include "dsp/analysers/spectrogram.h"
#include "numeric/core/errors.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/series/color_palette.h"
#include "visual/slots/slot_item.h"

namespace {
namespace test_spectrogram_scaling {

using chart_test_support::Find;

// The form's side: two palettes, one spectrogram in a list, an optional slot.
struct TFixture {
    TColorPalette map, surface;
    TSpectrogramList list{nullptr};
    TSlotItem slot;
    // The callbacks below read these flags at the moment of the call, so a test can change them
    // after the scaling object has been built.
    bool hasSlot = false, hasSpectrogram = true, busy = false;
    int redraws = 0;
    // The callbacks are matched by position: the two palettes, the current spectrogram, the slot,
    // the list, the busy state and the redraw request. The first two have the same form, so
    // swapping them would still compile.
    TSpectrogramScaling scaling{{
        [this] { return &map; },
        [this] { return &surface; },
        [this] { return hasSpectrogram ? list.Items(0) : nullptr; },
        [this] { return hasSlot ? &slot : nullptr; },
        [this] { return &list; },
        [this] { return busy; },
        [this] { ++redraws; },
    }};
    // The list needs one item before anything asks for Items(0), which both Spc() and the
    // spectrogram callback do.
    TFixture() { list.SetCount(1); }
    TSpectrogram& Spc() { return *list.Items(0); }
    void SetBoth(double Min, double Max) {
        // Setting limits leaves the automatic range switched on; a later test relies on this to
        // see which palette was switched off.
        for (TColorPalette* p : {&map, &surface}) p->SetMinValue(Min), p->SetMaxValue(Max);
    }
};

// Tolerance relative to the larger of 1 and the value.
void ExpectRange(const TColorPalette& Palette, double Min, double Max, const char* Name, double Tolerance = 1e-9) {
    // A fixed range counts only when the palette has also stopped following the data, otherwise
    // the limits would be overwritten by it.
    EXPECT_FALSE(Palette.AutoMaxMin()) << Name;
    EXPECT_NEAR(Palette.MinValue(), Min, Tolerance * std::max(1.0, std::fabs(Min))) << Name;
    EXPECT_NEAR(Palette.MaxValue(), Max, Tolerance * std::max(1.0, std::fabs(Max))) << Name;
}

TEST(SpectrogramScaling, SampleFormatRanges) {
    // The expected limits are Offset + Scale * raw limit. For integer formats the raw minimum is
    // 0.1, a tenth of a step, which keeps the logarithm finite; for floating point it is 1e-8.
    // With prShortInt, offset 2 and scale 3 this gives 2 + 3 * 0.1 = 2.3 and 2 + 3 * 127 = 383.
    struct TCase {
        TPrecision Precision;
        double Offset, Scale, Min, Max;
    } const cases[] = {
        {prSmallInt, 0, 1.0 / 32768, 0.1 / 32768, 32767.0 / 32768},
        {prInt24, 0, 1.0 / 8388608, 0.1 / 8388608, 1},
        {prDouble, 0, 1, 1e-8, 1},
        {prSingle, 1, 2, 1 + 2e-8, 3},
        {prShortInt, 2, 3, 2.3, 2 + 381},
        {prInteger, 0, 1, 0.1, 2147483647.0},
    };
    for (const auto& c : cases) {
        const TColorRange r = SampleFormatRange(c.Precision, c.Offset, c.Scale);
        // The stream of c.Precision names the failing row, since all formats share this one loop.
        EXPECT_DOUBLE_EQ(r.Min, c.Min) << c.Precision;
        EXPECT_DOUBLE_EQ(r.Max, c.Max) << c.Precision;
    }
    // These formats have no range here and must end in the exception; returning normally is
    // recorded as a failure, and the loop goes on to the next format.
    for (TPrecision p : {prCardinal, prWord, prByte, prMuLaw, prALaw}) {
        try {
            SampleFormatRange(p, 0, 1);
            ADD_FAILURE() << p;
        } catch (const EKorvaneException& e) {
            EXPECT_STREQ(e.what(), "TSpectrogramChartsForm.SetMinMax invalid parameter!");
        }
    }
}

TEST(SpectrogramScaling, SetMinMaxSetsBothPalettesFromTheSlot) {
    TFixture f;
    f.hasSlot = true;
    // The scale goes through TSample, so in a single-precision build the expectation has to start
    // from the same rounded number. 1/32768 is a power of two and survives the cast exactly.
    f.slot.SetScaleFactor(static_cast<TSample>(1.0 / 32768));
    f.scaling.SetMinMax(&f.Spc(), prSmallInt);
    ExpectRange(f.map, 0.1 / 32768, 32767.0 / 32768, "map");
    ExpectRange(f.surface, 0.1 / 32768, 32767.0 / 32768, "surface");

    // Logarithmic: both limits in dB, the lower one below -160 dB (1e-8 times the scale).
    f.Spc().SetLogarithmic(true);
    // In dB the scale becomes a shift: 20 * log10(1/32768) is about -90.3, so the limits are about
    // -250.3 and -90.3. The lower one is not cut off at -160.
    f.scaling.SetMinMax(&f.Spc(), prDouble);
    const double scale = static_cast<TSample>(1.0 / 32768);
    ExpectRange(f.map, 20 * std::log10(1e-8 * scale), 20 * std::log10(scale), "map dB");

    // No slot: offset 0, scale 1.
    f.hasSlot = false;
    // With no spectrogram passed the limits stay linear, although the one in the list is still
    // logarithmic. The raw prShortInt limits 0.1 and 127 then arrive unchanged.
    f.scaling.SetMinMax(nullptr, prShortInt);
    ExpectRange(f.surface, 0.1, 127, "no slot");
}

// The map's palette stops following the data before the format is refused; its limits and
// the surface's palette stay as they were.
TEST(SpectrogramScaling, AnUnsupportedFormatOnlySwitchesTheMapsAutomaticRangeOff) {
    TFixture f;
    // Recognisable limits, so that any write to either palette before the exception would show
    // below.
    f.SetBoth(0.25, 0.75);
    EXPECT_THROW(f.scaling.SetMinMax(&f.Spc(), prByte), EKorvaneException);
    EXPECT_FALSE(f.map.AutoMaxMin());
    EXPECT_TRUE(f.surface.AutoMaxMin());
    for (const TColorPalette* p : {&f.map, &f.surface}) {
        EXPECT_EQ(p->MinValue(), 0.25);
        EXPECT_EQ(p->MaxValue(), 0.75);
    }
}

TEST(SpectrogramScaling, EachItemSetsBothPalettes) {
    struct TCase {
        int Item;
        bool Logarithmic, Auto;
        TPaletteScale Scale;
        double Min, Max;
        // Rows that leave this out use 0.01; only the last row sets its own minimum. 1e-10 becomes
        // -200 dB there, which shows that a positive custom minimum is not raised to the -160 dB
        // floor.
        double CustomMin = 0.01;
    } const cases[] = {
        {ssAuto, false, true, ppsAuto, 0, 0},
        {ssAutoPeakScale, false, true, ppsPeakHold, 0, 0},
        {ss16BitAudio, false, false, ppsNone, 0.1, 32767},
        {ss24BitAudio, false, false, ppsNone, 0.1, 8388608},
        {ssZeroToOne, true, false, ppsNone, -160, 0},
        {ssCustom, false, false, ppsNone, 0.01, 1},
        // 0.01 ... 1 in dB, from the custom minimum as the sample type holds it
        {ssCustom, true, false, ppsNone, 20 * std::log10(double(TSample(0.01))), 0},
        {ssCustom, true, false, ppsNone, 20 * std::log10(double(TSample(1e-10))), 0, 1e-10},
    };
    for (const auto& c : cases) {
        TFixture f;
        // Both palettes start from ppsNone, so the automatic and peak-hold rows can pass only if
        // ApplyScaling sets the scale itself.
        f.map.SetPaletteScale(ppsNone);
        f.surface.SetPaletteScale(ppsNone);
        f.Spc().SetLogarithmic(c.Logarithmic);
        f.scaling.SetAmplitudeScalingValueMin(c.CustomMin);
        // The item is only the choice; ApplyScaling below carries it to the palettes, and by then
        // the custom minimum must be in place.
        f.scaling.SetAmplitudeScaling(c.Item);
        f.scaling.ApplyScaling();
        for (const TColorPalette* p : {&f.map, &f.surface}) {
            EXPECT_EQ(p->PaletteScale(), c.Scale) << c.Item;
            if (c.Auto) {
                EXPECT_TRUE(p->AutoMaxMin()) << c.Item;
            } else {
                ExpectRange(*p, c.Min, c.Max, "item");
            }
        }
        EXPECT_EQ(f.scaling.PeakScaleActionVisible(), c.Item == ssAutoPeakScale);
    }
}

// The custom range lives in the program's sample type: a single-precision build colours
// from the single-precision neighbour of what was typed, in both scales.
TEST(SpectrogramScaling, TheCustomRangeIsHeldInTheSampleType) {
    const double typedMin = 0.001, typedMax = 0.7;
    const double heldMin = static_cast<TSample>(typedMin), heldMax = static_cast<TSample>(typedMax);
    for (const bool logarithmic : {false, true}) {
        TFixture f;
        f.Spc().SetLogarithmic(logarithmic);
        f.scaling.SetAmplitudeScalingValueMin(typedMin);
        f.scaling.SetAmplitudeScalingValueMax(typedMax);
        f.scaling.SetAmplitudeScaling(ssCustom);
        f.scaling.ApplyScaling();
        // The comparison is exact on purpose: the logarithm must be taken in double from the
        // already rounded value. Taking it from the typed value would differ in a single-precision
        // build.
        EXPECT_EQ(f.map.MinValue(), logarithmic ? 20 * std::log10(heldMin) : heldMin) << logarithmic;
        EXPECT_EQ(f.map.MaxValue(), logarithmic ? 20 * std::log10(heldMax) : heldMax) << logarithmic;
    }
    TFixture fresh;
    EXPECT_EQ(fresh.scaling.AmplitudeScalingValueMin(), static_cast<TSample>(0.001));
}

TEST(SpectrogramScaling, LogConvertsTheLimitsBothWaysWithAFloor) {
    // DbMin is 20 * log10(Min), so 0.001 gives -60. Zero and negative limits have no logarithm and
    // are taken as 1e-8, which gives -160 and comes back as 1e-8 instead of the original. The
    // small positive 1e-10 is kept and gives -200.
    struct TCase {
        const char* Name;
        double Min, Max, DbMin, DbMax, BackMin;
    } const cases[] = {
        {"0 ... 1", 0, 1, -160, 0, 1e-8},
        {"negative limit", -3, 10, -160, 20, 1e-8},
        {"0.001 ... 100", 0.001, 100, -60, 40, 0.001},
        {"1e-10 ... 1", 1e-10, 1, -200, 0, 1e-10},
    };
    for (const auto& c : cases) {
        TFixture f;
        // Only the map gets limits; the surface must receive the map's converted ones, which the
        // equality checks below prove.
        f.map.SetMinValue(c.Min);
        f.map.SetMaxValue(c.Max);
        f.scaling.ExecuteLog(true);
        EXPECT_TRUE(f.Spc().Logarithmic()) << c.Name;
        EXPECT_NEAR(f.map.MinValue(), c.DbMin, 1e-9) << c.Name;
        EXPECT_NEAR(f.map.MaxValue(), c.DbMax, 1e-9) << c.Name;
        EXPECT_EQ(f.surface.MinValue(), f.map.MinValue()) << c.Name;
        EXPECT_EQ(f.surface.MaxValue(), f.map.MaxValue()) << c.Name;
        bool checked = false;
        f.scaling.UpdateLog(checked);
        EXPECT_TRUE(checked) << c.Name;
        // Ticking it again keeps the limits in dB rather than converting them twice.
        f.scaling.ExecuteLog(true);
        EXPECT_NEAR(f.map.MinValue(), c.DbMin, 1e-9) << c.Name;
        f.scaling.ExecuteLog(false);
        EXPECT_NEAR(f.map.MinValue(), c.BackMin, 1e-12 + 1e-9 * c.BackMin) << c.Name;
        EXPECT_NEAR(f.map.MaxValue(), std::max(c.Max, 1e-8), 1e-9 * c.Max) << c.Name;
        // Each of the three calls asks for a redraw, the repeated tick included, although it
        // converts nothing.
        EXPECT_EQ(f.redraws, 3) << c.Name;
    }
}

TEST(SpectrogramScaling, LogLeavesABusyOrMissingSpectrogramAlone) {
    TFixture busy;
    // While busy, the call must return before touching the spectrogram, the limits or the redraw
    // count.
    busy.busy = true;
    busy.SetBoth(0, 1);
    busy.scaling.ExecuteLog(true);
    EXPECT_FALSE(busy.Spc().Logarithmic());
    EXPECT_EQ(busy.map.MinValue(), 0);
    EXPECT_EQ(busy.redraws, 0);

    // Without a current spectrogram the list still switches; no limit converts.
    TFixture none;
    none.hasSpectrogram = false;
    none.SetBoth(0, 1);
    none.scaling.ExecuteLog(true);
    EXPECT_TRUE(none.Spc().Logarithmic());
    EXPECT_EQ(none.map.MinValue(), 0);
    EXPECT_EQ(none.map.MaxValue(), 1);
    // Starts ticked, so an update that cleared the tick for lack of a current spectrogram would be
    // seen.
    bool checked = true;
    none.scaling.UpdateLog(checked);
    EXPECT_TRUE(checked);
}

TEST(SpectrogramScaling, AutoPeakScaleTicksFollowThePalette) {
    TFixture f;
    // Peak hold forces the tick on and automatic forces it off, while ppsNone leaves it as it was,
    // hence one ppsNone row for each starting state.
    const struct {
        TPaletteScale Scale;
        bool Before, After;
    } cases[] = {{ppsPeakHold, false, true}, {ppsAuto, true, false}, {ppsNone, true, true}, {ppsNone, false, false}};
    for (const auto& c : cases) {
        f.map.SetPaletteScale(c.Scale);
        bool checked = c.Before;
        f.scaling.UpdateAutoPeakScale(checked);
        EXPECT_EQ(checked, c.After) << c.Scale;
    }
    f.scaling.ExecuteAutoPeakScale(true);
    EXPECT_EQ(f.map.PaletteScale(), ppsPeakHold);
    f.scaling.ExecuteAutoPeakScale(false);
    EXPECT_EQ(f.map.PaletteScale(), ppsAuto);
    // The surface has its own switch: its palette goes to peak hold while the map stays on ppsAuto
    // from the call before.
    f.scaling.UpdateAutoPeakScaleSurface(true);
    EXPECT_EQ(f.surface.PaletteScale(), ppsPeakHold);
    EXPECT_EQ(f.map.PaletteScale(), ppsAuto);
}

TEST(SpectrogramScalingForm, OkTakesTheChoiceAndCancelKeepsIt) {
    TFixture f;
    TSpectrogramScalingForm dialog;
    f.Spc().SetLogarithmic(true);
    // Queued before the dialog opens, because ExecuteAmplitudeRange returns only after the dialog
    // has closed; the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* minEdit = Find<TRixFloatEdit>(dialog, "MinEdit");
        auto* maxEdit = Find<TRixFloatEdit>(dialog, "MaxEdit");
        // Auto on entry: the custom range is locked.
        EXPECT_FALSE(minEdit->isEnabled());
        Find<QRadioButton>(dialog, "LinearScaling5")->click();
        EXPECT_TRUE(minEdit->isEnabled());
        EXPECT_TRUE(maxEdit->isEnabled());
        minEdit->SetPosition(0.8);
        maxEdit->SetPosition(0.5);  // below the minimum: the minimum follows
        EXPECT_DOUBLE_EQ(minEdit->Position(), 0.5);
        minEdit->SetPosition(0.01);
        maxEdit->SetPosition(1);
        minEdit->SetPosition(2);  // above the maximum: the maximum follows
        EXPECT_DOUBLE_EQ(maxEdit->Position(), 2);
        minEdit->SetPosition(0.01);
        maxEdit->SetPosition(1);
        Find<QPushButton>(dialog, "OkButton")->click();
    });
    // The spectrogram is logarithmic, so the accepted custom range 0.01 to 1 must reach both
    // palettes as -40 to 0 dB.
    f.scaling.ExecuteAmplitudeRange(dialog);
    EXPECT_EQ(f.scaling.AmplitudeScaling(), ssCustom);
    EXPECT_NEAR(f.scaling.AmplitudeScalingValueMin(), 0.01, 1e-7);
    EXPECT_NEAR(f.scaling.AmplitudeScalingValueMax(), 1, 1e-7);
    // The edits hold the program's sample type.
    ExpectRange(f.map, -40, 0, "custom dB", 1e-6);
    EXPECT_NEAR(f.surface.MinValue(), -40, 1e-4);

    // Cancel: neither the choice nor the palettes change.
    QTimer::singleShot(0, [&] {
        // The other choice is made before cancelling, so the checks below show that it is dropped.
        Find<QRadioButton>(dialog, "LinearScaling0")->click();
        Find<QPushButton>(dialog, "CancelButton")->click();
    });
    f.scaling.ExecuteAmplitudeRange(dialog);
    EXPECT_EQ(f.scaling.AmplitudeScaling(), ssCustom);
    EXPECT_FALSE(f.map.AutoMaxMin());
}

// A limit that is no number ("-", "." on the way to one) shows the conversion error and
// moves the other limit nowhere; OK then keeps the dialog open until both are numbers.
TEST(SpectrogramScalingForm, TextThatIsNoNumberShowsTheErrorAndKeepsTheDialogOpen) {
    TPromptsScope prompts;
    TFixture f;
    f.scaling.SetAmplitudeScaling(ssCustom);
    TSpectrogramScalingForm dialog;
    bool openAfterOk = false;
    QTimer::singleShot(0, [&] {
        auto* minEdit = Find<TRixFloatEdit>(dialog, "MinEdit");
        auto* maxEdit = Find<TRixFloatEdit>(dialog, "MaxEdit");
        // Each text reports its own error as it is entered, which accounts for the first two
        // messages expected below.
        maxEdit->setText("-");
        minEdit->setText(".");
        EXPECT_EQ(maxEdit->text(), "-");
        EXPECT_EQ(minEdit->text(), ".");
        // OK reports only the maximum's error, the third message, and leaves the dialog open.
        Find<QPushButton>(dialog, "OkButton")->click();
        openAfterOk = dialog.isVisible();
        maxEdit->SetPosition(0.5);  // the minimum is still no number: its error again
        // Now both are numbers, so this gives no message and the second OK can close the dialog.
        minEdit->SetPosition(0.25);
        Find<QPushButton>(dialog, "OkButton")->click();
    });
    f.scaling.ExecuteAmplitudeRange(dialog);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(prompts->Messages, (std::vector<std::string>{"'-' is not a valid floating point value",
                                                           "'.' is not a valid floating point value",
                                                           "'-' is not a valid floating point value",
                                                           "'.' is not a valid floating point value"}));
    EXPECT_NEAR(f.scaling.AmplitudeScalingValueMax(), 0.5, 1e-7);
    EXPECT_NEAR(f.scaling.AmplitudeScalingValueMin(), 0.25, 1e-7);
    ExpectRange(f.map, 0.25, 0.5, "custom", 1e-6);
}

}  // namespace test_spectrogram_scaling
}  // namespace

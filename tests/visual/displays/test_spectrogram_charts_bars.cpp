/*
 * These tests drive the spectrogram charts form through its actions, menus, bars, boxes and
 * charts, then read the effect from palettes, series, axes, tools and widget geometry. A shared
 * fixture supplies the form, the slot list it reads and a host widget, and a test usually enters a
 * display with SwitchDisplay and feeds it a gram with UpdateDisplay. One colour-map series moves
 * between the charts as displays change, while the surface plot keeps a palette of its own, so
 * many tests check which of the two palettes a control acts on. Action ticks, visibility and peak
 * scaling are generally read after UpdateIdleActions, and geometry after the host is shown and its
 * events are processed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <cmath>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <string>

#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "tests/visual/displays/test_spectrogram_charts_support.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/color_map_controls.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/series/grid_series.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/color_palette.h"
#include "visual/series/chart_items.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/tool_lookups.h"

namespace {
namespace test_spectrogram_charts_bars {

using chart_test_support::Find;
using test_spectrogram_charts_support::TGram;

// Member order matters: the form holds a pointer to slotList and places its panels in host, so it
// is declared last and destroyed first, while both still exist.
struct TFixture {
    TSlotList slotList;
    QWidget host;
    TSpectrogramChartsForm form;
    // Sets up one slot and makes it current before the form gets the list, so the form starts with
    // a valid slot index.
    TFixture() {
        slotList.SetCount(1);
        slotList.SetCurrentSlotIndex(0);
        form.SetSlots(&slotList);
        // A layout constructed with a parent installs itself there and is owned by it, so nothing
        // has to delete it. The form's panels get a laid-out home this way.
        new QVBoxLayout(&host);
        // A fixed size keeps the geometry checks independent of the platform's default widget
        // size.
        host.resize(900, 700);
    }
    // Actions are looked up from the form whichever display is shown, unlike the panel controls,
    // which move into the host.
    QAction& Action(const char* Name) { return *Find<QAction>(form, Name); }
    // A control of a panel: in the host while its display is shown, else with the form.
    template <class T>
    T* Control(const char* Name) {
        // The host is searched first because a shown panel is a descendant of the host and would
        // no longer be found below the form.
        if (T* t = host.findChild<T*>(Name)) return t;
        return Find<T>(form, Name);
    }
};

// Checks the starting state of the actions on a form where no display has been entered yet. The
// other tests rely on these ticks: triggering an action that starts ticked switches its feature
// off first.
TEST(SpectrogramChartsBars, ActionsCarryTheirCaptionsHintsAndTicks) {
    TFixture f;
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;  // nullptr: none asked for
        bool Checkable, Checked;
    } cases[] = {
        {"NavigatingLinesAction", "Navigating lines", nullptr, true, true},
        {"ActiveSignalMarkingAction", "Mark values", "Enables value marking cursor", true, true},
        {"SpectrogramVisibleAction", "Show spectrogram", nullptr, true, true},
        {"AmplitudeRangeAction", "Amplitude range...", nullptr, false, false},
        {"LogSpectrogramAction", "Log", "Logarithmic amplitude scale", true, false},
        {"LogSpectrumExtAction", "Log", "Logarithmic amplitude scale", true, false},
        {"AutoPeakScaleAction", "Auto peak scale", "Peak hold scaling", true, false},
        {"AutoPeakScaleExtAction", "Auto peak scale", "Peak hold scaling", true, false},
        {"AutoPeakScaleSurfaceAction", "Auto peak scale", "Peak hold scaling", true, false},
        {"SpectrogramPeakScaleAction", "Reset peak scale", "Reset peak-scale, if auto peak scaled.", false, false},
        {"SwapColorsAction", "Swap colors", "Swaps top and bottom colors.", false, false},
        {"SharpContrastAction", "Sharp contrast", "Enables sharp color transitions for three color model.", true,
         false},
        {"AddTraceAction", "Add a new trace", "Add a new trace", false, false},
        {"DeleteTraceAction", "Delete selected trace", "Delete selected trace", false, false},
        {"ClearAllTracesAction", "Clear all traces", "Clear all traces", false, false},
        {"NormalizeFreqAction", "Normalized interpolated harmonics", "Normalized interpolated harmonics", true, false},
        {"SaveTraceAction", "Save trace", "Save trace", false, false},
        {"SurfaceCopyAction", "&Copy...", nullptr, false, false},
        {"SurfaceSaveAction", "&Save...", nullptr, false, false},
        {"SurfacePrintAction", "&Print...", "Print preview surface", false, false},
        {"SurfaceEditAction", "&Edit..", nullptr, false, false},
        {"SurfacePeakScaleAction", "Reset peak scale", nullptr, false, false},
        {"SurfaceSwapColorsAction", "Swap colors", nullptr, false, false},
        {"ResetColorBoxAction", "Reset color box", nullptr, false, false},
        {"WaterfallPeakScaleAction", "Reset peak scale", "Reset left axis, if auto peak scaled.", false, false},
        {"LogWaterfallAction", "Log", "Logarithmic amplitude scale", true, false},
    };
    for (const auto& c : cases) {
        QAction& a = f.Action(c.Name);
        EXPECT_EQ(a.text().toStdString(), c.Caption) << c.Name;
        // Qt derives a tool tip from the action's text when none was set, so a row without a hint
        // is skipped rather than compared with an empty string.
        if (c.Hint) {
            EXPECT_EQ(a.toolTip().toStdString(), c.Hint) << c.Name;
        }
        EXPECT_EQ(a.isCheckable(), c.Checkable) << c.Name;
        EXPECT_EQ(a.isChecked(), c.Checked) << c.Name;
    }
    // No display is shown here, so Control finds the edit through its fallback to the form.
    EXPECT_EQ(f.Control<QSpinBox>("SlicesCountEdit")->toolTip().toStdString(),
              "Defines maximum number of slices in the waterfall chart.");
}

// Walks one form through the three map displays, then the surface's own palette, the visibility
// toggle, the peak-scale actions and the Tallowin setting. The steps build on each other's state,
// so their order matters.
TEST(SpectrogramChartsBars, SharedActionsFollowTheShownChart) {
    TGram gram(16, 10, 6);
    TFixture f;
    for (TDataDisplay d : {rdSpectrogram, rdSpectrogram2, rdSpectrogramSurface}) {
        f.form.SwitchDisplay(d, &f.host);
        f.form.UpdateDisplay(gram.List.get(), d);
        TColorPalette& palette = f.form.Series1().ColorPalette();
        // The shared series must have moved into the chart now shown. Otherwise the actions below
        // could pass while changing a map nobody sees.
        ASSERT_EQ(f.form.Series1().ParentChart(), f.form.CurrentSpcChart()) << d;
        // Both colours are copied before the swap, because palette is a reference and shows the
        // new values afterwards.
        const TColor top = palette.TopColor(), bottom = palette.BottomColor();
        f.Action("SwapColorsAction").trigger();
        EXPECT_EQ(palette.TopColor(), bottom) << d;
        EXPECT_EQ(palette.BottomColor(), top) << d;
        // Compared with the state just before the trigger, not with a fixed value: the series
        // keeps its palette from display to display, so each pass starts from what the last one
        // left.
        const bool sharp = palette.SharpContrast();
        f.Action("SharpContrastAction").trigger();
        EXPECT_NE(palette.SharpContrast(), sharp) << d;
    }
    // The surface's own swap works on the plot's palette.
    TColorPalette& plot = f.form.Plot3D().ColorPalette();
    // Only the old top colour is kept, and finding it at the bottom is enough to show that the
    // swap reached the plot's palette.
    const TColor top = plot.TopColor();
    f.Action("SurfaceSwapColorsAction").trigger();
    EXPECT_EQ(plot.BottomColor(), top);

    // "Show spectrogram" hides the shared map and shows it again.
    f.Action("SpectrogramVisibleAction").trigger();
    EXPECT_FALSE(f.form.Series1().Active());
    f.Action("SpectrogramVisibleAction").trigger();
    EXPECT_TRUE(f.form.Series1().Active());

    // The map's peak-scale reset shows only under automatic peak-hold scaling; the auto peak
    // actions drive the map palette and show its state.
    f.form.Scaling().SetAmplitudeScaling(ssAuto);
    // The scaling is changed directly on the form, not through an action, so an idle pass is run
    // before the action's visibility is read.
    UpdateIdleActions();
    EXPECT_FALSE(f.Action("SpectrogramPeakScaleAction").isVisible());
    f.form.Scaling().SetAmplitudeScaling(ssAutoPeakScale);
    UpdateIdleActions();
    EXPECT_TRUE(f.Action("SpectrogramPeakScaleAction").isVisible());
    f.Action("AutoPeakScaleAction").trigger();
    EXPECT_EQ(f.form.Series1().ColorPalette().PaletteScale(), ppsPeakHold);
    UpdateIdleActions();
    // This action was not triggered itself. Its tick shows that it reads the same map palette the
    // plain action has just changed.
    EXPECT_TRUE(f.Action("AutoPeakScaleExtAction").isChecked());
    f.Action("AutoPeakScaleSurfaceAction").trigger();
    UpdateIdleActions();
    // The surface's tick reaches the plot's palette, which the two map actions above do not claim
    // to set.
    EXPECT_EQ(plot.PaletteScale(), ppsPeakHold);

    // Tallowin has no auto peak scaling on the maps.
    f.form.SetIsTallowin(true);
    // Entering the display again applies the setting. No idle pass follows, so both actions have
    // to be hidden by the time SwitchDisplay returns.
    f.form.SwitchDisplay(rdSpectrogram, &f.host);
    EXPECT_FALSE(f.Action("AutoPeakScaleAction").isVisible());
    EXPECT_FALSE(f.Action("AutoPeakScaleExtAction").isVisible());
}

// Triggers each palette menu entry on a palette filled with contrary values, so a property the
// entry fails to set shows up as a leftover. The surface menu is checked in the same loop against
// the same table rows.
TEST(SpectrogramChartsBars, PaletteMenusSetTheirColours) {
    struct TExpect {
        TColor Mid, Bottom, Top;
        bool Rainbow, Most;
        TColor BottomClip;
    };
    // Rows follow the menu order. A Mid of clNone means that no middle colour is used. Green in
    // the last three rows is the prepared colour, so those entries must switch on the rainbow
    // without touching the three colours; the last row differs from the one before only in its
    // white bottom clip colour.
    const TExpect map[] = {
        {clNone, clWhite, clBlack, false, false, clNone}, {clNone, clWhite, clBlue, false, false, clNone},
        {clYellow, clBlue, clRed, false, false, clNone},  {clGreen, clGreen, clGreen, true, false, clNone},
        {clGreen, clGreen, clGreen, true, true, clNone},  {clGreen, clGreen, clGreen, true, true, clWhite},
    };
    // Starts with everything the entries change set otherwise; green marks "left alone".
    auto prepared = [](TColorPalette& p) {
        // Green is not set by any row as a colour of its own, so reading it back means the entry
        // left that colour as it was.
        p.SetBottomColor(clGreen);
        p.SetTopColor(clGreen);
        p.SetMidColor(clGreen);
        p.Rainbow().SetBottomToTop(true);
        p.SetUseTopMostColor(true);
        p.SetUseBottomMostColor(true);
        p.SetTopClipOffColor(clRed);
        p.SetBottomClipOffColor(clRed);
    };
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    QMenu* menu = Find<QMenu>(f.form, "PaletteMenu2");
    QMenu* surfaceMenu = Find<QMenu>(f.form, "SurfacePaletteMenu");
    // The sizes are asserted, not just expected, because the loop below indexes both action lists
    // up to these counts.
    ASSERT_EQ(menu->actions().size(), MapPaletteEntries);
    ASSERT_EQ(surfaceMenu->actions().size(), SurfacePaletteEntries);
    for (int i = 0; i < MapPaletteEntries; ++i) {
        const TExpect& e = map[i];
        // The entry's number is its position in the menu, so the index converts straight to the
        // enum value and its caption.
        const std::string name = PaletteMenuCaption(static_cast<TPaletteMenuEntry>(i)).toStdString();
        EXPECT_EQ(menu->actions()[i]->text().toStdString(), name);
        TColorPalette& p = f.form.Series1().ColorPalette();
        // Prepared again for each entry, as the previous one has already overwritten the marker
        // values.
        prepared(p);
        menu->actions()[i]->trigger();
        EXPECT_EQ(p.MidColor(), e.Mid) << name;
        // The flag has to agree with the colour: the yellow row turns the middle colour on and the
        // white-to-black row turns it off.
        EXPECT_EQ(p.UseMidColor(), e.Mid != clNone) << name;
        EXPECT_EQ(p.BottomColor(), e.Bottom) << name;
        EXPECT_EQ(p.TopColor(), e.Top) << name;
        EXPECT_EQ(p.Rainbow().BottomToMid(), e.Rainbow) << name;
        EXPECT_EQ(p.Rainbow().MidToTop(), e.Rainbow) << name;
        EXPECT_FALSE(p.Rainbow().BottomToTop()) << name;
        EXPECT_EQ(p.UseTopMostColor(), e.Most) << name;
        EXPECT_EQ(p.UseBottomMostColor(), e.Most) << name;
        EXPECT_EQ(p.TopClipOffColor(), clNone) << name;
        EXPECT_EQ(p.BottomClipOffColor(), e.BottomClip) << name;
        // The surface menu offers only the leading entries of the map's list, so later rows have
        // no counterpart there.
        if (i >= SurfacePaletteEntries) continue;
        // The surface menu sets the same colours and leaves the rest alone.
        TColorPalette& s = f.form.Plot3D().ColorPalette();
        prepared(s);
        surfaceMenu->actions()[i]->trigger();
        EXPECT_EQ(s.MidColor(), e.Mid) << name;
        EXPECT_EQ(s.BottomColor(), e.Bottom) << name;
        EXPECT_EQ(s.TopColor(), e.Top) << name;
        EXPECT_EQ(s.Rainbow().MidToTop(), e.Rainbow) << name;
        EXPECT_FALSE(s.Rainbow().BottomToTop()) << name;
        // Still the prepared values. The first map entry, for instance, turns UseTopMostColor off
        // and clears the clip colour, while the surface entry with the same caption keeps true and
        // red.
        EXPECT_TRUE(s.UseTopMostColor()) << name;
        EXPECT_EQ(s.BottomClipOffColor(), clRed) << name;
    }
}

// Covers both directions: moving a bar or choosing an item changes the palette or series, and
// entering a display shows the current state in the control without writing it back.
TEST(SpectrogramChartsBars, BalanceBarsAndResampleBoxesActOnTheirPalettes) {
    TGram gram(16, 10, 6);
    TFixture f;
    const struct {
        const char* Bar;
        TDataDisplay Display;
        bool Plot;  // acts on the surface's palette, and is not set when the display is entered
    } bars[] = {
        {"ColorBalanceBar", rdSpectrogram, false},
        {"ColorBalanceExtBar", rdSpectrogram2, false},
        {"ColorBalanceSurfaceBar", rdSpectrogramSurface, false},
        {"SurfaceScrollBar", rdSpectrogramSurface, true},
    };
    for (const auto& c : bars) {
        f.form.SwitchDisplay(c.Display, &f.host);
        // SwitchDisplay has already run, so Series1 is the map of the display under test, while
        // the surface's scroll bar is checked against the plot's palette.
        TColorPalette& p = c.Plot ? f.form.Plot3D().ColorPalette() : f.form.Series1().ColorPalette();
        QScrollBar* bar = f.Control<QScrollBar>(c.Bar);
        bar->setValue(-37);
        // The bar counts in whole percent and the palette in fractions, so -37 becomes -0.37.
        EXPECT_DOUBLE_EQ(p.ColorBalance(), -0.37) << c.Bar;
        EXPECT_EQ(bar->toolTip().toStdString(), "Color balance = -37%") << c.Bar;
        // Entering the display shows the colour map's balance, rounded, in the map's bars.
        p.SetColorBalance(0.456);
        f.form.SwitchDisplay(c.Display, &f.host);
        EXPECT_EQ(bar->value(), c.Plot ? -37 : 46) << c.Bar;
        // Setting the bar on entry must not feed its rounded value back, or the palette would
        // drift from 0.456 to 0.46 just by showing the display.
        EXPECT_DOUBLE_EQ(p.ColorBalance(), 0.456) << c.Bar;
        // A bar set from its palette says so in its hint too.
        EXPECT_EQ(bar->toolTip().toStdString(), c.Plot ? "Color balance = -37%" : "Color balance = 46%") << c.Bar;
    }

    const struct {
        int Item;
        bool On;
        TPixelDownSample Method;
    } items[] = {{0, false, pdsAverage}, {1, true, pdsAverage}, {2, true, pdsPeak}};
    for (const auto& [box, display] : {std::pair{"PixelResampleBox", rdSpectrogram},
                                       std::pair{"PixelResampleBox2", rdSpectrogram2}}) {
        f.form.SwitchDisplay(display, &f.host);
        QComboBox* b = f.Control<QComboBox>(box);
        for (const auto& c : items) {
            // A combo box reports a change only when the index really changes, so another item is
            // chosen first: for item 2 that is (2 + 1) % 3 = 0, then 2.
            b->setCurrentIndex((c.Item + 1) % 3);
            b->setCurrentIndex(c.Item);
            EXPECT_EQ(f.form.Series1().PixelResample(), c.On) << box << c.Item;
            // With resampling off the method has no bearing, so item 0 checks just the switch.
            if (c.On) {
                EXPECT_EQ(f.form.Series1().PixelResampleMethod(), c.Method) << box << c.Item;
            }
        }
        // Any method other than the average shows as "Peak".
        f.form.Series1().SetPixelResample(true);
        // The box has no item of its own for this method. It has to show the nearest one without
        // replacing the stored pdsPattern with pdsPeak, which the last check of the loop confirms.
        f.form.Series1().SetPixelResampleMethod(pdsPattern);
        f.form.SwitchDisplay(display, &f.host);
        EXPECT_EQ(b->currentText().toStdString(), "Peak") << box;
        EXPECT_EQ(f.form.Series1().PixelResampleMethod(), pdsPattern) << box;
    }
}

// The dual display's bars act on the plain colour map's palette, the second cursor display's bar and box on the
// shown chart's own series; none of them touches a map's series elsewhere.
TEST(SpectrogramChartsBars, DualAndSecondCursorControlsActOnTheirMaps) {
    TGram gram(16, 10, 6);
    TFixture f;
    // Done first so that the shared map has a chart before the second cursor display is entered,
    // and its palette can then be told apart from that display's own series.
    f.form.SwitchDisplay(rdSpectrogram, &f.host);  // Series1 into PeriodogramChart
    TColorPalette& mapPalette = f.form.Series1().ColorPalette();
    f.form.SwitchDisplay(rdSpectrogramSignal, &f.host);
    // Declared after the fixture and so destroyed before it, while the chart it is placed in still
    // exists.
    TRixGridSeries own(nullptr);
    // CurrentSpcChart depends on the display shown, so the series has to be attached while the
    // second cursor display is up.
    own.SetParentChart(static_cast<TChart*>(f.form.CurrentSpcChart()));
    f.form.SwitchDisplay(rdSpectrogramDual, &f.host);
    const struct {
        const char* Bar;
        TDataDisplay Display;
        TColorPalette* Acted;  // the palette the bar moves
        TColorPalette* Kept;   // one it must leave alone
    } bars[] = {
        {"ColorBalanceDualBar", rdSpectrogramDual, &mapPalette, &own.ColorPalette()},
        {"ColorBalanceDualBar2", rdSpectrogramDual, &mapPalette, &own.ColorPalette()},
        {"ColorBalanceSignalBar", rdSpectrogramSignal, &own.ColorPalette(), &mapPalette},
    };
    for (const auto& c : bars) {
        f.form.SwitchDisplay(c.Display, &f.host);
        // The two palettes start from different values, so a bar acting on the wrong one shows
        // twice: the acted palette stays at 0 and the kept one leaves 0.25.
        c.Acted->SetColorBalance(0);
        c.Kept->SetColorBalance(0.25);
        QScrollBar* bar = f.Control<QScrollBar>(c.Bar);
        // Control falls back to the form when the host has no such widget, so this makes sure that
        // the bar found belongs to the panel on show.
        ASSERT_TRUE(f.host.isAncestorOf(bar)) << c.Bar;
        bar->setValue(-42);
        EXPECT_DOUBLE_EQ(c.Acted->ColorBalance(), -0.42) << c.Bar;
        EXPECT_DOUBLE_EQ(c.Kept->ColorBalance(), 0.25) << c.Bar;
        EXPECT_EQ(bar->toolTip().toStdString(), "Color balance = -42%") << c.Bar;
        // Leaves the bar and its palette in the middle again. A scroll bar still standing at -42
        // would report no change if it were set to -42 once more.
        bar->setValue(0);
    }

    f.form.SwitchDisplay(rdSpectrogramSignal, &f.host);
    QComboBox* box = f.Control<QComboBox>("PixelResampleBox3");
    ASSERT_TRUE(f.host.isAncestorOf(box));
    // The shared map's switch is remembered, because each choice below must leave it as it was
    // before the box was used.
    const bool mapResample = f.form.Series1().PixelResample();
    const struct {
        int Item;
        bool On;
        TPixelDownSample Method;
    } items[] = {{2, true, pdsPeak}, {1, true, pdsAverage}, {0, false, pdsAverage}};
    // The items run 2, 1, 0, so each choice after the first differs from the one before and raises
    // a change.
    for (const auto& c : items) {
        box->setCurrentIndex(c.Item);
        EXPECT_EQ(own.PixelResample(), c.On) << c.Item;
        if (c.On) {
            EXPECT_EQ(own.PixelResampleMethod(), c.Method) << c.Item;
        }
        EXPECT_EQ(f.form.Series1().PixelResample(), mapResample) << c.Item;
    }
}

// The dual display holds two layouts side by side, each a map over its colour scale; painting either map, like
// painting the plain map, draws the plain map's colour legend horizontally into the colour-scale series.
TEST(SpectrogramChartsBars, DualDisplayHoldsTwoMapLayoutsThatDrawTheLegend) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram);
    f.form.PeriodogramChart().Widget()->grab();  // the map's colour range comes with its paint
    f.form.SwitchDisplay(rdSpectrogramDual, &f.host);
    f.host.show();
    // Lets the layouts settle, as the positions and widths compared below are not final until the
    // pending events are handled.
    QApplication::processEvents();
    const struct {
        TChart* Map;
        TChart* Scale;
    } layouts[] = {{&f.form.PeriodogramChart4(), &f.form.Chart1()}, {&f.form.Chart4(), &f.form.Chart3()}};
    // The legend is read from the colour-scale chart's first series. The cast is asserted because
    // that slot could hold another series type.
    auto* legend = dynamic_cast<TRixGridSeries*>(f.form.ColorScaleChart1().Series(0));
    ASSERT_TRUE(legend);
    for (const auto& l : layouts) {
        const std::string name = l.Map->Name();
        ASSERT_TRUE(f.host.isAncestorOf(l.Map->Widget())) << name;
        ASSERT_TRUE(f.host.isAncestorOf(l.Scale->Widget())) << name;
        EXPECT_EQ(l.Map->BottomAxis().Title().Text(), "Time [s]") << name;
        EXPECT_EQ(l.Map->LeftAxis().Title().Text(), "Frequency [Hz]") << name;
        EXPECT_EQ(l.Scale->BottomAxis().Title().Text(), "Color Scale") << name;
        // The scale right under its map, as wide.
        const QRect map = l.Map->Widget()->geometry(), scale = l.Scale->Widget()->geometry();
        EXPECT_EQ(scale.left(), map.left()) << name;
        EXPECT_EQ(scale.width(), map.width()) << name;
        // QRect's bottom is top + height - 1, so a scale directly below its map starts one pixel
        // past it and passes.
        EXPECT_GE(scale.top(), map.bottom()) << name;
        // Emptied before each map is drawn, so a legend left by the first layout cannot stand in
        // for one the second failed to draw.
        legend->SetMatrix(TRix());
        l.Map->TeeCreateImage(400, 300);
        // One row with several columns is what makes the legend horizontal.
        EXPECT_EQ(legend->Matrix().Rows(), 1) << name;
        EXPECT_GT(legend->Matrix().Cols(), 1) << name;
    }
    // Both origins are mapped into the host because the two maps may sit in different parent
    // widgets, where their own x positions could not be compared.
    EXPECT_GT(f.form.Chart4().Widget()->mapTo(&f.host, QPoint()).x(),
              f.form.PeriodogramChart4().Widget()->mapTo(&f.host, QPoint()).x());
}

// Follows one cursor display through zoom, dragged lines, a busy worker, the mark-mode box and the
// line toggle. Later steps read values left by earlier ones, such as the 60 Hz title in the busy
// check.
TEST(SpectrogramChartsBars, CursorChartsFollowTheMapsZoomLinesAndWidth) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    f.host.show();
    QApplication::processEvents();
    TChart& map = f.form.PeriodogramChart2();
    TSignalChart& signal = f.form.SignalChart();
    TChart& spectrum = f.form.SpectrumChart();
    // The signal chart's panel is as wide as the map, plus 2.
    EXPECT_EQ(f.Control<QWidget>("SignalChartPanel")->width(), map.Widget()->width() + 2);

    // ChartRect is taken from a laid-out chart, so the layout is computed for a definite size
    // first.
    map.CalcLayout(400, 300);
    const QRect r = map.ChartRect();
    // Picks the middle half in each direction: a chart area 200 wide is zoomed from 50 past its
    // left edge over a width of 100.
    map.ZoomRect(QRect(r.left() + r.width() / 4, r.top() + r.height() / 4, r.width() / 2, r.height() / 2));
    ASSERT_TRUE(map.Zoomed());
    EXPECT_DOUBLE_EQ(signal.BottomAxis().Minimum(), map.BottomAxis().Minimum());
    EXPECT_DOUBLE_EQ(signal.BottomAxis().Maximum(), map.BottomAxis().Maximum());
    EXPECT_DOUBLE_EQ(spectrum.LeftAxis().Minimum(), map.LeftAxis().Minimum());
    EXPECT_DOUBLE_EQ(spectrum.LeftAxis().Maximum(), map.LeftAxis().Maximum());
    // The zoom pins the partner axes to the map's range. UndoZoom has to hand them back to
    // automatic scaling, or they would keep the old range.
    EXPECT_FALSE(signal.BottomAxis().Automatic());
    map.UndoZoom();
    EXPECT_TRUE(signal.BottomAxis().Automatic());
    EXPECT_TRUE(spectrum.LeftAxis().Automatic());

    // A dragged line takes its partner along and redraws what hangs on it.
    TColorLineTool* mapFreq = FindColorLineTool(map, &map.LeftAxis());
    TColorLineTool* spectrumFreq = FindColorLineTool(spectrum, &spectrum.LeftAxis());
    TColorLineTool* mapTime = FindColorLineTool(map, &map.BottomAxis());
    TColorLineTool* signalTime = FindColorLineTool(signal, &signal.BottomAxis());
    // All four lines are dereferenced below, so a missing one ends the test here.
    ASSERT_TRUE(mapFreq && spectrumFreq && mapTime && signalTime);
    spectrumFreq->SetValue(40);
    // Setting a value does not count as a drag, so the handler is called by hand as a mouse drag
    // would call it. Moving the partner and redrawing the charts both hang on that handler.
    spectrumFreq->OnDragLine(spectrumFreq);
    EXPECT_DOUBLE_EQ(mapFreq->Value(), 40);
    EXPECT_EQ(signal.Title().Text(), "Frequency = 40[Hz]");
    TChartSeries* trace = signal.FindSeries("CursorTrace");
    ASSERT_TRUE(trace);
    EXPECT_DOUBLE_EQ(trace->YValues().Value(2), 204);  // bin 4 of stored spectrum 2
    const double dt = gram.G->SpectralDt();
    signalTime->SetValue(3 * dt);
    signalTime->OnDragLine(signalTime);
    EXPECT_DOUBLE_EQ(mapTime->Value(), 3 * dt);
    ASSERT_GT(spectrum.SeriesCount(), 0);
    EXPECT_DOUBLE_EQ(spectrum.Series(0)->XValues().Value(5), 305);  // spectrum 3, line 5
    mapFreq->SetValue(60);
    mapFreq->OnDragLine(mapFreq);
    EXPECT_DOUBLE_EQ(spectrumFreq->Value(), 60);
    // While the worker fills the spectrogram the partner still follows, but nothing reads it.
    f.form.Busy = [] { return true; };
    mapFreq->SetValue(20);
    mapFreq->OnDragLine(mapFreq);
    EXPECT_DOUBLE_EQ(spectrumFreq->Value(), 20);
    // Still the title from the drag to 60 above. A handler that read the spectrogram while busy
    // would show 20 here.
    EXPECT_EQ(signal.Title().Text(), "Frequency = 60[Hz]");
    // Cleared so that the updates further down run as normal again.
    f.form.Busy = nullptr;

    // The cursor trace is the signal chart's first item, marked in free style by default;
    // the mark-mode box sets the mode and shows it when the display is entered.
    TSignalMarkTool* marks = FindSignalMarkTool(signal);
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->Series(), trace);
    EXPECT_EQ(signal.Signals().Items(0)->Series(), trace);
    EXPECT_EQ(marks->MarkMode(), tmFreeStyle);
    QComboBox* mode = f.Control<QComboBox>("MarkModeBox");
    EXPECT_EQ(mode->currentText().toStdString(), "Free style");
    mode->setCurrentIndex(0);
    EXPECT_EQ(marks->MarkMode(), tmMaximum);
    // Changed on the tool behind the box's back. The box catches up when the display is entered
    // again, not at once.
    marks->SetMarkMode(tmZeroCrossing);
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    EXPECT_EQ(mode->currentText().toStdString(), "Zero crossing");
    // "Mark values" switches the marking cursor.
    UpdateIdleActions();
    EXPECT_TRUE(f.Action("ActiveSignalMarkingAction").isEnabled());
    // The action starts ticked, so this trigger switches the cursor off.
    f.Action("ActiveSignalMarkingAction").trigger();
    EXPECT_FALSE(marks->CursorActive());

    // "Navigating lines" switches all four off; the cursor trace then goes with them.
    f.Action("NavigatingLinesAction").trigger();
    for (TColorLineTool* line : {mapFreq, spectrumFreq, mapTime, signalTime}) EXPECT_FALSE(line->Active());
    // The trace is brought in line with the hidden lines by the next update, so one is run before
    // it is read.
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    EXPECT_FALSE(trace->Active());
    f.Action("NavigatingLinesAction").trigger();
    for (TColorLineTool* line : {mapFreq, spectrumFreq, mapTime, signalTime}) EXPECT_TRUE(line->Active());
}

// What a chart is made of: its titles, axes, tools and series, by what they do (names aside).
std::string DesignOf(TChart& Chart) {
    std::ostringstream d;
    d << "title '" << Chart.Title().Text() << "' legend " << Chart.Legend().Visible();
    for (TChartAxis* axis : {&Chart.LeftAxis(), &Chart.BottomAxis()})
        d << " | axis '" << axis->Title().Text() << "' inverted " << axis->Inverted() << " labels "
          << axis->LabelStyle();
    // Only the chart's left and bottom axes are told apart; a tool on another axis would be
    // written as bottom.
    const auto side = [&](const TChartAxis* Axis) { return Axis == &Chart.LeftAxis() ? "left" : "bottom"; };
    // Tools and series are written in the order the chart holds them, so two charts with the same
    // parts in a different order do not compare equal.
    for (TAxisScaleTool* t : tool_lookups::ToolsOf<TAxisScaleTool>(Chart))
        d << " | scale tool " << side(t->Axis()) << " mode " << t->AxisScaleMode() << " spectrum "
          << t->DataIsSpectrum();
    for (TSignalMarkTool* t : tool_lookups::ToolsOf<TSignalMarkTool>(Chart))
        d << " | mark tool " << t->MarkMode() << " cursor " << t->CursorActive() << " clear "
          << t->DoubleClickClear() << " '" << t->TimeFormat() << "' '" << t->AmpltFormat() << "' on '"
          << (t->Series() ? t->Series()->Title() : "") << "' marks " << (t->MarkSeries() != nullptr);
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries& s = *Chart.Series(i);
        // The dereferenced series gives its actual derived type. The text differs between
        // compilers, which does no harm as both sides of a comparison come from the same run.
        d << " | series '" << s.Title() << "' " << typeid(s).name();
    }
    return d.str();
}

// The second cursor display is a copy of the cursor layout: its map with the side spectrum to
// the right, below them the signal chart as wide as the map beside the list, each made as the
// cursor display's own. The form draws nothing into them.
TEST(SpectrogramChartsBars, SecondCursorDisplayCopiesTheCursorLayout) {
    TGram gram(16, 10, 6);
    TFixture f;
    // Compared before the cursor display is first shown (which draws into its charts).
    EXPECT_EQ(DesignOf(f.form.SpectrumChart1()), DesignOf(f.form.SpectrumChart()));
    EXPECT_EQ(DesignOf(f.form.SignalChart1()), DesignOf(f.form.SignalChart()));
    TChart& map = f.form.PeriodogramChart5();
    EXPECT_EQ(map.BottomAxis().Title().Text(), "Time [s]");
    EXPECT_EQ(map.LeftAxis().Title().Text(), "Frequency [Hz]");
    EXPECT_EQ(f.form.SpectrumChart1().Name(), "SpectrumChart1");
    EXPECT_EQ(f.form.SignalChart1().Name(), "SignalChart1");
    EXPECT_EQ(f.form.ListBox1().objectName(), "ListBox1");
    // The copy's colour lines: time and frequency on the map, frequency on the side spectrum,
    // time on the signal chart.
    for (auto [chart, axis] : {std::pair<TChart*, TChartAxis*>{&map, &map.BottomAxis()},
                               std::pair<TChart*, TChartAxis*>{&map, &map.LeftAxis()},
                               std::pair<TChart*, TChartAxis*>{&f.form.SpectrumChart1(), &f.form.SpectrumChart1().LeftAxis()},
                               std::pair<TChart*, TChartAxis*>{&f.form.SignalChart1(), &f.form.SignalChart1().BottomAxis()}})
        EXPECT_NE(FindColorLineTool(*chart, axis), nullptr) << chart->Name();

    f.form.SwitchDisplay(rdSpectrogramSignal, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogramSignal);
    f.host.show();
    QApplication::processEvents();
    QWidget *mapW = map.Widget(), *spectrumW = f.form.SpectrumChart1().Widget(),
            *signalW = f.form.SignalChart1().Widget(), *listW = &f.form.ListBox1();
    for (QWidget* w : {mapW, spectrumW, signalW, listW}) ASSERT_TRUE(f.host.isAncestorOf(w)) << w->objectName().toStdString();
    // The widgets lie in different panels, so their rectangles are brought into the host's
    // coordinates before they are compared.
    const auto at = [&](QWidget* W) { return QRect(W->mapTo(&f.host, QPoint()), W->size()); };
    EXPECT_GE(at(spectrumW).left(), at(mapW).right());
    EXPECT_EQ(at(spectrumW).top(), at(mapW).top());
    EXPECT_GE(at(signalW).top(), at(mapW).bottom());
    EXPECT_EQ(at(signalW).left(), at(mapW).left());
    EXPECT_GE(at(listW).left(), at(signalW).right());
    EXPECT_EQ(f.Control<QWidget>("SignalChartPanel1")->width(), mapW->width() + 2);
    // Nothing drawn into them.
    for (TChart* c : std::initializer_list<TChart*>{&map, &f.form.SpectrumChart1(), &f.form.SignalChart1()})
        for (int i = 0; i < c->SeriesCount(); ++i) EXPECT_EQ(c->Series(i)->Count(), 0) << c->Name();
    EXPECT_EQ(f.form.ListBox1().count(), 0);
    // Leaving the display takes the whole layout with it.
    f.form.SwitchDisplay(rdSpectrogram, &f.host);
    // The pointers stay usable because the layout only leaves the host; its widgets live on with
    // the form.
    for (QWidget* w : {mapW, spectrumW, signalW, listW}) EXPECT_FALSE(f.host.isAncestorOf(w));
}

// With "Auto peak scale" ticked on the surface, the surface's colours hold the largest range
// across frames however many idle passes come between; a shown surface with nothing changing is
// not painted again.
TEST(SpectrogramChartsBars, SurfacePeakScaleHoldsAndAnIdleSurfaceRests) {
    // Two grams that differ in their last argument, giving a large range to hold and a small one
    // that must not shrink it.
    TGram big(16, 10, 6), small(16, 10, 2);
    TFixture f;
    TColorPalette& palette = f.form.Plot3D().ColorPalette();
    QAction& peak = f.Action("AutoPeakScaleSurfaceAction");
    peak.trigger();
    ASSERT_TRUE(peak.isChecked());
    // The tick takes effect on the palette in an idle pass, so one is run before the first frame
    // arrives.
    UpdateIdleActions();
    ASSERT_EQ(palette.PaletteScale(), ppsPeakHold);

    // The first frame, on entering the display (whose colour box then spans it).
    f.form.UpdateDisplay(big.List.get(), rdSpectrogramSurface);
    f.form.SwitchDisplay(rdSpectrogramSurface, &f.host);
    f.host.show();
    QApplication::processEvents();
    ASSERT_GT(f.form.Plot3D().GridCols(), 0);
    // Copied as plain numbers, to be compared exactly later: a held range must not move at all.
    const double heldMax = palette.RangeMax(), heldMin = palette.RangeMin();
    ASSERT_GT(heldMax, 400);
    UpdateIdleActions();
    f.form.UpdateDisplay(small.List.get(), rdSpectrogramSurface);
    UpdateIdleActions();
    (void)f.form.Plot3D().grab();
    EXPECT_EQ(palette.RangeMax(), heldMax);
    EXPECT_EQ(palette.RangeMin(), heldMin);

    // Shown and idle: the event loop runs for a second, waiting between its events as a
    // program's loop does (each wait brings an idle pass), and the plot receives no paint.
    QApplication::processEvents();
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Paint) ++Paints;
            // Returning false passes the event on, so counting does not stop the plot from
            // painting.
            return false;
        }
    } counter;
    f.form.Plot3D().installEventFilter(&counter);
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    f.form.Plot3D().removeEventFilter(&counter);
    EXPECT_EQ(counter.Paints, 0);
    // Unticked it goes back to the automatic scale, once.
    int notes = 0;
    // The plot's own handler is kept and called from the counting one, so the plot goes on
    // reacting to its palette while the notes are counted.
    const TNotifyEvent plotHandler = palette.OnUpdateColor;
    palette.OnUpdateColor = [&](TObject* Sender) {
        ++notes;
        plotHandler(Sender);
    };
    peak.trigger();
    // Two passes on purpose: the first returns the palette to automatic scaling, the second must
    // find nothing to do. A pass that set the scale each time would give two notes.
    UpdateIdleActions();
    UpdateIdleActions();
    EXPECT_EQ(palette.PaletteScale(), ppsAuto);
    EXPECT_EQ(notes, 1);
    // The counting handler refers to local variables that go out of scope before the form does, so
    // it is taken off again.
    palette.OnUpdateColor = plotHandler;
    // The second frame alone spans less than the range held.
    (void)f.form.Plot3D().grab();
    // The held maximum is above 400, so half of it is above 200, and the small frame's own maximum
    // has to fall below that.
    EXPECT_LT(palette.RangeMax(), heldMax / 2);
}

// Replaces the user prompts with a recorder that answers the file question, so saving runs without
// a dialog. The colour box reset is then checked on the same surface display.
TEST(SpectrogramChartsBars, SurfaceActionsSaveTheChosenFileAndResetTheBox) {
    TTempDir dir;
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogramSurface, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogramSurface);
    auto prompts = std::make_unique<TRecordingPrompts>();
    // Ownership moves into SetUserPrompts on the next line, so the recorder is reached through
    // this reference, which must not be used once the previous prompts are put back.
    TRecordingPrompts& p = *prompts;
    auto previous = SetUserPrompts(std::move(prompts));
    p.Confirm = true;
    p.Answer = dir("surface.bmp");
    f.Action("SurfaceSaveAction").trigger();
    EXPECT_TRUE(std::filesystem::exists(dir("surface.bmp")));
    p.Answer = dir("surface.png");
    f.Action("SurfaceSaveAction").trigger();
    // An extension the surface cannot save leaves no file behind and tells the user with a single
    // message.
    EXPECT_FALSE(std::filesystem::exists(dir("surface.png")));
    ASSERT_EQ(p.Messages.size(), 1u);
    EXPECT_EQ(p.Messages[0], "File format .pngnot supported!");
    SetUserPrompts(std::move(previous));

    TSignalColorBandTool* band = FindColorBandTool(f.form.PeriodogramChart3());
    ASSERT_TRUE(band);
    // Both edges are first moved away from where the reset puts them, 150 against 80 and 1 against
    // 0, so the check cannot pass on untouched values.
    band->SetTopValue(150);
    band->SetLeftValue(1);
    f.Action("ResetColorBoxAction").trigger();
    EXPECT_DOUBLE_EQ(band->TopValue(), 80);
    EXPECT_DOUBLE_EQ(band->LeftValue(), 0);
}

// The surface panel prints: its print action previews the plot drawn onto a printer.
TEST(SpectrogramChartsBars, SurfacePrintActionPreviewsThePlot) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogramSurface, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogramSurface);
    ASSERT_GT(f.form.Plot3D().GridCols(), 0);
    int printed = 0;
    f.form.Plot3D().OnDataRendered = [&](TObject*, QPainter& Canvas) {
        // The handler also runs for paints on the screen; counting by device type keeps those out.
        if (Canvas.device()->devType() == QInternal::Printer) ++printed;
    };
    bool previewed = false;
    // The print action opens a modal dialog and does not return until it closes. The timer keeps
    // firing inside the dialog's own event loop, so it has to be started before the trigger.
    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // Waits until the dialog is up and the plot has been drawn to a printer, or gives up after
        // 1000 ticks of 10 ms, about ten seconds.
        if ((dialog && printed > 0) || ++tries > 1000) {
            previewed = dialog != nullptr;
            poll.stop();
            // Closes whichever dialog is active, not just a preview, so that an unexpected one
            // cannot keep the trigger from returning.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        }
    });
    poll.start();
    f.Action("SurfacePrintAction").trigger();
    EXPECT_TRUE(previewed);
    EXPECT_GT(printed, 0);
    // The handler writes to a local counter, so it is removed before that counter goes out of
    // scope.
    f.form.Plot3D().OnDataRendered = nullptr;
}

// Checks the edit and the form's count in both directions: typing a number changes the chart, and
// setting the count changes the edit.
TEST(SpectrogramChartsBars, SlicesEditAndCountStayTogether) {
    TGram gram(8, 10, 2);
    TFixture f;
    f.form.SwitchDisplay(rdWaterfall, &f.host);
    for (int k = 0; k < 4; ++k) f.form.UpdateDisplay(gram.List.get(), rdWaterfall);
    QSpinBox* edit = f.Control<QSpinBox>("SlicesCountEdit");
    EXPECT_EQ(edit->value(), 4);
    edit->setValue(3);
    EXPECT_EQ(f.form.SlicesCount(), 3);
    // The surplus series goes as soon as the edit changes, without another update.
    EXPECT_EQ(f.form.WaterfallChart().SeriesCount(), 3);
    f.form.SetSlicesCount(100);
    // A request for 100 slices shows as 64, the highest count the edit takes.
    EXPECT_EQ(edit->value(), 64);
}

// The form with data at a small and a large size, for a look at the pictures.
TEST(SpectrogramChartsBars, PicturesOfTheDisplays) {
    TGram gram(128, 10, 60);
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1600, 1000}}) {
        // A fresh form for each size, so nothing drawn at 640 by 480 carries over into the larger
        // pictures.
        TFixture f;
        f.host.resize(w, h);
        for (TDataDisplay d :
             {rdWaterfall, rdSpectrogram, rdSpectrogram2, rdSpectrogramSurface, rdSpectrogramDual, rdSpectrogramSignal}) {
            f.form.SwitchDisplay(d, &f.host);
            // The waterfall gains a slice with each update and gets several to show; the other
            // displays need one.
            for (int k = 0; k < (d == rdWaterfall ? 4 : 1); ++k) f.form.UpdateDisplay(gram.List.get(), d);
            // Moves the cursor lines into the data, to the twentieth time step and 300 Hz. The
            // update that follows lets the charts hanging on the lines catch up before the picture
            // is taken.
            if (d == rdSpectrogram2) f.form.UpdateColorLines(gram.G->SpectralDt() * 20, 300);
            f.form.UpdateDisplay(gram.List.get(), d);
            f.host.show();
            QApplication::processEvents();
            const QImage picture = f.host.grab().toImage();
            // Only the width is checked. The saved pictures are meant for the eye, named by
            // display number and width so that the two sizes do not overwrite each other.
            EXPECT_EQ(picture.width(), w);
            chart_test_support::SavePicture(picture, QString("spectrogram_display_%1_%2").arg(d).arg(w));
        }
    }
}

}  // namespace test_spectrogram_charts_bars
}  // namespace

// The grid series page as the chart editor makes it by name: the middle-colour rule, the
// palette style, the clip-off colours (written on a tick, never while the page fills
// itself), the swatches, the balance bars and the pixel resampling.
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "../chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/editors/editors_startup.h"
#include "visual/editors/grid_series_editor.h"
#include "visual/series/grid_series.h"

namespace {
namespace test_grid_series_editor {

using chart_test_support::Find;

// The page keeps a pointer to Series and Series one to Chart, so Chart is declared first and Page
// last. Palette settings made before Show are what the page reads when it is built. Changes after
// Show go through the controls, as a user would make them.
struct TGridFixture {
    TChart Chart{nullptr};
    TRixGridSeries Series{nullptr};
    std::unique_ptr<QWidget> Page;
    TGridFixture() {
        Series.SetParentChart(&Chart);
        TRix m;
        m.Size(4, 5);
        // Fills the matrix row by row with 0 to 19, so element (r, c) is r * 5 + c; (3, 4) holds
        // 19.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) m.Values(r, c) = r * 5 + c;
        Series.SetMatrix(m);
    }
    // The page was given the address of Series, so it goes first. Series is then taken off the
    // chart while both still exist.
    ~TGridFixture() {
        Page.reset();
        Series.SetParentChart(nullptr);
    }
    TColorPalette& Palette() { return Series.ColorPalette(); }
    // EditorsStartup comes before the creation because the page is asked for by the class name the
    // series reports, not by its C++ type. A second call would replace the page.
    QWidget& Show() {
        EditorsStartup();
        Page.reset(CreateChartEditorForm(Series.EditorClassName(), nullptr, &Series));
        EXPECT_NE(Page, nullptr);
        Page->show();
        return *Page;
    }
    template <class T>
    T* Control(const char* Name) {
        return Find<T>(*Page, Name);
    }
    // The click lands in the middle of the swatch, since QTest is given no position.
    void Click(const char* Swatch, Qt::MouseButton Button = Qt::LeftButton) {
        QTest::mouseClick(Control<TColorSwatch>(Swatch), Button);
    }
};

// Without a middle colour the swatch shows red as a stand-by, while the palette goes on holding
// clNone. With yellow set, both show yellow.
TEST(GridSeriesEditor, MiddleColorRuleFollowsThePalette) {
    struct TCase {
        const char* What;
        TColor Mid;
        TColor Swatch;
    } cases[] = {{"no middle colour", clNone, clRed}, {"a middle colour", clYellow, clYellow}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGridFixture f;
        f.Palette().SetMidColor(c.Mid);
        f.Show();
        // The transition boxes exclude each other: bottom to top can be used only without a middle
        // colour, the two through the middle only with one.
        const bool mid = c.Mid != clNone;
        EXPECT_EQ(f.Control<TColorSwatch>("MidSwatch")->Color(), c.Swatch);
        EXPECT_EQ(f.Control<QCheckBox>("UseMidColorCheck")->isChecked(), mid);
        EXPECT_EQ(f.Control<QCheckBox>("MidToTopCheck")->isEnabled(), mid);
        EXPECT_EQ(f.Control<QCheckBox>("BottomToMidCheck")->isEnabled(), mid);
        EXPECT_EQ(f.Control<QCheckBox>("BottomToTopCheck")->isEnabled(), !mid);
        // Read after Show, this proves that the red shown for "no middle colour" was not written
        // to the palette.
        EXPECT_EQ(f.Palette().MidColor(), c.Mid);
    }
}

// The middle swatch keeps its colour aside until "Use middle color" is ticked.
TEST(GridSeriesEditor, MiddleColorIsWrittenOnlyWhileUsed) {
    TGridFixture f;
    f.Show();
    // The swatches get their colour from this function, so no dialog waits for a user. It stays
    // installed until it is replaced, hence the reset at the end of the test.
    SetAskColor([](const QColor&, QWidget*) { return QColor(Qt::green); });
    f.Click("MidSwatch");
    EXPECT_FALSE(f.Palette().UseMidColor());
    // Opaque green: alpha FF, green FF, the other two bytes 0. The swatch has it already, though
    // the palette still uses no middle colour.
    EXPECT_EQ(f.Control<TColorSwatch>("MidSwatch")->Color(), static_cast<TColor>(0xFF00FF00u));
    f.Control<QCheckBox>("UseMidColorCheck")->setChecked(true);
    EXPECT_EQ(f.Palette().MidColor(), static_cast<TColor>(0xFF00FF00u));
    EXPECT_FALSE(f.Control<QCheckBox>("BottomToTopCheck")->isEnabled());
    // The rainbow's transitions through the middle colour are ticked; unticking "Use middle
    // color" sets no middle colour and leaves them, boxes and settings alike.
    f.Control<QCheckBox>("MidToTopCheck")->setChecked(true);
    f.Control<QCheckBox>("BottomToMidCheck")->setChecked(true);
    f.Control<QCheckBox>("UseMidColorCheck")->setChecked(false);
    EXPECT_FALSE(f.Palette().UseMidColor());
    EXPECT_EQ(f.Palette().MidColor(), clNone);
    EXPECT_TRUE(f.Control<QCheckBox>("BottomToTopCheck")->isEnabled());
    EXPECT_TRUE(f.Palette().Rainbow().MidToTop());
    EXPECT_TRUE(f.Palette().Rainbow().BottomToMid());
    EXPECT_TRUE(f.Control<QCheckBox>("MidToTopCheck")->isChecked());
    EXPECT_TRUE(f.Control<QCheckBox>("BottomToMidCheck")->isChecked());
    SetAskColor(nullptr);
}

// The counter tells a click that did not ask from one that asked and was ignored. The hook holds a
// reference to this local counter, so it must be removed before the test returns.
TEST(GridSeriesEditor, SwatchesAskOnALeftClickOnly) {
    TGridFixture f;
    f.Palette().SetBottomColor(clWhite);
    f.Palette().SetTopColor(clNavy);
    f.Show();
    int asked = 0;
    SetAskColor([&asked](const QColor&, QWidget*) {
        ++asked;
        return QColor(Qt::red);
    });
    f.Click("BottomSwatch", Qt::RightButton);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.Palette().BottomColor(), clWhite);
    f.Click("BottomSwatch");
    EXPECT_EQ(f.Palette().BottomColor(), clRed);
    EXPECT_EQ(f.Control<TColorSwatch>("BottomSwatch")->Color(), clRed);
    // Bottom is red and top navy at this point, so the swap gives navy below and red above. The
    // top swatch is checked too, because the page has to repaint it.
    f.Control<QPushButton>("SwapButton")->click();
    EXPECT_EQ(f.Palette().BottomColor(), clNavy);
    EXPECT_EQ(f.Palette().TopColor(), clRed);
    EXPECT_EQ(f.Control<TColorSwatch>("TopSwatch")->Color(), clRed);
    // A clip swatch's colour also ticks its "Active".
    f.Click("TopClipSwatch");
    EXPECT_EQ(f.Palette().TopClipOffColor(), clRed);
    EXPECT_TRUE(f.Control<QCheckBox>("TopClipActiveCheck")->isChecked());
    SetAskColor(nullptr);
}

TEST(GridSeriesEditor, CustomStyleHidesTheColorsAndTheClipPage) {
    TGridFixture f;
    f.Show();
    auto* tabs = f.Control<QTabWidget>("PaletteTabs");
    // The tab is addressed by position, the third one. Its caption is asserted first, so that a
    // reordering of the tabs stops the test instead of letting it check another page.
    const int clip = 2;
    ASSERT_EQ(tabs->tabText(clip), "Clip-off colors");
    EXPECT_TRUE(tabs->isTabVisible(clip));
    f.Control<QComboBox>("StyleList")->setCurrentText("Custom");
    EXPECT_EQ(f.Palette().PaletteStyle(), palCustom);
    // isHidden looks at the group's own hidden state, so the result does not depend on which tab
    // is in front, as isVisible would.
    EXPECT_TRUE(f.Control<QGroupBox>("PaletteColorsGroup")->isHidden());
    EXPECT_FALSE(f.Control<QSpinBox>("StepsSpin")->isEnabled());
    EXPECT_FALSE(tabs->isTabVisible(clip));
    // Going back to "Auto" must undo the hiding, not just change the style.
    f.Control<QComboBox>("StyleList")->setCurrentText("Auto");
    EXPECT_FALSE(f.Control<QGroupBox>("PaletteColorsGroup")->isHidden());
    EXPECT_TRUE(tabs->isTabVisible(clip));
}

TEST(GridSeriesEditor, ClipOffActiveGivesItsDefaultAndShowingWritesNothing) {
    TGridFixture f;
    // One clip colour is set and the other is clNone, so that opening the page meets a ticked and
    // an unticked "Active" box. Neither may lead to a write.
    f.Palette().SetTopClipOffColor(clYellow);
    f.Palette().SetBottomClipOffColor(clNone);
    f.Show();
    f.Page->resize(420, 520);
    chart_test_support::SavePicture(f.Page->grab().toImage(), "grid_series_page");
    EXPECT_TRUE(f.Control<QCheckBox>("TopClipActiveCheck")->isChecked());
    EXPECT_EQ(f.Palette().TopClipOffColor(), clYellow);
    auto* bottom = f.Control<QCheckBox>("BottomClipActiveCheck");
    EXPECT_FALSE(bottom->isChecked());
    bottom->setChecked(true);
    EXPECT_EQ(f.Palette().BottomClipOffColor(), clBlack);
    EXPECT_EQ(f.Control<TColorSwatch>("BottomClipSwatch")->Color(), clBlack);
    bottom->setChecked(false);
    EXPECT_EQ(f.Palette().BottomClipOffColor(), clNone);
    // Unticking drops the yellow for good: ticking again gives the top default, white, and not the
    // earlier colour. The bottom default is black.
    f.Control<QCheckBox>("TopClipActiveCheck")->setChecked(false);
    f.Control<QCheckBox>("TopClipActiveCheck")->setChecked(true);
    EXPECT_EQ(f.Palette().TopClipOffColor(), clWhite);
}

TEST(GridSeriesEditor, BarsListsAndPixelsWriteTheSeries) {
    TGridFixture f;
    f.Palette().SetColorBalance(0.234);
    f.Palette().SetColorBalanceMid(-0.5);
    f.Show();
    // The bars count in hundredths: 0.234 is 23.4 steps and shows as 23, and -0.5 shows as -50.
    EXPECT_EQ(f.Control<QScrollBar>("ColorBalanceBar")->value(), 23);
    EXPECT_EQ(f.Control<QScrollBar>("MidColorBalanceBar")->value(), -50);
    // Showing did not round the balance to the bar's steps.
    EXPECT_DOUBLE_EQ(f.Palette().ColorBalance(), 0.234);
    EXPECT_FALSE(f.Control<QComboBox>("MethodList")->isEnabled());

    f.Control<QScrollBar>("ColorBalanceBar")->setValue(-40);
    f.Control<QScrollBar>("MidColorBalanceBar")->setValue(100);
    f.Control<QSpinBox>("StepsSpin")->setValue(64);
    // setCurrentText on a list that is not editable selects the entry with just this text and
    // changes nothing if there is none, so these words must match the page's entries.
    f.Control<QComboBox>("PaletteScaleList")->setCurrentText("Peak hold");
    f.Control<QComboBox>("RainbowTopList")->setCurrentText("Green");
    f.Control<QCheckBox>("UseTopMostCheck")->setChecked(true);
    f.Control<QCheckBox>("PixelResampleCheck")->setChecked(true);
    f.Control<QComboBox>("MethodList")->setCurrentText("Peaks");
    EXPECT_DOUBLE_EQ(f.Palette().ColorBalance(), -0.4);
    // The full bar position 100 does not give 1 but 0.99999, so the middle balance stays just
    // below 1.
    EXPECT_DOUBLE_EQ(f.Palette().ColorBalanceMid(), 0.99999);
    EXPECT_EQ(f.Palette().PaletteSteps(), 64);
    EXPECT_EQ(f.Palette().PaletteScale(), ppsPeakHold);
    EXPECT_EQ(f.Palette().Rainbow().TopColor(), bcGreen);
    EXPECT_TRUE(f.Palette().UseTopMostColor());
    EXPECT_TRUE(f.Series.PixelResample());
    EXPECT_TRUE(f.Control<QComboBox>("MethodList")->isEnabled());
    EXPECT_EQ(f.Series.PixelResampleMethod(), pdsPeak);
}

}  // namespace test_grid_series_editor
}  // namespace

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "platform/class_registry.h"
#include "visual/chart/chart_choosers.h"
#include "visual/common/visual_startup.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/series/color_palette.h"

namespace {
namespace test_surface_plot_editor {

using chart_test_support::Find;

constexpr TColor Blue = static_cast<TColor>(0xFF0000FFu);

// Colour choices answered with Blue for the life of a test.
struct TBlueColours {
    TBlueColours() {
        SetAskColor([](const QColor&, QWidget*) { return ToQColor(Blue); });
    }
    ~TBlueColours() { SetAskColor(nullptr); }
};

TEST(SurfacePlotEditor, OpeningTakesTheBarsPositionsIntoThePlot) {
    TPlot3D plot;
    plot.SetViewAngleX(75.4);
    plot.ZAxis().SetScaleFactor(0.05);
    plot.ColorPalette().SetColorBalance(0.333);
    TSurfacePlotEditor editor;
    // The Z bar stands above its lower end from an earlier plot.
    Find<QSlider>(editor, "ZScale")->setValue(100);
    editor.Execute(plot);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(plot.ViewAngleX(), 75);
    EXPECT_DOUBLE_EQ(plot.ZAxis().ScaleFactor(), 0.1);
    EXPECT_DOUBLE_EQ(plot.ColorPalette().ColorBalance(), 0.33);
    EXPECT_EQ(Find<QLabel>(editor, "XRotationLabel")->text(), "75.0");
    EXPECT_EQ(Find<QLabel>(editor, "MagnificationLabel")->text(), "1.00");
    for (int page : {0, 1, 2, 3}) {
        Find<QTabWidget>(editor, "Pages")->setCurrentIndex(page);
        chart_test_support::SavePicture(editor.grab().toImage(), QString("surface_editor_%1").arg(page));
    }

    // A mouse turn of the plot shows in the editor.
    plot.SetViewAngles(120, 33);
    plot.OnUpdateEditor(&plot);
    EXPECT_EQ(Find<QSlider>(editor, "XRotation")->value(), 120);
    EXPECT_EQ(Find<QLabel>(editor, "ZRotationLabel")->text(), "33.0");
    // A value whose bar already stands at its rounded position keeps its value, and the
    // label shows that value.
    plot.SetViewAngleX(120.4);
    plot.OnUpdateEditor(&plot);
    EXPECT_EQ(plot.ViewAngleX(), 120.4);
    EXPECT_EQ(Find<QLabel>(editor, "XRotationLabel")->text(), "120.4");

    // The resolution bar tells the spectrogram.
    int updates = 0;
    editor.OnUpdateSpectrogram = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &plot);
        ++updates;
    };
    Find<QSlider>(editor, "GridResolution")->setValue(120);
    EXPECT_EQ(plot.GridResolution(), 120);
    EXPECT_EQ(updates, 1);
    editor.close();
}

// The resolution bar starts at the plot's own 80, so the first showing resamples nothing;
// the balance bars carry no value label; the class is registered at start-up.
TEST(SurfacePlotEditor, StartsAtEightyAndIsRegistered) {
    TSurfacePlotEditor editor;
    EXPECT_EQ(Find<QSlider>(editor, "GridResolution")->value(), 80);
    EXPECT_EQ(Find<QLabel>(editor, "GridResolutionLabel")->text(), "80");
    for (const char* label : {"ColorBalanceLabel", "ColorBalanceMidLabel"})
        EXPECT_EQ(editor.findChild<QLabel*>(label), nullptr) << label;
    int updates = 0;
    editor.OnUpdateSpectrogram = [&](TObject*) { ++updates; };
    TPlot3D plot;
    editor.Execute(plot);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(plot.GridResolution(), 80);
    Find<QTabWidget>(editor, "Pages")->setCurrentIndex(2);
    chart_test_support::SavePicture(editor.grab().toImage(), "surface_editor_frames");
    editor.close();
    VisualStartup();
    EXPECT_NE(GetRegisteredClass("TSurfacePlotEditor"), nullptr);
}

TEST(SurfacePlotEditor, AxisControlsWriteTheChosenAxis) {
    TPromptsScope prompts;
    TPlot3D plot;
    TSurfacePlotEditor editor;
    editor.Execute(plot);
    Find<QTabBar>(editor, "AxisTabs")->setCurrentIndex(1);
    auto* ticks = Find<QLineEdit>(editor, "TickCountEdit");
    EXPECT_EQ(ticks->text(), "3");
    // {typed, tick count then, messages shown}
    const struct {
        const char* Text;
        int Count;
        size_t Messages;
    } cases[] = {{"50", 20, 0}, {"7", 7, 0}, {"abc", 7, 1}};
    for (const auto& c : cases) {
        ticks->setText(c.Text);
        EXPECT_EQ(plot.YAxis().TickCount(), c.Count) << c.Text;
        EXPECT_EQ(prompts->Messages.size(), c.Messages) << c.Text;
    }
    EXPECT_EQ(plot.XAxis().TickCount(), 3);
    auto* title = Find<QLineEdit>(editor, "AxisTitle");
    EXPECT_EQ(title->text(), "Y");
    QTest::keyClicks(title, "-Hz");
    EXPECT_EQ(plot.YAxis().Title(), "Y-Hz");
    Find<QCheckBox>(editor, "AxisVisible")->setChecked(false);
    EXPECT_FALSE(plot.YAxis().Visible());
    TBlueColours blue;
    Find<QPushButton>(editor, "AxisColor")->click();
    EXPECT_EQ(plot.YAxis().Color(), Blue);
    // Another axis shows its own settings.
    Find<QTabBar>(editor, "AxisTabs")->setCurrentIndex(2);
    EXPECT_EQ(title->text(), "Z");
    EXPECT_TRUE(Find<QCheckBox>(editor, "AxisVisible")->isChecked());
    editor.close();
}

TEST(SurfacePlotEditor, TheMiddleColourWaitsForItsBox) {
    TBlueColours blue;
    TPlot3D plot;
    TColorPalette& palette = plot.ColorPalette();
    palette.SetUseMidColor(false);
    TSurfacePlotEditor editor;
    editor.Execute(plot);
    auto* useMid = Find<QCheckBox>(editor, "UseMidColor");
    EXPECT_FALSE(useMid->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(editor, "MidToTop")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(editor, "BottomToTop")->isEnabled());
    // The dialog starts at the palette's middle colour ("none"), not at the red swatch.
    QColor started;
    SetAskColor([&](const QColor& Current, QWidget*) {
        started = Current;
        return ToQColor(Blue);
    });
    Find<QPushButton>(editor, "MidColor")->click();
    EXPECT_EQ(started, ToQColor(clNone));
    EXPECT_FALSE(palette.UseMidColor());
    useMid->setChecked(true);
    EXPECT_TRUE(palette.UseMidColor());
    EXPECT_EQ(palette.MidColor(), Blue);
    palette.SetMidColor(clGreen);
    Find<QPushButton>(editor, "MidColor")->click();
    EXPECT_EQ(started, ToQColor(clGreen));
    EXPECT_EQ(palette.MidColor(), Blue);
    EXPECT_TRUE(Find<QCheckBox>(editor, "MidToTop")->isEnabled());

    // Frame and palette boxes: "Cube frame" is three radio buttons, the plot's shown.
    EXPECT_TRUE(Find<QRadioButton>(editor, "CubeFrame2")->isChecked());
    Find<QRadioButton>(editor, "CubeFrame0")->click();
    EXPECT_EQ(plot.BoundBox(), bbNone);
    Find<QRadioButton>(editor, "CubeFrame1")->click();
    EXPECT_EQ(plot.BoundBox(), bbFrame);
    emit Find<QComboBox>(editor, "PaletteScaling")->activated(1);
    EXPECT_EQ(palette.PaletteScale(), ppsPeakHold);
    Find<QPushButton>(editor, "HighFaceColor")->click();
    EXPECT_EQ(plot.ColorCubeFaceHigh(), Blue);
    editor.close();
    // Closed, the editor no longer follows the plot's mouse.
    plot.SetViewAngleX(10);
    plot.OnUpdateEditor(&plot);
    EXPECT_NE(Find<QSlider>(editor, "XRotation")->value(), 10);
}

}  // namespace test_surface_plot_editor
}  // namespace

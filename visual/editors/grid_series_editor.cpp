/*
 * Edits the palette and pixel resampling of a live grid series: each control writes its own
 * setting at once, with no apply step. Showing the widget loads the controls from the series, and
 * from then until it is hidden a user's change passes through Write, which drops it while a load
 * is running. Colours take another path: a click on a swatch asks for a colour, writes it, and
 * then the swatches are mostly read back from the palette. Two rules, run after loads and after
 * the changes they depend on, keep the enabled and visible controls in step.
 */
#include "visual/editors/grid_series_editor.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/float_int.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/editors/detail/page_controls.h"
#include "visual/series/grid_series.h"

namespace grid_series_editor {

using namespace page_controls;

// The scroll bar works in whole numbers, so a balance from -1 to 1 is held as hundredths: position
// 37 stands for 0.37. The handlers divide by 100.0, not 100, because integer division would give 0
// for nearly every position.
QScrollBar* NewBalanceBar(const char* Name, QWidget* Parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, Parent);
    bar->setObjectName(Name);
    bar->setRange(-100, 100);
    return bar;
}

// The bar's position for a balance: the balance in hundredths.
int BalancePosition(double Balance) { return FloatToIntSaturate<int>(Balance * 100); }

}  // namespace grid_series_editor

using namespace grid_series_editor;

// A small framed colour field that acts as a button. It only holds and paints a colour; what a
// click does is left to the OnLeftClick handler its owner assigns, and an empty handler makes the
// click do nothing.
TColorSwatch::TColorSwatch(const char* Name, QWidget* Parent) : QFrame(Parent) {
    setObjectName(Name);
    setFrameShape(QFrame::Box);
    setFixedSize(40, 18);
}

// Only changes what is shown and schedules a repaint. Nothing is reported back, so loading code
// can call it without causing a write to the series.
void TColorSwatch::SetColor(TColor Value) {
    FColor = Value;
    update();
}

void TColorSwatch::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && OnLeftClick) OnLeftClick();
    QFrame::mousePressEvent(Event);
}

// The fill is inset by one pixel on each side, 38 by 16 of the 40 by 18 field, to leave the border
// visible.
void TColorSwatch::paintEvent(QPaintEvent* Event) {
    QPainter p(this);
    // "none" shows as the page's own background.
    if (FColor != clNone) p.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(FColor));
    // The painter must be finished before the base class paints the frame, since Qt allows only
    // one active painter on a widget at a time.
    p.end();
    QFrame::paintEvent(Event);
}

// Builds the pages but loads no values: the controls keep their initial state until the first show
// event. Tag may be any component, as its class is checked on use.
TRixGridSeriesEditor::TRixGridSeriesEditor(QWidget* Parent, TComponent* Tag) : QWidget(Parent) {
    FTag.Set(Tag);
    FPages = new QTabWidget(this);
    FPages->setObjectName("Pages");
    (new QVBoxLayout(this))->addWidget(FPages);
    auto* palette = new QWidget;
    FPages->addTab(palette, "Palette");
    BuildPalettePage(palette);
    auto* pixels = new QWidget;
    FPages->addTab(pixels, "Pixels");
    BuildPixelsPage(pixels);
}

// Looks the tag up again on each call instead of keeping a pointer. The answer is null when there
// is no tag or when it is a component of another class, so code outside Write, Ask and the show
// event has to consider that.
TRixGridSeries* TRixGridSeriesEditor::TheSeries() const {
    return dynamic_cast<TRixGridSeries*>(FTag.Get());
}

// The sub-pages are built before the signals are connected, because StyleRule touches controls on
// the linear page and the clip-off tab. The order of the texts in the lists matters: an index is
// cast straight to the enum value.
void TRixGridSeriesEditor::BuildPalettePage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* top = new QFormLayout;
    layout->addLayout(top);
    FStyle = NewList({"Auto", "Custom"}, "StyleList", Page);
    FSteps = new QSpinBox(Page);
    FSteps->setObjectName("StepsSpin");
    FSteps->setRange(2, 32767);
    // Set before the signal is connected, so this starting value is not written anywhere.
    FSteps->setValue(10);
    top->addRow("Style: ", FStyle);
    top->addRow("Steps : ", FSteps);

    FPaletteTabs = new QTabWidget(Page);
    FPaletteTabs->setObjectName("PaletteTabs");
    layout->addWidget(FPaletteTabs);
    auto* linear = new QWidget;
    FPaletteTabs->addTab(linear, "Linear");
    BuildLinearPage(linear);
    auto* rainbow = new QWidget;
    FPaletteTabs->addTab(rainbow, "Rainbow");
    BuildRainbowPage(rainbow);
    FClipPage = new QWidget;
    FPaletteTabs->addTab(FClipPage, "Clip-off colors");
    BuildClipPage(FClipPage);

    auto* scaling = new QFormLayout;
    layout->addLayout(scaling);
    FPaletteScale = NewList({"Auto", "Peak hold", "None"}, "PaletteScaleList", Page);
    auto* reset = new QPushButton("Reset", Page);
    reset->setObjectName("ResetButton");
    FBalance = NewBalanceBar("ColorBalanceBar", Page);
    FBalanceMid = NewBalanceBar("MidColorBalanceBar", Page);
    scaling->addRow("Palette scaling:", FPaletteScale);
    scaling->addRow(reset);
    scaling->addRow("Color balance:", FBalance);
    scaling->addRow("Middle color balance:", FBalanceMid);

    // Qt reports -1 when a list loses its selection, which is no style and is skipped. StyleRule
    // also runs while loading, when Write does nothing, because it depends on the list alone.
    connect(FStyle, &QComboBox::currentIndexChanged, [this](int I) {
        if (I < 0) return;
        Write([this, I] { TheSeries()->ColorPalette().SetPaletteStyle(static_cast<TGridPaletteStyle>(I)); });
        StyleRule();
    });
    connect(FSteps, &QSpinBox::valueChanged,
            [this](int V) { Write([this, V] { TheSeries()->ColorPalette().SetPaletteSteps(V); }); });
    connect(FPaletteScale, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { TheSeries()->ColorPalette().SetPaletteScale(static_cast<TPaletteScale>(I)); });
    });
    connect(reset, &QPushButton::clicked, [this] { Write([this] { TheSeries()->ColorPalette().ResetPeakScale(); }); });
    // Position -50 is written as a balance of -0.5. While the values are being loaded the same
    // signal fires, but Write ignores it, so a stored balance is not replaced by its value rounded
    // to hundredths.
    connect(FBalance, &QScrollBar::valueChanged,
            [this](int V) { Write([this, V] { TheSeries()->ColorPalette().SetColorBalance(V / 100.0); }); });
    connect(FBalanceMid, &QScrollBar::valueChanged,
            [this](int V) { Write([this, V] { TheSeries()->ColorPalette().SetColorBalanceMid(V / 100.0); }); });
}

void TRixGridSeriesEditor::BuildLinearPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    FPaletteColors = new QGroupBox("Palette colors", Page);
    FPaletteColors->setObjectName("PaletteColorsGroup");
    layout->addWidget(FPaletteColors);
    auto* grid = new QGridLayout(FPaletteColors);
    FBottomSwatch = new TColorSwatch("BottomSwatch", FPaletteColors);
    FTopSwatch = new TColorSwatch("TopSwatch", FPaletteColors);
    FMidSwatch = new TColorSwatch("MidSwatch", FPaletteColors);
    FUseMid = NewCheck("Use middle color", "UseMidColorCheck", FPaletteColors);
    auto* swap = new QPushButton("Swap", FPaletteColors);
    swap->setObjectName("SwapButton");
    FTopMostSwatch = new TColorSwatch("TopMostSwatch", FPaletteColors);
    FBottomMostSwatch = new TColorSwatch("BottomMostSwatch", FPaletteColors);
    FUseTopMost = NewCheck("Use topmost color", "UseTopMostCheck", FPaletteColors);
    FUseBottomMost = NewCheck("Use bottommost color", "UseBottomMostCheck", FPaletteColors);
    grid->addWidget(new QLabel("Bottom color : ", FPaletteColors), 0, 0);
    grid->addWidget(FBottomSwatch, 0, 1);
    grid->addWidget(new QLabel("Top color : ", FPaletteColors), 1, 0);
    grid->addWidget(FTopSwatch, 1, 1);
    // Spans two rows so that the button stands beside both the bottom and the top colour it
    // exchanges.
    grid->addWidget(swap, 0, 2, 2, 1);
    grid->addWidget(new QLabel("Middle color:", FPaletteColors), 2, 0);
    grid->addWidget(FMidSwatch, 2, 1);
    grid->addWidget(FUseMid, 2, 2);
    grid->addWidget(new QLabel("Topmost color: ", FPaletteColors), 3, 0);
    grid->addWidget(FTopMostSwatch, 3, 1);
    grid->addWidget(FUseTopMost, 3, 2);
    grid->addWidget(new QLabel("Bottommost color: ", FPaletteColors), 4, 0);
    grid->addWidget(FBottomMostSwatch, 4, 1);
    grid->addWidget(FUseBottomMost, 4, 2);

    // The swatches are read back after the write instead of being set to the chosen colour, so
    // they show what the palette really holds. After a cancelled dialog this simply shows the old
    // colours again.
    FBottomSwatch->OnLeftClick = [this] {
        TColor c;
        if (Ask(*FBottomSwatch, c)) Write([c, this] { TheSeries()->ColorPalette().SetBottomColor(c); });
        LoadSwatches();
    };
    FTopSwatch->OnLeftClick = [this] {
        TColor c;
        if (Ask(*FTopSwatch, c)) Write([c, this] { TheSeries()->ColorPalette().SetTopColor(c); });
        LoadSwatches();
    };
    // Unlike the other swatches, this one keeps the chosen colour itself. While the middle colour
    // is off the palette is not touched, and the swatch remembers the choice until "Use middle
    // color" is ticked.
    FMidSwatch->OnLeftClick = [this] {
        TColor c;
        if (!Ask(*FMidSwatch, c)) return;
        FMidSwatch->SetColor(c);
        if (FUseMid->isChecked()) Write([c, this] { TheSeries()->ColorPalette().SetMidColor(c); });
    };
    FTopMostSwatch->OnLeftClick = [this] {
        TColor c;
        if (Ask(*FTopMostSwatch, c)) Write([c, this] { TheSeries()->ColorPalette().SetTopMostColor(c); });
        LoadSwatches();
    };
    FBottomMostSwatch->OnLeftClick = [this] {
        TColor c;
        if (Ask(*FBottomMostSwatch, c)) Write([c, this] { TheSeries()->ColorPalette().SetBottomMostColor(c); });
        LoadSwatches();
    };
    connect(FUseMid, &QCheckBox::toggled, [this](bool On) {
        Write([this, On] {
            TColorPalette& palette = TheSeries()->ColorPalette();
            // Through the middle colour: none switches the middle colour off and leaves the
            // rainbow's switches as they are.
            palette.SetMidColor(On ? FMidSwatch->Color() : clNone);
        });
        // Must follow the write, because the rule reads the palette's middle colour switch and not
        // the check box.
        MiddleColorRule();
    });
    // Both colours change in the palette, so the swatches have to be read back to show the
    // exchange.
    connect(swap, &QPushButton::clicked, [this] {
        Write([this] { TheSeries()->ColorPalette().SwapTopBottomColors(); });
        LoadSwatches();
    });
    connect(FUseTopMost, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { TheSeries()->ColorPalette().SetUseTopMostColor(On); }); });
    connect(FUseBottomMost, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { TheSeries()->ColorPalette().SetUseBottomMostColor(On); }); });
}

void TRixGridSeriesEditor::BuildRainbowPage(QWidget* Page) {
    auto* layout = new QFormLayout(Page);
    const char* names[3] = {"RainbowBottomList", "RainbowMidList", "RainbowTopList"};
    const char* captions[3] = {"Bottom color : ", "Middle color:", "Top color : "};
    // The three lists share one handler body. The loop index is captured by value, so each list
    // keeps its own position: 0 writes the bottom colour, 1 the middle and 2 the top.
    for (int i = 0; i < 3; ++i) {
        FRainbowLists[i] = NewList({"Red", "Green", "Blue"}, names[i], Page);
        layout->addRow(captions[i], FRainbowLists[i]);
        connect(FRainbowLists[i], &QComboBox::currentIndexChanged, [this, i](int I) {
            if (I < 0) return;
            Write([this, i, I] {
                TRainbowSettings& rainbow = TheSeries()->ColorPalette().Rainbow();
                const auto color = static_cast<TBaseColor>(I);
                if (i == 0) rainbow.SetBottomColor(color);
                else if (i == 1) rainbow.SetMidColor(color);
                else rainbow.SetTopColor(color);
            });
        });
    }
    auto* between = new QGroupBox("Display rainbow between", Page);
    auto* checks = new QVBoxLayout(between);
    FMidToTop = NewCheck("Middle and top color", "MidToTopCheck", between);
    FBottomToMid = NewCheck("Bottom and middle color", "BottomToMidCheck", between);
    FBottomToTop = NewCheck("Bottom and top color ", "BottomToTopCheck", between);
    checks->addWidget(FMidToTop);
    checks->addWidget(FBottomToMid);
    checks->addWidget(FBottomToTop);
    layout->addRow(between);
    connect(FMidToTop, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { TheSeries()->ColorPalette().Rainbow().SetMidToTop(On); }); });
    connect(FBottomToMid, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { TheSeries()->ColorPalette().Rainbow().SetBottomToMid(On); }); });
    connect(FBottomToTop, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { TheSeries()->ColorPalette().Rainbow().SetBottomToTop(On); }); });
}

void TRixGridSeriesEditor::BuildClipPage(QWidget* Page) {
    auto* grid = new QGridLayout(Page);
    FTopClipActive = NewCheck("Active", "TopClipActiveCheck", Page);
    FBottomClipActive = NewCheck("Active", "BottomClipActiveCheck", Page);
    FTopClipSwatch = new TColorSwatch("TopClipSwatch", Page);
    FBottomClipSwatch = new TColorSwatch("BottomClipSwatch", Page);
    grid->addWidget(new QLabel("Top color : ", Page), 0, 0);
    grid->addWidget(FTopClipSwatch, 0, 1);
    grid->addWidget(FTopClipActive, 0, 2);
    grid->addWidget(new QLabel("Bottom color:", Page), 1, 0);
    grid->addWidget(FBottomClipSwatch, 1, 1);
    grid->addWidget(FBottomClipActive, 1, 2);

    // Ticking gives the clip-off colour a default (white above, black below); unticking
    // drops it.
    connect(FTopClipActive, &QCheckBox::toggled, [this](bool On) {
        // Setting the tick from code also fires this signal. Leaving here keeps the colour already
        // in the palette, which matters both while loading and when the swatch below has just
        // written a chosen colour.
        if (IsLoading) return;
        Write([this, On] { TheSeries()->ColorPalette().SetTopClipOffColor(On ? clWhite : clNone); });
        LoadSwatches();
    });
    connect(FBottomClipActive, &QCheckBox::toggled, [this](bool On) {
        if (IsLoading) return;
        Write([this, On] { TheSeries()->ColorPalette().SetBottomClipOffColor(On ? clBlack : clNone); });
        LoadSwatches();
    });
    // Choosing a colour also switches the clip-off colour on. A cancelled dialog leaves both the
    // colour and the tick as they were.
    FTopClipSwatch->OnLeftClick = [this] {
        TColor c;
        if (!Ask(*FTopClipSwatch, c)) return;
        Write([c, this] { TheSeries()->ColorPalette().SetTopClipOffColor(c); });
        // The tick is set under IsLoading so that its handler does not replace the chosen colour
        // with the default white. The write has to come first, since Write does nothing while this
        // flag is set.
        IsLoading = true;
        FTopClipActive->setChecked(true);
        IsLoading = false;
        LoadSwatches();
    };
    FBottomClipSwatch->OnLeftClick = [this] {
        TColor c;
        if (!Ask(*FBottomClipSwatch, c)) return;
        Write([c, this] { TheSeries()->ColorPalette().SetBottomClipOffColor(c); });
        // As for the top colour: without the flag, ticking the box would overwrite the chosen
        // colour with black.
        IsLoading = true;
        FBottomClipActive->setChecked(true);
        IsLoading = false;
        LoadSwatches();
    };
}

void TRixGridSeriesEditor::BuildPixelsPage(QWidget* Page) {
    auto* layout = new QFormLayout(Page);
    FPixelResample = NewCheck("Active", "PixelResampleCheck", Page);
    FMethod = NewList({"Nonzero pattern", "Average", "Average of magnitude", "Peaks", "Peaks of magnitude"},
                      "MethodList", Page);
    layout->addRow(FPixelResample);
    layout->addRow("Method:", FMethod);
    connect(FPixelResample, &QCheckBox::toggled, [this](bool On) {
        Write([this, On] { TheSeries()->SetPixelResample(On); });
        // The method only matters while resampling is on, so its list follows the tick. This runs
        // during loading too, as it changes no setting.
        FMethod->setEnabled(On);
    });
    connect(FMethod, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { TheSeries()->SetPixelResampleMethod(static_cast<TPixelDownSample>(I)); });
    });
}

// Answers true only when the user picked a colour. In the other cases, a page that is not showing,
// no grid series or a cancelled dialog, Color is left unset, so callers must not read it after
// false.
bool TRixGridSeriesEditor::Ask(TColorSwatch& Swatch, TColor& Color) {
    if (!FShowing || !TheSeries()) return false;
    const QColor c = AskColor(ToQColor(Swatch.Color()), this);
    if (!c.isValid()) return false;
    // The value is packed as alpha, red, green and blue from the high byte down, so opaque red
    // becomes 0xFFFF0000.
    Color = static_cast<TColor>(c.rgba());
    return true;
}

// The common gate for changes to the series. Actions may use TheSeries() without a check because
// it is tested here just before they run. A dropped action is not kept for later.
void TRixGridSeriesEditor::Write(const std::function<void()>& Action) {
    if (!FShowing || IsLoading || !TheSeries()) return;
    ShowErrors(Action);
}

void TRixGridSeriesEditor::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Stays false when there is no grid series, which leaves the controls without effect. It turns
    // true only after the load, so the signals fired by filling the controls write nothing back.
    FShowing = false;
    if (!TheSeries()) return;
    IsLoading = true;
    ShowErrors([this] { Load(); });
    IsLoading = false;
    FShowing = true;
}

void TRixGridSeriesEditor::hideEvent(QHideEvent* Event) {
    // Cleared before the base class handles the event, so a control that changes during hiding no
    // longer writes.
    FShowing = false;
    QWidget::hideEvent(Event);
}

void TRixGridSeriesEditor::LoadSwatches() {
    const TColorPalette& palette = TheSeries()->ColorPalette();
    FBottomSwatch->SetColor(palette.BottomColor());
    FTopSwatch->SetColor(palette.TopColor());
    // With the middle colour off the palette has none to show, and the swatch keeps the user's
    // last choice for when it is switched on again.
    if (palette.UseMidColor()) FMidSwatch->SetColor(palette.MidColor());
    FTopMostSwatch->SetColor(palette.TopMostColor());
    FBottomMostSwatch->SetColor(palette.BottomMostColor());
    FTopClipSwatch->SetColor(palette.TopClipOffColor());
    FBottomClipSwatch->SetColor(palette.BottomClipOffColor());
}

// Runs under IsLoading, since setting the controls fires their handlers. The rules are called
// explicitly at the end because Qt sends no change signal for a control that already has the
// value, and then no handler would have run them.
void TRixGridSeriesEditor::Load() {
    TRixGridSeries& series = *TheSeries();
    const TColorPalette& palette = series.ColorPalette();
    FPages->setCurrentIndex(0);
    FPaletteTabs->setCurrentIndex(0);
    FStyle->setCurrentIndex(palette.PaletteStyle());
    FSteps->setValue(palette.PaletteSteps());
    LoadSwatches();
    // Red is the starting choice when the palette has no middle colour. Ticking "Use middle color"
    // writes the swatch's colour, and none there would leave the middle colour switched off.
    FMidSwatch->SetColor(palette.UseMidColor() ? palette.MidColor() : clRed);
    FUseMid->setChecked(palette.UseMidColor());
    FUseTopMost->setChecked(palette.UseTopMostColor());
    FUseBottomMost->setChecked(palette.UseBottomMostColor());
    const TRainbowSettings& rainbow = palette.Rainbow();
    const TBaseColor colors[3] = {rainbow.BottomColor(), rainbow.MidColor(), rainbow.TopColor()};
    // A stored colour outside red to blue has no entry in the list and shows as no selection (-1).
    // The handler ignores -1, so the stored value remains until the user picks an entry.
    for (int i = 0; i < 3; ++i)
        FRainbowLists[i]->setCurrentIndex(colors[i] >= bcRed && colors[i] <= bcBlue ? static_cast<int>(colors[i]) : -1);
    FMidToTop->setChecked(rainbow.MidToTop());
    FBottomToMid->setChecked(rainbow.BottomToMid());
    FBottomToTop->setChecked(rainbow.BottomToTop());
    // There is no separate switch to read: a clip-off colour other than none is what counts as
    // active.
    FTopClipActive->setChecked(palette.TopClipOffColor() != clNone);
    FBottomClipActive->setChecked(palette.BottomClipOffColor() != clNone);
    FPixelResample->setChecked(series.PixelResample());
    FMethod->setCurrentIndex(series.PixelResampleMethod());
    // Needed besides the handler: if the tick already matched the series, no signal was sent and
    // the list would keep its earlier state.
    FMethod->setEnabled(series.PixelResample());
    FPaletteScale->setCurrentIndex(palette.PaletteScale());
    FBalance->setValue(BalancePosition(palette.ColorBalance()));
    FBalanceMid->setValue(BalancePosition(palette.ColorBalanceMid()));
    StyleRule();
    MiddleColorRule();
}

// With a middle colour the rainbow can run between the middle and either end; without one only
// bottom to top remains. Just the enabled state changes here, so the ticks and the palette's
// switches are kept. Without a series it acts as if the middle colour were off.
void TRixGridSeriesEditor::MiddleColorRule() {
    const bool mid = TheSeries() && TheSeries()->ColorPalette().UseMidColor();
    FMidToTop->setEnabled(mid);
    FBottomToMid->setEnabled(mid);
    FBottomToTop->setEnabled(!mid);
}

// Reads the list, not the palette, so it shows the user's choice even if the write did not take
// place. For "Custom" the palette colours and the clip-off tab are hidden and the steps disabled,
// while their values stay.
void TRixGridSeriesEditor::StyleRule() {
    const bool automatic = FStyle->currentIndex() == palAuto;
    FPaletteColors->setVisible(automatic);
    FSteps->setEnabled(automatic);
    FPaletteTabs->setTabVisible(FPaletteTabs->indexOf(FClipPage), automatic);
}

// Makes the editor available by name: the registered function creates a new widget for each call,
// with Parent as its Qt owner.
void RegisterGridSeriesEditor() {
    RegisterChartEditorForm("TRixGridSeriesEditor",
                            [](QWidget* Parent, TComponent* Tag) { return new TRixGridSeriesEditor(Parent, Tag); });
}

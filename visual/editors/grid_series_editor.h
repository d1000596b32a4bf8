// The page the chart editor shows for a grid series: its colour palette (style, steps,
// colours, rainbows, clip-off colours, balance, scaling) and its pixel resampling. The
// series comes in the Tag the chart editor hands the page; every change is written into it
// at once.
#pragma once

#include <functional>

#include <QFrame>
#include <QWidget>

#include "visual/chart/action_updates.h"

#include "visual/chart/chart_types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class TComponent;
class TRixGridSeries;

// A colour swatch: a left click asks for a colour through the page.
class TColorSwatch : public QFrame {
public:
    TColorSwatch(const char* Name, QWidget* Parent);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    std::function<void()> OnLeftClick;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = clNone;
};

class TRixGridSeriesEditor : public QWidget {
public:
    TRixGridSeriesEditor(QWidget* Parent, TComponent* Tag);
    TRixGridSeries* TheSeries() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void BuildPalettePage(QWidget* Page);
    void BuildLinearPage(QWidget* Page);
    void BuildRainbowPage(QWidget* Page);
    void BuildClipPage(QWidget* Page);
    void BuildPixelsPage(QWidget* Page);
    void Load();
    // Enables the rainbow boxes by whether the palette uses a middle colour.
    void MiddleColorRule();
    // Shows what the palette style allows.
    void StyleRule();
    // Runs Action on the series when there is one and the page is shown and not filling
    // itself, showing any error it raises.
    void Write(const std::function<void()>& Action);
    // Asks for a colour starting at Swatch's; true with the answer in Color when one came.
    bool Ask(TColorSwatch& Swatch, TColor& Color);
    void LoadSwatches();

    // Not owned: reads null once the object is released (the chart editor may remove it).
    TComponentReference<TComponent> FTag;
    bool FShowing = false;
    bool IsLoading = false;

    QTabWidget* FPages;
    QTabWidget* FPaletteTabs;
    QComboBox* FStyle;
    QSpinBox* FSteps;
    QGroupBox* FPaletteColors;
    TColorSwatch* FBottomSwatch;
    TColorSwatch* FTopSwatch;
    TColorSwatch* FMidSwatch;
    QCheckBox* FUseMid;
    TColorSwatch* FTopMostSwatch;
    TColorSwatch* FBottomMostSwatch;
    QCheckBox* FUseTopMost;
    QCheckBox* FUseBottomMost;
    QComboBox* FRainbowLists[3];
    QCheckBox* FMidToTop;
    QCheckBox* FBottomToMid;
    QCheckBox* FBottomToTop;
    QWidget* FClipPage;
    QCheckBox* FTopClipActive;
    QCheckBox* FBottomClipActive;
    TColorSwatch* FTopClipSwatch;
    TColorSwatch* FBottomClipSwatch;
    QCheckBox* FPixelResample;
    QComboBox* FMethod;
    QComboBox* FPaletteScale;
    QScrollBar* FBalance;
    QScrollBar* FBalanceMid;
};

void RegisterGridSeriesEditor();

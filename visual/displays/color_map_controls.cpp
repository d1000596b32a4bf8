/*
 * Builds the palette menu, colour balance bar and resample box for colour maps and surfaces, and
 * carries their values to and from a palette or grid series. The functions hold no state; the
 * caller connects the widgets' signals and passes both sides in. Each pair of transfer functions
 * works in opposite directions, and the direction towards the widget blocks its signals so that
 * showing a value does not write it back.
 */
#include "visual/displays/color_map_controls.h"

#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <cmath>

#include "platform/float_int.h"
#include "visual/series/color_palette.h"
#include "visual/series/grid_series.h"

namespace {
namespace color_map_controls {

// The colours every menu shares: the plain entries set three, the rainbows blend through
// the mid colour.
void ApplyColors(TColorPalette& Palette, TPaletteMenuEntry Entry) {
    // The reset comes before the switch because the rainbow entries then set options on the same
    // Rainbow object.
    Palette.Rainbow().Reset();
    switch (Entry) {
        case pmGrayscale:
        case pmWhiteBlue:
            // Both entries run from white at the bottom; only the top differs, black for
            // pmGrayscale and blue for pmWhiteBlue.
            Palette.SetUseMidColor(false);
            Palette.SetBottomColor(clWhite);
            Palette.SetTopColor(Entry == pmGrayscale ? clBlack : clBlue);
            break;
        case pmFire:
            Palette.SetMidColor(clYellow);
            Palette.SetBottomColor(clBlue);
            Palette.SetTopColor(clRed);
            break;
        // No colours are set here, so the rainbows blend through the bottom, mid and top colours
        // the palette already has.
        default:
            Palette.SetUseMidColor(true);
            Palette.Rainbow().SetBottomToMid(true);
            Palette.Rainbow().SetMidToTop(true);
            break;
    }
}

}  // namespace color_map_controls
}  // namespace

using namespace color_map_controls;

QString PaletteMenuCaption(TPaletteMenuEntry Entry) {
    switch (Entry) {
        case pmGrayscale: return "Grayscale";
        case pmWhiteBlue: return "White - Blue";
        case pmFire: return "Fire";
        case pmRainbow: return "Rainbow";
        case pmRainbow5: return "Rainbow 5 colors";
        case pmRainbow5Clip: return "Rainbow 5 colors and clip";
    }
    return QString();
}

// The outer colours and both clip colours are written for every entry, so nothing stays from an
// earlier choice: pmFire after pmRainbow5Clip turns the outer colours off and sets the white
// bottom clip back to clNone.
void ApplyMapPalette(TColorPalette& Palette, TPaletteMenuEntry Entry) {
    ApplyColors(Palette, Entry);
    const bool fiveColors = Entry == pmRainbow5 || Entry == pmRainbow5Clip;
    Palette.SetUseTopMostColor(fiveColors);
    Palette.SetUseBottomMostColor(fiveColors);
    Palette.SetTopClipOffColor(clNone);
    Palette.SetBottomClipOffColor(Entry == pmRainbow5Clip ? clWhite : clNone);
}

// Entries from SurfacePaletteEntries on are ignored. The outer and clip colours of the palette are
// left alone, unlike in ApplyMapPalette.
void ApplySurfacePalette(TColorPalette& Palette, TPaletteMenuEntry Entry) {
    if (Entry >= SurfacePaletteEntries) return;
    ApplyColors(Palette, Entry);
}

// The menu offers the entries with values 0 to Count - 1, in that order, so the enum's order is
// the menu's order. Each action keeps its own copy of Chosen, which must stay callable as long as
// the menu lives.
QMenu* NewPaletteMenu(QWidget* Parent, const char* Name, int Count, std::function<void(TPaletteMenuEntry)> Chosen) {
    auto* menu = new QMenu("Color palette", Parent);
    menu->setObjectName(Name);
    for (int i = 0; i < Count; ++i) {
        const auto entry = static_cast<TPaletteMenuEntry>(i);
        QAction* action = menu->addAction(PaletteMenuCaption(entry));
        QObject::connect(action, &QAction::triggered, menu, [Chosen, entry] { Chosen(entry); });
    }
    return menu;
}

QScrollBar* NewColorBalanceBar(QWidget* Parent, const char* Name) {
    auto* bar = new QScrollBar(Qt::Horizontal, Parent);
    bar->setObjectName(Name);
    bar->setRange(-100, 100);
    bar->setMinimumWidth(100);
    bar->setToolTip("Color balance = 0%");
    return bar;
}

namespace {
void ShowBalanceHint(QScrollBar& Bar) { Bar.setToolTip("Color balance = " + QString::number(Bar.value()) + "%"); }
}  // namespace

// The bar counts in percent and the palette in fractions, so -25 sets a balance of -0.25. With a
// null Palette only the tool tip follows the bar.
void BarToColorBalance(QScrollBar& Bar, TColorPalette* Palette) {
    if (Palette) Palette->SetColorBalance(Bar.value() / 100.0);
    ShowBalanceHint(Bar);
}

void ColorBalanceToBar(const TColorPalette& Palette, QScrollBar& Bar) {
    {
        // An unblocked setValue could send the balance back through BarToColorBalance rounded to
        // whole percents, so that 0.256 would be lost just by being shown. The tool tip is set by
        // hand below because no signal comes.
        const QSignalBlocker quiet(Bar);
        Bar.setValue(FloatToIntSaturate<int>(Palette.ColorBalance() * 100));
    }
    ShowBalanceHint(Bar);
}

QComboBox* NewResampleBox(QWidget* Parent, const char* Name) {
    auto* box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->addItems({"Default", "Average", "Peak"});
    return box;
}

// The indexes follow the order of the items in NewResampleBox. The method is set before resampling
// is switched on, so it never goes on with the previous method. "Default", or no selection, only
// switches it off and keeps the method.
void ResampleBoxToSeries(const QComboBox& Box, TRixGridSeries& Series) {
    switch (Box.currentIndex()) {
        case 1:
            Series.SetPixelResampleMethod(pdsAverage);
            Series.SetPixelResample(true);
            break;
        case 2:
            Series.SetPixelResampleMethod(pdsPeak);
            Series.SetPixelResample(true);
            break;
        default: Series.SetPixelResample(false); break;
    }
}

void SeriesToResampleBox(const TRixGridSeries& Series, QComboBox& Box) {
    const QSignalBlocker quiet(Box);
    // The method counts only while resampling is on; any method other than pdsAverage shows as
    // "Peak".
    Box.setCurrentIndex(!Series.PixelResample() ? 0 : Series.PixelResampleMethod() == pdsAverage ? 1 : 2);
}

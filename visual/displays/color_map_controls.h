// The controls the colour-map displays share: the palette menus, the colour-balance bars
// and the resample boxes. Each acts on the palette or series it is handed, so a form can
// point one control at whichever map is shown.
#pragma once

#include <functional>

#include <QString>

class QComboBox;
class QMenu;
class QScrollBar;
class QWidget;
class TColorPalette;
class TRixGridSeries;

// The entries of the palette menus, in their order. The surface menu has the first four.
enum TPaletteMenuEntry { pmGrayscale, pmWhiteBlue, pmFire, pmRainbow, pmRainbow5, pmRainbow5Clip };
inline constexpr int MapPaletteEntries = 6;
inline constexpr int SurfacePaletteEntries = 4;

QString PaletteMenuCaption(TPaletteMenuEntry Entry);

// A colour-map menu entry: the rainbow settings reset first, then the entry's colours; the
// plain entries switch the top-most and bottom-most colours off, and every entry clears
// both clip-off colours but the one it sets.
void ApplyMapPalette(TColorPalette& Palette, TPaletteMenuEntry Entry);
// A surface menu entry (the first four only): the rainbow settings reset, then the colours.
void ApplySurfacePalette(TColorPalette& Palette, TPaletteMenuEntry Entry);

// A menu of the first Count entries; choosing one hands it to Chosen.
QMenu* NewPaletteMenu(QWidget* Parent, const char* Name, int Count, std::function<void(TPaletteMenuEntry)> Chosen);

// Colour-balance bars run from -100 to 100 percent.
QScrollBar* NewColorBalanceBar(QWidget* Parent, const char* Name);
// The bar's position becomes the palette's ColorBalance (position / 100) and its hint
// "Color balance = " + position + "%".
void BarToColorBalance(QScrollBar& Bar, TColorPalette* Palette);
// The bar shows the palette's balance in percent, rounded, without acting on it again, and
// its hint says so.
void ColorBalanceToBar(const TColorPalette& Palette, QScrollBar& Bar);

// Resample boxes of the colour maps: "Default", "Average", "Peak".
QComboBox* NewResampleBox(QWidget* Parent, const char* Name);
// "Default" switches the series' resampling off, "Average" and "Peak" on with their method.
void ResampleBoxToSeries(const QComboBox& Box, TRixGridSeries& Series);
// "Default" while resampling is off, "Average" for its average, "Peak" for any other
// method; the box reports no change.
void SeriesToResampleBox(const TRixGridSeries& Series, QComboBox& Box);

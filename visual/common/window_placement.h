// Where a program's main window stands: as the settings of its last close left it
// ("Left", "Top", "Width", "Height"), or on a first start at a size that shows what it
// holds, centred on the free area of its screen.
//
// The position is the frame's (where the window manager's border begins: pos(), move()),
// the size the window's own (size(), resize()). Kept that way the window comes back where
// it was closed; geometry() would move it down by the title bar and right by the border at
// every start.
#pragma once

#include <QRect>
#include <QSize>

class QSettings;
class QWidget;

// What a window manager's frame usually adds to a window's size (borders and title bar),
// allowed for before the window is shown and its own frame is known.
inline constexpr QSize TypicalWindowFrame{2, 25};

// The frame position that centres a window of Size, with its frame, on Area (never left of
// or above it).
QPoint CentredFramePosition(const QRect& Area, const QSize& Size);

// The frame position and the window size of a first start on a screen whose free area is
// Area: four fifths of the area, and no less than Least, as far as the area holds the
// window with its frame; centred.
QRect FirstStartPlacement(const QRect& Area, const QSize& Least);

// The frame position and size of a first start on Window's screen (the primary screen while
// it has none).
QRect FirstStartPlacementOn(const QWidget& Window, const QSize& Least);

// Puts Window where Values say; a value they do not hold comes from the first start's
// placement on the window's screen (the primary screen while it has none).
void RestoreWindowPlacement(QWidget& Window, const QSettings& Values, const QSize& Least);
// Stores Window's frame position and size in Values.
void SaveWindowPlacement(const QWidget& Window, QSettings& Values);

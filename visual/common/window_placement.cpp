/*
 * Computes, restores and stores the placement of a main window. Saving and restoring share four
 * keys, and each missing key falls back on its own to the first-start rectangle, which
 * FirstStartPlacement sizes and CentredFramePosition places.
 */
#include "visual/common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

QPoint CentredFramePosition(const QRect& Area, const QSize& Size) {
    const QSize frame = Size + TypicalWindowFrame;
    // A frame larger than the area starts at the area's corner.
    return QPoint(Area.left() + std::max(0, (Area.width() - frame.width()) / 2),
                  Area.top() + std::max(0, (Area.height() - frame.height()) / 2));
}

QRect FirstStartPlacement(const QRect& Area, const QSize& Least) {
    const QSize room = (Area.size() - TypicalWindowFrame).expandedTo(QSize(1, 1));
    // The bound comes last and so wins over Least. An area of 1000 x 800 with Least 900 x 500
    // gives 800 x 640, then 900 x 640, which fits the room of 998 x 775.
    const QSize size = Least.expandedTo(Area.size() * 4 / 5).boundedTo(room);
    return QRect(CentredFramePosition(Area, size), size);
}

QRect FirstStartPlacementOn(const QWidget& Window, const QSize& Least) {
    const QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    return FirstStartPlacement(screen ? screen->availableGeometry() : QRect(QPoint(0, 0), Least), Least);
}

void RestoreWindowPlacement(QWidget& Window, const QSettings& Values, const QSize& Least) {
    const QRect first = FirstStartPlacementOn(Window, Least);
    Window.resize(Values.value("Width", first.width()).toInt(), Values.value("Height", first.height()).toInt());
    Window.move(Values.value("Left", first.left()).toInt(), Values.value("Top", first.top()).toInt());
}

void SaveWindowPlacement(const QWidget& Window, QSettings& Values) {
    Values.setValue("Left", Window.x());
    Values.setValue("Top", Window.y());
    Values.setValue("Width", Window.width());
    Values.setValue("Height", Window.height());
}

// Where a main window stands: a first start's place on screens of several sizes (four fifths
// of the free area, no less than the window needs as far as the screen holds it, centred
// frame and all), and the place of the last close read back as the frame's position and the
// window's size.
#include <gtest/gtest.h>

#include <QSettings>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "visual/common/window_placement.h"

namespace {
namespace test_window_placement {

TEST(WindowPlacement, AFirstStartIsCentredAtAUsefulSize) {
    struct TCase {
        const char* Name;
        QRect Area;
        QSize Least;
        QRect Placed;  // the frame's position and the window's size
    };
    const TCase cases[] = {
        {"four fifths of a wide screen", {0, 0, 1920, 1080}, {1278, 700}, {191, 95, 1536, 864}},
        {"the least width where four fifths are narrower", {0, 0, 1280, 1024}, {1278, 700}, {0, 90, 1278, 819}},
        {"a small screen holds what it can, frame and all", {0, 0, 800, 600}, {1278, 700}, {0, 0, 798, 575}},
        {"a free area beside a panel on a second screen", {1920, 30, 1280, 994}, {1000, 700}, {2047, 117, 1024, 795}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        const QRect placed = FirstStartPlacement(k.Area, k.Least);
        EXPECT_EQ(placed, k.Placed);
        // The window with a frame of the usual size stays on the area.
        EXPECT_TRUE(k.Area.contains(QRect(placed.topLeft(), placed.size() + TypicalWindowFrame)));
    }
}

TEST(WindowPlacement, TheLastCloseComesBackAndMissingValuesFallBackToAFirstStart) {
    QTemporaryDir dir;
    QSettings values(dir.filePath("placement.ini"), QSettings::IniFormat);
    QWidget window;
    window.move(210, 120);
    window.resize(900, 640);
    SaveWindowPlacement(window, values);
    EXPECT_EQ(values.value("Left").toInt(), 210);
    EXPECT_EQ(values.value("Top").toInt(), 120);
    EXPECT_EQ(values.value("Width").toInt(), 900);
    EXPECT_EQ(values.value("Height").toInt(), 640);
    QWidget again;
    RestoreWindowPlacement(again, values, QSize(300, 200));
    EXPECT_EQ(again.pos(), QPoint(210, 120));
    EXPECT_EQ(again.size(), QSize(900, 640));
    // Only a width kept: the rest is the first start's.
    values.remove("Left");
    values.remove("Top");
    values.remove("Height");
    QWidget partly;
    RestoreWindowPlacement(partly, values, QSize(300, 200));
    const QRect first = FirstStartPlacement(partly.screen()->availableGeometry(), QSize(300, 200));
    EXPECT_EQ(partly.pos(), first.topLeft());
    EXPECT_EQ(partly.size(), QSize(900, first.height()));
}

}  // namespace test_window_placement
}  // namespace

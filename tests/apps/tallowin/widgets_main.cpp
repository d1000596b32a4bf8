// The recorder's windows and charts need the application object before any test runs; they draw
// on Qt's offscreen platform (set by CTest), and Qt's test mode keeps files out of the user's folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "visual/common/visual_startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The stored charts name the series and tools they hold, as in the program.
    VisualStartup();
    return RUN_ALL_TESTS();
}

// The forms need the application object before any test runs; they draw on Qt's offscreen
// platform (set by CTest), and Qt's test mode keeps the data folders out of the user's own.
// The classes the program registers at its start are registered here too: a chart read back
// from a configuration makes its series and tools by their class names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "apps/brevant/program_startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    BrevantProgramStartup(app);
    return RUN_ALL_TESTS();
}

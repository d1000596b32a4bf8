// The tools and actions need the application object before any test runs; they draw on
// Qt's offscreen platform at a pixel ratio of 1, and Qt's test mode keeps settings files
// out of the user's own folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "visual/chart/chart_startup.h"
#include "visual/series/series_startup.h"
#include "visual/tools/tools_startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    const int result = RUN_ALL_TESTS();
    ToolsShutdown();
    SeriesShutdown();
    ChartShutdown();
    return result;
}

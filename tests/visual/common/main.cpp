// The windows and charts need the application object before any test runs; they draw on
// Qt's offscreen platform (set by CTest), and Qt's test mode keeps the data folders out of
// the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "visual/chart/chart_startup.h"
#include "visual/series/series_startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The chart blocks name the series and chart classes they hold.
    ChartStartup();
    SeriesStartup();
    const int result = RUN_ALL_TESTS();
    SeriesShutdown();
    ChartShutdown();
    return result;
}

// The widgets need the application object before any test runs; they draw on Qt's
// offscreen platform (set by CTest), and Qt's test mode keeps settings files out of the
// user's own folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/components/components_startup.h"
#include "dsp/reports/reports_startup.h"
#include "visual/controls/controls_startup.h"
#include "visual/editors/editors_startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ComponentsStartup();
    AnalysersStartup();
    ReportsStartup();
    ControlsStartup();
    EditorsStartup();
    return RUN_ALL_TESTS();
}

// The stream components report to the event loop of the main thread: the program makes
// the application object before the tests run, with Qt's test mode on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include "tests/apps/tallowin/audio/core_audio_test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A run that ended early may have left the paced device limited.
    core_audio_test::TCaptureLimit::Remove();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

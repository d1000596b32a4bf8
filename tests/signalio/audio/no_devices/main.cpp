// Without any sound device (an empty alsa-lib configuration): the lists are empty and the
// recorder refuses to start, staying closed. A program of its own: alsa-lib reads its
// configuration once per process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include "numeric/core/errors.h"
#include "platform/string_list.h"
#include "signalio/audio/signal_in.h"

namespace {

TEST(AudioWithoutDevices, ListsAreEmptyAndRecordingRefusesToStart) {
    TStringList in, out;
    GetWaveInDeviceList(in);
    GetWaveOutDeviceList(out);
    EXPECT_EQ(in.Count(), 0);
    EXPECT_EQ(out.Count(), 0);
    TSignalIn rec(nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            rec.Start();
            FAIL() << "no exception";
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), "There are no recording devices connected or active on this computer!");
        }
        EXPECT_FALSE(rec.Active());
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

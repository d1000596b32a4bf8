// The display rate window writes each change to the state and the display timer follows it
// at once; its edit keeps the rate within 0.2 .. 20 Hz. The windows are saved as pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/display_configuration.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/recording/saturation_dialog.h"
#include "signalio/audio/signal_timer.h"
#include "visual/controls/float_edit.h"

namespace {
namespace test_display_configuration {

TEST(DisplayConfiguration, ChangesReachTheStateAndTheTimerAtOnce) {
    QTemporaryDir dir;
    TRecorderAppState state(nullptr);
    state.SetTemporaryDir(dir.path().toStdString());
    state.SetDisplayUpdateFreq(4);
    TSignalRecordingForm form(state);
    form.DisplayConfigActionExecute();
    TDisplayConfigurationForm& w = form.DisplayConfiguration();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle().toStdString(), "Display configuration");
    EXPECT_DOUBLE_EQ(w.DisplayUpdateFreqEdit().Position(), 4);
    struct TCase {
        double Typed, Stored;
    };
    for (const TCase& k : {TCase{2.4, 2.4}, TCase{25, 20}, TCase{0.05, 0.2}}) {
        w.DisplayUpdateFreqEdit().SetPosition(k.Typed);
        EXPECT_NEAR(state.DisplayUpdateFreq(), k.Stored, 1e-6) << k.Typed;
        EXPECT_NEAR(form.RawSignalTimer().Frequency(), k.Stored, 1e-6) << k.Typed;
    }
    const QString folder = QDir::tempPath() + "/recrun_pictures";
    QDir().mkpath(folder);
    w.grab().save(folder + "/display_configuration.png");
    form.SaturationDialog().show();
    form.SaturationDialog().grab().save(folder + "/saturation_warning.png");
    form.resize(800, 120);
    form.grab().save(folder + "/recording_form.png");
}

}  // namespace test_display_configuration
}  // namespace

// The clipping warning after each block: the first clipped channel is reported, "Ignore all"
// hands the report to the next channel, "Ignore once" clears the flags, a slot's scale
// never makes a signal clip.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>

#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recording/recording_network.h"
#include "apps/tallowin/recording/saturation_dialog.h"
#include "dsp/pipeline/lists.h"
#include "visual/common/window_placement.h"

namespace {
namespace test_saturation_dialog {

struct TRig {
    TRecordingNetwork Net;
    TSignalList Capture{nullptr};
    TSaturationWarningDialogForm Dialog;
    // Main is the window the warning belongs to.
    explicit TRig(QWidget* Main = nullptr) : Dialog(Main) {
        Net.Configure(TCaptureSettings{});
        Capture.SetCount(2);
    }
    void Feed(double A0, double A1, TSample Scale = 1) {
        const int n = Net.Settings().InputDataLength;
        for (int c = 0; c < 2; ++c) {
            TVec& d = Capture.Items(c)->Data();
            d.Size(n, false);
            for (int i = 0; i < n; ++i) d.Values()[i] = TSample((c ? A1 : A0) * std::sin(2 * M_PI * 1000 * i / 48000.0));
        }
        Net.ProcessBlock(Capture, {Scale, Scale}, {});
        CheckSaturation(Net, Dialog);
    }
};

TEST(SaturationDialog, ReportsTheFirstClippedChannelUntilAnswered) {
    TRig rig;
    rig.Feed(0.5, 0.5, 2);  // a scale of two does not clip: the monitors see raw values
    EXPECT_FALSE(rig.Dialog.isVisible());
    rig.Feed(1.0, 1.0);
    ASSERT_TRUE(rig.Dialog.isVisible());
    EXPECT_EQ(rig.Dialog.windowTitle().toStdString(), "Saturation warning for channel 0");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.Dialog.IndicatorRed(i)) << i;
    // Clean since: once and short-term stay red, the current block turns green.
    rig.Feed(0.5, 0.5);
    EXPECT_TRUE(rig.Dialog.IndicatorRed(0));
    EXPECT_TRUE(rig.Dialog.IndicatorRed(1));
    EXPECT_FALSE(rig.Dialog.IndicatorRed(2));
    EXPECT_TRUE(rig.Dialog.isVisible());
    rig.Dialog.IgnoreAllButton()->click();
    EXPECT_FALSE(rig.Dialog.isVisible());
    EXPECT_FALSE(rig.Net.Monitor(0).Active());
    rig.Feed(1.0, 1.0);
    EXPECT_EQ(rig.Dialog.windowTitle().toStdString(), "Saturation warning for channel 1");
    rig.Dialog.IgnoreOnceButton()->click();
    EXPECT_FALSE(rig.Net.Monitor(1).Clipped());
    EXPECT_TRUE(rig.Net.Monitor(1).Active());
    int stops = 0;
    rig.Dialog.SetOnStopRecording([&](TObject*) { ++stops; });
    rig.Feed(0.1, 1.0);
    ASSERT_TRUE(rig.Dialog.isVisible());
    rig.Dialog.StopButton()->click();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(rig.Dialog.isVisible());
}

TEST(SaturationDialog, ComesUpCentredOnTheScreenNotOnItsWindow) {
    // The window it warns stands in the screen's top left corner.
    QWidget main;
    const QRect area = main.screen()->availableGeometry();
    main.setGeometry(QRect(area.topLeft(), QSize(300, 200)));
    main.show();
    TRig rig(&main);
    auto expectCentred = [&] {
        ASSERT_TRUE(rig.Dialog.isVisible());
        const QPoint off = rig.Dialog.frameGeometry().center() - area.center();
        EXPECT_LE(std::abs(off.x()), TypicalWindowFrame.width()) << off.x();
        EXPECT_LE(std::abs(off.y()), TypicalWindowFrame.height()) << off.y();
    };
    rig.Feed(1.0, 0.5);
    expectCentred();
    // Moved, answered and shown again: centred again.
    rig.Dialog.move(area.topLeft());
    rig.Dialog.IgnoreOnceButton()->click();
    rig.Feed(1.0, 0.5);
    expectCentred();
}

}  // namespace test_saturation_dialog
}  // namespace

/*
 * Builds the clipping window and feeds it from the channel monitors. CheckSaturation hands active
 * monitors to Execute in channel order; Execute stores the monitor, updates caption and
 * indicators, and opens the window if that monitor has clipped. The button handlers run later,
 * from the event loop, and act on the stored monitor, so it must still exist when a button is
 * clicked.
 */
#include "apps/tallowin/recording/saturation_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recording/recording_network.h"
#include "visual/common/window_placement.h"

namespace {

const char* const kIndicatorTexts[3] = {"The signal has been clipped  at least once.",
                                        "The signal has been clipped within last 5 seconds",
                                        "The current window of the signal is  clipped."};

}  // namespace

TSaturationWarningDialogForm::TSaturationWarningDialogForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Saturation warning");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "Signal saturation or clipping irreversably reduces signal quality. Recording volume  should be adjusted.", this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        FShapes[i] = new QLabel(this);
        FShapes[i]->setFixedSize(16, 16);
        // Blue until the first check.
        FShapes[i]->setStyleSheet("background-color: blue; border-radius: 8px;");
        FLabels[i] = new QLabel(kIndicatorTexts[i], this);
        grid->addWidget(FShapes[i], i, 0);
        grid->addWidget(FLabels[i], i, 1);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    FStop = new QPushButton("Stop recording", this);
    FIgnoreOnce = new QPushButton("Ignore once", this);
    FIgnoreAll = new QPushButton("Ignore all", this);
    buttons->addWidget(FStop);
    buttons->addWidget(FIgnoreOnce);
    buttons->addWidget(FIgnoreAll);
    layout->addLayout(buttons);
    // The callback is optional and gets a null sender. Closing only hides the dialog, so Execute
    // can show the same object again.
    connect(FStop, &QPushButton::clicked, this, [this] {
        if (FOnStopRecording) FOnStopRecording(nullptr);
        close();
    });
    connect(FIgnoreOnce, &QPushButton::clicked, this, [this] {
        // The monitor stays active, so CheckSaturation goes on examining this channel in later
        // blocks.
        if (FMonitor) FMonitor->Reset();
        close();
    });
    connect(FIgnoreAll, &QPushButton::clicked, this, [this] {
        if (FMonitor) {
            // CheckSaturation skips inactive monitors, so this channel cannot open the window
            // again until something reactivates its monitor.
            FMonitor->SetActive(false);
            FMonitor->Reset();
        }
        close();
    });
}

void TSaturationWarningDialogForm::SetIndicator(int Index, bool On) {
    // Index must be 0..2, as nothing checks it here. The flag is kept beside the style sheet so
    // that IndicatorRed need not parse colours.
    FRed[Index] = On;
    FShapes[Index]->setStyleSheet(On ? "background-color: red; border-radius: 8px;"
                                     : "background-color: green; border-radius: 8px;");
    FLabels[Index]->setEnabled(On);
}

bool TSaturationWarningDialogForm::IndicatorRed(int Index) const { return FRed[Index]; }

void TSaturationWarningDialogForm::Execute(TSignalSaturationWarning& Monitor, int Channel) {
    // The monitor, caption and indicators change before the early return below, so a window
    // already open follows a monitor that has not clipped as well.
    FMonitor = &Monitor;
    setWindowTitle(QString("Saturation warning for channel %1").arg(Channel));
    SetIndicator(0, Monitor.Clipped());
    SetIndicator(1, Monitor.ClippedShort());
    SetIndicator(2, Monitor.ClippedCurrent());
    if (!Monitor.Clipped()) return;
    // It comes up centred on the screen of the window it warns (an open one stays put).
    if (!isVisible()) {
        // The layout must settle the size first, because the centring below uses size().
        adjustSize();
        const QWidget* over = parentWidget() ? parentWidget()->window() : this;
        const QScreen* screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
        if (screen) move(CentredFramePosition(screen->availableGeometry(), size()));
    }
    show();
}

void CheckSaturation(TRecordingNetwork& Network, TSaturationWarningDialogForm& Dialog) {
    for (int i = 0; i < Network.ChannelCount(); ++i) {
        TSignalSaturationWarning& m = Network.Monitor(i);
        if (!m.Active()) continue;
        Dialog.Execute(m, i);
        // Going on would let a later channel replace the stored monitor, and the buttons would
        // then act on the wrong one. If channels 0 and 2 have clipped, the window names 0, and 2
        // waits until 0 is cleared or inactive.
        if (m.Clipped()) break;
    }
}

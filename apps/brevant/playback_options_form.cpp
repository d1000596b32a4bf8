/*
 * Builds a small tool window of playback controls and passes each change on through one callback.
 * The constructor makes the controls and gives them ranges and start values, then connects their
 * change signals to one handler, which calls the callback with the control that changed.
 */
#include "apps/brevant/playback_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace {

// The range is set before the value because a spin box clamps what it is given to its current
// range, which is 0 to 99.99 at first.
QDoubleSpinBox* RateEdit(double Min, double Max, double Value, const char* Hint) {
    auto* edit = new QDoubleSpinBox;
    edit->setRange(Min, Max);
    edit->setDecimals(3);
    edit->setSingleStep(0.1);
    edit->setValue(Value);
    edit->setToolTip(Hint);
    return edit;
}

}  // namespace

TPlaybackOptionsForm::TPlaybackOptionsForm(QWidget* Parent) : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle("Playback options");
    setWindowOpacity(Opacity);
    FSpeed = RateEdit(MinSpeed, MaxSpeed, 1.0, "Speed of playback");
    FFps = RateEdit(MinFramesPerSecond, MaxFramesPerSecond, 0.1, "Screen update frequency");
    FFrequency = new QComboBox;
    for (int f : Frequencies) FFrequency->addItem(QString::number(f));
    FFrequency->setToolTip("Playback frequency after rate conversion");
    FAllow24bit = new QCheckBox("Allow 24bit playback");
    FAmplify = new QCheckBox("Amplify to dyn. range");
    auto* form = new QFormLayout(this);
    form->addRow("Speed:", FSpeed);
    form->addRow("FPS [Hz]", FFps);
    form->addRow("Frequency:", FFrequency);
    form->addRow(FAllow24bit);
    form->addRow(FAmplify);

    // Connected only after the start values and list entries are in, so building the window
    // reports nothing.
    for (QDoubleSpinBox* edit : {FSpeed, FFps})
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this, edit] { Changed(edit); });
    connect(FFrequency, &QComboBox::currentIndexChanged, this, [this] { Changed(FFrequency); });
    for (QCheckBox* box : {FAllow24bit, FAmplify})
        connect(box, &QCheckBox::toggled, this, [this, box] { Changed(box); });
}

void TPlaybackOptionsForm::Changed(QObject* Sender) {
    // Changes made before a callback is set are dropped.
    if (FOnUpdate) FOnUpdate(Sender);
}

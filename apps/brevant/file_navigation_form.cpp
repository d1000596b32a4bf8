/*
 * Shows a reader's position, overlap and frame length in five linked controls and reports the
 * user's changes. The signals of the controls meet in Changed, which passes the control on to
 * FOnUpdate unless FUpdating is set. UpdateDisplay sets that flag while it fills the controls,
 * since setting a value from code fires the same signals as typing.
 */
#include "apps/brevant/file_navigation_form.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <limits>

#include "signalio/reader/signal_read.h"

TFileNavigationForm::TFileNavigationForm(QWidget* Parent) : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle("Navigation...");
    FOverlapPercent = new QSpinBox;
    // An overlap of 100 percent would not advance at all, hence the limit of 99. Negative values
    // leave gaps: with 1024 samples, 50 moves on by 512 and -100 by 2048.
    FOverlapPercent->setRange(-100000, 99);
    FOverlapPercent->setToolTip("Percent of frame overlapping between consecutive frames");
    FOverlapSamples = new QSpinBox;
    FOverlapSamples->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    FOverlapSamples->setToolTip("Number of samples overlapping between consecutive frames");
    FPosition = new QDoubleSpinBox;
    FPosition->setDecimals(0);
    FPosition->setRange(0, 2147483648.0);
    FPosition->setToolTip("The consecutive sample number in the signal at which the analysis starts");
    FTime = new QDoubleSpinBox;
    // Microseconds are fine enough to tell samples apart: at 48 kHz they lie about 20.8
    // microseconds apart.
    FTime->setDecimals(6);
    FTime->setRange(0, 1E12);
    FTime->setToolTip("The time from the begining of the signal where the analysis starts");
    FSamples = new QComboBox;
    FSamples->setEditable(true);
    FSamples->setInsertPolicy(QComboBox::NoInsert);  // a typed length is taken, not listed
    FSamples->addItems({"16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536",
                        "131072", "262144", "524288"});
    FSamples->setToolTip("Number of samples analyzed");
    auto* form = new QFormLayout(this);
    form->addRow("Overlapp [%]", FOverlapPercent);
    form->addRow("Overlapping:", FOverlapSamples);
    form->addRow("File position:", FPosition);
    form->addRow("Time [s]:", FTime);
    form->addRow("Samples:", FSamples);

    for (QSpinBox* edit : {FOverlapPercent, FOverlapSamples})
        connect(edit, &QSpinBox::valueChanged, this, [this, edit] { Changed(edit); });
    for (QDoubleSpinBox* edit : {FPosition, FTime})
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this, edit] { Changed(edit); });
    // A typed length confirmed with Enter arrives twice (activated and editing finished):
    // only a text other than the one last shown or reported is a change.
    const auto samplesEntered = [this] {
        if (FSamples->currentText() == FSamplesText) return;
        // Stored before the report, because the handler may call UpdateDisplay, which puts the
        // length really in force here; storing afterwards would overwrite it.
        FSamplesText = FSamples->currentText();
        Changed(FSamples);
    };
    connect(FSamples, &QComboBox::textActivated, this, samplesEntered);
    connect(FSamples->lineEdit(), &QLineEdit::editingFinished, this, samplesEntered);
}

void TFileNavigationForm::UpdateDisplay(const TSignalRead* a) {
    if (!a) return;
    FUpdating = true;
    // Rounds halves to the even number in the default rounding mode, so 12.5 shows as 12.
    FOverlapPercent->setValue(static_cast<int>(std::nearbyint(a->OverlappingPercent())));
    FOverlapSamples->setValue(a->OverlappingSamples());
    FPosition->setValue(static_cast<double>(a->RecordPosition()));
    FTime->setValue(a->RecordTimePosition());
    const int channels = a->GetChannelCount();
    // Length counts the samples of all channels together: 2048 in two channels shows as 1024.
    // Without channels 0 is shown and the division skipped.
    FSamplesText = QString::number(channels > 0 ? a->Length() / channels : 0);
    FSamples->setCurrentText(FSamplesText);
    FUpdating = false;
}

void TFileNavigationForm::Changed(QObject* Sender) {
    if (!FUpdating && FOnUpdate) FOnUpdate(Sender);
}

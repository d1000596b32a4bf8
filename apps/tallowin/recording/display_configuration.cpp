/*
 * Builds the window around one number field and ties its text to the application state. Execute
 * copies the state into the field, edits travel the other way, and the FLoading flag keeps the two
 * directions apart.
 */
#include "apps/tallowin/recording/display_configuration.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "visual/controls/float_edit.h"

TDisplayConfigurationForm::TDisplayConfigurationForm(TRecorderAppState& State, QWidget* Parent)
    : QDialog(Parent), FState(State) {
    setWindowTitle("Display configuration");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Display update", this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel("Display update frequency:", group));
    FEdit = new TRixFloatEdit(group);
    FEdit->SetMinValue("0.2");
    FEdit->SetMaxValue("20");
    FEdit->SetIncrement("0.2");
    FEdit->SetReFormat("0.0");
    // Set before textChanged is connected, so this starting value never reaches the state.
    FEdit->SetPosition(10);
    row->addWidget(FEdit);
    row->addWidget(new QLabel("[Hz]", group));
    layout->addWidget(group);
    auto* close = new QPushButton("Close", this);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        if (FLoading) return;
        // The state is written before the callback runs, so a listener that reads it finds the new
        // frequency.
        FState.SetDisplayUpdateFreq(float(FEdit->Position()));
        if (FOnDisplayUpdateFreq) FOnDisplayUpdateFreq(nullptr);
    });
}

void TDisplayConfigurationForm::Execute() {
    // Filling the field can change its text; without the flag that would be written back and
    // announced as a user's edit.
    FLoading = true;
    FEdit->SetPosition(FState.DisplayUpdateFreq());
    FLoading = false;
    show();
}

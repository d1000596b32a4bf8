// The progress worker's window: a stay-on-top tool window "Processing" with a
// "&Cancel" button over a progress bar. It is application-modal (the other windows take
// no input while it shows) without blocking the caller; the button sets the worker's
// Cancel.
//
// The window is an eighth of the screen wide and a tenth high: a pane of 34 pixels with the
// button centred in it, and the bar filling the rest.
#pragma once

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

#include "dsp/progress/progress_dialog.h"

class TProgressForm : public QDialog, public TProgressWindow {
public:
    explicit TProgressForm(TRixProgressDialog& Dialog);

    void SetRange(int Min, int Max) override;
    void SetPosition(int Position) override;
    void Open() override;
    void Close() override;

    QWidget* Panel;
    QPushButton* CancelButton;
    QProgressBar* ProgressBar;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // The window closes only with its run; Escape and the title bar do nothing.
    void reject() override {}

private:
    TRixProgressDialog& FDialog;
};

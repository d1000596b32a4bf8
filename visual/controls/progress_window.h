// The progress worker's window: a stay-on-top tool window "Processing" with a
// "&Cancel" button over a progress bar. It is application-modal (the other windows take
// no input while it shows) without blocking the caller; the button sets the worker's
// Cancel.
//
// The window is sized from what it shows, whatever the screen: its caption is repeated
// at the left of the top pane (a tool window's title bar may show it cut or not at all),
// the button stays centred clear of it, and the bar is at least MinBarWidth wide.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "dsp/progress/progress_dialog.h"

class TProgressForm : public QDialog, public TProgressWindow {
public:
    static constexpr int MinBarWidth = 300;

    explicit TProgressForm(TRixProgressDialog& Dialog);

    void SetRange(int Min, int Max) override;
    void SetPosition(int Position) override;
    void Open() override;
    void Close() override;

    QWidget* Panel;
    QLabel* CaptionLabel;
    QPushButton* CancelButton;
    QProgressBar* ProgressBar;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // The window closes only with its run; Escape and the title bar do nothing.
    void reject() override {}

private:
    TRixProgressDialog& FDialog;
};

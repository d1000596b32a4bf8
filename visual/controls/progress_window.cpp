/*
 * Shows a job's progress in a small window with a cancel button above a bar. The constructor
 * builds the parts and resizeEvent places them by hand. Open shows the window without waiting, so
 * its caller runs on; a click on the button only passes true to FDialog and does not itself hide
 * the window, which Close does.
 */
#include "visual/controls/progress_window.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

namespace {
constexpr int PanelHeight = 34;
}

TProgressForm::TProgressForm(TRixProgressDialog& Dialog)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FDialog(Dialog) {
    setWindowTitle(QStringLiteral("Processing"));
    setWindowModality(Qt::ApplicationModal);
    Panel = new QWidget(this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), Panel);
    QFont f = CancelButton->font();
    f.setPixelSize(11);
    CancelButton->setFont(f);
    CancelButton->setFixedSize(80, 24);
    CancelButton->setFocusPolicy(Qt::NoFocus);
    CancelButton->setDefault(true);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setOrientation(Qt::Horizontal);
    ProgressBar->setTextVisible(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] { FDialog.SetCancel(true); });

    // An eighth of the screen wide and a tenth high.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(800, 600);
    resize(area.width() / 8, area.height() / 10);
}

void TProgressForm::resizeEvent(QResizeEvent*) {
    Panel->setGeometry(0, 0, width(), PanelHeight);
    CancelButton->move((width() - CancelButton->width()) / 2, (PanelHeight - CancelButton->height()) / 2);
    ProgressBar->setGeometry(0, PanelHeight, width(), std::max(height() - PanelHeight, 0));
}

void TProgressForm::SetRange(int Min, int Max) {
    // Qt shows a busy indicator instead of a share if Min and Max are both 0.
    ProgressBar->setRange(Min, Max);
    ProgressBar->setValue(Min);
}

void TProgressForm::SetPosition(int Position) { ProgressBar->setValue(Position); }

void TProgressForm::Open() {
    // Subtracting the form's own centre makes the two centres meet. With no active window the form
    // is not moved.
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != this)
        move(owner->geometry().center() - rect().center());
    show();
    raise();
}

void TProgressForm::Close() { hide(); }

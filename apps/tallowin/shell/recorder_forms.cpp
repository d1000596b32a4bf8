/*
 * Builds the recorder's small windows in code; Qt's parent links own the labels, memo and layouts,
 * so no form here deletes anything itself. The event filter at the end stands apart and adjusts
 * widgets as their tool tip events pass.
 */
#include "apps/tallowin/shell/recorder_forms.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget* Parent) : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("SplashForm");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Wavemire - Tallowin", this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel("Signal recording and live analysis", this));
    resize(360, 140);
}

// The QDialog base is built before the member, so the memo can take this dialog as its parent and
// is deleted with it.
TDebugForm::TDebugForm(QWidget* Parent) : QDialog(Parent), FMemo(new QPlainTextEdit(this)) {
    setWindowTitle("DebugForm");
    FMemo->setObjectName("Memo1");
    FMemo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo);
    resize(420, 260);
}

TSpectralStatsForm::TSpectralStatsForm(QWidget* Parent) : QDialog(Parent) { setWindowTitle("Spectral statistics"); }

TImagesAndIconsForm::TImagesAndIconsForm(QWidget* Parent) : QDialog(Parent) { setObjectName("ImagesAndIconsForm"); }

TCrossCorrSettingsForm::TCrossCorrSettingsForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Cross correlation settings");
}

TTimedRecordingForm::TTimedRecordingForm(QWidget* Parent) : QDialog(Parent) { setWindowTitle("Timed recording"); }

bool THintDuration::eventFilter(QObject* Watched, QEvent* Event) {
    // An unset duration is -1, so a widget that chose 3000 keeps it. Returning false lets the
    // event reach the widget, which still has to show the hint.
    if (Event->type() == QEvent::ToolTip)
        if (auto* w = qobject_cast<QWidget*>(Watched); w && w->toolTipDuration() < 0) w->setToolTipDuration(FHintMs);
    return false;
}

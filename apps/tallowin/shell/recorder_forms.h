// The recorder's small windows: the splash window shown while the program starts, the debug
// window with its memo (F12), and the forms the program creates once but no code path
// shows (spectral statistics, the image holder, cross correlation settings, timed
// recording). Those keep their captions and nothing else.
#pragma once

#include <QDialog>
#include <QWidget>

class QPlainTextEdit;

class TSplashForm : public QWidget {
public:
    explicit TSplashForm(QWidget* Parent = nullptr);
};

class TDebugForm : public QDialog {
public:
    explicit TDebugForm(QWidget* Parent = nullptr);
    QPlainTextEdit& Memo1() const { return *FMemo; }

private:
    QPlainTextEdit* FMemo;
};

class TSpectralStatsForm : public QDialog {
public:
    explicit TSpectralStatsForm(QWidget* Parent = nullptr);
};

class TImagesAndIconsForm : public QDialog {
public:
    explicit TImagesAndIconsForm(QWidget* Parent = nullptr);
};

class TCrossCorrSettingsForm : public QDialog {
public:
    explicit TCrossCorrSettingsForm(QWidget* Parent = nullptr);
};

class TTimedRecordingForm : public QDialog {
public:
    explicit TTimedRecordingForm(QWidget* Parent = nullptr);
};

// Keeps every hint of the program up for HintMs unless a widget sets its own time: installed
// on the application, it gives a widget the time as its tool tip is about to show.
class THintDuration : public QObject {
public:
    THintDuration(int HintMs, QObject* Parent) : QObject(Parent), FHintMs(HintMs) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int FHintMs;
};

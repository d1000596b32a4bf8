// What the batch wizard's tests share: a script run inside the wizard's modal loop, its
// controls found by name, and the whole of a signal file read back.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/brevant/file_process_options_form.h"
#include "signalio/reader/signal_read.h"

// Runs Script once the wizard shows (inside its modal loop). A script that leaves the
// wizard open is ended with Escape, so a failing step never hangs the test.
inline void WhenShown(TFileProcessOptionsForm& Form, std::function<void()> Script) {
    QTimer::singleShot(0, &Form, [&Form, Script] {
        Script();
        if (Form.isVisible()) Form.reject();
    });
}

template <class T>
T& Control(const TFileProcessOptionsForm& Form, const char* Name) {
    T* control = Form.findChild<T*>(Name);
    if (!control) throw std::runtime_error(std::string("no control ") + Name);
    return *control;
}

inline void Click(const TFileProcessOptionsForm& Form, const char* Name) { Control<QAbstractButton>(Form, Name).click(); }
inline void NextPage(const TFileProcessOptionsForm& Form) { Click(Form, "NextButton"); }

// Every channel of the first record of File, and what the reader tells of it.
struct TSignalContent {
    double Fs = 0;
    TPrecision Precision = prDouble;
    std::vector<std::vector<double>> Channels;
};

inline TSignalContent ReadSignal(const std::string& File) {
    TSignalRead r(nullptr);
    r.SetFileName(File);
    r.OpenFile();
    TSignalContent c;
    c.Fs = r.SamplingFrequency();
    c.Precision = r.Precision();
    const int channels = r.GetChannelCount();
    const int frames = static_cast<int>(r.RecordLength());
    c.Channels.assign(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames)));
    r.SetLength(frames * channels);
    r.SetRecordPosition(0);
    for (int i = 0; i < frames * channels; ++i)
        c.Channels[static_cast<size_t>(i % channels)][static_cast<size_t>(i / channels)] = r.Data().Values()[i];
    r.CloseFile();
    return c;
}

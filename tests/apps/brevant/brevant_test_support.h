// What the analyser core's tests share: a scripted batch job, a progress panel that
// records what it is shown, signal fixtures and a wait that runs the event loop.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/brevant/batch_job.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/progress/progress_panel.h"
#include "numeric/vector/vec.h"
#include "signalio/writer/signal_write.h"
#include "tests/support/poll_until.h"

class TScriptedJob : public TBatchJob {
public:
    std::vector<std::string> Files;
    std::vector<int> Tags;
    int Threads = 2;
    bool Confirm = true;
    std::vector<int> Pages;  // the pages Execute was asked for
    std::unique_ptr<TSignalFilter> Filter = std::make_unique<TSignalFilter>(nullptr);
    std::unique_ptr<TSignalGeneratorList> Generators = std::make_unique<TSignalGeneratorList>(nullptr);

    bool Execute(int Page) override {
        Pages.push_back(Page);
        return Confirm;
    }
    int FileCount() const override { return static_cast<int>(Files.size()); }
    std::string FileName(int Index) const override { return Files[static_cast<size_t>(Index)]; }
    int FileTag(int Index) const override {
        return Index < static_cast<int>(Tags.size()) ? Tags[static_cast<size_t>(Index)] : 0;
    }
    int ThreadCount() const override { return Threads; }
    TSignalFilter& SignalFilter() override { return *Filter; }
    TSignalGeneratorList& SignalGenerators() override { return *Generators; }
};

class TRecordingPanel : public TProgressPanel {
public:
    std::vector<double> Spans;
    std::vector<std::string> Texts;
    bool Visible = false;
    bool Busy = false;
    double Max = 0;

    void SetProgressRange(double, double AMax) override { Max = AMax; }
    void SetProgressSpan(double Span) override { Spans.push_back(Span); }
    void SetProgressText(const std::string& Text) override { Texts.push_back(Text); }
    void SetProgressVisible(bool Value) override { Visible = Value; }
    void SetBusyCursor(bool Value) override { Busy = Value; }
};

// Runs the event loop until Done answers true or TimeoutMs passed; answers the check that
// ended the wait (asked again, a condition on a worker's progress may already answer
// otherwise). The default bears a sanitizer build on a busy machine: the wait ends as soon
// as Done holds.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 120000) {
    return test_support::PollUntil(Done, TimeoutMs, [] { QTest::qWait(5); });
}

// A file of Channels channels of Samples samples each at Fs: channel c holds a sine of
// (c + 1) x 50 Hz, amplitude Amplitude (integer files store the values as they are, so
// a small amplitude is a silent file there).
inline void WriteToneFile(const std::string& Name, int Samples, int Channels = 1, double Fs = 8000,
                          TPrecision Precision = prSmallInt, double Amplitude = 0.5) {
    std::vector<TVec> channels(static_cast<size_t>(Channels));
    std::vector<const TVec*> pointers;
    for (int c = 0; c < Channels; ++c) {
        TVec& v = channels[static_cast<size_t>(c)];
        v.Size(Samples);
        for (int i = 0; i < Samples; ++i)
            v.Values()[i] = static_cast<TSample>(Amplitude * std::sin(2 * M_PI * 50 * (c + 1) * i / Fs));
        pointers.push_back(&v);
    }
    SaveSignalFile(pointers, Name, Precision, Fs);
}

#ifdef WAVEMIRE_ALSA_DIR
// The file the test configuration's "default" device writes what it plays to.
inline std::string DefaultOutput() { return std::string(WAVEMIRE_ALSA_DIR) + "/default.raw"; }

// The stereo S16_LE frames the device wrote, channel by channel.
inline std::vector<std::vector<int16_t>> PlayedFrames() {
    std::ifstream f(DefaultOutput(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / 4;
    std::vector<std::vector<int16_t>> out(2, std::vector<int16_t>(frames, 0));
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < 2; ++c) std::memcpy(&out[c][i], &bytes[i * 4 + c * 2], 2);
    return out;
}
#endif

/*
 * Drives the sound-input and sound-output dialog forms against real recorder and player
 * components, with alsa-lib pointed at fake devices so that no sound hardware is needed. Test
 * devices are set up first, then a component is configured, bound to a form with UpdateEditor, and
 * changed through the form's controls. The checks then read the component back, along with the
 * reports it and the form give. The recorder tests share one fixture, which stops recording before
 * the form goes; the player test builds its own objects. The buffer arithmetic between seconds and
 * bytes is tested separately, without a form.
 */
#include "visual/editors/signal_io_dialog_forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../controls/recording_prompts.h"
#include "editor_form_test_support.h"
#include "visual/controls/float_edit.h"

namespace {
namespace test_signal_io_forms {

using namespace signal_io_dialog_forms;

// Two capture devices over alsa-lib's file and null plugins, reading a file of silence: the
// configuration is made once, before this program first asks alsa-lib for anything.
void UseTestDevices() {
    // The static initialiser runs on the first call alone, so each test can call this function
    // freely. The environment variable has to be set before alsa-lib loads its configuration,
    // since it keeps what it has loaded.
    static const bool done = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "editors63_alsa";
        std::filesystem::create_directories(dir);
        const std::string silence = (dir / "silence.raw").string();
        // The temporary stream closes at the end of this statement, so the megabyte of zero bytes
        // is on disk before a device reads it.
        std::ofstream(silence, std::ios::binary) << std::string(1 << 20, '\0');
        std::ofstream conf(dir / "devices.conf");
        // Playback goes to /dev/null and capture reads the silence file. The hints make both
        // devices appear in device listings, which gives the source list the two entries the
        // recording test needs; the "!" replaces an existing default instead of merging with it.
        conf << "pcm.cap { type file; slave.pcm { type null }; file \"/dev/null\"; infile \"" << silence
             << "\"; format \"raw\"; hint { show on; description \"Test capture\" } }\n"
             << "pcm.!default { type file; slave.pcm { type null }; file \"/dev/null\"; infile \"" << silence
             << "\"; format \"raw\"; hint { show on; description \"Test default\" } }\n";
        // Closing flushes the text, so alsa-lib cannot find a half-written configuration once the
        // path is published.
        conf.close();
        setenv("ALSA_CONFIG_PATH", (dir / "devices.conf").string().c_str(), 1);
        return true;
    }();
    (void)done;
}

// Owns a 16-bit stereo recorder at 44100 Hz and the form bound to it. One frame is 4 bytes, the
// figure behind the byte counts expected in the tests.
struct InFormFixture {
    TPromptsScope Prompts;
    std::unique_ptr<TSignalIn> Rec;
    TSignalInDialogForm* Form = nullptr;
    std::string BeforeBinding;

    InFormFixture() {
        UseTestDevices();
        Rec = std::make_unique<TSignalIn>(nullptr);
        Rec->SetWaveDevice(0);
        Rec->SetChannelCount(2);
        Rec->SetSamplingFrequency(44100);
        Rec->SetQuantization(16);
        // Taken before the form is bound, so a comparison after Cancel also catches a change made
        // by binding itself.
        BeforeBinding = EditorTemplateBytes(*Rec);
        Form = new TSignalInDialogForm;
        Form->UpdateEditor(Rec.get(), true);
        Form->show();
    }
    // Recording ends first and the form goes next; Rec is destroyed after this body, so the form
    // never outlives the recorder it edits.
    ~InFormFixture() {
        Rec->StopAtOnce();
        delete Form;
    }
};

// Bytes are seconds times rate times channels times bytes per sample: 0.05 s at 44100 Hz is 2205
// frames, and 2 channels of 2 bytes make 8820. A zero or infinite rate is refused, as is 1e9 s,
// whose byte count does not fit an int.
TEST(SignalIORules, BufferBytesAndSeconds) {
    const struct {
        double Seconds;
        int Channels, Bits;
        double Fs;
        bool Ok;
        int Bytes;
    } cases[] = {
        {0.05, 2, 16, 44100, true, 8820},
        {0.05, 1, 8, 8000, true, 400},
        {1, 2, 24, 48000, true, 288000},
        {0.05, 2, 16, 0, false, 0},
        {0.05, 2, 16, std::numeric_limits<double>::infinity(), false, 0},
        {1e9, 2, 16, 48000, false, 0},
    };
    for (const auto& c : cases) {
        int bytes = 0;
        EXPECT_EQ(BufferBytes(c.Seconds, c.Channels, c.Bits, c.Fs, bytes), c.Ok) << c.Seconds << " " << c.Fs;
        if (!c.Ok) continue;
        EXPECT_EQ(bytes, c.Bytes);
        EXPECT_NEAR(BufferSeconds(bytes, c.Channels, c.Bits, c.Fs), c.Seconds, 1e-12);
    }
    // A zero rate gives 0 seconds here instead of a division by zero.
    EXPECT_EQ(BufferSeconds(8820, 2, 16, 0), 0);
}

TEST(SignalInForm, BufferLengthIsStoredInBytesAndShownInSeconds) {
    InFormFixture f;
    // Set whole: the field holds its lower limit while a shorter text is typed.
    f.Form->BufferLengthEdit()->setText("0.1");
    // 0.1 s is 4410 frames of 4 bytes, so 17640.
    EXPECT_EQ(f.Rec->BufferSize(), 17640);
    f.Form->BufferLengthEdit()->setText("0.05");
    EXPECT_EQ(f.Rec->BufferSize(), 8820);
    // Binding again makes the form recompute the text from the stored 8820 bytes, which proves the
    // way back from bytes to seconds.
    f.Form->UpdateEditor(f.Rec.get(), false);
    EXPECT_EQ(f.Form->BufferLengthEdit()->text(), "0.05");
}

TEST(SignalInForm, RefusesRatesThatAreNotPositiveAndFinite) {
    // A fresh fixture for each text means the rate starts at 44100 every time. Refusal is silent:
    // the old rate stays and no message appears.
    for (const char* text : {"0", "INF", "-8000", "abc"}) {
        InFormFixture f;
        TypeInto(f.Form->SamplingFrequencyEdit(), text);
        EXPECT_EQ(f.Rec->SamplingFrequency(), 44100) << text;
        EXPECT_TRUE(f.Prompts->Messages.empty()) << text;
    }
}

TEST(SignalInForm, RecordingLocksTheFormatAndAnotherSourceStopsIt) {
    InFormFixture f;
    ASSERT_GE(f.Form->SourceBox()->count(), 2);
    f.Form->RecordItem()->trigger();
    ASSERT_TRUE(f.Rec->Active()) << (f.Prompts->Messages.empty() ? "" : f.Prompts->Messages[0]);
    EXPECT_FALSE(f.Form->SamplingFrequencyEdit()->isEnabled());
    EXPECT_FALSE(f.Form->BufferLengthEdit()->isEnabled());
    const int size = f.Rec->BufferSize();
    // A change by program while recording is ignored too: nothing is written or reported,
    // even with "Live" ticked.
    int reports = 0;
    // Installed after recording has started, so the count covers just the changes that follow.
    f.Form->SetOnParameterUpdate([&](TObject*) { ++reports; });
    f.Form->ToggleLive(true);
    f.Form->BufferLengthEdit()->setText("1");
    f.Form->SamplingFrequencyEdit()->setText("8000");
    f.Form->DynamicsBox()->setCurrentIndex(0);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(f.Rec->BufferSize(), size);
    EXPECT_EQ(f.Rec->SamplingFrequency(), 44100);
    EXPECT_EQ(f.Rec->Quantization(), 16);
    // Unlike the format fields, the source can still be changed while recording: choosing one ends
    // the recording and selects that device.
    f.Form->SourceBox()->setCurrentIndex(1);
    EXPECT_FALSE(f.Rec->Active());
    EXPECT_EQ(f.Rec->WaveDevice(), 1);
    f.Form->StopItem()->trigger();
    EXPECT_TRUE(f.Form->SamplingFrequencyEdit()->isEnabled());
}

TEST(SignalInForm, StayOnTopTicksItselfNotDock) {
    InFormFixture f;
    const bool dock = f.Form->DockItem()->isChecked();
    f.Form->StayOnTopItem()->trigger();
    EXPECT_TRUE(f.Form->StayOnTopItem()->isChecked());
    EXPECT_EQ(f.Form->DockItem()->isChecked(), dock);
    EXPECT_FALSE(f.Form->ContinuousItem()->isVisible());
}

TEST(SignalInForm, CancelRestoresTheRecorder) {
    for (bool cancel : {true, false}) {
        InFormFixture f;
        ClickMark(f.Form->StereoBox());
        f.Form->BufferLengthEdit()->setText("0.2");
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        // One comparison serves both passes: the bytes must equal the earlier ones after Cancel
        // and differ from them after OK.
        EXPECT_EQ(EditorTemplateBytes(*f.Rec) == f.BeforeBinding, cancel) << cancel;
    }
}

TEST(SignalOutForm, EveryChangeIsReportedAtOnce) {
    UseTestDevices();
    TPromptsScope prompts;
    TSignalOut player(nullptr);
    player.SetChannelCount(2);
    player.SetSamplingFrequency(44100);
    std::vector<std::string> calls;
    player.SetOnParameterUpdate([&](TObject*) { calls.push_back("component"); });
    auto* form = new TSignalOutDialogForm;
    form->SetOnParameterUpdate([&](TObject*) { calls.push_back("form"); });
    form->UpdateEditor(&player, true);
    // Live is switched off on purpose: this form has to report regardless, the form's handler
    // before the component's.
    form->ToggleLive(false);
    form->show();
    form->BufferLengthEdit()->setText("0.1");
    EXPECT_EQ(player.BufferSize(), 17640);
    EXPECT_EQ(calls, (std::vector<std::string>{"form", "component"}));
    EXPECT_FALSE(form->UpdateButton()->isVisible());
    EXPECT_FALSE(form->LiveItem()->isVisible());
    EXPECT_EQ(form->StereoLabel()->text(), "Stereo: True");
    EXPECT_EQ(form->SamplingFrequencyLabel()->text(), "Sampling frequency: 44100 [Hz]");
    // While playing, the buffer fields are locked; a change by program still reports at
    // once, and the player keeps its buffers.
    TSignal source(nullptr);
    // The source matches the player's channels and rate; 4410 samples are 0.1 s of sound.
    source.SetChannelCount(2);
    source.SetSamplingFrequency(44100);
    source.SetLength(4410);
    player.SetInput(&source);
    player.SetPaused(true);
    form->PlayItem()->trigger();
    ASSERT_TRUE(player.Active()) << (prompts->Messages.empty() ? "" : prompts->Messages[0]);
    EXPECT_FALSE(form->BufferLengthEdit()->isEnabled());
    const int size = player.BufferSize(), buffers = player.NumBuffers();
    calls.clear();
    form->BufferLengthEdit()->setText("0.2");
    form->BuffersEdit()->setText("5");
    EXPECT_EQ(player.BufferSize(), size);
    EXPECT_EQ(player.NumBuffers(), buffers);
    // Two edits give two pairs of reports, although neither value reached the player.
    EXPECT_EQ(calls, (std::vector<std::string>{"form", "component", "form", "component"}));
    form->StopItem()->trigger();
    EXPECT_TRUE(form->BufferLengthEdit()->isEnabled());
    delete form;
}

TEST(SignalInForm, ForeignSettingsFileIsRefused) {
    InFormFixture f;
    // A player's settings are foreign to a form that edits a recorder.
    TSignalOut other(nullptr);
    ExpectForeignSettingsRefused(*f.Form, *f.Rec, other, *f.Prompts);
}

}  // namespace test_signal_io_forms
}  // namespace

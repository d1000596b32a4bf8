// The recording settings dialog: it opens on the state and the capture's endpoint lists,
// writes every change to the state at once and keeps the capture in step, and the cases
// where one control moves another (the zoom band and the raw buffer, the timer's times, the
// exclusive and loopback boxes, a single offered rate or format) hold. Bad input is told,
// never stored. The pages are saved as pictures; every tab and device name shows whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/recording/recording_settings_form.h"
#include "platform/string_list.h"
#include "tests/signalio/audio/audio_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_recording_settings {

// An endpoint that accepts one rate and one hardware format only.
class TSingleRateIn : public TSignalCoreAudioIn {
public:
    TSingleRateIn() : TSignalCoreAudioIn(nullptr) {}
    // The list is emptied before the one entry goes in, so whatever the caller's list held is gone
    // and the dialog is left with a single choice, which it selects by itself.
    void GetSupportedSamplingFrequencies(TStringList& Dst) override {
        Dst.Clear();
        Dst.Add("96000");
    }
    void GetSupportedPrecisionHWs(TStringList& Dst) override {
        Dst.Clear();
        Dst.Add("24bit");
    }
};

// Member order matters. Form is built from State, so State comes first, and changes made in Form
// after Load still reach In, so In has to outlive it. Destruction runs backwards: Form, then In,
// Prompts, State, and last the temporary folder.
struct TRig {
    QTemporaryDir Dir;
    TRecorderAppState State{nullptr};
    TPromptsScope Prompts;
    std::unique_ptr<TSignalCoreAudioIn> In;
    TRecordingSettingsForm Form{State};

    // The body runs after Form has been built, so the temporary folder is set on a state the form
    // already refers to, but still ahead of Open.
    explicit TRig(bool SingleRate = false)
        : In(SingleRate ? std::make_unique<TSingleRateIn>() : std::make_unique<TSignalCoreAudioIn>(nullptr)) {
        State.SetTemporaryDir(Dir.path().toStdString() + "/");
    }
    // Kept apart from the constructor so that a test can fill the state and the capture first;
    // Load then takes both as it finds them.
    void Open() { Form.Load(*In); }
};

// The user choosing item Index of a drop-down list.
void Choose(QComboBox* Box, int Index) {
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand below. The index is set first so that a slot reading the box sees the
    // new item.
    Box->setCurrentIndex(Index);
    emit Box->activated(Index);
}

// Returns the texts in list order, so comparing against a literal vector checks the order and the
// number of entries as well as their names.
std::vector<std::string> Items(const QComboBox* Box) {
    std::vector<std::string> items;
    for (int i = 0; i < Box->count(); ++i) items.push_back(Box->itemText(i).toStdString());
    return items;
}

TEST(RecordingSettings, OpensOnTheStateAndTheEndpointLists) {
    TRig rig;
    // With zoom off this length drives the raw labels checked below: 4000 samples at 48000 Hz last
    // 0.083 s, shown as 0.08s, and 48000 / 4000 gives 12 Hz.
    rig.State.SetRawBufferLength(4000);
    rig.State.SetZoomSpectrumEnabled(false);
    rig.State.SetDynamics(prSmallInt);
    rig.State.SetFilterAtt(140);
    rig.State.SetSpectrogramWindowLength(2048);
    rig.State.SetSpectrogramWindowType(wtBlackman);
    rig.State.SetDynamicsHW(asp16);
    // The block length counts for the envelope step below: 32768 samples at 48000 Hz take 0.68267
    // s, which is 683 ms when rounded.
    rig.In->SetInputDataLength(32768);
    rig.Open();
    TRecordingSettingsForm& f = rig.Form;
    EXPECT_EQ(f.windowTitle().toStdString(), "Recording settings");
    TStringList names;
    rig.In->GetDeviceList(names);
    // Asserted first, since two empty lists would also agree on their count.
    ASSERT_GT(names.Count(), 1);
    EXPECT_EQ(f.DeviceBox->count(), names.Count());
    EXPECT_TRUE(f.DefaultDeviceBox->isChecked());
    // The list is filled although it is disabled: the default device is in use until the user
    // unticks the box above.
    EXPECT_FALSE(f.DeviceBox->isEnabled());
    EXPECT_EQ(Items(f.FSBox), (std::vector<std::string>{"44100", "48000", "96000", "192000"}));
    EXPECT_EQ(f.FSBox->currentText().toStdString(), "48000");
    EXPECT_EQ(f.DynamicsHWBox->currentText().toStdString(), "16bit");
    // The test set the hardware format in the state alone, so this shows that opening the dialog
    // hands it on to the capture.
    EXPECT_EQ(rig.In->PrecisionHw(), asp16);
    EXPECT_EQ(f.RFSBox->currentText().toStdString(), "48000");
    EXPECT_EQ(f.DynamicsBox->currentText().toStdString(), "16bit Integer");
    EXPECT_EQ(f.FilterDBBox->currentText().toStdString(), "140");
    EXPECT_EQ(f.WindowLengthBox->currentText().toStdString(), "2048");
    EXPECT_EQ(f.WindowBox->currentText().toStdString(), "Blackman");
    // The tool tips are compared word for word, so a change of wording in the form has to be made
    // here too.
    EXPECT_EQ(f.FSBox->toolTip().toStdString(),
              "If Exclusive is checked the sampling frequency used by the hardware. Otherwise the driver mixing frequency.");
    EXPECT_EQ(f.DynamicsHWBox->toolTip().toStdString(),
              "In case of Exclusive access specifies the actual number of bits used by the hardware. Otherwise any value "
              "support by the driver. ");
    // Labels: the raw row from the buffer without zoom; envelope and energy from the state.
    EXPECT_EQ(f.RawTimeLabel->text().toStdString(), "0.08s");
    EXPECT_EQ(f.RawResolutionLabel->text().toStdString(), "12.000Hz");
    EXPECT_EQ(f.EnvelopeTimeLabel->text().toStdString(), "85.3333s");
    // The resolution is one over the time in the label above: 1 / 85.3333 s = 0.011719 Hz.
    EXPECT_EQ(f.EnvelopeResolutionLabel->text().toStdString(), "11.719mHz");
    EXPECT_EQ(f.EnvelopeSpectrogramStepEdit->Value(), "683");
    EXPECT_FLOAT_EQ(rig.State.EnvelopeSpectrogramStep(), 683);
    EXPECT_EQ(f.RawTotalLabel->text().toStdString(), "15.360s");
    // The total grows with the step: 349.696 s is 512 times 0.683 s, so a different block length
    // or rate would change it.
    EXPECT_EQ(f.EnergyTotalLabel->text().toStdString(), "349.696s");
    // The visible pages; the waterfall page and the test page stay hidden.
    std::vector<std::string> visible;
    // Hidden pages still count in the tab widget and keep their index, so each page has to be
    // asked whether it is visible.
    for (int i = 0; i < f.Pages->count(); ++i)
        if (f.Pages->isTabVisible(i)) visible.push_back(f.Pages->tabText(i).toStdString());
    EXPECT_EQ(visible, (std::vector<std::string>{"Audio", "Storage", "Spectrum and signal", "Calibration",
                                                 "Zoom-Spectrum", "Spectrograms"}));
    // The folder lies in the system's temporary path and not in the rig's own folder, so the
    // pictures remain after the test. No check depends on them, and a later run writes over them.
    const QString folder = QDir::tempPath() + "/recording_settings_pictures";
    QDir().mkpath(folder);
    f.resize(640, 460);
    for (int i = 0; i < f.Pages->count(); ++i) {
        if (!f.Pages->isTabVisible(i)) continue;
        f.Pages->setCurrentIndex(i);
        // grab draws the widget without showing it on the screen. The number in the file name is
        // the page index, so hidden pages leave gaps in the numbering.
        f.grab().save(folder + QString("/page_%1.png").arg(i));
    }
}

// One scenario, run on a rig of its own in the order Before, Open, Act, Check. Check may go on
// working the controls, as several cases do to test the way back.
struct TCase {
    const char* Name;
    std::function<void(TRig&)> Before;  // state and capture before the dialog opens
    std::function<void(TRig&)> Act;     // what the user does
    std::function<void(TRig&)> Check;
    // Stands last with a default, so that cases on the ordinary endpoint can leave it out of their
    // braces.
    bool SingleRate = false;
};

TEST(RecordingSettings, ChangesReachTheStateAndTheCapture) {
    const auto none = [](TRig&) {};
    const std::vector<TCase> cases = {
        {"a stored device beyond the list opens on the default device",
         [](TRig& r) { r.State.SetRecordingDevice(99); }, none,
         [](TRig& r) {
             // -1 stands for the default device. Index 99 is past the end of the list, so opening
             // the dialog replaces it in the state, before the user has done anything.
             EXPECT_EQ(r.State.RecordingDevice(), -1);
             EXPECT_TRUE(r.Form.DefaultDeviceBox->isChecked());
             EXPECT_EQ(r.In->DeviceIndex(), -1);
         }},
        {"a device chosen reaches the state and the capture",
         none,
         [](TRig& r) {
             // The box starts ticked, so this click unticks it and thereby enables the device list
             // for the choice that follows.
             r.Form.DefaultDeviceBox->click();
             Choose(r.Form.DeviceBox, 1);
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.RecordingDevice(), 1);
             EXPECT_EQ(r.In->DeviceIndex(), 1);
             EXPECT_TRUE(r.Form.DeviceBox->isEnabled());
         }},
        {"use default stores -1 and leaves the capture's device",
         [](TRig& r) { r.State.SetRecordingDevice(1); },
         [](TRig& r) {
             // Confirms that the stored device 1 was taken over, which means the default box is
             // unticked and the next click ticks it.
             EXPECT_EQ(r.Form.DeviceBox->currentIndex(), 1);
             r.Form.DefaultDeviceBox->click();
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.RecordingDevice(), -1);
             EXPECT_FALSE(r.Form.DeviceBox->isEnabled());
             EXPECT_EQ(r.Form.DeviceBox->currentIndex(), -1);
             // The capture got device 1 when the dialog opened, and ticking the default box
             // changes the state alone.
             EXPECT_EQ(r.In->DeviceIndex(), 1);
             // The second click unticks the box. The list stood at -1 by then, so device 0 is
             // taken and the earlier choice of 1 does not come back.
             r.Form.DefaultDeviceBox->click();
             EXPECT_EQ(r.State.RecordingDevice(), 0);
             EXPECT_EQ(r.Form.DeviceBox->currentIndex(), 0);
         }},
        {"unticking use default with no device listed stores device 0",
         none,
         [](TRig& r) {
             // With the list emptied there is nothing to select: the state gets 0, while the box
             // and the capture both stay at -1 and no message appears.
             r.Form.DeviceBox->clear();
             r.Form.DefaultDeviceBox->click();
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.RecordingDevice(), 0);
             EXPECT_EQ(r.Form.DeviceBox->currentIndex(), -1);
             EXPECT_EQ(r.In->DeviceIndex(), -1);
             EXPECT_TRUE(r.Prompts->Messages.empty());
         }},
        {"zoom band 1000..1100 Hz at 1 Hz: raw buffer 200",
         none,
         [](TRig& r) {
             // The raw buffer follows from twice the band over the resolution: 2 * (1100 - 1000) /
             // 1 = 200 samples.
             r.Form.StartFreqEdit->SetPosition(1000);
             r.Form.StopFreqEdit->SetPosition(1100);
             r.Form.ResolutionEdit->SetPosition(1);
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.RawBufferLength(), 200);
             EXPECT_EQ(r.Form.RawBufferEdit->IntPosition(), 200);
             // The raw buffer sets the resolution back.
             r.Form.RawBufferEdit->SetIntPosition(400);
             // The same relation solved the other way: 2 * 100 / 400 = 0.5 Hz, with the band left
             // as it was.
             EXPECT_FLOAT_EQ(r.State.ZoomSpectrumResolution(), 0.5f);
             EXPECT_EQ(r.State.RawBufferLength(), 400);
             // A start past the stop moves the stop; a stop below the start moves the start.
             r.Form.StartFreqEdit->SetPosition(1500);
             EXPECT_FLOAT_EQ(r.State.ZoomSpectrumStop(), 1500);
             r.Form.StopFreqEdit->SetPosition(900);
             EXPECT_FLOAT_EQ(r.State.ZoomSpectrumStart(), 900);
             // The stop moved down to 900 and took the start with it, so the band is empty. Twice
             // a width of zero would give no samples, yet the edit shows 8.
             EXPECT_EQ(r.Form.RawBufferEdit->IntPosition(), 8);
         }},
        {"a resolution needing more than 262144 samples stops there",
         none,
         [](TRig& r) {
             r.Form.StartFreqEdit->SetPosition(0);
             r.Form.StopFreqEdit->SetPosition(30000);
             // 2 * 30000 / 0.2 asks for 300000 samples, which is more than the limit of 262144.
             r.Form.ResolutionEdit->SetPosition(0.2);
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.RawBufferLength(), 262144);
             // The labels follow the resolution asked for and not the shortened buffer: 1 / 0.2 Hz
             // = 5 s, whereas 262144 samples at 60000 per second would be 4.369 s.
             EXPECT_EQ(r.Form.RawTimeLabel->text().toStdString(), "5.000s");
             EXPECT_EQ(r.Form.RawResolutionLabel->text().toStdString(), "200.000mHz");
         }},
        {"extended lets the resolution down to 1/3600 Hz, unchecked raises it to 1/6",
         none,
         [](TRig& r) {
             // Has to come before the edit is set, because the lower limit is 1/6 Hz until the box
             // is ticked.
             r.Form.ZoomSpectrumExtendedBox->click();
             r.Form.ResolutionEdit->SetPosition(1.0 / 3600);
         },
         [](TRig& r) {
             EXPECT_TRUE(r.State.ZoomSpectrumExtResolution());
             EXPECT_NEAR(r.State.ZoomSpectrumResolution(), 1.0 / 3600, 1e-8);
             // Zero is below the range and ends on the lower limit, so no resolution of zero gets
             // into the division that sizes the raw buffer.
             r.Form.ResolutionEdit->SetPosition(0);
             EXPECT_NEAR(r.State.ZoomSpectrumResolution(), 1.0 / 3600, 1e-8);
             // Unticking narrows the range at once, and the stored 1/3600 Hz is lifted to 1/6 Hz
             // without the edit being touched.
             r.Form.ZoomSpectrumExtendedBox->click();
             EXPECT_FALSE(r.State.ZoomSpectrumExtResolution());
             EXPECT_NEAR(r.State.ZoomSpectrumResolution(), 1.0 / 6, 1e-6);
         }},
        {"the zoom controls follow Enabled",
         [](TRig& r) { r.State.SetZoomSpectrumEnabled(true); },
         [](TRig& r) { r.Form.ZoomSpectrumBox->click(); },
         [](TRig& r) {
             // Before switches zoom on explicitly, so the single click is sure to turn it off.
             EXPECT_FALSE(r.State.ZoomSpectrumEnabled());
             for (QWidget* w : std::initializer_list<QWidget*>{r.Form.StartFreqEdit, r.Form.StopFreqEdit,
                                                               r.Form.ResolutionEdit, r.Form.AttenuationBox,
                                                               r.Form.ZoomSpectrumExtendedBox})
                 EXPECT_FALSE(w->isEnabled());
         }},
        {"moving the start time past the stop moves the stop, and the reverse",
         none,
         [](TRig& r) {
             r.Form.StartTimeEdit->setTime(QTime(15, 30, 0));
             r.Form.ActiveBox->click();
         },
         [](TRig& r) {
             EXPECT_EQ(r.Form.StopTimeEdit->time(), QTime(15, 30, 0));
             // Times are stored as fractions of a day: 15:30 is 15.5 / 24, about 0.6458.
             EXPECT_NEAR(r.State.RecordingTimerStop(), 15.5 / 24, 1e-9);
             EXPECT_TRUE(r.State.RecordingTimer());
             // 9:00 lies before the start of 15:30, so the start is pulled back to 9:00, which is
             // 9 / 24 = 0.375.
             r.Form.StopTimeEdit->setTime(QTime(9, 0, 0));
             EXPECT_NEAR(r.State.RecordingTimerStart(), 9.0 / 24, 1e-9);
             r.Form.ActiveBox->click();
             EXPECT_FALSE(r.State.RecordingTimer());
         }},
        {"processing rates give their blocks; a text that is no rate is told, not stored",
         none,
         [](TRig& r) {
             // Setting the text is enough here, with no activated signal: the form reacts to the
             // text itself. Going to 44100 first makes the return to 48000 a real change.
             r.Form.RFSBox->setCurrentText("44100");
             // Checked between the two steps because the next rate replaces this block length.
             EXPECT_EQ(r.In->InputDataLength(), 16384);
             r.Form.RFSBox->setCurrentText("48000");
         },
         [](TRig& r) {
             EXPECT_EQ(r.In->InputDataLength(), 32768);
             EXPECT_FLOAT_EQ(r.State.SamplingFrequency(), 48000);
             // Four ways to be wrong: text that does not parse, zero, a negative rate, and a
             // number that parses but is far beyond what a float holds (about 3.4e38).
             for (const char* bad : {"4800x", "0", "-44100", "1e300"}) {
                 // Cleared for each text, so that a size of 1 means this text caused exactly one
                 // message.
                 r.Prompts->Messages.clear();
                 r.Form.RFSBox->setCurrentText(bad);
                 ASSERT_EQ(r.Prompts->Messages.size(), 1u) << bad;
                 EXPECT_FLOAT_EQ(r.State.SamplingFrequency(), 48000) << bad;
                 // OK is refused as long as the bad text stands in the box; a usable rate lets it
                 // through again below.
                 EXPECT_FALSE(r.Form.OkClick()) << bad;
             }
             // The last text of the loop is a proper number outside the usable range, so its
             // message differs from the one for text that is no number.
             EXPECT_EQ(r.Prompts->Messages.back(), "'1e300' is not a sampling frequency the recorder can use");
             r.Form.RFSBox->setCurrentText("4800x");
             EXPECT_EQ(r.Prompts->Messages.back(), "'4800x' is not a valid floating point value");
             r.Form.RFSBox->setCurrentText("22050");
             EXPECT_TRUE(r.Form.OkClick());
             EXPECT_FLOAT_EQ(r.State.SamplingFrequency(), 22050);
         }},
        {"exclusive while loopback unchecks loopback and takes the first device",
         [](TRig& r) {
             r.State.SetLoopbackHW(true);
             r.State.SetRecordingDevice(2);
         },
         [](TRig& r) { r.Form.ExclusiveBox->click(); },
         [](TRig& r) {
             EXPECT_TRUE(r.State.ExclusiveHW());
             EXPECT_FALSE(r.State.LoopbackHW());
             EXPECT_FALSE(r.Form.LoopbackBox->isChecked());
             // The list is read again without loopback endpoints, so the old index 2 no longer
             // names the same device and the choice starts over at 0.
             EXPECT_EQ(r.State.RecordingDevice(), 0);
             EXPECT_EQ(r.Form.DeviceBox->currentIndex(), 0);
             EXPECT_TRUE(r.In->Exclusive());
             EXPECT_FALSE(r.In->LoopbackOutputDevices());
             for (const std::string& n : Items(r.Form.DeviceBox)) EXPECT_EQ(n.find("(Loopback)"), std::string::npos);
         }},
        {"loopback while exclusive unchecks exclusive and lists the loopback endpoints first",
         [](TRig& r) {
             r.State.SetExclusiveHW(true);
             r.State.SetRecordingDevice(0);
         },
         [](TRig& r) { r.Form.LoopbackBox->click(); },
         [](TRig& r) {
             EXPECT_TRUE(r.State.LoopbackHW());
             EXPECT_FALSE(r.State.ExclusiveHW());
             EXPECT_FALSE(r.Form.ExclusiveBox->isChecked());
             EXPECT_EQ(r.State.RecordingDevice(), 0);
             EXPECT_FALSE(r.In->Exclusive());
             // Asserted so that an empty list is reported as such and not as a missing name in the
             // next check.
             ASSERT_GT(r.Form.DeviceBox->count(), 0);
             EXPECT_NE(r.Form.DeviceBox->itemText(0).toStdString().find(" (Loopback)"), std::string::npos);
         }},
        {"one rate and one format offered are selected and stored unasked",
         [](TRig& r) {
             // Neither value is offered by this endpoint. Opening the dialog alone has to replace
             // both, in the state and in the capture, as the case has no user step.
             r.State.SetSamplingFrequencyHW(48000);
             r.State.SetDynamicsHW(asp32f);
         },
         none,
         [](TRig& r) {
             EXPECT_EQ(r.Form.FSBox->currentText().toStdString(), "96000");
             EXPECT_FLOAT_EQ(r.State.SamplingFrequencyHW(), 96000);
             EXPECT_DOUBLE_EQ(r.In->SamplingFrequencyHW(), 96000);
             EXPECT_EQ(r.Form.DynamicsHWBox->currentText().toStdString(), "24bit");
             EXPECT_EQ(r.State.DynamicsHW(), asp24);
             EXPECT_EQ(r.In->PrecisionHw(), asp24);
         },
         true},
        {"a hardware rate and format chosen reach the state and the capture",
         none,
         [](TRig& r) {
             // findText gives -1 when the entry is missing; nothing would then be selected and the
             // checks below would fail.
             Choose(r.Form.FSBox, r.Form.FSBox->findText("96000"));
             Choose(r.Form.DynamicsHWBox, r.Form.DynamicsHWBox->findText("24bit"));
         },
         [](TRig& r) {
             EXPECT_FLOAT_EQ(r.State.SamplingFrequencyHW(), 96000);
             EXPECT_DOUBLE_EQ(r.In->SamplingFrequencyHW(), 96000);
             EXPECT_EQ(r.State.DynamicsHW(), asp24);
         }},
        {"drop-down lists store their mapped values",
         none,
         [](TRig& r) {
             // The values checked below belong to list positions, for example entry 5 of the
             // filter list to 180 and entry 11 of the window list to wtExponent, so reordering a
             // list in the form breaks this case.
             Choose(r.Form.DynamicsBox, 1);
             Choose(r.Form.FilterDBBox, 5);
             Choose(r.Form.AttenuationBox, 2);
             Choose(r.Form.WindowLengthBox, 0);
             Choose(r.Form.WindowBox, 11);
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.Dynamics(), prSmallInt);
             EXPECT_EQ(r.State.FilterAtt(), 180);
             EXPECT_EQ(r.State.ZoomSpectrumAtt(), 160);
             EXPECT_EQ(r.State.SpectrogramWindowLength(), 64);
             EXPECT_EQ(r.State.SpectrogramWindowType(), wtExponent);
         }},
        {"edits clamp to their ranges and calibrate the first two slots",
         none,
         [](TRig& r) {
             // 5 is below the smallest length and becomes 8, and 9000 is above the largest count
             // and becomes 4096.
             r.Form.EnvelopeBufferEdit->setText("5");
             r.Form.RawSpectrogramEdit->setText("9000");
             r.Form.RawSpectrogramStepEdit->setText("20");
             r.Form.Channel1ScaleEdit->SetPosition(2.5);
             r.Form.Channel0OffsetEdit->SetPosition(-0.125);
             r.Form.RawSignalHDbox->click();
         },
         [](TRig& r) {
             EXPECT_EQ(r.State.EnvelopeBufferLength(), 8);
             EXPECT_EQ(r.State.RawSpectrogramCount(), 4096);
             // The total uses the clamped count: 4096 lines at 20 ms each make 81.92 s.
             EXPECT_EQ(r.Form.RawTotalLabel->text().toStdString(), "81.920s");
             // Scale is tested on channel 1 and offset on channel 0, so swapped slots would show
             // up. 2.5 and -0.125 are exact in binary, so no rounding enters.
             EXPECT_FLOAT_EQ(float(r.State.Slots().Items(1)->ScaleFactor()), 2.5f);
             EXPECT_FLOAT_EQ(float(r.State.Slots().Items(0)->OffsetValue()), -0.125f);
             EXPECT_FALSE(r.State.StoreRawSignal());
         }},
        {"a folder chosen replaces the edit's text with its trailing separator",
         none,
         [](TRig& r) {
             // The answer has to be in place before the click, because the prompt is answered
             // while the click is being handled.
             r.Prompts->Confirm = true;
             r.Prompts->Answer = "/data/takes/first.wav";
             r.Form.StorageDirButton->click();
         },
         [](TRig& r) {
             EXPECT_EQ(r.Prompts->LastRequest.Title, "Directory selection");
             EXPECT_EQ(r.Prompts->LastRequest.Filter, "Audio file|*.wav");
             // The answer names a file; its folder is kept, with the separator at the end, and the
             // file name is dropped.
             EXPECT_EQ(r.State.StorageDir(), "/data/takes/");
             EXPECT_EQ(r.Form.StorageDirEdit->text().toStdString(), "/data/takes/");
         }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        // A new rig for each case keeps settings and messages of one case out of the next.
        TRig rig(k.SingleRate);
        k.Before(rig);
        rig.Open();
        k.Act(rig);
        // An ASSERT that fails inside one of these lambdas leaves just that lambda, so the
        // remaining cases still run.
        k.Check(rig);
    }
}

TEST(RecordingSettings, WhileLiveTheStreamControlsAreLockedAndTheListsNotReread) {
    TRig rig;
    rig.In->SetChannelCount(2);
    rig.In->SetSamplingFrequency(48000);
    rig.In->SetSamplingFrequencyHW(48000);
    rig.In->SetPrecisionHw(asp16);
    // Rates, format and channel count are set before the start, so that the capture really is
    // running when the dialog opens.
    rig.In->Start();
    ASSERT_TRUE(rig.In->Active());
    // Has to come before Open: it is during loading that the dialog decides whether to read the
    // endpoint lists and which controls to lock.
    rig.Form.SetIsLive(true);
    rig.Open();
    TRecordingSettingsForm& f = rig.Form;
    for (QWidget* w : std::initializer_list<QWidget*>{f.DynamicsHWBox, f.DynamicsBox, f.FSBox, f.RFSBox, f.ExclusiveBox,
                                                      f.FilterDBBox, f.DeviceBox, f.AutoGainButton, f.DefaultDeviceBox,
                                                      f.ZoomSpectrumBox, f.LoopbackBox})
        EXPECT_FALSE(w->isEnabled());
    // Empty lists show that the endpoint was not queried while the stream runs.
    EXPECT_EQ(f.DeviceBox->count(), 0);
    EXPECT_EQ(f.FSBox->count(), 0);
    // Settings that do not touch the stream still reach the state.
    f.EnergyBufferEdit->SetIntPosition(3000);
    EXPECT_EQ(rig.State.EnergyBufferLength(), 3000);
    rig.In->Stop();
}

TEST(RecordingSettings, TheMainFormRunsTheDialogThenConfiguresTheNetwork) {
    QTemporaryDir dir;
    TPromptsScope prompts;
    TRecorderAppState state(nullptr);
    state.SetTemporaryDir(dir.path().toStdString());
    state.SetSamplingFrequency(44100);
    TSignalRecordingForm form(state);
    // The user picks 8000 Hz and closes the dialog with OK.
    QTimer::singleShot(0, &form, [&form] {
        form.RecordingSettings().RFSBox->setCurrentText("8000");
        form.RecordingSettings().OkClick();
    });
    form.RecordingSettingsActionExecute();
    EXPECT_FLOAT_EQ(state.SamplingFrequency(), 8000);
    // The block length goes with the rate chosen: 8000 Hz gives 4096, as 44100 gives 16384 and
    // 48000 gives 32768 elsewhere in these tests.
    EXPECT_EQ(form.Network().Settings().InputDataLength, 4096);
    EXPECT_DOUBLE_EQ(form.SignalCoreIn().SamplingFrequency(), 8000);
    EXPECT_TRUE(prompts->Messages.empty());
}

TEST(RecordingSettings, TheFirstRecordingAsksForTheSettingsOnTheDefaultDevice) {
    QTemporaryDir dir;
    TPromptsScope prompts;
    TRecorderAppState state(nullptr);
    state.SetTemporaryDir(dir.path().toStdString());
    // A device other than the default is stored on purpose, so that the -1 checked at the end can
    // only come from the first run.
    state.SetRecordingDevice(1);
    state.SetDynamicsHW(asp16);
    // Program settings are kept between runs, so an entry left by an earlier one is removed before
    // the form is built.
    TSignalRecordingForm::OpenProgramSettings()->remove("RecordingSaved");
    TSignalRecordingForm form(state);
    EXPECT_FALSE(form.ClearBuffersAction()->isEnabled());
    form.SetFirstRun(true);
    // Set inside the timer's function alone, so it stays false if no dialog was open when that
    // ran.
    bool asked = false;
    QTimer::singleShot(0, &form, [&] {
        asked = form.RecordingSettings().isVisible();
        EXPECT_TRUE(form.RecordingSettings().DefaultDeviceBox->isChecked());
        form.RecordingSettings().OkClick();
    });
    // Returns after the dialog has been closed with OK, and by then the recording is running.
    form.StartActionExecute();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form.FirstRun());
    EXPECT_EQ(state.RecordingDevice(), -1);
    EXPECT_TRUE(form.Recording());
    EXPECT_TRUE(form.ClearBuffersAction()->isEnabled());
    form.StopActionExecute();
}

// A capture whose device names the test gives: a sound server lists its monitors once
// Loopback is ticked, under names as long as a card's.
class TNamedDevicesIn : public TSignalCoreAudioIn {
public:
    TNamedDevicesIn() : TSignalCoreAudioIn(nullptr) {}
    // Read afresh at each GetDeviceList call, so a test can change the devices while the dialog is
    // open.
    std::vector<std::string> Names;
    void GetDeviceList(TStringList& Dst) const override {
        Dst.Clear();
        for (const std::string& n : Names) Dst.Add(n);
    }
};

// The dialog as a user sees it: every page's tab whole and none behind scroll arrows, and a
// device name that comes only once the dialog is up (Loopback ticked) shown whole as well.
TEST(RecordingSettings, EveryTabAndTheLongestDeviceNameShowWhole) {
    QTemporaryDir dir;
    TPromptsScope prompts;
    TRecorderAppState state(nullptr);
    state.SetTemporaryDir(dir.path().toStdString() + "/");
    TNamedDevicesIn in;
    TRecordingSettingsForm f(state);
    // Names is still empty here, so the dialog is laid out without knowing the long name that
    // arrives later.
    f.Load(in);
    f.show();
    // Lets the pending show and layout events run, since the sizes measured below are not settled
    // before that.
    QApplication::processEvents();
    const std::string longest = "Monitor of USB Audio Interface Analog Stereo Output (Loopback)";
    in.Names = {"Paced default", longest};
    f.LoopbackBox->setChecked(true);
    // setChecked does not send clicked, so it is sent by hand to make the form read the device
    // list again.
    emit f.LoopbackBox->clicked(true);
    QApplication::processEvents();
    ASSERT_EQ(f.DeviceBox->count(), 2);

    QTabBar& tabs = *f.Pages->tabBar();
    // A tab bar that runs out of room shows its scroll arrows, which are tool buttons among its
    // children.
    for (QToolButton* b : tabs.findChildren<QToolButton*>()) EXPECT_FALSE(b->isVisible()) << "scroll arrow shown";
    for (int i = 0; i < f.Pages->count(); ++i) {
        if (!f.Pages->isTabVisible(i)) continue;
        const QRect tab = tabs.tabRect(i);
        SCOPED_TRACE(f.Pages->tabText(i).toStdString());
        EXPECT_TRUE(tabs.rect().contains(tab) && tab.right() < f.Pages->width());
        // The tab has to be wider than its full text, so a name cut short with dots to fit a
        // narrow tab fails here.
        EXPECT_GT(tab.width(), tabs.fontMetrics().horizontalAdvance(f.Pages->tabText(i)));
    }
    QStyleOptionComboBox box;
    box.initFrom(f.DeviceBox);
    const QRect field =
        f.DeviceBox->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, f.DeviceBox);
    EXPECT_LE(f.DeviceBox->fontMetrics().horizontalAdvance(QString::fromStdString(longest)), field.width());
    f.hide();
}

}  // namespace test_recording_settings
}  // namespace

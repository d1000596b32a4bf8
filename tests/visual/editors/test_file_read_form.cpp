#include "visual/editors/file_read_dialog_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "dsp/generator/signal_generator.h"
#include "editor_form_test_support.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "signalio/writer/signal_write.h"
#include "visual/controls/float_edit.h"

namespace {
namespace test_file_read_form {

using namespace file_read_dialog_form;

// A one-record file of 2000 samples at 1000 Hz.
std::string SignalFile() {
    static const std::string file = [] {
        const std::string name = (std::filesystem::temp_directory_path() / "editors63_reader.dat").string();
        TVec v;
        v.Size(2000);
        for (int i = 0; i < v.Length(); ++i) v[i] = static_cast<TSample>(i % 100);
        SaveSignalFile({&v}, name, prSingle, 1000);
        return name;
    }();
    return file;
}

// A reader of that file with its form bound as its dialog binds it.
struct ReadFormFixture {
    TPromptsScope Prompts;
    std::unique_ptr<TSignalRead> Reader = std::make_unique<TSignalRead>(nullptr);
    TFileReadDialogForm* Form = new TFileReadDialogForm;
    std::string BeforeBinding;

    ReadFormFixture() {
        Reader->SetFileName(SignalFile());
        Reader->OpenFile();
        Reader->SetLength(256);
        BeforeBinding = EditorTemplateBytes(*Reader);
        Form->UpdateEditor(Reader.get(), true);
        Form->show();
    }
    ~ReadFormFixture() { delete Form; }
};

TEST(FileReadRules, ProgressAndPositions) {
    EXPECT_EQ(ProgressCaption(1000, 2000), "File control - Progress 50%");
    EXPECT_EQ(ProgressCaption(0, 0), "File control - Progress 0%");
    EXPECT_EQ(ProgressCaption(2, 3), "File control - Progress 67%");
    const struct {
        double Seconds, Fs;
        bool Ok;
        int64_t Sample;
    } cases[] = {
        {1.5, 1000, true, 1500},
        {12.5 * 3600, 48000, true, 2160000000},  // past 2^31 samples
        {1.9999, 1, true, 1},
        {1, 0, false, 0},
        {1e300, 48000, false, 0},
    };
    for (const auto& c : cases) {
        int64_t s = 0;
        EXPECT_EQ(SecondsToSample(c.Seconds, c.Fs, s), c.Ok) << c.Seconds;
        if (c.Ok) {
            EXPECT_EQ(s, c.Sample) << c.Seconds;
        }
    }
}

TEST(FileReadForm, SecondsModeMovesTheReadPosition) {
    ReadFormFixture f;
    ClickMark(f.Form->SamplesBox());
    EXPECT_EQ(f.Form->PositionUnit()->text(), "[seconds]");
    TypeInto(f.Form->PositionEdit(), "1.5");
    EXPECT_EQ(f.Reader->RecordPosition(), 1500);
    EXPECT_EQ(f.Form->PositionEdit()->text(), "1.5");
    EXPECT_TRUE(f.Prompts->Messages.empty());
    // Without a sampling frequency the position shows in samples, also after "Update" and a
    // change of another setting.
    f.Reader->SetSamplingFrequency(0);
    ASSERT_EQ(f.Reader->SamplingFrequency(), 0);
    f.Form->UpdateButton()->click();
    EXPECT_EQ(f.Form->PositionEdit()->text(), "1500");
    TypeInto(f.Form->ScaleFactorEdit(), "2");
    EXPECT_EQ(f.Form->PositionEdit()->text(), "1500");
}

TEST(FileReadForm, OneRecordDisablesRecordAndFraming) {
    ReadFormFixture f;
    ASSERT_EQ(f.Reader->NumberOfRecords(), 1);
    EXPECT_FALSE(f.Form->RecordNumberEdit()->isEnabled());
    EXPECT_FALSE(f.Form->FramingBox()->isEnabled());
    EXPECT_EQ(f.Form->FramingBox()->currentText(), "Single record");
    EXPECT_EQ(f.Form->RecordNumberEdit()->IntPosition(), 0);
    EXPECT_EQ(f.Form->InfoLabels()[0]->text(), "Records count: 1");
    EXPECT_EQ(f.Form->InfoLabels()[1]->text(), "Record length: 2000 [samples]");
    EXPECT_EQ(f.Form->InfoLabels()[4]->text(), "Sampling freqency: 1000 [Hz]");
    Picture(*f.Form, "file_read_control");
}

TEST(FileReadForm, ProcessAllShowsProgressAndRestoresTheReader) {
    for (bool fails : {false, true}) {
        ReadFormFixture f;
        f.Reader->SetLoop(true);
        f.Reader->SetContinuous(false);
        std::string during;
        f.Reader->SetOnProcessAll([&](TObject*) {
            f.Reader->SetRecordPosition(1000);
            f.Reader->OnDisplayUpdate()(f.Reader.get());
            QCoreApplication::processEvents();
            during = f.Form->windowTitle().toStdString();
            EXPECT_TRUE(f.Reader->Continuous());
            EXPECT_FALSE(f.Reader->Loop());
            if (fails) throw Exception("read failed");
        });
        f.Form->ProcessAllItem()->trigger();
        EXPECT_EQ(during, "File control - Progress 50%") << fails;
        EXPECT_TRUE(f.Reader->Loop()) << fails;
        EXPECT_FALSE(f.Reader->Continuous()) << fails;
        EXPECT_FALSE(f.Reader->SuspendNotifyUpdate()) << fails;
        EXPECT_EQ(f.Prompts->Messages, fails ? std::vector<std::string>{"read failed"} : std::vector<std::string>{});
        if (!fails) {
            EXPECT_EQ(f.Form->windowTitle().toStdString(), "File control - " + SignalFile());
        }
    }
}

// "Process all" ends with "File control - " and the file name, also when there is none;
// "Update" shows the read position and leaves the selection edits as they are.
TEST(FileReadForm, ProcessAllCaptionAndUpdateShowOnlyThePosition) {
    ReadFormFixture f;
    f.Reader->SetOnProcessAll([](TObject*) {});
    f.Reader->SetFileName("");
    f.Form->ProcessAllItem()->trigger();
    EXPECT_EQ(f.Form->windowTitle().toStdString(), "File control - ");

    f.Form->StartEdit()->setText("12x");
    f.Reader->SetRecordPosition(300);
    f.Form->UpdateButton()->click();
    EXPECT_EQ(f.Form->PositionEdit()->text(), "300");
    EXPECT_EQ(f.Form->StartEdit()->text(), "12x");
    EXPECT_TRUE(f.Prompts->Messages.empty());
}

// "Block size:" hands the whole number typed to the reader, which refuses a negative one;
// a text that is no whole number raises the conversion error. Each refusal is shown and the
// reader keeps its block size.
TEST(FileReadForm, BlockSizeTakesTheNumberTypedAndRefusesTheRest) {
    const struct {
        const char* Text;
        int Length;
        std::vector<std::string> Messages;  // one per keystroke refused
    } cases[] = {
        {"abc", 256,
         {"'a' is not a valid integer value", "'ab' is not a valid integer value", "'abc' is not a valid integer value"}},
        {"-5", 256, {"'-' is not a valid integer value", "TVec.Length can not be smaller than zero!"}},
        {"0", 0, {}},
        {"1024", 1024, {}},
    };
    for (const auto& c : cases) {
        ReadFormFixture f;
        f.Form->BlockSizeBox()->setFocus();
        f.Form->BlockSizeBox()->lineEdit()->selectAll();
        QTest::keyClicks(f.Form->BlockSizeBox()->lineEdit(), c.Text);
        EXPECT_EQ(f.Reader->Length(), c.Length) << c.Text;
        EXPECT_EQ(f.Prompts->Messages, c.Messages) << c.Text;
    }
}

// Cancel restores the reader first, Continuous included; the close reports with the
// reader's Continuous off, then it is restored: to the bound value after Cancel, to the
// edited one after OK.
TEST(FileReadForm, CancelRestoresTheReaderAndReportsWithoutContinuous) {
    for (bool cancel : {true, false}) {
        ReadFormFixture f;
        ASSERT_TRUE(f.Reader->Continuous());
        std::vector<bool> reportedWith;
        f.Reader->SetOnParameterUpdate([&](TObject*) { reportedWith.push_back(f.Reader->Continuous()); });
        ClickMark(f.Form->LoopBox());
        TypeInto(f.Form->ScaleFactorEdit(), "2");
        f.Form->ContinuousItem()->trigger();
        ASSERT_FALSE(f.Reader->Continuous());
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        EXPECT_EQ(EditorTemplateBytes(*f.Reader) == f.BeforeBinding, cancel) << cancel;
        EXPECT_EQ(f.Reader->Continuous(), cancel) << cancel;
        EXPECT_EQ(reportedWith, std::vector<bool>{false}) << cancel;
        EXPECT_FALSE(f.Reader->EditorActive());
    }
}

// Cancel gives back what the reader held at its defaults when the editor opened: no file
// name, no selection, no format of its own.
TEST(FileReadForm, CancelGivesBackTheDefaultsTheReaderHeld) {
    TPromptsScope prompts;
    TSignalRead reader(nullptr);
    const std::string before = EditorTemplateBytes(reader);
    auto* form = new TFileReadDialogForm;
    form->UpdateEditor(&reader, true);
    form->show();
    reader.SetFileName(SignalFile());
    reader.SetAutoFileFormat(false);
    reader.SetFileFormat(ffWav);
    reader.SetSelectionStart(100);
    reader.SetSelectionStop(600);
    QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(reader.FileName(), "");
    EXPECT_EQ(reader.FileFormat(), ffDat);
    EXPECT_TRUE(reader.AutoFileFormat());
    EXPECT_EQ(reader.SelectionStart(), 0);
    EXPECT_EQ(reader.SelectionStop(), -1);
    EXPECT_EQ(EditorTemplateBytes(reader), before);
    delete form;
}

// Cancel on a reader whose file is open leaves the file open where it stood: the name
// the restore takes out and gives back is the one of the open file.
TEST(FileReadForm, CancelKeepsTheOpenFileAndItsPosition) {
    ReadFormFixture f;
    f.Reader->SetRecordPosition(500);
    ASSERT_TRUE(f.Reader->FileIsOpen());
    ClickMark(f.Form->LoopBox());
    QTest::mouseClick(f.Form->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(f.Reader->FileIsOpen());
    EXPECT_EQ(f.Reader->RecordPosition(), 500);
    EXPECT_EQ(f.Reader->FileName(), SignalFile());
}

// The Continuous item keeps the mark it has (ticked in the form's design) through binding.
TEST(FileReadForm, TheContinuousMarkIsNotTakenFromTheReader) {
    ReadFormFixture f;
    EXPECT_TRUE(f.Form->ContinuousItem()->isChecked());
    f.Reader->SetContinuous(false);
    f.Form->UpdateEditor(f.Reader.get(), false);
    EXPECT_TRUE(f.Form->ContinuousItem()->isChecked());
    EXPECT_FALSE(f.Reader->Continuous());
}

TEST(FileReadForm, ForeignSettingsFileIsRefused) {
    ReadFormFixture f;
    TSignalGenerator other(nullptr);
    ExpectForeignSettingsRefused(*f.Form, *f.Reader, other, *f.Prompts);
}

}  // namespace test_file_read_form
}  // namespace

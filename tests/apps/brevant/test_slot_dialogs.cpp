/*
 * Drives the slot dialogs the way a user would and checks what reaches the slot, the signal reader
 * and the side file. Execute does not return until its dialog is closed, so a test first queues
 * its checks with WhenShown, then calls Execute, and the queued code runs inside the dialog's own
 * event loop and ends by clicking a button that closes it. What was kept or put back is checked
 * after Execute returns. File choices and messages go through the prompts object, which answers
 * from Confirm and Answer and records what was asked or shown. The navigation form is tested
 * without such a loop, through its update callback.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apps/brevant/analyzer_settings_form.h"
#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/open_signal_form.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/header_file.h"
#include "signalio/reader/signal_read.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_slot_dialogs {

namespace fs = std::filesystem;

// Creates the folder with any missing parents, and is content if it already exists. The callers do
// not look at the result of save, so a picture that cannot be written does not fail a test.
QString PictureFolder() {
    const QString folder = QDir::homePath() + "/pictures";
    QDir().mkpath(folder);
    return folder;
}

// A zero timer fires as soon as an event loop runs, which here is the loop of the dialog opened
// next. Call it before Execute or before the click that opens a dialog: those calls block, so
// anything queued after them would come too late. Actions may capture locals by reference because
// the blocking call sits in the same scope and keeps them alive.
void WhenShown(const std::function<void()>& Action) { QTimer::singleShot(0, Action); }

// A headerless file of 48 bytes: 6 doubles, or 16 samples of 24 bits.
std::string WriteRawFile(const TTempDir& Dir) {
    const std::string name = Dir("block.raw");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so all 48 bytes are on disk before the name is handed out.
    std::ofstream(name, std::ios::binary) << std::string(48, '\0');
    return name;
}

// ExecuteWithOpenFile asks for a file first and then shows the same dialog as Execute. The slot
// starts with the name "old" to show that the picked file's name replaces it while the dialog is
// still open, before "OK".
TEST(OpenSignalForm, TwoChannelWavIntoEmptySlotTakesTheFileName) {
    TTempDir dir;
    const std::string file = dir("tone pair.wav");
    WriteToneFile(file, 256, 2, 8000);
    TPromptsScope prompts;
    prompts->Confirm = true;
    prompts->Answer = file;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetName("old");
    WhenShown([&] {
        EXPECT_EQ(form.windowTitle().toStdString(), "File selection");
        EXPECT_EQ(slot.Name(), "tone pair");
        EXPECT_EQ(form.NameEdit()->text().toStdString(), "tone pair");
        EXPECT_TRUE(form.UseFileNameBox()->isChecked());
        EXPECT_FALSE(form.NameEdit()->isEnabled());
        EXPECT_TRUE(form.ChannelEdit()->isEnabled());
        // Channels count from zero, so a two-channel file gives the range 0 to 1, and choosing 1
        // below means the second channel.
        EXPECT_EQ(form.ChannelEdit()->minimum(), 0);
        EXPECT_EQ(form.ChannelEdit()->maximum(), 1);
        EXPECT_FALSE(form.RecordEdit()->isEnabled());
        EXPECT_TRUE(form.RawPanel()->isHidden());
        EXPECT_EQ(form.RecordsLabel()->text().toStdString(), "Total records: 1");
        EXPECT_EQ(form.FileSizeLabel()->text().toStdString(), "File size: 0.001MB");
        form.grab().save(PictureFolder() + "/file_selection_wav.png");
        form.ChannelEdit()->setValue(1);
        form.OkButton()->click();
    });
    // The queued block above runs during this call. The expectations that follow therefore see the
    // slot after channel 1 was chosen and "OK" was clicked.
    ASSERT_TRUE(form.ExecuteWithOpenFile(&slot));
    EXPECT_EQ(prompts->LastRequest.Filter, SignalFileFilter);
    EXPECT_EQ(prompts->LastRequest.FilterIndex, 8);  // "All known file extensions"
    EXPECT_EQ(slot.FileName(), file);
    EXPECT_EQ(slot.Channel(), 1);
    EXPECT_EQ(slot.ChannelCount(), 2);
    EXPECT_EQ(slot.SamplingFrequency(), 8000);
    // A file picked through ExecuteWithOpenFile moves the remembered folder to that file's folder.
    // The "..." button inside the dialog does not, as MissingFileOpensInItsOwnState checks.
    EXPECT_EQ(form.LastPath(), dir.Path().string());
}

// A raw file's precision, chosen in the dialog, reaches the reader at once; the slot and
// the ".header" side file take it only on "OK".
TEST(OpenSignalForm, RawFilePrecisionIsKeptOnOkOnly) {
    struct TCase {
        bool Ok;
        TPrecision SlotPrecision;
    };
    for (const TCase& c : {TCase{true, prInt24}, TCase{false, prSmallInt}}) {
        SCOPED_TRACE(c.Ok ? "OK" : "Cancel");
        TTempDir dir;
        const std::string file = WriteRawFile(dir);
        TPromptsScope prompts;
        TOpenSignalForm form;
        TSlotItem slot;
        slot.SetFileName(file);
        slot.SetPrecision(prSmallInt);
        slot.SetSamplingFrequency(1000);
        WhenShown([&] {
            EXPECT_FALSE(form.RawPanel()->isHidden());
            EXPECT_TRUE(form.PrecisionBox()->isEnabled());
            // Entry 0 reads 8-byte values: 48 / 8 = 6 samples. The 24-bit entry chosen next gives
            // 48 / 3 = 16. Two different lengths in a row show that the reader follows the list
            // without waiting for "OK".
            form.PrecisionBox()->setCurrentIndex(0);
            EXPECT_EQ(form.SignalRead().RecordLength(), 6);
            form.PrecisionBox()->setCurrentIndex(form.PrecisionBox()->findText("24bit signed integer"));
            EXPECT_EQ(form.SignalRead().Precision(), prInt24);
            EXPECT_EQ(form.SignalRead().RecordLength(), 16);
            EXPECT_EQ(form.PrecisionBox()->currentText().toStdString(), "24bit signed integer");
            form.grab().save(PictureFolder() + "/file_selection_raw.png");
            (c.Ok ? form.OkButton() : form.CancelButton())->click();
        });
        EXPECT_EQ(form.Execute(&slot), c.Ok);
        EXPECT_EQ(slot.Precision(), c.SlotPrecision);
        // The side file may be named by appending to the full file name or by replacing its
        // extension, and both are accepted. After "Cancel" neither may exist, since the comparison
        // is with c.Ok.
        EXPECT_EQ(fs::exists(file + ".header") || fs::exists(dir("block.header")), c.Ok);
        // After "OK" the slot carries the rate the reader ended with; after "Cancel" it still has
        // the 1000 set before the dialog opened.
        EXPECT_EQ(slot.SamplingFrequency(), c.Ok ? form.SignalRead().SamplingFrequency() : 1000);
        EXPECT_TRUE(prompts->Messages.empty());
    }
}

// A ".header" side file that cannot be written ends the dialog with the error (the caller's
// step ends with it); the file is closed all the same.
TEST(OpenSignalForm, AnUnwritableSideFileEndsTheDialogWithItsError) {
    TTempDir dir;
    const std::string file = WriteRawFile(dir);
    // A folder of that name makes opening the side file for writing fail whatever the user's file
    // permissions are, so the error does not depend on who runs the test.
    fs::create_directory(HeaderFileName(file));  // a folder where the side file goes
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(file);
    WhenShown([&] { form.OkButton()->click(); });
    // The exception has to travel out of Execute, not be turned into a message there: the empty
    // message list below checks that. The reader must have closed the file on this path too.
    EXPECT_ANY_THROW(form.Execute(&slot));
    EXPECT_FALSE(form.SignalRead().FileIsOpen());
    EXPECT_TRUE(prompts->Messages.empty());
    // From the slot configuration the error is shown, and the grid stays.
    TSlotList slotList;
    slotList.SetCount(32);
    slotList.Items(0)->SetFileName(file);
    TAnalyzerSettingsForm grid(slotList, form);
    // Two dialogs are nested here. The outer block runs once the grid is open and queues the inner
    // one before clicking "Edit", because that click does not return until the file selection has
    // ended. By then the error has been handled, and the grid must still be visible.
    WhenShown([&] {
        WhenShown([&] { form.OkButton()->click(); });
        grid.EditButton()->click();
        EXPECT_TRUE(grid.isVisible());
        grid.CloseButton()->click();
    });
    grid.Execute();
    // The list was empty before the grid opened, so the single message is the side file error,
    // shown once by the grid's own path.
    EXPECT_EQ(prompts->Messages.size(), 1u);
}

// "Scale factor:" takes a factor anywhere from 1E-300 to 1E300, typed with an exponent;
// the slot and the reader take it at once, never 0 or a negative factor.
TEST(OpenSignalForm, ScaleFactorFromTinyToHuge) {
    TTempDir dir;
    const std::string file = dir("tone.wav");
    WriteToneFile(file, 128, 1, 8000);
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(file);
    slot.SetScaleFactor(2);
    struct TCase {
        const char* Typed;
        double Stored;
    };
    // The cases share one slot and run in order. Zero and negative input is held at the lower
    // limit 1e-300, and the closing 7 is the value expected in the slot after "OK".
    const TCase cases[] = {
        {"1e-7", 1e-7},    {"3.5E-250", 3.5e-250}, {"2.5e200", 2.5e200}, {"1E-300", 1e-300},
        {"0", 1e-300},     {"-4", 1e-300},         {"1E300", 1e300},
        {"1e-", 1},  // "1" was a number; "1e" and "1e-" are none yet: unchanged
        {"7", 7},
    };
    std::vector<std::string> shown;
    WhenShown([&] {
        shown.push_back(form.ScaleEdit()->text().toStdString());
        for (const TCase& c : cases) {
            form.ScaleEdit()->clear();
            // Keys arrive one at a time, so the field passes through unfinished text such as
            // "2.5e" on the way to "2.5e200". The text check that follows makes sure the field
            // does not rewrite what is being typed when it takes an intermediate value.
            QTest::keyClicks(form.ScaleEdit(), c.Typed);
            EXPECT_EQ(form.ScaleEdit()->text().toStdString(), c.Typed);
            EXPECT_DOUBLE_EQ(slot.ScaleFactor(), c.Stored) << c.Typed;
            EXPECT_DOUBLE_EQ(form.SignalRead().ScaleFactor(), c.Stored) << c.Typed;
        }
        form.OkButton()->click();
    });
    EXPECT_TRUE(form.Execute(&slot));
    // The text was collected before any typing, so it shows how a stored factor of 2 is displayed.
    // A list with one entry also proves that the queued block ran.
    EXPECT_EQ(shown, std::vector<std::string>{"2"});
    EXPECT_DOUBLE_EQ(slot.ScaleFactor(), 7);
    EXPECT_TRUE(prompts->Messages.empty());
}

// The dialog writes into the slot while it is open, so "Cancel" has to restore the earlier values.
// The file's rate is 8000 and the slot's is 1234, so finding 1234 afterwards shows that opening
// the file left no trace either.
TEST(OpenSignalForm, CancelPutsTheSlotBack) {
    TTempDir dir;
    const std::string file = dir("tone.wav");
    WriteToneFile(file, 128, 1, 8000);
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(file);
    slot.SetName("mine");
    slot.SetSamplingFrequency(1234);
    slot.SetScaleFactor(2);
    WhenShown([&] {
        EXPECT_FALSE(form.UseFileNameBox()->isChecked());
        EXPECT_TRUE(form.NameEdit()->isEnabled());
        form.NameEdit()->setText("renamed");
        form.ScaleEdit()->setText("5");
        EXPECT_EQ(slot.Name(), "renamed");  // edited in place
        EXPECT_EQ(slot.ScaleFactor(), 5);
        form.CancelButton()->click();
    });
    EXPECT_FALSE(form.Execute(&slot));
    EXPECT_EQ(slot.Name(), "mine");
    EXPECT_EQ(slot.ScaleFactor(), 2);
    EXPECT_EQ(slot.SamplingFrequency(), 1234);

    // A cancelled open leaves the free slot free.
    TSlotItem freeSlot;
    prompts->Confirm = true;
    prompts->Answer = file;
    WhenShown([&] {
        EXPECT_EQ(freeSlot.FileName(), file);
        form.CancelButton()->click();
    });
    EXPECT_FALSE(form.ExecuteWithOpenFile(&freeSlot));
    EXPECT_EQ(freeSlot.FileName(), "");
    EXPECT_EQ(freeSlot.Name(), "");

    // With the file prompt declined, the call must return false without opening the dialog:
    // nothing is queued to close it, so a dialog shown here would wait for a user. A null slot is
    // turned down the same way.
    prompts->Confirm = false;
    EXPECT_FALSE(form.ExecuteWithOpenFile(&freeSlot));
    EXPECT_FALSE(form.Execute(nullptr));
}

// "Use file name" follows each slot's own name: a box the last slot left checked does not
// put the file name over the next slot's name.
TEST(OpenSignalForm, EachSlotKeepsItsOwnName) {
    TTempDir dir;
    const std::string alpha = dir("alpha.wav"), beta = dir("beta.wav");
    WriteToneFile(alpha, 64, 1, 8000);
    WriteToneFile(beta, 64, 1, 8000);
    TPromptsScope prompts;
    TOpenSignalForm form;
    struct TCase {
        std::string File, Name;
        bool Checked;
    };
    // The order matters. The first slot leaves the box checked, the second has a name that differs
    // from "beta" and must clear it, and the third has the file's own name and must check it
    // again.
    const TCase cases[] = {{alpha, "alpha", true}, {beta, "my own name", false}, {beta, "beta", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSlotItem slot;
        slot.SetFileName(c.File);
        slot.SetName(c.Name);
        WhenShown([&] {
            EXPECT_EQ(form.UseFileNameBox()->isChecked(), c.Checked);
            EXPECT_EQ(form.NameEdit()->isEnabled(), !c.Checked);
            EXPECT_EQ(form.NameEdit()->text().toStdString(), c.Name);
            form.OkButton()->click();
        });
        ASSERT_TRUE(form.Execute(&slot));
        EXPECT_EQ(slot.Name(), c.Name);
    }
}

TEST(OpenSignalForm, MissingFileOpensInItsOwnState) {
    TTempDir dir;
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(dir("gone.wav"));
    slot.SetName("gone too");
    WhenShown([&] {
        EXPECT_EQ(form.windowTitle().toStdString(), "File selection - File specified does not exist!");
        EXPECT_FALSE(form.RecordEdit()->isEnabled());
        EXPECT_FALSE(form.ChannelEdit()->isEnabled());
        // The slot is called "gone too" and the file "gone", yet the box is checked. For a missing
        // file the box does not follow the comparison of names that EachSlotKeepsItsOwnName relies
        // on.
        EXPECT_TRUE(form.UseFileNameBox()->isChecked());
        EXPECT_FALSE(form.NameEdit()->isEnabled());
        EXPECT_TRUE(form.RawPanel()->isHidden());
        form.grab().save(PictureFolder() + "/file_selection_missing.png");
        // Choosing an existing file brings the dialog back to life.
        const std::string file = dir("found.wav");
        WriteToneFile(file, 64, 1, 8000);
        prompts->Confirm = true;
        prompts->Answer = file;
        form.BrowseButton()->click();
        EXPECT_EQ(form.windowTitle().toStdString(), "File selection");
        EXPECT_EQ(slot.FileName(), file);
        EXPECT_EQ(form.NameEdit()->text().toStdString(), "found");
        // "..." starts where the dialog was set to start, and a pick does not move that.
        form.BrowseButton()->click();
        // The first pick came from the temporary folder, but the second prompt still starts in the
        // folder set through SetLastPath, passed with a closing slash so that it reads as a
        // folder.
        EXPECT_EQ(prompts->LastRequest.FileName, "/elsewhere/");
        form.OkButton()->click();
    });
    // This still comes in time for the block queued above, which does not run before Execute
    // starts the event loop.
    form.SetLastPath("/elsewhere");
    EXPECT_TRUE(form.Execute(&slot));
    EXPECT_EQ(slot.Name(), "found");
    EXPECT_EQ(form.LastPath(), "/elsewhere");
}

// A typed sampling frequency is taken only when it is a positive number; otherwise the
// previous one stays and shows again.
TEST(OpenSignalForm, SamplingFrequencyMustBePositive) {
    TTempDir dir;
    const std::string file = WriteRawFile(dir);
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(file);
    WhenShown([&] {
        struct TCase {
            const char* Text;
            double Expected;
        };
        // The cases build on each other: 22050 is accepted first, and the refused texts after it
        // must all leave 22050 in place until 12345.5 replaces it. "nan" and "inf" can parse as
        // floating-point values, so a check that the text is a number would not be enough to
        // refuse them.
        for (const TCase& c : {TCase{"22050", 22050}, TCase{"0", 22050}, TCase{"-8000", 22050}, TCase{"abc", 22050},
                               TCase{"nan", 22050}, TCase{"inf", 22050}, TCase{"12345.5", 12345.5}}) {
            SCOPED_TRACE(c.Text);
            QLineEdit* edit = form.FrequencyBox()->lineEdit();
            edit->setText(c.Text);
            // Setting the text from code does not emit editingFinished, so the signal is sent by
            // hand to stand for leaving the field.
            emit edit->editingFinished();
            EXPECT_EQ(form.SignalRead().SamplingFrequency(), c.Expected);
            EXPECT_EQ(form.FrequencyBox()->currentText().toDouble(), c.Expected);
        }
        form.OkButton()->click();
    });
    ASSERT_TRUE(form.Execute(&slot));
    EXPECT_EQ(slot.SamplingFrequency(), 12345.5);
}

// A value typed into an editable list and confirmed with Enter is taken; the list keeps
// its own items.
TEST(SlotDialogs, TypedValuesAreTakenNotListed) {
    TTempDir dir;
    const std::string file = WriteRawFile(dir);
    TPromptsScope prompts;
    TOpenSignalForm form;
    TSlotItem slot;
    slot.SetFileName(file);
    WhenShown([&] {
        QLineEdit* edit = form.FrequencyBox()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, "12000");
        // By default an editable QComboBox adds the typed text to its items on Enter. The
        // unchanged count of 7 below shows that this does not happen here, while the typed value
        // is still taken and shown.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(form.SignalRead().SamplingFrequency(), 12000);
        EXPECT_EQ(form.FrequencyBox()->count(), 7);
        EXPECT_EQ(form.FrequencyBox()->currentText().toStdString(), "12000");
        form.OkButton()->click();
    });
    ASSERT_TRUE(form.Execute(&slot));
    EXPECT_EQ(slot.SamplingFrequency(), 12000);

    TFileNavigationForm navigation;
    std::vector<QObject*> senders;
    navigation.SetOnUpdate([&](QObject* Sender) { senders.push_back(Sender); });
    QLineEdit* samples = navigation.SamplesBox()->lineEdit();
    samples->selectAll();
    QTest::keyClicks(samples, "1000");
    QTest::keyClick(samples, Qt::Key_Return);
    // One Enter must give exactly one report, with the box itself as the sender and not its inner
    // line edit.
    EXPECT_EQ(senders, std::vector<QObject*>{navigation.SamplesBox()});
    EXPECT_EQ(navigation.SamplesBox()->count(), 16);
    EXPECT_EQ(navigation.SamplesBox()->currentText().toStdString(), "1000");
}

// One form serves every slot: a headerless file reads with its own slot's format, or with
// its side file's, never with the format of the file opened before it.
TEST(OpenSignalForm, EachSlotOpensWithItsOwnFormat) {
    TTempDir dir;
    const std::string withHeader = WriteRawFile(dir);
    const std::string bare = dir("bare.pcm");
    std::ofstream(bare, std::ios::binary) << std::string(48, '\0');
    const std::string wav = dir("tone.wav");
    WriteToneFile(wav, 64, 1, 8000);
    TPromptsScope prompts;
    TOpenSignalForm form;

    TSlotItem first;
    first.SetFileName(withHeader);
    // This first run writes the side file that the second case below depends on: after "OK" it
    // holds the 24-bit format. It also leaves the shared form in that format, which the next file
    // must not inherit.
    WhenShown([&] {
        form.PrecisionBox()->setCurrentIndex(form.PrecisionBox()->findText("24bit signed integer"));
        form.OkButton()->click();
    });
    ASSERT_TRUE(form.Execute(&first));

    struct TCase {
        std::string File;
        TPrecision Precision;
        double Fs;
        int Channels;
        double BwStart;
        TPrecision ShownPrecision;
        int64_t RecordLength;
        double ShownFs;
        double ShownBwStart;
    };
    // The bare file takes its slot's format: 48 bytes / 2 bytes / 2 channels = 12. The second slot
    // asks for doubles at 500, but its side file wins: 48 / 3 = 16 samples at the first slot's
    // rate. The wav brings its own precision, length and rate, while the bandwidth start of 100
    // still comes from the slot.
    const TCase cases[] = {
        {bare, prSmallInt, 1000, 2, 0, prSmallInt, 12, 1000, 0},
        {withHeader, prDouble, 500, 1, 0, prInt24, 16, first.SamplingFrequency(), 0},
        {wav, prDouble, 1, 1, 100, prSmallInt, 64, 8000, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TSlotItem slot;
        slot.SetFileName(c.File);
        slot.SetPrecision(c.Precision);
        slot.SetSamplingFrequency(static_cast<TSample>(c.Fs));
        slot.SetChannelCount(c.Channels);
        slot.SetBwStart(static_cast<TSample>(c.BwStart));
        WhenShown([&] {
            EXPECT_EQ(form.SignalRead().Precision(), c.ShownPrecision);
            EXPECT_EQ(form.SignalRead().RecordLength(), c.RecordLength);
            EXPECT_EQ(form.SignalRead().SamplingFrequency(), c.ShownFs);
            EXPECT_EQ(form.BwStartEdit()->value(), c.ShownBwStart);
            form.OkButton()->click();
        });
        ASSERT_TRUE(form.Execute(&slot));
        EXPECT_EQ(slot.BwStart(), c.ShownBwStart);
    }
}

TEST(AnalyzerSettingsForm, GridShowsSlotsAndEditsOrClearsThem) {
    TTempDir dir;
    const std::string file = dir("slot one.wav");
    WriteToneFile(file, 64, 2, 8000);
    TPromptsScope prompts;
    TSlotList slotList;
    slotList.SetCount(32);
    slotList.Items(1)->SetFileName(file);
    slotList.Items(1)->SetRecordNumber(0);
    slotList.Items(1)->SetChannel(1);
    slotList.Items(1)->SetName("one");
    slotList.Items(2)->SetFileName(file);
    slotList.Items(2)->SetName("two");
    TOpenSignalForm openForm;
    TAnalyzerSettingsForm form(slotList, openForm);
    bool shown = false;
    WhenShown([&] {
        shown = true;
        QTableWidget* grid = form.Grid();
        EXPECT_EQ(form.windowTitle().toStdString(), "Slot configuration");
        // Row 0 holds the column titles, so 32 slots need 33 rows. Slot n sits in row n + 1 and
        // shows n in the first column: row 2 is slot 1, and the last row, 32, shows 31.
        ASSERT_EQ(grid->rowCount(), 33);
        ASSERT_EQ(grid->columnCount(), 5);
        const std::vector<std::string> header = {"", "File name", "Record#", "Ch#", "Slot name"};
        const std::vector<std::string> row2 = {"1", file, "0", "1", "one"};
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(grid->item(0, c)->text().toStdString(), header[size_t(c)]);
            EXPECT_EQ(grid->item(2, c)->text().toStdString(), row2[size_t(c)]);
        }
        EXPECT_EQ(grid->item(32, 0)->text().toStdString(), "31");
        form.grab().save(PictureFolder() + "/slot_configuration.png");

        // Row 3 is slot 2. Clearing must empty both the slot and the cell that displays it.
        grid->setCurrentCell(3, 1);
        form.ClearButton()->click();
        EXPECT_EQ(slotList.Items(2)->FileName(), "");
        EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "");

        // "Edit.." and Enter both open the file selection for the current row.
        const std::vector<std::pair<std::function<void()>, std::string>> triggers = {
            {[&] { form.EditButton()->click(); }, "first"},
            {[&] { QTest::keyClick(grid, Qt::Key_Return); }, "second"},
        };
        grid->setCurrentCell(2, 4);
        for (const auto& [trigger, name] : triggers) {
            SCOPED_TRACE(name);
            bool edited = false;
            // The name is copied into a capture of its own because a structured binding cannot be
            // captured directly before C++20. Queueing has to come before trigger(), which blocks
            // until the file selection closes; edited then tells whether that form really was
            // visible.
            WhenShown([&, name = name] {
                edited = openForm.isVisible();
                openForm.NameEdit()->setText(QString::fromStdString(name));
                openForm.OkButton()->click();
            });
            trigger();
            EXPECT_TRUE(edited);
            EXPECT_EQ(slotList.Items(1)->Name(), name);
            EXPECT_EQ(grid->item(2, 4)->text().toStdString(), name);
        }
        form.CloseButton()->click();
    });
    form.Execute();
    // Without this flag the test would also pass if the queued block had not run at all.
    EXPECT_TRUE(shown);
}

TEST(FileNavigationForm, ShowsTheReaderQuietlyAndReportsEachControl) {
    TFileNavigationForm form;
    std::vector<QObject*> senders;
    form.SetOnUpdate([&](QObject* Sender) { senders.push_back(Sender); });
    TSignalRead reader(nullptr);
    reader.SetChannelCount(2);
    reader.SetLength(4096);
    reader.SetOverlappingPercent(37.6);
    // Filling the controls from a reader must not be reported as a user's change, or showing a
    // reader would trigger an update by itself. A null reader is accepted just as quietly.
    form.UpdateDisplay(&reader);
    form.UpdateDisplay(nullptr);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(form.SamplesBox()->currentText().toStdString(), "2048");
    // The percent field shows whole numbers, so the expected value is the reader's percentage
    // rounded to the nearest one. It is read back from the reader, not taken as the 37.6 set
    // above.
    EXPECT_EQ(form.OverlapPercentEdit()->value(), std::lround(reader.OverlappingPercent()));
    EXPECT_EQ(form.OverlapSamplesEdit()->value(), reader.OverlappingSamples());
    form.grab().save(PictureFolder() + "/navigation.png");

    // Negative overlaps are allowed, and -500 lies well inside the lower limit of -100000 checked
    // below. Each of the five changes must give one report, in this order, so changing the
    // percentage may not also report the overlap in samples, nor the reverse.
    form.OverlapPercentEdit()->setValue(-500);
    form.OverlapSamplesEdit()->setValue(100);
    form.PositionEdit()->setValue(4294967296.0);  // past the top: held at 2^31, never wrapped
    form.TimeEdit()->setValue(1.5);
    form.SamplesBox()->lineEdit()->setText("4096");
    emit form.SamplesBox()->lineEdit()->editingFinished();
    const std::vector<QObject*> expected = {form.OverlapPercentEdit(), form.OverlapSamplesEdit(), form.PositionEdit(),
                                            form.TimeEdit(), form.SamplesBox()};
    EXPECT_EQ(senders, expected);
    EXPECT_EQ(form.PositionEdit()->value(), 2147483648.0);
    EXPECT_EQ(form.OverlapPercentEdit()->maximum(), 99);
    EXPECT_EQ(form.OverlapPercentEdit()->minimum(), -100000);
}

}  // namespace test_slot_dialogs
}  // namespace

/*
 * Drives the settings dialog and the playback options window through their own controls and checks
 * what reaches the application state, the numeric controller, the disk and the update callback.
 * The settings dialog blocks in Execute, so a test queues its clicks and checks with WhenShown
 * first and reads the results after Execute returns. The queued steps must close the dialog
 * themselves, with OK or reject, or the test hangs. The playback window is shown without blocking
 * and is driven directly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/playback_options_form.h"
#include "apps/brevant/processing_settings_form.h"
#include "numeric/core/controller.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"

namespace {
namespace test_settings_forms {

namespace fs = std::filesystem;

// Where the tests leave pictures of the forms for a look (the program's scratch home).
QString PictureFolder() {
    const QString folder = QDir::homePath() + "/pictures";
    // Saving a picture does not create folders and its result is ignored, so without this the
    // pictures would be missing with no test failing.
    QDir().mkpath(folder);
    return folder;
}

// Runs Action once the dialog's event loop has started.
void WhenShown(const std::function<void()>& Action) { QTimer::singleShot(0, Action); }

// Puts the numeric library's threading back after a test that confirmed the dialog.
struct TThreadingRestore {
    // Also runs when a failed ASSERT_TRUE leaves the test early, so later tests in the same
    // process still find one thread and no wait.
    ~TThreadingRestore() {
        Controller().SetThreadCount(1);
        Controller().SetThreadWaitBeforeSleep(0);
    }
};

TEST(SettingsForm, CoresAndThreadingAreAppliedOnOk) {
    TThreadingRestore restore;
    TLedrovaAppState state;
    TKorvaneController& controller = Controller();
    TProcessingSettingsForm form(state, controller);
    EXPECT_EQ(form.CoresEdit()->minimum(), 1);
    EXPECT_EQ(form.CoresEdit()->maximum(), controller.CpuCores());
    // Two cores where the machine has them, else one, so that the value stays inside the spin
    // box's range and is not clamped.
    const int cores = std::min(2, controller.CpuCores());

    // The state changes after the form was built, so the controls have to be filled when the
    // dialog is executed.
    state.SetCpuCoreCount(99);  // more than there are: shown as every core
    state.SetAggressiveThreading(true);
    bool shown = false;
    WhenShown([&] {
        shown = true;
        EXPECT_EQ(form.Pages()->currentIndex(), 0);
        EXPECT_EQ(form.CoresEdit()->value(), controller.CpuCores());
        EXPECT_EQ(form.RepositoryEdit()->text().toStdString(), state.RepositoryPath());
        form.grab().save(PictureFolder() + "/settings_cores.png");
        form.Pages()->setCurrentIndex(1);
        form.grab().save(PictureFolder() + "/settings_folders.png");
        form.Pages()->setCurrentIndex(0);
        form.CoresEdit()->setValue(cores);
        form.AggressiveBox()->click();
        EXPECT_FALSE(state.AggressiveThreading());  // stored at the click
        form.OkButton()->click();
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(state.CpuCoreCount(), cores);
    EXPECT_EQ(controller.IppThreadCount(), cores);
    EXPECT_FALSE(state.AggressiveThreading());
    EXPECT_EQ(controller.ThreadWaitBeforeSleep(), 0);

    // Cancelled: the check box has stored its flag all the same; nothing else changed.
    WhenShown([&] {
        EXPECT_EQ(form.CoresEdit()->value(), cores);
        // With two or more cores this differs from the stored 2, so the count check after Execute
        // would notice a cancelled dialog that stored it.
        form.CoresEdit()->setValue(1);
        form.AggressiveBox()->click();
        form.reject();
    });
    EXPECT_FALSE(form.Execute());
    EXPECT_TRUE(state.AggressiveThreading());
    EXPECT_EQ(state.CpuCoreCount(), cores);
}

TEST(SettingsForm, ClearingAsksWithTheFolderAndKeepsTheNewPath) {
    TPromptsScope prompts;
    TTempDir dir("brevant_settings");
    fs::create_directories(dir("peak"));
    std::ofstream(dir("peak/a.peak")) << "x";
    std::ofstream(dir("peak/a.wav")) << "x";
    TLedrovaAppState state;
    TProcessingSettingsForm form(state, Controller());
    const std::string before = state.RepositoryPath();
    // Used up in click order: No to the first peaks question, Yes to the second, No to the work
    // question.
    prompts->Confirms = {false, true, false};
    WhenShown([&] {
        form.RepositoryEdit()->setText(QString::fromStdString(dir("peak")));
        const QList<QPushButton*> clear = form.findChildren<QPushButton*>();
        for (QPushButton* b : clear)
            if (b->text() == "Clear all files") {
                b->click();  // answered No: nothing happens
                EXPECT_TRUE(fs::exists(dir("peak/a.peak")));
                EXPECT_EQ(state.RepositoryPath(), before);
                b->click();  // Yes
            }
        // Captions are matched letter for letter; a mismatch would click nothing and leave only
        // two questions recorded.
        for (QPushButton* b : clear)
            if (b->text() == "Clear al files") b->click();  // answered No
        form.reject();
    });
    EXPECT_FALSE(form.Execute());
    const std::string peaks = "Are you sure you want to delete all files in the \"peaks\" dir?";
    EXPECT_EQ(prompts->Questions,
              (std::vector<std::string>{peaks, peaks, "Are you sure you want to delete all files in the \"work\" dir?"}));
    // Confirmations with the buttons OK and Cancel.
    EXPECT_EQ(prompts->QuestionKinds, std::vector<TMessageKind>(3, TMessageKind::mkConfirmation));
    EXPECT_EQ(prompts->QuestionButtons, std::vector<TQuestionButtons>(3, TQuestionButtons::qbOkCancel));
    EXPECT_FALSE(fs::exists(dir("peak/a.peak")));
    // Clearing spares the .wav file beside the deleted .peak file, although the question speaks of
    // all files.
    EXPECT_TRUE(fs::exists(dir("peak/a.wav")));
    // The confirmed clearing stored the typed path, and the later reject does not take it back.
    EXPECT_EQ(state.RepositoryPath(), dir("peak"));

    // "...": the folder of the chosen file.
    prompts->Confirm = true;
    prompts->Answer = dir("peak/a.wav");
    WhenShown([&] {
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->text() == "...") {
                b->click();
                break;
            }
        form.reject();
    });
    form.Execute();
    // The file prompt starts in the stored folder, with a slash added: ".../peak" becomes
    // ".../peak/".
    EXPECT_EQ(prompts->LastRequest.FileName, dir("peak") + "/");
    // The file name is cut from the answer and the slash kept: ".../peak/a.wav" gives ".../peak/".
    EXPECT_EQ(form.RepositoryEdit()->text().toStdString(), dir("peak") + "/");
}

TEST(PlaybackForm, EachControlReportsItselfOnce) {
    TPlaybackOptionsForm form;
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_LT(form.windowOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(form.SpeedEdit()->value(), 1.0);
    EXPECT_DOUBLE_EQ(form.SpeedEdit()->minimum(), 0.025);
    EXPECT_DOUBLE_EQ(form.SpeedEdit()->maximum(), 40);
    EXPECT_DOUBLE_EQ(form.FpsEdit()->value(), 0.1);
    EXPECT_DOUBLE_EQ(form.FpsEdit()->maximum(), 20);
    ASSERT_EQ(form.FrequencyBox()->count(), 3);
    EXPECT_EQ(form.FrequencyBox()->itemText(2), "192000");
    std::vector<QObject*> senders;
    // Set before the window is shown, so a report caused by showing it would be recorded too and
    // fail the final comparison.
    form.SetOnUpdate([&](QObject* Sender) { senders.push_back(Sender); });
    form.show();
    form.grab().save(PictureFolder() + "/playback_options.png");

    form.SpeedEdit()->stepUp();
    form.FpsEdit()->stepUp();
    // A combo box signals only a real change of index, so this step relies on entry 1 not being
    // selected already.
    form.FrequencyBox()->setCurrentIndex(1);
    form.Allow24bitBox()->click();
    form.AmplifyBox()->click();
    const std::vector<QObject*> expected = {form.SpeedEdit(), form.FpsEdit(), form.FrequencyBox(),
                                            form.Allow24bitBox(), form.AmplifyBox()};
    // Compares order and number: five changes must give five entries, and a control reporting
    // twice would make six.
    EXPECT_EQ(senders, expected);
}

}  // namespace test_settings_forms
}  // namespace

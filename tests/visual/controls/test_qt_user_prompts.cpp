// The open-file choice on Qt's own file dialog: a typed name that names nothing is taken
// only when the choice does not require an existing file; several files picked at once
// all come back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "visual/controls/qt_user_prompts.h"

namespace {
namespace test_qt_user_prompts {

// Closes what is still open of Dialog after it was answered: the box in which it refuses
// a name, then the dialog itself.
void CloseLeftOvers(QPointer<QFileDialog> Dialog) {
    if (!Dialog || !Dialog->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->done(QMessageBox::Ok);
        QTimer::singleShot(50, [Dialog] { CloseLeftOvers(Dialog); });
    } else {
        Dialog->reject();
    }
}

// Runs Action on the file dialog once it is up; a dialog still open a moment later (it
// refused what it was given) is cancelled.
void OnFileDialog(const std::function<void(QFileDialog&)>& Action) {
    QTimer::singleShot(50, [Action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        // Set first: a refusing dialog holds Action in its box until the box is closed.
        QTimer::singleShot(50, [d = QPointer<QFileDialog>(dialog)] { CloseLeftOvers(d); });
        Action(*dialog);
    });
}

TEST(QtUserPrompts, AnOpenChoiceTakesATypedNewNameOnlyWhenAsked) {
    TTempDir dir("qt_prompts");
    const std::string missing = dir("new.wav");
    for (const bool mustExist : {true, false}) {
        SCOPED_TRACE(mustExist);
        TQtUserPrompts prompts;
        TFileChoice choice;
        choice.MultiSelect = true;
        choice.MustExist = mustExist;
        choice.FileName = dir.Path().string() + "/";
        OnFileDialog([&](QFileDialog& Dialog) {
            auto* edit = Dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(missing));
            static_cast<QDialog&>(Dialog).accept();  // the file dialog's own checks run
        });
        EXPECT_EQ(prompts.ChooseOpenFile(choice), !mustExist);
        if (!mustExist) {
            EXPECT_EQ(choice.FileName, missing);
        }
    }
}

TEST(QtUserPrompts, AnOpenChoiceOfAnyNameStillTakesSeveralFiles) {
    TTempDir dir("qt_prompts_several");
    for (const char* name : {"a.wav", "b.wav"}) std::ofstream(dir(name)) << "x";
    TQtUserPrompts prompts;
    TFileChoice choice;
    choice.MultiSelect = true;
    choice.MustExist = false;
    choice.FileName = dir.Path().string() + "/";
    OnFileDialog([&](QFileDialog& Dialog) {
        auto* view = Dialog.findChild<QAbstractItemView*>("listView");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Two files picked in the view read so in the name edit.
        auto* edit = Dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("\"a.wav\" \"b.wav\"");
        static_cast<QDialog&>(Dialog).accept();
    });
    ASSERT_TRUE(prompts.ChooseOpenFile(choice));
    EXPECT_EQ(choice.FileNames, (std::vector<std::string>{dir("a.wav"), dir("b.wav")}));
}

}  // namespace test_qt_user_prompts
}  // namespace

// The main window's "Move file...": what moves with a file, and that a move that cannot
// be done leaves the file and its slot as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "apps/brevant/analyzer_settings_form.h"
#include "apps/brevant/ffmpeg_form.h"
#include "platform/string_list.h"
#include "signalio/formats/header_file.h"
#include "tests/apps/brevant/brevant_form_rig.h"

namespace {
namespace test_brevant_form_files {

namespace fs = std::filesystem;

std::string Content(const std::string& File) {
    std::ifstream f(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A headerless file of 16-bit samples and its ".header" side file.
void WriteRawWithHeader(const std::string& File) {
    std::vector<int16_t> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i % 40) * 100);
    std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                                std::streamsize(samples.size() * sizeof(int16_t)));
    THeaderFile h;
    h.SamplingFrequency = 8000;
    h.Precision = prSmallInt;
    TStringList lines;
    WriteHeaderLines(h, lines);
    lines.SaveToFile(HeaderFileName(File));
}

// A folder on another file system than the scratch folder, when the machine has one.
std::string OtherFileSystemFolder(const TTempDir& Dir) {
    struct stat a{}, b{};
    if (::stat(Dir.Path().c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev) return {};
    const std::string folder = "/dev/shm/" + Dir.Path().filename().string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec ? std::string() : folder;
}

TEST(BrevantFormFiles, MoveFileMovesOnlyWhatItCanAndRepointsOnlyMovedSlots) {
    enum TSetup { NameTaken, RawWithHeader, FolderMissing, OtherFileSystem };
    struct TCase {
        const char* Name;
        TSetup Setup;
        const char* File;
        bool Moves;
    };
    const TCase cases[] = {
        {"a same-named file in the target is kept", NameTaken, "m.wav", false},
        {"a raw file takes its side file along", RawWithHeader, "r.raw", true},
        {"a folder that does not exist", FolderMissing, "m.wav", false},
        {"a folder on another file system", OtherFileSystem, "m.wav", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBrevantFormRig rig;
        std::string folder = rig.Dir("target");
        if (c.Setup == OtherFileSystem) {
            folder = OtherFileSystemFolder(rig.Dir);
            if (folder.empty()) continue;  // a machine with a single file system
        } else if (c.Setup != FolderMissing) {
            fs::create_directories(folder);
        }
        const std::string source = rig.Dir(c.File);
        if (c.Setup == RawWithHeader)
            WriteRawWithHeader(source);
        else
            WriteSine(source, 2000);
        const std::string target = folder + "/" + c.File;
        if (c.Setup == NameTaken) std::ofstream(target) << "someone else's";
        const std::string sourceBytes = Content(source);
        rig.Open(source);
        ASSERT_EQ(rig.Rows(), 1);

        rig.Prompts->Confirm = true;
        rig.Prompts->Answer = folder + "/JustSomeName";
        rig.F().Action("FileMoveAction")->trigger();

        const std::string expected = c.Moves ? target : source;
        EXPECT_EQ(rig.Slots().Items(0)->FileName(), expected);
        EXPECT_EQ(Content(expected), sourceBytes);
        EXPECT_EQ(fs::exists(source), !c.Moves);
        ASSERT_EQ(rig.Rows(), 1) << "the slot keeps a file that exists";
        EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(0)->text(2).toStdString(), expected);
        EXPECT_EQ(rig.Prompts->Messages.empty(), c.Moves);
        if (c.Setup == NameTaken) {
            EXPECT_EQ(Content(target), "someone else's");
            EXPECT_EQ(rig.Prompts->Messages,
                      std::vector<std::string>{"Cannot move " + source + ": " + target + " already exists."});
        }
        if (c.Setup == RawWithHeader) {
            EXPECT_TRUE(fs::exists(HeaderFileName(target)));
            EXPECT_FALSE(fs::exists(HeaderFileName(source)));
        }
        if (c.Setup == OtherFileSystem) fs::remove_all(folder);
    }
}

// The media extraction dialog is made once with the window and kept: a second
// "Decompress and open file..." shows the same dialog with the stream range and the
// precision the user chose the first time.
TEST(BrevantFormFiles, TheMediaExtractionDialogKeepsTheUsersChoices) {
    TBrevantFormRig rig;
    // A stand-in for the program that extracts nothing.
    fs::create_directories(rig.Dir("bin"));
    std::ofstream(rig.Dir("bin/ffmpeg")) << "#!/bin/sh\nexit 1\n";
    fs::permissions(rig.Dir("bin/ffmpeg"), fs::perms::owner_all);
    rig.App->State().SetFFMPEGPath(rig.Dir("bin/"));
    WriteSine(rig.Dir("clip.wav"), 2000);
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Dir("clip.wav");
    struct TShown {
        QDialog* Form;
        int From, To, Precision;
    };
    std::vector<TShown> shown;
    QTimer answer;  // answers each modal dialog as it shows
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* form = dynamic_cast<TFFMPEGForm*>(modal)) {
            shown.push_back({form, form->FromEdit()->value(), form->ToEdit()->value(),
                             form->PrecisionBox()->currentIndex()});
            form->FromEdit()->setValue(2);
            form->ToEdit()->setValue(3);
            form->PrecisionBox()->setCurrentIndex(0);
            form->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->accept();  // the extraction's log
        }
    });
    answer.start(5);
    for (int run = 0; run < 2; ++run) rig.F().Action("ConvertAndOpenAction")->trigger();
    answer.stop();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Form, shown[0].Form);
    EXPECT_EQ(shown[0].From, 0);
    EXPECT_EQ(shown[0].To, 6);
    EXPECT_EQ(shown[0].Precision, 2);
    EXPECT_EQ(shown[1].From, 2);
    EXPECT_EQ(shown[1].To, 3);
    EXPECT_EQ(shown[1].Precision, 0);
}

// "Connfiguration..." shows the same slot configuration each time, its current row where
// the user left it.
TEST(BrevantFormFiles, TheSlotConfigurationKeepsItsCurrentRow) {
    TBrevantFormRig rig;
    struct TShown {
        QDialog* Form;
        int Row;
    };
    std::vector<TShown> shown;
    QTimer answer;  // answers the configuration as it shows
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TAnalyzerSettingsForm*>(QApplication::activeModalWidget());
        if (!form) return;
        shown.push_back({form, form->Grid()->currentRow()});
        form->Grid()->setCurrentCell(5, 1);
        form->CloseButton()->click();
    });
    answer.start(5);
    for (int run = 0; run < 2; ++run) rig.F().Action("FileSettingsAction")->trigger();
    answer.stop();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Form, shown[0].Form);
    EXPECT_EQ(shown[0].Row, 1);
    EXPECT_EQ(shown[1].Row, 5);
}

}  // namespace test_brevant_form_files
}  // namespace

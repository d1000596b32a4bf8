// The main window's "Move file...": what moves with a file, and that a move that cannot
// be done leaves the file and its slot as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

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

}  // namespace test_brevant_form_files
}  // namespace

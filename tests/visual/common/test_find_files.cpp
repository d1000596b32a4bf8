#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/string_list.h"
#include "visual/common/find_files.h"

namespace {
namespace test_find_files {

// A folder of overview and work files as the programs leave them, with a subfolder
// (folders are listed too) and names that differ only in case.
const char* const Files[] = {".peak", ".peakk", "peak", "take.wav", "take", "Take.WAV", "take.wav.peak", "a.b.c", "x"};
const char* const Folders[] = {"overviews"};

struct TFolder {
    QTemporaryDir Dir;
    std::string Path;

    TFolder() {
        EXPECT_TRUE(Dir.isValid());
        Path = Dir.path().toStdString() + "/";
        for (const char* name : Files) {
            QFile file(Dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        }
        for (const char* name : Folders) EXPECT_TRUE(QDir(Dir.path()).mkdir(name));
    }
};

// The names FindFiles lists, without the folder, sorted.
std::vector<std::string> Listed(const std::string& Mask, const std::string& Path) {
    TStringList found;
    found.Add("kept");
    FindFiles(Mask, Path, found);
    EXPECT_EQ(found.Strings(0), "kept");  // FindFiles adds, it does not clear
    std::vector<std::string> names;
    for (int i = 1; i < found.Count(); ++i) {
        const std::string& entry = found.Strings(i);
        EXPECT_EQ(entry.rfind(Path, 0), 0u) << entry;
        names.push_back(entry.substr(Path.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct TMaskCase {
    const char* Mask;
    std::vector<std::string> Names;
};

TEST(FindFiles, ListsTheEntriesTheMaskTakes) {
    const std::vector<std::string> every = {".peak", ".peakk", "Take.WAV", "a.b.c", "overviews", "peak",
                                            "take", "take.wav", "take.wav.peak", "x"};
    const TMaskCase cases[] = {
        {"*.peak*", {".peak", ".peakk", "take.wav.peak"}},
        {"*.*", every},
        {"*", every},
        {"take.*", {"Take.WAV", "take", "take.wav", "take.wav.peak"}},
        {"*.wav", {"Take.WAV", "take.wav"}},
        {"TAKE.WAV", {"Take.WAV", "take.wav"}},
        {"?", {"x"}},
        {"????", {"peak", "take"}},
        {"?.*", {"a.b.c", "x"}},
        {"*.?", {"a.b.c"}},
        {"a*c", {"a.b.c"}},
        {"*a*k", {".peak", ".peakk", "peak", "take.wav.peak"}},
        {"over*", {"overviews"}},
        {"peak", {"peak"}},
        {".", {}},
        {"..", {}},
        {".*", {".peak", ".peakk"}},
        {"", {}},
        {"nothing*", {}},
    };
    TFolder folder;
    for (const TMaskCase& c : cases) EXPECT_EQ(Listed(c.Mask, folder.Path), c.Names) << "mask " << c.Mask;
}

// The overview files of a folder whose own name matches: only entries inside it are listed.
TEST(FindFiles, ListsOnlyInsideTheFolder) {
    TFolder folder;
    const std::string inner = folder.Path + "overviews/";
    QFile file(QString::fromStdString(inner + "one.peak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(Listed("*.peak*", inner), std::vector<std::string>{"one.peak"});
    EXPECT_EQ(Listed("*.*", inner), std::vector<std::string>{"one.peak"});
}

// Callers delete what is listed: a folder name that is empty (the application-data folder
// could not be made), relative, or without its closing "/" lists nothing, nor does a missing folder.
TEST(FindFiles, ListsNothingForAFolderNameItCannotTrust) {
    TFolder folder;
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.Dir.path()));
    const std::string withoutSlash = folder.Path.substr(0, folder.Path.size() - 1);
    const std::string paths[] = {"", "./", "overviews/", "Peak/", withoutSlash, folder.Path + "missing/",
                                 folder.Path + "take.wav/"};
    for (const std::string& path : paths) {
        TStringList found;
        FindFiles("*.*", path, found);
        EXPECT_EQ(found.Count(), 0) << "path " << path;
    }
    EXPECT_TRUE(QDir::setCurrent(current));
}

}  // namespace test_find_files
}  // namespace

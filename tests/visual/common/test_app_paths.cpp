#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#include "visual/common/app_paths.h"

namespace {
namespace test_app_paths {

// The folder the program's data belongs in: the data folder of Qt's test mode and the test
// program's own file name (test_visual_common_d or _s).
QString ExpectedFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
           QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + "/";
}

TEST(AppPaths, DataFolderIsMadeAndTheNamesStandOnIt) {
    const QString expected = ExpectedFolder();
    ASSERT_TRUE(expected.contains("/test_visual_common_")) << expected.toStdString();
    // From nothing: the folder and its missing parents are made.
    QDir(expected).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(expected));
    const std::string path = GetAppDataPath();
    EXPECT_EQ(path, expected.toStdString());
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Asked again with the folder in place: the same name.
    EXPECT_EQ(GetAppDataPath(), path);

    const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    EXPECT_EQ(GetDefaultConfigFileName(), path + program + ".sav");
    EXPECT_EQ(GetDefaultRepositoryPath(), path + "Peak/");
    EXPECT_EQ(GetDefaultWorkPath(), path + "Work/");
}

TEST(AppPaths, AFileInTheFoldersPlaceGivesNoFolder) {
    const QString expected = ExpectedFolder();
    QDir(expected).removeRecursively();
    const QString place = expected.chopped(1);
    {
        QFile file(place);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    EXPECT_EQ(GetAppDataPath(), "");
    // The names then stand on the current folder, and the file is left alone.
    EXPECT_EQ(GetDefaultRepositoryPath(), "Peak/");
    EXPECT_EQ(GetDefaultWorkPath(), "Work/");
    EXPECT_TRUE(QFileInfo(place).isFile());
    EXPECT_EQ(QFileInfo(place).size(), 12);

    ASSERT_TRUE(QFile::remove(place));
    EXPECT_EQ(GetAppDataPath(), expected.toStdString());
}

}  // namespace test_app_paths
}  // namespace

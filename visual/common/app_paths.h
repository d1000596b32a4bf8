// The per-user folders and default file names both programs share. Every folder name ends
// with "/". The folders live under the user's data folder (QStandardPaths'
// GenericDataLocation) in a folder named after the program's file.
#pragma once

#include <string>

// The program's data folder, created with every missing parent; "" when it cannot be made
// (the names below then name files relative to the current folder).
std::string GetAppDataPath();
// The program's configuration file: its file name with the extension ".sav" in its data folder.
std::string GetDefaultConfigFileName();
// The folder of the overview files.
std::string GetDefaultRepositoryPath();
// The work folder.
std::string GetDefaultWorkPath();

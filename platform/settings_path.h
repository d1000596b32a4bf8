// Registry-style keys of the current user ("\Software\Ostrel Research\Korvane\Dialog1")
// kept as Qt INI settings under the user's configuration folder: the first part after
// "Software" is the organisation (the file's folder), the next the application (the
// file), the rest become groups. "OstrelResearch" is the same organisation as
// "Ostrel Research". Parts that would leave the configuration folder ("..", ".") are
// replaced, so a key read from a file cannot reach other paths.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

struct TSettingsKey {
    QString Organisation;
    QString Application;
    QStringList Groups;
};

TSettingsKey ParseRegistryKey(const std::string& Path);
// The settings of Key with its groups (and Section, when not empty) begun.
std::unique_ptr<QSettings> OpenSettings(const TSettingsKey& Key, const QString& Section);
// The file that holds Key's settings.
QString SettingsFileName(const TSettingsKey& Key);

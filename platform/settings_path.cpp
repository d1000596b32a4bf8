/*
 * Turns a registry-style path into an INI file and opens it at the wanted group. ParseRegistryKey
 * splits the path into organisation, application and groups, SettingsFileName builds the file path
 * from the first two, and OpenSettings enters the groups.
 */
#include "platform/settings_path.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString DefaultOrganisation = QStringLiteral("Ostrel Research");
const QString DefaultApplication = QStringLiteral("Korvane");

// Keeps a part from being empty or naming the current or parent directory, since it becomes a
// piece of a file path.
QString SafeFileName(QString Part) {
    Part = Part.trimmed();
    if (Part.isEmpty() || Part == "." || Part == "..") return QStringLiteral("_");
    return Part;
}

}  // namespace

TSettingsKey ParseRegistryKey(const std::string& Path) {
    QStringList parts = QString::fromStdString(Path).split(QRegularExpression(QStringLiteral("[\\\\/]")),
                                                           Qt::SkipEmptyParts);
    // "Software\A\B\C\D" gives organisation A, application B and groups C and D.
    if (!parts.isEmpty() && parts.front().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.pop_front();
    TSettingsKey key;
    key.Organisation = parts.isEmpty() ? DefaultOrganisation : SafeFileName(parts.takeFirst());
    // The spelling without a blank leads to the same file as the default name.
    if (key.Organisation.compare(QStringLiteral("OstrelResearch"), Qt::CaseInsensitive) == 0)
        key.Organisation = DefaultOrganisation;
    key.Application = parts.isEmpty() ? DefaultApplication : SafeFileName(parts.takeFirst());
    key.Groups = parts;
    return key;
}

QString SettingsFileName(const TSettingsKey& Key) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(Key.Organisation + QLatin1Char('/') + Key.Application + QStringLiteral(".ini"));
}

std::unique_ptr<QSettings> OpenSettings(const TSettingsKey& Key, const QString& Section) {
    auto settings = std::make_unique<QSettings>(SettingsFileName(Key), QSettings::IniFormat);
    // Groups nest in path order and stay open, so the caller's keys are relative to the innermost
    // one.
    for (const QString& g : Key.Groups) settings->beginGroup(g);
    if (!Section.isEmpty()) settings->beginGroup(Section);
    return settings;
}

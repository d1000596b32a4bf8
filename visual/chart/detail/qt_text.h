// Our strings as Qt's, for the captions and items the chart's dialogs show.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace chart_detail {

inline QString Q(const std::string& S) { return QString::fromStdString(S); }

// The lines of a chart text: a carriage return separates lines, as does a line feed, and
// a CR LF pair counts once. A text ending in a separator has an empty last line.
inline QStringList TextLines(const QString& S) {
    QString t = S;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}
inline QStringList TextLines(const std::string& S) { return TextLines(Q(S)); }

}  // namespace chart_detail

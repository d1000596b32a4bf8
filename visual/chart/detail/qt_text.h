// Our strings as Qt's, for the captions and items the chart's dialogs show.
#pragma once

#include <QString>
#include <string>

namespace chart_detail {

inline QString Q(const std::string& S) { return QString::fromStdString(S); }

}  // namespace chart_detail

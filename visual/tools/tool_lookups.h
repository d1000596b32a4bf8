// How the tools and actions find what they work on in a chart: in list order, the first
// match wins, a match being an instance of the class or of a descendant.
#pragma once

#include <vector>

#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace tool_lookups {

template <class T>
std::vector<T*> ToolsOf(const TCustomChart& Chart) {
    std::vector<T*> found;
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (auto* t = dynamic_cast<T*>(Chart.Tools(i))) found.push_back(t);
    return found;
}

template <class T>
T* FirstTool(const TCustomChart& Chart) {
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (auto* t = dynamic_cast<T*>(Chart.Tools(i))) return t;
    return nullptr;
}

template <class T>
T* FirstSeries(const TCustomChart& Chart) {
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (auto* s = dynamic_cast<T*>(Chart.Series(i))) return s;
    return nullptr;
}

}  // namespace tool_lookups

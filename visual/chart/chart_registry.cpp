#include "visual/chart/chart_registry.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex RegistryLock;
std::vector<TTeeSeriesClass> SeriesClasses;
std::vector<TTeeToolClass> ToolClasses;

bool SameText(const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

void RegisterTeeSeries(const TClassInfo& Info, TComponentFactory Create, const std::string& GalleryName,
                       const std::string& Group) {
    RegisterClass(Info, Create);
    std::lock_guard<std::mutex> lock(RegistryLock);
    for (const TTeeSeriesClass& c : SeriesClasses)
        if (SameText(c.ClassName, Info.Name())) return;
    SeriesClasses.push_back({Info.Name(), GalleryName, Group, std::move(Create)});
}

void UnRegisterTeeSeries(const std::string& ClassName) {
    std::lock_guard<std::mutex> lock(RegistryLock);
    std::erase_if(SeriesClasses, [&](const TTeeSeriesClass& c) { return SameText(c.ClassName, ClassName); });
}

const std::vector<TTeeSeriesClass>& TeeSeriesClasses() { return SeriesClasses; }

void RegisterTeeTool(const TClassInfo& Info, TComponentFactory Create, const std::string& Description) {
    RegisterClass(Info, Create);
    std::lock_guard<std::mutex> lock(RegistryLock);
    for (const TTeeToolClass& c : ToolClasses)
        if (SameText(c.ClassName, Info.Name())) return;
    ToolClasses.push_back({Info.Name(), Description, std::move(Create)});
}

void UnRegisterTeeTool(const std::string& ClassName) {
    std::lock_guard<std::mutex> lock(RegistryLock);
    std::erase_if(ToolClasses, [&](const TTeeToolClass& c) { return SameText(c.ClassName, ClassName); });
}

const std::vector<TTeeToolClass>& TeeToolClasses() { return ToolClasses; }

const TTeeToolClass* FindTeeToolByDescription(const std::string& Description) {
    for (const TTeeToolClass& c : ToolClasses)
        if (SameText(c.Description, Description)) return &c;
    return nullptr;
}

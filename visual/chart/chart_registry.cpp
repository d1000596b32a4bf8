/*
 * Keeps two galleries, of series classes and of tool classes, beside the class registry.
 * Registering hands the class to RegisterClass first and then adds a gallery entry under its class
 * name; unregistering here takes out the gallery entry alone. The lists and the lookup read the
 * same two galleries.
 */
#include "visual/chart/chart_registry.h"

#include "platform/string_list.h"
#include "platform/text.h"

namespace {

// The galleries are categories of the class registry, beside the streamable classes.
const TClassCategory<TTeeSeriesClass>& SeriesGallery() {
    // Made on the first call, so a registration that runs during start-up finds the gallery ready
    // whatever the order of initialisation.
    static const TClassCategory<TTeeSeriesClass> category;
    return category;
}

const TClassCategory<TTeeToolClass>& ToolGallery() {
    static const TClassCategory<TTeeToolClass> category;
    return category;
}

}  // namespace

void RegisterTeeSeries(const TClassInfo& Info, TComponentFactory Create, const std::string& GalleryName,
                       const std::string& Group) {
    RegisterClass(Info, Create);
    // Create is moved in this last use only, after RegisterClass has been given it.
    SeriesGallery().Add(Info.Name(), {Info.Name(), GalleryName, Group, std::move(Create)}, TNameClash::Keep);
}

void UnRegisterTeeSeries(const std::string& ClassName) { SeriesGallery().Remove(ClassName); }

std::vector<TTeeSeriesClass> TeeSeriesClasses() { return SeriesGallery().Values(); }

void RegisterTeeTool(const TClassInfo& Info, TComponentFactory Create, const std::string& Description) {
    RegisterClass(Info, Create);
    ToolGallery().Add(Info.Name(), {Info.Name(), Description, std::move(Create)}, TNameClash::Keep);
}

void UnRegisterTeeTool(const std::string& ClassName) { ToolGallery().Remove(ClassName); }

std::vector<TTeeToolClass> TeeToolClasses() { return ToolGallery().Values(); }

const TTeeToolClass* FindTeeToolByDescription(const std::string& Description) {
    return ToolGallery().FindIf([&](const TTeeToolClass& c) { return SameTextAscii(c.Description, Description); }).get();
}

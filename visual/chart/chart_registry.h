// The galleries of series and tool classes: what the chart editor offers, by gallery
// name and group (series) or description (tools). Each gallery is a category of the
// class registry (platform/class_registry.h), keyed by class name; registering a class
// here also makes it streamable. Each library registers its classes from its start-up
// function and takes them out of the galleries at shut-down.
#pragma once

#include <string>
#include <vector>

#include "platform/class_registry.h"

struct TTeeSeriesClass {
    std::string ClassName;
    std::string GalleryName;
    std::string Group;
    TComponentFactory Create;
};

struct TTeeToolClass {
    std::string ClassName;
    std::string Description;
    TComponentFactory Create;
};

// A class the gallery holds already keeps its first entry (the same for tools).
void RegisterTeeSeries(const TClassInfo& Info, TComponentFactory Create, const std::string& GalleryName,
                       const std::string& Group);
template <class T>
void RegisterTeeSeries(const std::string& GalleryName, const std::string& Group) {
    RegisterTeeSeries(T::StaticClassInfo(), [](TComponent* AOwner) -> TComponent* { return new T(AOwner); },
                      GalleryName, Group);
}
void UnRegisterTeeSeries(const std::string& ClassName);
// The gallery in the order of registration (a copy: others may register meanwhile).
std::vector<TTeeSeriesClass> TeeSeriesClasses();

// Description: the gallery's text for the tool (its Description()).
void RegisterTeeTool(const TClassInfo& Info, TComponentFactory Create, const std::string& Description);
template <class T>
void RegisterTeeTool(const std::string& Description) {
    RegisterTeeTool(T::StaticClassInfo(), [](TComponent* AOwner) -> TComponent* { return new T(AOwner); },
                    Description);
}
void UnRegisterTeeTool(const std::string& ClassName);
std::vector<TTeeToolClass> TeeToolClasses();
// The first tool class of that description (ignoring case), or null; valid until the
// class leaves the gallery.
const TTeeToolClass* FindTeeToolByDescription(const std::string& Description);

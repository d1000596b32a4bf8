// The registry of streamable component classes by name: a factory and the class's
// published-property table (which answers whether an object is an instance of it).
// Each library fills it from its start-up function, never from static initialisers.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"

using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;

struct TRegisteredClass {
    const TClassInfo* Info = nullptr;
    TComponentFactory Create;
    const std::string& Name() const { return Info->Name(); }
    // Whether Obj is of this class or of a descendant.
    bool IsInstance(const TPersistent& Obj) const { return InheritsFrom(Obj, *Info); }
};

// Registering a class again does nothing; another class under a registered name
// (ignoring case) raises EFilerError "A class named <name> already exists".
void RegisterClass(const TClassInfo& Info, TComponentFactory Create);
template <class T>
void RegisterClass() {
    RegisterClass(T::StaticClassInfo(), [](TComponent* AOwner) -> TComponent* { return new T(AOwner); });
}
// The class registered under Name (ignoring case), or null.
const TRegisteredClass* GetRegisteredClass(const std::string& Name);
// Whether a class is registered under Name and Obj is an instance of it.
bool IsInstanceOfRegistered(const std::string& Name, const TPersistent& Obj);

// The registry of streamable classes by name: components with a factory and the
// class's published-property table (which answers whether an object is an instance of
// it), and the collections and collection items that components publish. A collection
// class comes with a factory that makes it for its owner; an item class has none (its
// collection makes its items) and is registered to be found by name.
// Each library fills it from its start-up function, never from static initialisers.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"

class TCollection;

using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;
using TCollectionFactory = std::function<TCollection*(TPersistent* AOwner)>;

struct TRegisteredClass {
    const TClassInfo* Info = nullptr;
    TComponentFactory Create;             // set for a component class only
    TCollectionFactory CreateCollection;  // set for a collection class only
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
// The same for a collection class (T constructible from its owner, a TPersistent*).
void RegisterCollectionClass(const TClassInfo& Info, TCollectionFactory Create);
template <class T>
void RegisterCollectionClass() {
    RegisterCollectionClass(T::StaticClassInfo(), [](TPersistent* AOwner) -> TCollection* { return new T(AOwner); });
}
// The same for a collection item class, without factory.
inline void RegisterCollectionItemClass(const TClassInfo& Info) { RegisterClass(Info, nullptr); }
// The class registered under Name (ignoring case), or null.
const TRegisteredClass* GetRegisteredClass(const std::string& Name);
// Whether a class is registered under Name and Obj is an instance of it.
bool IsInstanceOfRegistered(const std::string& Name, const TPersistent& Obj);

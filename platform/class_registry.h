// The class registry: every map from a class name to what makes or describes the class
// is a category of this one registry. The streamable classes below are one category;
// the file jobs, the editor forms and the chart editor's galleries are others, each
// declared beside its own kind of class with an entry type of its own.
//
// In every category names compare ignoring case (ASCII letters fold, other bytes
// compare as they are), and one lock guards all of them, so registration and lookup are
// safe from any thread. An entry never changes once registered: an answer holds it for
// as long as the caller keeps it, even when its name is removed or registered anew.
//
// Streamable classes: components with a factory and the class's published-property
// table (which answers whether an object is an instance of it), and the collections and
// collection items that components publish. A collection class comes with a factory that
// makes it for its owner; an item class has none (its collection makes its items) and is
// registered to be found by name.
// Each library fills the registry from its start-up function, never from static
// initialisers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"

// What registering a name that its category already holds does.
enum class TNameClash {
    Keep,     // the entry registered first stays
    Replace,  // the new entry takes the name, in the place of the old one
};

namespace class_registry_detail {

using TEntryPtr = std::shared_ptr<const void>;
// A category of its own, never handed out again.
int NewCategory();
// Answers the entry the name holds afterwards.
TEntryPtr Add(int Category, const std::string& Name, TEntryPtr Entry, TNameClash Clash);
TEntryPtr Find(int Category, const std::string& Name);
bool Remove(int Category, const std::string& Name);
// In the order the names were registered (a name removed and registered again counts
// from then on).
std::vector<TEntryPtr> Entries(int Category);

}  // namespace class_registry_detail

// One category: names to entries of type TEntry. A category object is made once (a
// function-local static of the code that owns the map) and can be used from any thread.
template <class TEntry>
class TClassCategory {
public:
    using TEntryPtr = std::shared_ptr<const TEntry>;

    TClassCategory() : FId(class_registry_detail::NewCategory()) {}
    TClassCategory(const TClassCategory&) = delete;
    TClassCategory& operator=(const TClassCategory&) = delete;

    // Registers Entry under Name and answers the entry that Name holds afterwards: the
    // known one when Clash is Keep and the name was taken.
    TEntryPtr Add(const std::string& Name, TEntry Entry, TNameClash Clash) const {
        return Typed(class_registry_detail::Add(FId, Name, std::make_shared<const TEntry>(std::move(Entry)), Clash));
    }
    // The entry under Name, or null.
    TEntryPtr Find(const std::string& Name) const { return Typed(class_registry_detail::Find(FId, Name)); }
    // Whether Name was registered.
    bool Remove(const std::string& Name) const { return class_registry_detail::Remove(FId, Name); }
    // Copies of the entries, in the order their names were registered.
    std::vector<TEntry> Values() const {
        std::vector<TEntry> values;
        for (const class_registry_detail::TEntryPtr& e : class_registry_detail::Entries(FId))
            values.push_back(*Typed(e));
        return values;
    }
    // The entries themselves, in that order.
    std::vector<TEntryPtr> Entries() const {
        std::vector<TEntryPtr> entries;
        for (const class_registry_detail::TEntryPtr& e : class_registry_detail::Entries(FId))
            entries.push_back(Typed(e));
        return entries;
    }
    // The first entry in that order for which Match answers true, or null.
    template <class TMatch>
    TEntryPtr FindIf(TMatch Match) const {
        for (const class_registry_detail::TEntryPtr& e : class_registry_detail::Entries(FId))
            if (Match(*Typed(e))) return Typed(e);
        return nullptr;
    }

private:
    // Every entry of this category was stored as a TEntry by Add.
    static TEntryPtr Typed(const class_registry_detail::TEntryPtr& Entry) {
        return std::static_pointer_cast<const TEntry>(Entry);
    }
    int FId;
};

// ----- streamable classes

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
// The class registered under Name (ignoring case), or null. Streamable classes stay
// registered for the life of the program, so the answer stays valid.
const TRegisteredClass* GetRegisteredClass(const std::string& Name);
// Every streamable class, in the order registered.
std::vector<const TRegisteredClass*> RegisteredClasses();
// Whether a class is registered under Name and Obj is an instance of it.
bool IsInstanceOfRegistered(const std::string& Name, const TPersistent& Obj);

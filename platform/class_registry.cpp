#include "platform/class_registry.h"

#include <deque>
#include <mutex>

#include "platform/string_list.h"

namespace {

struct Registry {
    std::mutex Lock;
    // A deque keeps the entries in place, so answers stay valid while others register.
    std::deque<TRegisteredClass> Classes;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

const TRegisteredClass* FindLocked(Registry& R, const std::string& Name) {
    for (const TRegisteredClass& c : R.Classes)
        if (SameText(c.Name(), Name)) return &c;
    return nullptr;
}

void Register(TRegisteredClass Entry) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.Lock);
    if (const TRegisteredClass* known = FindLocked(r, Entry.Name())) {
        if (known->Info == Entry.Info) return;
        throw EFilerError("A class named " + Entry.Name() + " already exists");
    }
    r.Classes.push_back(std::move(Entry));
}

}  // namespace

void RegisterClass(const TClassInfo& Info, TComponentFactory Create) {
    Register(TRegisteredClass{&Info, std::move(Create), nullptr});
}

void RegisterCollectionClass(const TClassInfo& Info, TCollectionFactory Create) {
    Register(TRegisteredClass{&Info, nullptr, std::move(Create)});
}

const TRegisteredClass* GetRegisteredClass(const std::string& Name) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.Lock);
    return FindLocked(r, Name);
}

bool IsInstanceOfRegistered(const std::string& Name, const TPersistent& Obj) {
    const TRegisteredClass* c = GetRegisteredClass(Name);
    return c && c->IsInstance(Obj);
}

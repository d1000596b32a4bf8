#include "platform/class_registry.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/exceptions.h"
#include "platform/text.h"

namespace class_registry_detail {

namespace {

struct TRecord {
    uint64_t Order;  // when the name was registered, for listing in that order
    TEntryPtr Entry;
};

struct TRegistry {
    std::mutex Lock;
    int Categories = 0;
    uint64_t Registrations = 0;
    // By category, then by name with its ASCII letters folded: one key per name in
    // whatever case it is asked for.
    std::map<std::pair<int, std::string>, TRecord> Records;
};

TRegistry& TheRegistry() {
    static TRegistry registry;
    return registry;
}

std::pair<int, std::string> Key(int Category, const std::string& Name) { return {Category, LowerCaseAscii(Name)}; }

}  // namespace

int NewCategory() {
    TRegistry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.Lock);
    return r.Categories++;
}

TEntryPtr Add(int Category, const std::string& Name, TEntryPtr Entry, TNameClash Clash) {
    TRegistry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.Lock);
    auto [it, added] = r.Records.try_emplace(Key(Category, Name), TRecord{r.Registrations, Entry});
    if (added)
        ++r.Registrations;
    else if (Clash == TNameClash::Replace)
        // The old entry is released with the parameter, after the lock: the release of
        // what it holds may call into the registry again.
        std::swap(it->second.Entry, Entry);
    return it->second.Entry;
}

TEntryPtr Find(int Category, const std::string& Name) {
    TRegistry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.Lock);
    const auto it = r.Records.find(Key(Category, Name));
    return it == r.Records.end() ? nullptr : it->second.Entry;
}

bool Remove(int Category, const std::string& Name) {
    TRegistry& r = TheRegistry();
    TEntryPtr removed;  // released after the lock, as in Add
    std::lock_guard<std::mutex> lock(r.Lock);
    const auto it = r.Records.find(Key(Category, Name));
    if (it == r.Records.end()) return false;
    removed = std::move(it->second.Entry);
    r.Records.erase(it);
    return true;
}

std::vector<TEntryPtr> Entries(int Category) {
    TRegistry& r = TheRegistry();
    std::vector<TRecord> records;
    {
        std::lock_guard<std::mutex> lock(r.Lock);
        const auto first = r.Records.lower_bound({Category, std::string()});
        const auto last = r.Records.lower_bound({Category + 1, std::string()});
        for (auto it = first; it != last; ++it) records.push_back(it->second);
    }
    std::sort(records.begin(), records.end(), [](const TRecord& a, const TRecord& b) { return a.Order < b.Order; });
    std::vector<TEntryPtr> entries;
    entries.reserve(records.size());
    for (TRecord& rec : records) entries.push_back(std::move(rec.Entry));
    return entries;
}

}  // namespace class_registry_detail

namespace {

const TClassCategory<TRegisteredClass>& StreamableClasses() {
    static const TClassCategory<TRegisteredClass> category;
    return category;
}

void Register(TRegisteredClass Entry) {
    const TClassInfo* info = Entry.Info;
    const auto known = StreamableClasses().Add(info->Name(), std::move(Entry), TNameClash::Keep);
    if (known->Info != info) throw EFilerError("A class named " + info->Name() + " already exists");
}

}  // namespace

void RegisterClass(const TClassInfo& Info, TComponentFactory Create) {
    Register(TRegisteredClass{&Info, std::move(Create), nullptr});
}

void RegisterCollectionClass(const TClassInfo& Info, TCollectionFactory Create) {
    Register(TRegisteredClass{&Info, nullptr, std::move(Create)});
}

const TRegisteredClass* GetRegisteredClass(const std::string& Name) {
    // The category keeps every streamable class for the life of the program.
    return StreamableClasses().Find(Name).get();
}

std::vector<const TRegisteredClass*> RegisteredClasses() {
    std::vector<const TRegisteredClass*> classes;
    // The category keeps every streamable class for the life of the program.
    for (const auto& e : StreamableClasses().Entries()) classes.push_back(e.get());
    return classes;
}

bool IsInstanceOfRegistered(const std::string& Name, const TPersistent& Obj) {
    const TRegisteredClass* c = GetRegisteredClass(Name);
    return c && c->IsInstance(Obj);
}

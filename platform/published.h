// Published properties: each streamable class declares its properties once, in a table
// built from its getters and setters. The component streams, Assign through streams and
// ResetPropertiesToDefault walk these tables (inherited properties first, then the
// class's own, in declaration order).
//
// A class declares its table with WAVEMIRE_PUBLISHED(TMyClass) in its body and defines
// TMyClass::StaticClassInfo() in its source:
//
//     const TClassInfo& TMyClass::StaticClassInfo() {
//         static const TClassInfo info = TClassInfo::Make<TMyClass>(
//             "TMyClass", &TBase::StaticClassInfo(), [](TPropertyBuilder<TMyClass>& p) {
//                 p.Integer("Order", &TMyClass::Order, &TMyClass::SetOrder, 4);
//                 p.Double("Gain", &TMyClass::Gain, &TMyClass::SetGain);
//                 p.Object("Data", &TMyClass::Data).Stored(&TMyClass::AllowStreaming);
//             });
//         return info;
//     }
//
// Defaults: an ordinal property (integer, Boolean, enumeration, set) may declare one; it
// is left out of a stream while it holds it, and without one it is always written.
// Floating-point properties count 0 as their default, strings the empty text unless they
// declare another (the text their constructor sets), component
// references nil, collections no items. ResetPropertiesToDefault puts every stored
// property back to what the writer leaves out; a property whose stored-function decides
// its default, or whose new objects hold another value than that, names its own reset
// (ResetWith).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/persistent.h"

class TComponent;
class TCollection;

enum class TPropKind {
    pkInteger,      // 32-bit signed
    pkBoolean,
    pkEnumeration,  // ordinal with value names
    pkSet,          // bit mask over up to 32 element names
    pkDouble,
    pkExtended,     // long double, streamed as 10 bytes
    pkString,       // UTF-8 text
    pkObject,       // a persistent sub-object streamed in place (dotted names)
    pkComponent,    // a reference to another component, streamed by name
    pkCollection,   // a TCollection streamed with its items
    pkInt64,        // 64-bit signed
    pkSingle,       // 32-bit float, streamed as 4 bytes
};

// One published property. Accessors take the object as its persistent base; the builder
// below makes them from the class's own member functions.
struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::pkInteger;
    std::vector<std::string> Names;  // value names of enumerations and sets
    std::optional<int64_t> Default;  // declared default of ordinal kinds
    std::string StringDefault;       // default of a string (empty unless declared)

    std::function<int64_t(const TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, int64_t)> SetOrdinal;
    std::function<long double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, long double)> SetFloat;
    std::function<std::string(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const std::string&)> SetString;
    std::function<TPersistent*(TPersistent&)> GetObject;  // sub-objects and collections
    std::function<TComponent*(const TPersistent&)> GetComponent;
    // A component of another class than the property's is set as nil.
    std::function<void(TPersistent&, TComponent*)> SetComponent;
    // Empty: always stored.
    std::function<bool(const TPersistent&)> StoredFunc;
    bool NeverStored = false;
    // Puts the property back to what the writer leaves out, where the kind's rule cannot:
    // a default that the stored-function decides, or one that the setter cannot store.
    std::function<void(TPersistent&)> ResetFunc;

    bool IsStored(const TPersistent& Obj) const { return !StoredFunc || StoredFunc(Obj); }
    // Whether the writer leaves the property out because it holds its default.
    bool HoldsDefault(const TPersistent& Obj) const;
    // Puts a settable property back to what the writer treats as its default.
    void SetToDefault(TPersistent& Obj) const;
    TCollection* Collection(TPersistent& Obj) const;
};

template <class T>
class TPropertyBuilder;

// The published properties of one class, its ancestors' first.
class TClassInfo {
public:
    template <class T, class Fill>
    static TClassInfo Make(std::string Name, const TClassInfo* Parent, Fill FillTable);

    const std::string& Name() const { return FName; }
    const TClassInfo* Parent() const { return FParent; }
    const std::vector<TPropInfo>& Properties() const { return FProperties; }
    // The property of that name (ignoring case), or null.
    const TPropInfo* Find(const std::string& PropName) const;
    // True for this class and its descendants.
    bool InheritsFrom(const TClassInfo& Ancestor) const;

private:
    TClassInfo(std::string Name, const TClassInfo* Parent);
    std::string FName;
    const TClassInfo* FParent = nullptr;
    std::vector<TPropInfo> FProperties;
};

// Declares the table of a class: put it first in the class body (it leaves the access public).
#define WAVEMIRE_PUBLISHED(Class)                                                   \
public:                                                                             \
    static const TClassInfo& StaticClassInfo();                                     \
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

// Whether Obj's class is Ancestor's class or descends from it (false for a class without table).
bool InheritsFrom(const TPersistent& Obj, const TClassInfo& Ancestor);

// Before a component stream body is read, because the body holds only values that differ
// from their defaults: every stored property with a setter goes back to exactly what the
// writer leaves out. Integers, Booleans, enumerations, sets and 64-bit integers with a
// declared default take it (one without is always written and keeps its value), floats
// take 0, strings their declared default (the empty text unless they declare another),
// references to other components nil (but one to a component without a name, which the
// writer cannot write, stays), collections lose their items; the sub-objects that
// class-typed properties hold (and components marked as sub-components) are reset in
// turn. A property that names its own reset (ResetWith) runs it instead. So a body reads
// back into an object in use as into a fresh one. A component is in its loading state
// meanwhile, as while the body is read.
void ResetPropertiesToDefault(TPersistent& Obj);

// ---------------------------------------------------------------------------------
// The builder: turns member-function getters and setters (or free functions taking the
// object first) into table entries.

// The property just added, for the optional stored-function.
template <class T>
class TPropRef {
public:
    explicit TPropRef(TPropInfo& Info) : FInfo(Info) {}
    // Stored only while Func (a const member function answering bool) answers true.
    template <class F>
    TPropRef& Stored(F Func) {
        FInfo.StoredFunc = [Func](const TPersistent& O) -> bool { return std::invoke(Func, static_cast<const T&>(O)); };
        return *this;
    }
    // The reset before a body runs Func (a member function, or a function taking the
    // object) instead of the kind's rule: for a property whose stored-function decides
    // its default, whose setter cannot store the value the writer leaves out, or whose new
    // objects hold a value of their own that a body without it should leave them.
    template <class F>
    TPropRef& ResetWith(F Func) {
        FInfo.ResetFunc = [Func](TPersistent& O) { std::invoke(Func, static_cast<T&>(O)); };
        return *this;
    }
    // Never written, never reset.
    TPropRef& NotStored() {
        FInfo.NeverStored = true;
        FInfo.StoredFunc = [](const TPersistent&) { return false; };
        return *this;
    }

private:
    TPropInfo& FInfo;
};

namespace published_detail {
template <class F>
struct SetterArgument;
template <class C, class A>
struct SetterArgument<void (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class A>
struct SetterArgument<void (C::*)(A) noexcept> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class A>
struct SetterArgument<void (*)(C&, A)> {
    using type = std::remove_cvref_t<A>;
};
template <class F>
using SetterArg = typename SetterArgument<F>::type;

template <class P>
P* AsPointer(P& Value) { return &Value; }
template <class P>
P* AsPointer(P* Value) { return Value; }
}  // namespace published_detail

template <class T>
class TPropertyBuilder {
public:
    explicit TPropertyBuilder(std::vector<TPropInfo>& Table) : FTable(Table) {}

    template <class G, class S>
    TPropRef<T> Integer(std::string Name, G Get, S Set) { return Ordinal(std::move(Name), TPropKind::pkInteger, Get, Set, {}, {}); }
    template <class G, class S>
    TPropRef<T> Integer(std::string Name, G Get, S Set, int32_t Default) {
        return Ordinal(std::move(Name), TPropKind::pkInteger, Get, Set, {}, Default);
    }
    template <class G, class S>
    TPropRef<T> Int64(std::string Name, G Get, S Set, int64_t Default) {
        return Ordinal(std::move(Name), TPropKind::pkInt64, Get, Set, {}, Default);
    }
    template <class G, class S>
    TPropRef<T> Boolean(std::string Name, G Get, S Set) { return Ordinal(std::move(Name), TPropKind::pkBoolean, Get, Set, {}, {}); }
    template <class G, class S>
    TPropRef<T> Boolean(std::string Name, G Get, S Set, bool Default) {
        return Ordinal(std::move(Name), TPropKind::pkBoolean, Get, Set, {}, Default ? 1 : 0);
    }
    // Names: the value names in ordinal order.
    template <class G, class S>
    TPropRef<T> Enumeration(std::string Name, G Get, S Set, std::vector<std::string> Names) {
        return Ordinal(std::move(Name), TPropKind::pkEnumeration, Get, Set, std::move(Names), {});
    }
    template <class G, class S, class E>
    TPropRef<T> Enumeration(std::string Name, G Get, S Set, std::vector<std::string> Names, E Default) {
        return Ordinal(std::move(Name), TPropKind::pkEnumeration, Get, Set, std::move(Names), static_cast<int64_t>(Default));
    }
    // A bit mask: bit i set holds element Names[i] (at most 32 names).
    template <class G, class S>
    TPropRef<T> Set(std::string Name, G Get, S Set, std::vector<std::string> Names, uint32_t Default) {
        return Ordinal(std::move(Name), TPropKind::pkSet, Get, Set, std::move(Names), static_cast<int64_t>(Default));
    }
    template <class G, class S>
    TPropRef<T> Double(std::string Name, G Get, S Set) { return Float(std::move(Name), TPropKind::pkDouble, Get, Set); }
    template <class G, class S>
    TPropRef<T> Single(std::string Name, G Get, S Set) { return Float(std::move(Name), TPropKind::pkSingle, Get, Set); }
    template <class G, class S>
    TPropRef<T> Extended(std::string Name, G Get, S Set) { return Float(std::move(Name), TPropKind::pkExtended, Get, Set); }
    template <class G, class S>
    TPropRef<T> String(std::string Name, G Get, S Set) { return String(std::move(Name), Get, Set, std::string()); }
    template <class G, class S>
    TPropRef<T> String(std::string Name, G Get, S Set, std::string Default) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkString);
        p.GetString = [Get](const TPersistent& O) { return std::string(std::invoke(Get, static_cast<const T&>(O))); };
        p.SetString = [Set](TPersistent& O, const std::string& V) { std::invoke(Set, static_cast<T&>(O), V); };
        p.StringDefault = std::move(Default);
        return TPropRef<T>(p);
    }
    // Get answers the sub-object (reference or pointer; a null pointer is passed over).
    template <class G>
    TPropRef<T> Object(std::string Name, G Get) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkObject);
        p.GetObject = [Get](TPersistent& O) -> TPersistent* {
            return published_detail::AsPointer(std::invoke(Get, static_cast<T&>(O)));
        };
        return TPropRef<T>(p);
    }
    // A getter with a const and a mutable form names an overload set: the mutable form is
    // the one that hands the streaming its sub-object.
    template <class R, class C>
    TPropRef<T> Object(std::string Name, R& (C::*Get)()) { return Object<R& (C::*)()>(std::move(Name), Get); }
    template <class G>
    TPropRef<T> Collection(std::string Name, G Get) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkCollection);
        p.GetObject = [Get](TPersistent& O) -> TPersistent* {
            return published_detail::AsPointer(std::invoke(Get, static_cast<T&>(O)));
        };
        return TPropRef<T>(p);
    }
    template <class R, class C>
    TPropRef<T> Collection(std::string Name, R& (C::*Get)()) { return Collection<R& (C::*)()>(std::move(Name), Get); }
    // Get answers a pointer to a component class C, Set takes one.
    template <class G, class S>
    TPropRef<T> Component(std::string Name, G Get, S Set) {
        using C = std::remove_pointer_t<published_detail::SetterArg<S>>;
        TPropInfo& p = Add(std::move(Name), TPropKind::pkComponent);
        p.GetComponent = [Get](const TPersistent& O) -> TComponent* { return std::invoke(Get, static_cast<const T&>(O)); };
        p.SetComponent = [Set](TPersistent& O, TComponent* V) {
            std::invoke(Set, static_cast<T&>(O), dynamic_cast<C*>(V));
        };
        return TPropRef<T>(p);
    }

private:
    TPropInfo& Add(std::string Name, TPropKind Kind) {
        FTable.emplace_back();
        FTable.back().Name = std::move(Name);
        FTable.back().Kind = Kind;
        return FTable.back();
    }
    template <class G, class S>
    TPropRef<T> Ordinal(std::string Name, TPropKind Kind, G Get, S Set, std::vector<std::string> Names,
                        std::optional<int64_t> Default) {
        if (Kind == TPropKind::pkSet && Names.size() > 32) throw EInvalidOperation("A set holds at most 32 elements");
        TPropInfo& p = Add(std::move(Name), Kind);
        p.Names = std::move(Names);
        p.Default = Default;
        p.GetOrdinal = [Get](const TPersistent& O) {
            return static_cast<int64_t>(std::invoke(Get, static_cast<const T&>(O)));
        };
        p.SetOrdinal = [Set](TPersistent& O, int64_t V) {
            std::invoke(Set, static_cast<T&>(O), static_cast<published_detail::SetterArg<S>>(V));
        };
        return TPropRef<T>(p);
    }
    template <class G, class S>
    TPropRef<T> Float(std::string Name, TPropKind Kind, G Get, S Set) {
        TPropInfo& p = Add(std::move(Name), Kind);
        p.GetFloat = [Get](const TPersistent& O) {
            return static_cast<long double>(std::invoke(Get, static_cast<const T&>(O)));
        };
        p.SetFloat = [Set](TPersistent& O, long double V) {
            std::invoke(Set, static_cast<T&>(O), static_cast<published_detail::SetterArg<S>>(V));
        };
        return TPropRef<T>(p);
    }

    std::vector<TPropInfo>& FTable;
};

template <class T, class Fill>
TClassInfo TClassInfo::Make(std::string Name, const TClassInfo* Parent, Fill FillTable) {
    TClassInfo info(std::move(Name), Parent);
    std::vector<TPropInfo> own;
    TPropertyBuilder<T> builder(own);
    FillTable(builder);
    // A property declared again (another default) takes the inherited one's place.
    for (TPropInfo& p : own) {
        auto same = std::find_if(info.FProperties.begin(), info.FProperties.end(),
                                 [&p](const TPropInfo& q) { return q.Name == p.Name; });
        if (same != info.FProperties.end())
            *same = std::move(p);
        else
            info.FProperties.push_back(std::move(p));
    }
    return info;
}

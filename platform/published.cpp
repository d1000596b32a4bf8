#include "platform/published.h"

#include "platform/collection.h"
#include "platform/component.h"
#include "platform/string_list.h"
#include "platform/text.h"

const std::string& ClassInfoName(const TClassInfo& Info) { return Info.Name(); }

TClassInfo::TClassInfo(std::string Name, const TClassInfo* Parent) : FName(std::move(Name)), FParent(Parent) {
    if (Parent) FProperties = Parent->Properties();
}

const TPropInfo* TClassInfo::Find(const std::string& PropName) const {
    // Streams spell the names as declared; the case-blind pass is the exception.
    for (const TPropInfo& p : FProperties)
        if (p.Name == PropName) return &p;
    for (const TPropInfo& p : FProperties)
        if (SameTextAscii(p.Name, PropName)) return &p;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Ancestor) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &Ancestor) return true;
    return false;
}

bool InheritsFrom(const TPersistent& Obj, const TClassInfo& Ancestor) {
    const TClassInfo* info = Obj.ClassInfo();
    return info && info->InheritsFrom(Ancestor);
}

TCollection* TPropInfo::Collection(TPersistent& Obj) const {
    return Kind == TPropKind::pkCollection ? dynamic_cast<TCollection*>(GetObject(Obj)) : nullptr;
}

bool TPropInfo::HoldsDefault(const TPersistent& Obj) const {
    auto& obj = const_cast<TPersistent&>(Obj);
    switch (Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkInt64:
        case TPropKind::pkBoolean:
        case TPropKind::pkEnumeration:
        case TPropKind::pkSet: return Default && GetOrdinal(Obj) == *Default;
        case TPropKind::pkSingle:
        case TPropKind::pkDouble:
        case TPropKind::pkExtended: return GetFloat(Obj) == 0;
        case TPropKind::pkString: return GetString(Obj) == StringDefault;
        case TPropKind::pkComponent: return GetComponent(Obj) == nullptr;
        case TPropKind::pkCollection: {
            TCollection* c = Collection(obj);
            return !c || c->Count() == 0;
        }
        case TPropKind::pkObject: return false;
    }
    return false;
}

void TPropInfo::SetToDefault(TPersistent& Obj) const {
    if (ResetFunc) {
        ResetFunc(Obj);
        return;
    }
    switch (Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkInt64:
        case TPropKind::pkBoolean:
        case TPropKind::pkEnumeration:
        case TPropKind::pkSet:
            if (Default) SetOrdinal(Obj, *Default);
            break;
        case TPropKind::pkSingle:
        case TPropKind::pkDouble:
        case TPropKind::pkExtended: SetFloat(Obj, 0); break;
        case TPropKind::pkString: SetString(Obj, StringDefault); break;
        case TPropKind::pkComponent: SetComponent(Obj, nullptr); break;
        case TPropKind::pkCollection:
            if (TCollection* c = Collection(Obj)) c->Clear();
            break;
        case TPropKind::pkObject: break;
    }
}

namespace {

// Sub-objects nest a handful deep; a table that leads back into itself stops here.
constexpr int MaxObjectDepth = 16;

// The sub-object a class-typed property holds, when a reset goes into it: a persistent
// object that is no component, or a sub-component.
TPersistent* ResetTarget(const TPropInfo& P, TPersistent& Obj) {
    TPersistent* sub = nullptr;
    if (P.Kind == TPropKind::pkObject)
        sub = P.GetObject(Obj);
    else if (P.Kind == TPropKind::pkComponent)
        sub = P.GetComponent(Obj);
    if (!sub) return nullptr;
    const auto* component = dynamic_cast<const TComponent*>(sub);
    return !component || component->IsSubComponent() ? sub : nullptr;
}

// Every stored property that the writer would leave out at its default goes back to that
// default, so that what a body leaves out reads as the default whatever the object held.
void ResetObject(TPersistent& Obj, int Depth) {
    const TClassInfo* info = Obj.ClassInfo();
    if (!info || Depth > MaxObjectDepth) return;
    for (const TPropInfo& p : info->Properties()) {
        if (!p.IsStored(Obj)) continue;
        switch (p.Kind) {
            case TPropKind::pkObject:
                if (p.ResetFunc)
                    p.ResetFunc(Obj);
                else if (TPersistent* sub = ResetTarget(p, Obj))
                    ResetObject(*sub, Depth + 1);
                break;
            // A sub-component is reset in place; any other reference goes to nil, but one
            // to a component without a name, which no stream can carry (the writer leaves
            // it out, not as a default), stays as it is.
            case TPropKind::pkComponent:
                if (TPersistent* sub = ResetTarget(p, Obj)) {
                    ResetObject(*sub, Depth + 1);
                } else if (const TComponent* target = p.GetComponent(Obj)) {
                    if (!target->Name().empty()) p.SetToDefault(Obj);
                }
                break;
            default: p.SetToDefault(Obj); break;
        }
    }
}

}  // namespace

void ResetPropertiesToDefault(TPersistent& Obj) {
    // The reset is the first step of reading a body: a component is in its loading state
    // for it, so that its setters take the defaults as they take a stream's values.
    auto* component = dynamic_cast<TComponent*>(&Obj);
    if (!component || component->Loading()) {
        ResetObject(Obj, 0);
        return;
    }
    component->SetLoading(true);
    try {
        ResetObject(Obj, 0);
    } catch (...) {
        component->SetLoading(false);
        throw;
    }
    component->SetLoading(false);
}

/*
 * Keeps a tree in which an owner lists its components and each of them points back, plus two-sided
 * free-notification links between components wherever they live. Both sides of a relation are
 * changed before anyone is notified, so a handler sees the new state. A delete enters the
 * destroying operator delete, which runs ReleaseWhole on the intact object: BeforeDestruction,
 * free notifications, owned components, then leaving the owner. The destructor repeats the last
 * three steps, which normally find nothing left after that path. Exceptions from handlers called
 * along the way are printed to stderr and the release goes on.
 */
#include "platform/component.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/string_list.h"
#include "platform/text.h"

namespace {

bool IsValidIdent(const std::string& S) {
    if (S.empty()) return false;
    // The character tests are undefined for negative values, which a plain char can hold, hence
    // the unsigned casts. "_Axis1" passes, while "1Axis" fails on its first character.
    const auto first = static_cast<unsigned char>(S[0]);
    if (!(std::isalpha(first) || first == '_')) return false;
    return std::all_of(S.begin(), S.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return std::isalnum(b) || b == '_';
    });
}

// A fault on a release path is reported, never passed on.
void ReportReleaseFault(const char* Where) noexcept {
    // Rethrows the exception the caller is handling to learn its type, so this may only be called
    // from inside a catch block; with no exception in flight the bare throw ends the program.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", Where, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown exception\n", Where);
    }
}

}  // namespace

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TComponent>("TComponent", nullptr, [](auto&) {});
    return info;
}

TComponent::TComponent(TComponent* AOwner) {
    // Only the TComponent part exists at this point, so handlers of opInsert receive an unnamed
    // component whose descendant members are not built yet.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Does the work here only when the release path did not (a component on the stack
    // or a member).
    ReleaseFreeNotifies();
    DestroyComponents();
    LeaveOwner();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    std::erase(FFreeNotifies, AComponent);
    std::erase(AComponent->FFreeNotifies, this);
}

void TComponent::ReleaseFreeNotifies() noexcept {
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        // The link is cut on both sides before the handler runs, so the loop moves on even if the
        // handler throws. Links that a handler drops are noticed when the list is tested again.
        FFreeNotifies.pop_back();
        std::erase(other->FFreeNotifies, this);
        try {
            other->Notification(this, TOperation::opRemove);
        } catch (...) {
            ReportReleaseFault("TComponent.Notification");
        }
    }
}

void TComponent::LeaveOwner() noexcept {
    if (!FOwner) return;
    try {
        FOwner->RemoveComponent(this);
    } catch (...) {
        ReportReleaseFault("TComponent.RemoveComponent");
    }
}

void TComponent::operator delete(TComponent* P, std::destroying_delete_t) {
    // No destructor has run when a destroying delete is entered, so virtual calls in ReleaseWhole
    // still reach the descendant's overrides. The explicit destructor call is virtual and tears
    // down the whole object, after which only raw memory is left to free.
    P->ReleaseWhole();
    P->~TComponent();
    ::operator delete(P);
}

void* TComponent::operator new(std::size_t Size) { return ::operator new(Size); }

void TComponent::operator delete(void* P) { ::operator delete(P); }

void TComponent::ReleaseWhole() noexcept {
    if (FReleased) return;
    FReleased = true;
    FComponentState |= csDestroying;
    try {
        BeforeDestruction();
    } catch (...) {
        ReportReleaseFault("TComponent.BeforeDestruction");
    }
    ReleaseFreeNotifies();
    DestroyComponents();
    LeaveOwner();
}

const TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::Components(int Index) {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

const TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameTextAscii(c->FName, AName)) return c;
    return nullptr;
}

TComponent* TComponent::FindComponent(const std::string& AName) {
    return const_cast<TComponent*>(std::as_const(*this).FindComponent(AName));
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // The name is checked before the old owner lets go, so a clash leaves the component where it
    // was.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
    AComponent->FOwner = nullptr;
    Notification(AComponent, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Its release path runs while it still has its owner, and ends by leaving it.
        delete c;
        if (!FComponents.empty() && FComponents.back() == c) FComponents.pop_back();
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A handler may release components; walk a copy.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (c != AComponent) c->Notification(AComponent, Operation);
}

void TComponent::ValidateRename(const std::string& NewName) const {
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner && !NewName.empty()) {
        const TComponent* other = FOwner->FindComponent(NewName);
        // The lookup ignores case, so renaming "chart" to "Chart" finds this component itself,
        // which is allowed.
        if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == FName) return;
    ValidateRename(NewName);
    FName = NewName;
}

void TComponent::SetLoading(bool Value) {
    if (Value)
        FComponentState |= csLoading;
    else
        FComponentState &= ~static_cast<unsigned>(csLoading);
}

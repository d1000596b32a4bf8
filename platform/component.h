// The component base of the runtime: a persistent object with a Name, an Owner that
// holds and releases it, the components it owns itself, and a loading state.
//
// Release: components are created with new and released with delete, directly or by
// their owner. Either way one path runs: first, while the object is still whole,
// BeforeDestruction (which a descendant uses to break and announce its links), then
// the owned components are released the same way and the component leaves its owner,
// and only then do the destructors run. A component placed on the stack or as a member
// skips that first step (its destructors still release what it owns); such a component
// must not be given an owner.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "platform/published.h"

enum TComponentStateFlag : unsigned {
    csLoading = 1,     // its state is being read from a stream
    csDestroying = 2,  // on its release path
    csDesigning = 4,   // never set: there is no design time here
};

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
    WAVEMIRE_PUBLISHED(TComponent)

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // `delete` runs the release path described above.
    void operator delete(TComponent* P, std::destroying_delete_t);
    // The allocation paired with it (and its release when a constructor raises).
    static void* operator new(std::size_t Size);
    static void operator delete(void* P);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Owned component Index; outside 0 .. ComponentCount - 1: EListError.
    const TComponent* Components(int Index) const;
    TComponent* Components(int Index);
    // The owned component of that name (ignoring case), or null; an empty name finds nothing.
    const TComponent* FindComponent(const std::string& AName) const;
    TComponent* FindComponent(const std::string& AName);
    // Takes AComponent over from its previous owner.
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Releases every owned component, the last first.
    void DestroyComponents();

    const std::string& Name() const { return FName; }
    // An identifier (letters, digits, '_', not starting with a digit) or empty, unique
    // among the owner's components: otherwise EComponentError.
    virtual void SetName(const std::string& NewName);

    unsigned ComponentState() const { return FComponentState; }
    bool Loading() const { return (FComponentState & csLoading) != 0; }
    bool Destroying() const { return (FComponentState & csDestroying) != 0; }
    // Always false: there is no design time.
    bool Designing() const { return (FComponentState & csDesigning) != 0; }
    // Sets or clears the loading state (the component stream reader does).
    void SetLoading(bool Value);

    // A sub-component is streamed and reset in place with the object that publishes it.
    bool IsSubComponent() const { return FSubComponent; }
    void SetSubComponent(bool Value) { FSubComponent = Value; }

    // Told when AComponent joins or leaves this component's owner; the default passes it
    // on to every owned component.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Links this component with AComponent, whoever owns either: when one of them is
    // released, the other is told through Notification (opRemove) and the link goes. A
    // component that keeps a pointer to another outside its owner asks for this.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

protected:
    // The first step of the release path: the object is still whole. Raising here is
    // reported, never passed on.
    virtual void BeforeDestruction() {}
    // Tells the components that asked to be told that this one goes. A class whose
    // notified components read its members calls it first in its destructor, so that a
    // component on the stack or a member is told while those members still live.
    void ReleaseFreeNotifies() noexcept;

private:
    void ReleaseWhole() noexcept;
    void LeaveOwner() noexcept;
    void ValidateRename(const std::string& NewName) const;

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    unsigned FComponentState = 0;
    bool FSubComponent = false;
    bool FReleased = false;
};

// A component held without owning it: the holders that must not outlive what they point
// at (an action's chart, a display's chart places) read null once it is released.
#pragma once

#include <memory>

#include "platform/component.h"

template <class T>
class TComponentReference {
public:
    TComponentReference() : FLink(new TLink) {}
    T* Get() const { return FLink->Target ? FTarget : nullptr; }
    // No-op when unchanged.
    void Set(T* Value) {
        if (Get() == Value) return;
        if (FLink->Target) FLink->RemoveFreeNotification(FLink->Target);
        FTarget = Value;
        FLink->Target = Value;
        if (Value) FLink->FreeNotification(Value);
    }

private:
    // The component that takes the notification: it forgets the target when it goes.
    class TLink : public TComponent {
    public:
        TLink() : TComponent(nullptr) {}
        TComponent* Target = nullptr;
        void Notification(TComponent* AComponent, TOperation Operation) override {
            TComponent::Notification(AComponent, Operation);
            if (Operation == TOperation::opRemove && AComponent == Target) Target = nullptr;
        }
    };
    struct TRelease {
        void operator()(TLink* L) const { delete L; }
    };
    std::unique_ptr<TLink, TRelease> FLink;
    T* FTarget = nullptr;
};

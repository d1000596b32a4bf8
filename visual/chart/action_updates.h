// Actions brought up to date while the application is idle.
//
// Each live TIdleAction has an update step (its OnUpdate handler when a form set one, else
// its own UpdateTarget) that sets Checked and Enabled from what it works on. The steps run
// in one pass when the GUI thread's event loop is about to wait again after it woke, so the
// events handled in one wake cost a single pass; a trigger asks for a pass too. Tests run
// the pass at once with UpdateIdleActions.
#pragma once

#include <functional>
#include <memory>

#include <QAction>

#include "platform/component_reference.h"

class TIdleAction : public QAction {
public:
    explicit TIdleAction(const QString& Text, QObject* Parent = nullptr);
    ~TIdleAction() override;

    // Takes the place of UpdateTarget when set.
    std::function<void(TIdleAction* Sender)> OnUpdate;
    // One update step; an error it raises is shown to the user, never passed on.
    void Update();

protected:
    virtual void UpdateTarget() {}
};

// Runs the update step of every live action now (the idle pass).
void UpdateIdleActions();
// Asks for one idle pass at the next moment the event loop falls idle.
void RequestIdleActionUpdate();

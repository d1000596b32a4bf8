// What every component editor form offers the dialog that opens it. The dialog finds the
// form through the editor-form registry as a plain widget and asks it for this interface;
// a form that does not offer it is shown as it is and stays unbound.
#pragma once

#include <string>

#include "platform/persistent.h"

class TRixComponent;

// A TObject, so that the form is the Sender of the component's parameter updates.
class TEditorFormProtocol : public TObject {
public:

    // Binds the form to AComponent, copies it into the form's backup when DoBackup, fills
    // every control, re-applies the control dependencies and attaches the display hook.
    // A null AComponent leaves the form unbound.
    virtual void UpdateEditor(TRixComponent* AComponent, bool DoBackup) = 0;
    // Fired with the edited component as Sender on every reported change.
    virtual void SetOnParameterUpdate(TNotifyEvent Value) = 0;
    virtual void ToggleLive(bool Value) = 0;
    virtual void ToggleContinuous(bool Value) = 0;
    virtual void ToggleDock(bool Value) = 0;
    virtual void ToggleStayOnTop(bool Value) = 0;
    // Shows or hides the page of that caption; a form without such a page ignores it.
    virtual void SetPageVisible(const std::string& Caption, bool Visible) = 0;
};

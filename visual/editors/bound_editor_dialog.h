// The dialogs of the components that have no typed dialog of their own (the time-signal
// analyser, the file reader, the sound-card components): a signal dialog that accepts
// components of class T only and binds the form it opens the way the typed dialogs bind
// theirs (backup taken, Live, Dock and Stay on top from the dialog), so the form is never
// shown unbound. A class T without a list twin accepts no SourceList.
#pragma once

#include "visual/editors/editor_form_protocol.h"
#include "visual/editors/signal_dialogs.h"

template <class T>
class TBoundEditorDialog : public TCustomSignalDialog {
public:
    explicit TBoundEditorDialog(TComponent* AOwner) : TCustomSignalDialog(AOwner) {}
    T* Source() const { return static_cast<T*>(TRixDialog::Source()); }

protected:
    bool Accepts(const TRixComponent& Value) const override { return dynamic_cast<const T*>(&Value) != nullptr; }
    bool AcceptsList(const TAnalysisList& Value) const override {
        (void)Value;
        return false;
    }
    void InitEditorForm(TEditorFormProtocol& Form) override {
        Form.UpdateEditor(CurrentSource(), true);
        Form.ToggleLive(ShowLive());
        Form.ToggleDock(Docking());
        Form.ToggleStayOnTop(StayOnTop());
    }
};

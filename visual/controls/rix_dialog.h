// The component that opens a component's editor form: it finds the form's factory by the
// name the component answers from EditorFormClassName, creates the form, passes its
// settings on to the form's number fields, and shows it modeless, modal or embedded in
// a parent widget. Editor forms register their factories at start-up.
//
// The template routines load and save a component's template as a .cfg file chosen
// through UserPrompts().
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "dsp/components/rix_component.h"

using TEditorFormFactory = std::function<QWidget*()>;
// Registers Factory under the form class name (ignoring case); a second registration
// of a name replaces the first.
void RegisterEditorForm(const std::string& ClassName, TEditorFormFactory Factory);
void UnregisterEditorForm(const std::string& ClassName);

class TRixDialog : public TRixComponent {
    WAVEMIRE_PUBLISHED(TRixDialog)

    explicit TRixDialog(TComponent* AOwner);
    ~TRixDialog() override;
    static constexpr const char* DefaultRegistryPath = "\\Software\\Ostrel Research\\Korvane";

    TRixComponent* Source() const { return FSource; }
    virtual void SetSource(TRixComponent* Value);
    bool StoreInRegistry() const { return FStoreInRegistry; }
    void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
    const std::string& RegistryPath() const { return FRegistryPath; }
    void SetRegistryPath(const std::string& Value) { FRegistryPath = Value; }
    bool StayOnTop() const { return FStayOnTop; }
    void SetStayOnTop(bool Value) { FStayOnTop = Value; }
    bool ShowLive() const { return FShowLive; }
    void SetShowLive(bool Value) { FShowLive = Value; }
    // Kept for the forms: no dock host exists yet.
    bool Docking() const { return FDocking; }
    void SetDocking(bool Value) { FDocking = Value; }
    const std::string& FormCaption() const { return FFormCaption; }
    void SetFormCaption(const std::string& Value) { FFormCaption = Value; }
    // Fired with the new form before it is shown.
    void SetOnBeforeUpdate(std::function<void(QWidget* Form)> Value) { FOnBeforeUpdate = std::move(Value); }

    // Opens the editor modeless, modal, or embedded in Parent (modeless). Raises
    // EKorvaneException "Source = nil" without a source; while the source's editor is
    // open only brings the form to the front; a component without a registered editor
    // opens nothing. A form the dialog still holds for another component is closed first,
    // through its own closing.
    void Execute();
    void ExecuteModal();
    virtual void Execute(QWidget* Parent);
    virtual TRixComponent* CurrentSource() const { return FSource; }
    // The editor form while it exists.
    QWidget* EditorForm() const { return FEditorForm; }

    void ReferenceRemoved(TObject* Sender) override;

protected:
    // The component the open form was opened for (null without a form); the dialog stays
    // linked to it while the form is open, also when Source changes meanwhile.
    TRixComponent* EditedSource() const { return FEditedSource; }
    // Empty here: the dialogs of the editors hand their source to the form.
    virtual void PrepareEditor(bool Modal) { (void)Modal; }

private:
    void Open(bool Modal, QWidget* Parent);
    void FormGone();
    void CloseEditorForm();
    void CloseEarlierForm();

    TRixComponent* FSource = nullptr;
    bool FStoreInRegistry = false;
    std::string FRegistryPath = DefaultRegistryPath;
    bool FStayOnTop = false;
    bool FShowLive = false;
    bool FDocking = false;
    std::function<void(QWidget*)> FOnBeforeUpdate;
    std::string FFormCaption;
    QPointer<QWidget> FEditorForm;
    QMetaObject::Connection FFormGone;
    TRixComponent* FEditedSource = nullptr;  // whose EditorActive the open form holds; linked
};

// The filter of the template dialogs.
inline constexpr const char* ComponentTemplateFilter = "Config files (*.cfg)|*.cfg|All files (*.*)|*.*";
// Around the dialog routines with C's block-assignment mode on (off again afterwards).
bool LoadComponentTemplate(TRixComponent& C);
bool SaveComponentTemplate(TRixComponent& C);
// False when cancelled; a chosen file that does not exist raises EKorvaneException
// "File not found!". Saving with the first filter gives the name the extension ".cfg".
bool LoadComponentTemplateDialog(TRixComponent& C);
bool SaveComponentTemplateDialog(TRixComponent& C);

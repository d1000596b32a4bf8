#include "visual/controls/rix_dialog.h"

#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "numeric/core/errors.h"
#include "platform/class_registry.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"

namespace {

// The editor forms are a category of the class registry, by form class name.
const TClassCategory<TEditorFormFactory>& EditorForms() {
    static const TClassCategory<TEditorFormFactory> category;
    return category;
}

// Runs Dialog with C's block-assignment mode on; the mode ends off, also on errors.
bool WithBlockAssign(TRixComponent& C, bool (*Dialog)(TRixComponent&)) {
    C.SetBlockAssign(true);
    bool result = false;
    try {
        result = Dialog(C);
    } catch (...) {
        C.SetBlockAssign(false);
        throw;
    }
    C.SetBlockAssign(false);
    return result;
}

}  // namespace

void RegisterEditorForm(const std::string& ClassName, TEditorFormFactory Factory) {
    EditorForms().Add(ClassName, std::move(Factory), TNameClash::Replace);
}

void UnregisterEditorForm(const std::string& ClassName) { EditorForms().Remove(ClassName); }

const TClassInfo& TRixDialog::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixDialog>(
        "TRixDialog", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TRixDialog>& p) {
            p.Boolean("StoreInRegistry", &TRixDialog::StoreInRegistry, &TRixDialog::SetStoreInRegistry, false);
            // Back to what a new dialog has before a stream's body.
            p.String("RegistryPath", &TRixDialog::RegistryPath, &TRixDialog::SetRegistryPath)
                .ResetWith([](TRixDialog& d) { d.SetRegistryPath(DefaultRegistryPath); });
            p.Boolean("StayOnTop", &TRixDialog::StayOnTop, &TRixDialog::SetStayOnTop, false);
            p.Boolean("ShowLive", &TRixDialog::ShowLive, &TRixDialog::SetShowLive, false);
            p.Boolean("Docking", &TRixDialog::Docking, &TRixDialog::SetDocking, false);
            p.String("FormCaption", &TRixDialog::FormCaption, &TRixDialog::SetFormCaption);
        });
    return info;
}

TRixDialog::TRixDialog(TComponent* AOwner) : TRixComponent(AOwner) {}

TRixDialog::~TRixDialog() {
    CloseEditorForm();
}

// Frees the editor form without waiting for its own closing.
void TRixDialog::CloseEditorForm() {
    if (!FEditorForm) return;
    QObject::disconnect(FFormGone);
    FormGone();
    delete FEditorForm.data();
}

// The form of an earlier source goes through its own closing (its last report, and what it
// writes back), then at once, before the next form is made.
void TRixDialog::CloseEarlierForm() {
    if (!FEditorForm) return;
    QObject::disconnect(FFormGone);
    QPointer<QWidget> form = FEditorForm;
    form->close();
    FormGone();
    delete form.data();
}

void TRixDialog::SetSource(TRixComponent* Value) {
    if (Value == FSource) return;
    // The component an open form edits stays linked until the form goes.
    if (FSource && FSource != FEditedSource) FSource->Reference().RemoveWithoutNotify(*this);
    FSource = Value;
    if (FSource) FSource->Reference().Add(*this);
}

void TRixDialog::ReferenceRemoved(TObject* Sender) {
    if (Sender == FEditedSource) FEditedSource = nullptr;
    if (Sender == FSource) FSource = nullptr;
}

void TRixDialog::FormGone() {
    TRixComponent* edited = std::exchange(FEditedSource, nullptr);
    if (!edited) return;
    edited->SetEditorActive(false);
    if (edited != FSource) edited->Reference().RemoveWithoutNotify(*this);
}

void TRixDialog::Execute() { Open(false, nullptr); }
void TRixDialog::ExecuteModal() { Open(true, nullptr); }
void TRixDialog::Execute(QWidget* Parent) { Open(false, Parent); }

void TRixDialog::Open(bool Modal, QWidget* Parent) {
    TRixComponent* s = CurrentSource();
    if (!s) RaiseKorvaneError("Source = nil");
    if (s->EditorActive()) {
        if (FEditorForm) {
            FEditorForm->show();
            FEditorForm->raise();
            FEditorForm->activateWindow();
        }
        return;
    }
    const auto factory = EditorForms().Find(s->EditorFormClassName());
    if (!factory || !*factory) return;
    CloseEarlierForm();
    QWidget* form = (*factory)();
    if (!form) return;
    form->setAttribute(Qt::WA_DeleteOnClose);
    FEditorForm = form;
    FFormGone = QObject::connect(form, &QObject::destroyed, [this] { FormGone(); });

    // By its dynamic type: Qt's search by class would also answer every plain line edit.
    for (QLineEdit* line : form->findChildren<QLineEdit*>()) {
        auto* edit = dynamic_cast<TRixFloatEdit*>(line);
        if (!edit) continue;
        edit->SetRegistryPath(FRegistryPath + "\\" + Name());
        edit->SetStoreInRegistry(FStoreInRegistry);
        edit->LoadFromRegistry();
    }
    if (!FFormCaption.empty()) form->setWindowTitle(QString::fromStdString(FFormCaption));
    s->SetEditorActive(true);
    FEditedSource = s;
    s->Reference().Add(*this);  // so that the dialog learns when the edited component goes
    if (FStayOnTop) form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (Parent) {
        form->setParent(Parent, Qt::Widget);  // no frame of its own
        if (auto* frame = dynamic_cast<QFrame*>(form)) frame->setFrameShape(QFrame::NoFrame);
        QLayout* layout = Parent->layout();
        if (!layout) {
            layout = new QVBoxLayout(Parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(form);
        form->show();
        Modal = false;
    }
    try {
        if (FOnBeforeUpdate) FOnBeforeUpdate(form);
        PrepareEditor(Modal);
    } catch (...) {
        // A half-bound form is never shown: it goes, the component's editor can open
        // again, and the error reaches the caller.
        CloseEditorForm();
        throw;
    }
    if (!Modal) {
        if (!Parent) form->show();
        return;
    }
    if (auto* dialog = dynamic_cast<QDialog*>(form)) {
        dialog->exec();
    } else {
        QPointer<QWidget> guard(form);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (guard) loop.exec();
    }
}

// ----- templates

bool LoadComponentTemplateDialog(TRixComponent& C) {
    TFileChoice choice;
    choice.Filter = ComponentTemplateFilter;
    if (!UserPrompts().ChooseOpenFile(choice)) return false;
    std::error_code ec;
    if (choice.FileName.empty() || !std::filesystem::is_regular_file(choice.FileName, ec))
        RaiseKorvaneError("File not found!");
    C.LoadTemplateFromFile(choice.FileName);
    return true;
}

bool SaveComponentTemplateDialog(TRixComponent& C) {
    TFileChoice choice;
    choice.Filter = ComponentTemplateFilter;
    if (!UserPrompts().ChooseSaveFile(choice)) return false;
    std::string name = choice.FileName;
    if (choice.FilterIndex == 1) name = std::filesystem::path(name).replace_extension(".cfg").string();
    C.SaveTemplateToFile(name);
    return true;
}

bool LoadComponentTemplate(TRixComponent& C) { return WithBlockAssign(C, LoadComponentTemplateDialog); }
bool SaveComponentTemplate(TRixComponent& C) { return WithBlockAssign(C, SaveComponentTemplateDialog); }

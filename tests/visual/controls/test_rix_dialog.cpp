/*
 * Opens, reuses, replaces and closes component editor forms through a dialog component, and saves
 * and loads component templates through file prompts with scripted answers. A test component names
 * its form class, the fixture registers a factory under that name, and Execute looks it up, shows
 * the form and marks the component's editor as active. A closed form is deleted later, so tests
 * flush the deferred deletions before they check that the dialog has let go of it. The template
 * tests work in a temporary folder and read the written files back.
 */
#include "visual/controls/rix_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "recording_prompts.h"
#include "visual/controls/float_edit.h"

namespace {

// A component with an editor form and one stored property.
class TEditedThing : public TRixComponent {
    WAVEMIRE_PUBLISHED(TEditedThing)

    explicit TEditedThing(TComponent* AOwner) : TRixComponent(AOwner) {}
    int Order() const { return FOrder; }
    void SetOrder(int Value) { FOrder = Value; }
    std::string EditorFormClassName() const override { return FEditor; }
    // Public so that a test can point the component at another form name, an unknown one or none.
    std::string FEditor = "TThingEditorForm";

private:
    int FOrder = 4;
};

const TClassInfo& TEditedThing::StaticClassInfo() {
    // Built on the first call and kept for the rest of the run. The 4 at the end matches the
    // starting value of FOrder; change them together.
    static const TClassInfo info = TClassInfo::Make<TEditedThing>(
        "TEditedThing", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TEditedThing>& p) {
            p.Integer("Order", &TEditedThing::Order, &TEditedThing::SetOrder, 4);
        });
    return info;
}

// Notes whether the widget it watches was asked to close.
class TCloseWatch : public QObject {
public:
    // Keeps a reference, so the flag has to outlive the watch. A widget that is simply deleted
    // gets no Close event, which is how a proper closing can be told from a deletion.
    explicit TCloseWatch(bool& Asked) : FAsked(Asked) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Close) FAsked = true;
        // The base class returns false, so the event goes on to the widget and the closing is not
        // held up.
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool& FAsked;
};

class RixDialogTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterClass<TEditedThing>();
        // The factory captures the fixture, so TearDown has to unregister it; left in the registry
        // it would refer to a destroyed object in the next test.
        RegisterEditorForm("TThingEditorForm", [this]() -> QWidget* {
            ++Created;
            auto* form = new QWidget;
            form->setWindowTitle("Thing");
            (new TRixFloatEdit(form))->SetName("Gain");
            (new TRixFloatEdit(form))->SetName("Level");
            new QLineEdit(form);  // a plain line edit is no number field
            return form;
        });
        Dialog.SetName("Dialog1");
        Dialog.SetSource(Thing);
    }
    void TearDown() override {
        UnregisterEditorForm("TThingEditorForm");
        // Thing goes before the Dialog member is destroyed, so the dialog sees its source
        // disappear. A test that deletes Thing itself sets it to null, which makes this delete do
        // nothing.
        delete Thing;
    }
    TEditedThing* Thing = new TEditedThing(nullptr);
    TRixDialog Dialog{nullptr};
    int Created = 0;
};

TEST_F(RixDialogTest, ExecuteTwiceShowsOneEditor) {
    Dialog.SetFormCaption("Filter");
    Dialog.Execute();
    QWidget* form = Dialog.EditorForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Thing->EditorActive());
    EXPECT_EQ(form->windowTitle(), "Filter");
    Dialog.Execute();
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(Dialog.EditorForm(), form);
    form->close();  // the form frees itself on closing and clears EditorActive
    // No event loop runs in the test, so the form's deferred deletion has to be delivered by hand
    // before the dialog can be seen without a form.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Dialog.EditorForm(), nullptr);
    EXPECT_FALSE(Thing->EditorActive());
    Dialog.Execute();
    EXPECT_EQ(Created, 2);
}

// A new Source is only stored and linked: the open form keeps editing the earlier one, whose
// editor stays active, until the next Execute closes that form and opens the new source's.
TEST_F(RixDialogTest, ANewSourceLeavesTheOpenEditorToItsComponent) {
    Dialog.Execute();
    // A QPointer turns null when the form is destroyed, so it can be asked about the form
    // afterwards, where a plain pointer would dangle.
    QPointer<QWidget> first = Dialog.EditorForm();
    ASSERT_TRUE(first);
    bool asked = false;
    TCloseWatch watch(asked);
    first->installEventFilter(&watch);
    auto* other = new TEditedThing(nullptr);
    // Nothing is created or closed here; Created reaches 2 only through the Execute below.
    Dialog.SetSource(other);
    EXPECT_TRUE(Thing->EditorActive()) << "the Source setter ended the earlier editor";
    EXPECT_TRUE(first && first->isVisible());
    Dialog.Execute();
    EXPECT_TRUE(asked) << "the earlier form was not closed through its own closing";
    EXPECT_FALSE(first);
    EXPECT_FALSE(Thing->EditorActive());
    EXPECT_TRUE(other->EditorActive());
    EXPECT_EQ(Created, 2);

    // The earlier component going while its form is open is no harm to the form's closing.
    Dialog.SetSource(Thing);
    QPointer<QWidget> second = Dialog.EditorForm();
    // Without another Execute the open form is still the one made for other, while the dialog's
    // source is already Thing. The form now outlives the component it edits.
    delete other;
    ASSERT_TRUE(second);
    second->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Dialog.EditorForm(), nullptr);
    EXPECT_EQ(Dialog.Source(), Thing);
}

TEST_F(RixDialogTest, NumericFieldsGetTheDialogsSettingsKey) {
    Dialog.SetStoreInRegistry(true);
    Dialog.Execute();
    std::vector<TRixFloatEdit*> edits;
    // The search by QLineEdit also finds the plain line edit, three in all; the cast keeps the two
    // number fields.
    for (QLineEdit* line : Dialog.EditorForm()->findChildren<QLineEdit*>())
        if (auto* e = dynamic_cast<TRixFloatEdit*>(line)) edits.push_back(e);
    ASSERT_EQ(edits.size(), 2u);
    for (TRixFloatEdit* e : edits) {
        // The path ends in the dialog's own name, set in SetUp, and both fields get the same one.
        EXPECT_EQ(e->RegistryPath(), "\\Software\\Ostrel Research\\Korvane\\Dialog1");
        EXPECT_TRUE(e->StoreInRegistry());
        e->SetStoreInRegistry(false);  // keep the test's settings out of the store
    }
}

TEST_F(RixDialogTest, EmbeddingFillsTheParentWithoutBorder) {
    QWidget parent;
    parent.resize(300, 200);
    // A child counts as visible only while its parent is shown.
    parent.show();
    Dialog.Execute(&parent);
    QWidget* form = Dialog.EditorForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), &parent);
    // Execute has given the parent a layout. Activating it sets the form's geometry now instead of
    // at a later event.
    parent.layout()->activate();
    EXPECT_EQ(form->geometry(), parent.rect());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(RixDialogTest, ModalEditorReturnsWhenClosed) {
    int before = 0;
    Dialog.SetOnBeforeUpdate([&](QWidget* Form) {
        ++before;
        // ExecuteModal does not return while the form is open, so the closing has to be queued
        // beforehand. The timer fires once the modal loop runs, and with Form as its context it is
        // dropped if the form goes first.
        QTimer::singleShot(0, Form, [Form] { Form->close(); });
    });
    Dialog.ExecuteModal();
    EXPECT_EQ(before, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Dialog.EditorForm(), nullptr);
    EXPECT_FALSE(Thing->EditorActive());
}

TEST_F(RixDialogTest, ComponentWithoutEditorOpensNothing) {
    // An empty name and a name nobody registered end alike: no exception, no form, and the
    // component is not left marked as being edited.
    Thing->FEditor = "";
    EXPECT_NO_THROW(Dialog.Execute());
    Thing->FEditor = "TNoSuchForm";
    EXPECT_NO_THROW(Dialog.Execute());
    EXPECT_EQ(Dialog.EditorForm(), nullptr);
    EXPECT_FALSE(Thing->EditorActive());
}

// The form is found by its class name in any case; a later registration of the name (in
// any case) serves from then on, and unregistering in any case takes it away.
TEST_F(RixDialogTest, FormNamesIgnoreCaseAndTheLastRegistrationServes) {
    // The title of the form Execute opens ("" for none); the form is closed again.
    auto openedTitle = [this] {
        Dialog.Execute();
        QWidget* form = Dialog.EditorForm();
        if (!form) return QString();
        // Copied before closing, since the form no longer exists after the flush.
        const QString title = form->windowTitle();
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return title;
    };
    Thing->FEditor = "tthingeditorFORM";
    EXPECT_EQ(openedTitle(), "Thing");
    RegisterEditorForm("TTHINGEDITORFORM", [] {
        auto* form = new QWidget;
        form->setWindowTitle("Other thing");
        return form;
    });
    EXPECT_EQ(openedTitle(), "Other thing");
    // Still 1: the second opening used the new factory, not the fixture's.
    EXPECT_EQ(Created, 1);
    // The fixture's registration does not come back, as the later one had replaced it. TearDown
    // unregisters the name once more, so doing that for a missing name has to be harmless.
    UnregisterEditorForm("TThingEditorform");
    EXPECT_EQ(openedTitle(), "");
    EXPECT_FALSE(Thing->EditorActive());
}

TEST_F(RixDialogTest, DestroyedSourceLeavesNil) {
    Dialog.Execute();
    delete Thing;
    // Keeps TearDown from deleting the component a second time.
    Thing = nullptr;
    EXPECT_EQ(Dialog.Source(), nullptr);
    try {
        Dialog.Execute();
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Source = nil");
    }
    // The failed Execute left the earlier form open, so there is still one to close.
    Dialog.EditorForm()->close();  // closing after the source is gone touches nothing
}

// ----- templates

class TemplateFiles : public testing::Test {
protected:
    void SetUp() override { RegisterClass<TEditedThing>(); }
    std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }
    static std::vector<uint8_t> Bytes(const std::string& File) {
        std::ifstream f(File, std::ios::binary);
        // A file that cannot be opened gives an empty vector, not an error.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    QTemporaryDir Dir;
    TPromptsScope Prompts;
    TEditedThing Thing{nullptr};
};

TEST_F(TemplateFiles, SavingWithTheFirstFilterWritesACfgFileOfTheTemplateStream) {
    Thing.SetOrder(7);
    Prompts->Confirm = true;
    Prompts->Answer = Path("x.txt");
    EXPECT_TRUE(SaveComponentTemplate(Thing));
    EXPECT_EQ(Prompts->LastRequest.Filter, "Config files (*.cfg)|*.cfg|All files (*.*)|*.*");
    // The extension is replaced, not added to: x.txt becomes x.cfg, and nothing is written under
    // the typed name.
    EXPECT_FALSE(std::filesystem::exists(Path("x.txt")));
    TMemoryStream expected;
    Thing.SaveTemplateToStream(expected);
    EXPECT_EQ(Bytes(Path("x.cfg")), expected.Bytes());
    // The flag must not stay set after saving.
    EXPECT_FALSE(Thing.GetBlockAssign());
}

TEST_F(TemplateFiles, SavingWithTheSecondFilterKeepsTheName) {
    Prompts->Confirm = true;
    Prompts->Answer = Path("x.txt");
    // Filters count from 1, so 2 is the "All files" entry, which leaves the extension alone.
    Prompts->AnswerFilter = 2;
    EXPECT_TRUE(SaveComponentTemplate(Thing));
    EXPECT_TRUE(std::filesystem::exists(Path("x.txt")));
}

TEST_F(TemplateFiles, LoadingReadsTheTemplateBack) {
    Thing.SetOrder(9);
    Prompts->Confirm = true;
    Prompts->Answer = Path("t.cfg");
    ASSERT_TRUE(SaveComponentTemplate(Thing));
    // Neither this 1 nor the initial 4 equals the saved 9, so only a real read of the file can
    // pass.
    Thing.SetOrder(1);
    EXPECT_TRUE(LoadComponentTemplate(Thing));
    EXPECT_EQ(Thing.Order(), 9);
    EXPECT_FALSE(Thing.GetBlockAssign());
}

TEST_F(TemplateFiles, MissingFileRaisesAndCancelChangesNothing) {
    Prompts->Confirm = true;
    Prompts->Answer = Path("missing.cfg");
    try {
        LoadComponentTemplate(Thing);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "File not found!");
    }
    // The flag has to be off even when loading ends in an exception.
    EXPECT_FALSE(Thing.GetBlockAssign());
    Prompts->Confirm = false;
    Thing.SetOrder(3);
    EXPECT_FALSE(LoadComponentTemplate(Thing));
    EXPECT_FALSE(SaveComponentTemplate(Thing));
    EXPECT_EQ(Thing.Order(), 3);
    // Neither the failed load nor the two cancelled prompts may leave a file behind.
    EXPECT_TRUE(QDir(Dir.path()).isEmpty());
}

}  // namespace

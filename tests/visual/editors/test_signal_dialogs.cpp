/*
 * Opens, changes and closes component editors through their dialogs, checking what reaches the
 * component, who is told of it and when the form goes away. SignalDialogTest registers probe forms
 * under the names the dialogs look up, so Execute builds a TProbeForm and its address lands in
 * Form or BiForm, QPointers that turn null once the form is deleted. The component's and the
 * dialog's parameter events write to one Log, which therefore shows their order. Tests of
 * ExecuteModal queue their clicks on a zero timer beforehand, because that call returns only after
 * the form has closed.
 */
#include "visual/editors/signal_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <thread>
#include <vector>

#include "../controls/recording_prompts.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "visual/editors/editor_form_skeleton.h"
#include "visual/editors/editors_startup.h"

namespace {

// Comparing these bytes compares all the state a template saves at once, without naming single
// properties.
std::vector<uint8_t> TemplateBytes(TRixComponent& C) {
    TMemoryStream s;
    C.SaveTemplateToStream(s);
    return s.Bytes();
}

// A form of the skeleton with one check box and one list, logging what it is asked to do.
template <class T>
class TProbeForm : public TComponentEditorForm<T> {
public:
    QCheckBox* Logarithmic = new QCheckBox("Logarithmic");
    QComboBox* Padding = new QComboBox;
    // Fills counts completed or started refills from the component, Displays the repaints; tests
    // compare them before and after a step.
    int Fills = 0, Displays = 0;
    std::thread::id DisplayThread;
    bool Reversed = false;
    // Makes FillControls throw, so that opening the editor fails halfway.
    bool FailBinding = false;
    bool FailRestore = false;

    TProbeForm() {
        auto* page = new QWidget;
        // The controls are created without a parent; the page takes them over, and the tab widget
        // takes the page, so they are freed with the form.
        Logarithmic->setParent(page);
        Padding->setParent(page);
        Padding->addItems({"1", "2", "4"});
        // The base class depends on T, so its members are found only through this->.
        this->Pages()->addTab(page, "Basic");
        this->Pages()->addTab(new QWidget, "Bands");
        // SG is read when the handler runs, not when it is connected, since the form is
        // constructed before a component is bound to it.
        this->ConnectCheck(Logarithmic, [this](bool On) { this->SG->SetLogarithmic(On); });
        // Index 2 gives 1 << 2 = 4, the item with that text. This works only while the items are
        // successive powers of two starting at 1.
        this->ConnectCombo(Padding, [this](int Index) { this->SG->SetZeroPadding(1 << Index); });
    }
    using TEditorFormSkeleton::Filling;

protected:
    void FillControls() override {
        // Thrown before the counter moves, so a failed binding is not counted as a fill.
        if (FailBinding) RaiseKorvaneError("binding failed");
        ++Fills;
        Logarithmic->setChecked(this->SG->Logarithmic());
        const int z = this->SG->ZeroPadding();
        // The inverse of the handler in the constructor: 4 selects index 2. A value without an
        // item, such as 128, selects nothing instead of a wrong entry.
        Padding->setCurrentIndex(z == 1 ? 0 : z == 2 ? 1 : z == 4 ? 2 : -1);
    }
    void DisplayUpdate() override {
        ++Displays;
        // Kept so that a test can tell which thread the repaint ran on.
        DisplayThread = std::this_thread::get_id();
    }
    // Switches the order of the two reports: true puts the component's event before the dialog's.
    bool ComponentReportsFirst() const override { return Reversed; }
    void RestoreBackup() override {
        // Thrown before the base class restores anything, so the component still has its changes
        // when the error arrives.
        if (FailRestore) RaiseKorvaneError("restore failed");
        TComponentEditorForm<T>::RestoreBackup();
    }
};

using TSpectrumProbe = TProbeForm<TSpectrumAnalyzer>;

class SignalDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The start-up registration comes first, so the probe forms registered below are the ones
        // found under these names.
        EditorsStartup();
        RegisterEditorForm("TSpectrumAnaForm", [this]() -> QWidget* {
            auto* form = new TSpectrumProbe;
            // Copied when the form is created, so a test has to set the fixture's flag before
            // Execute.
            form->FailBinding = FailBinding;
            // Stored before the form is bound, so a form that fails in binding can still be
            // followed until it is freed.
            Form = form;
            return form;
        });
        RegisterEditorForm("TBispectrumAnaForm", [this]() -> QWidget* {
            auto* form = new TProbeForm<TBiSpectrumAnalyzer>;
            form->Reversed = true;
            BiForm = form;
            return form;
        });
        Dialog.SetName("SpectrumDialog1");
        Analyzer->SetOnParameterUpdate([this](TObject*) { Log.push_back("component"); });
        Dialog.SetOnParameterUpdate([this](TObject* Sender) {
            // The sender is compared with the analyser to show that the dialog passes on the
            // edited component rather than itself.
            Log.push_back(Sender == Analyzer ? "dialog(SG)" : "dialog(?)");
        });
    }
    void TearDown() override {
        // The registered functions capture this fixture and must not outlive it. The regular forms
        // are registered again afterwards for whatever runs next.
        UnregisterEditorForm("TSpectrumAnaForm");
        UnregisterEditorForm("TBispectrumAnaForm");
        RegisterEditorForms();
        delete Analyzer;
    }
    // A plain pointer so that a test can delete the component early; it then sets the pointer to
    // null, which makes the delete in TearDown harmless.
    TSpectrumAnalyzer* Analyzer = new TSpectrumAnalyzer(nullptr);
    TSpectrumAnalyzerDialog Dialog{nullptr};
    QPointer<TSpectrumProbe> Form;
    QPointer<TProbeForm<TBiSpectrumAnalyzer>> BiForm;
    bool FailBinding = false;
    std::vector<std::string> Log;
};

TEST_F(SignalDialogTest, SourceListIndexIsClampedIntoTheList) {
    TSpectrumAnalyzerList list(nullptr);
    struct TCase {
        int Count, Index, Expected;
    };
    // Among three items, index 5 becomes 2 and -4 becomes 0. An empty list has no valid index, so
    // any request gives -1.
    for (const TCase& c : {TCase{3, 5, 2}, TCase{3, -4, 0}, TCase{3, 1, 1}, TCase{0, 0, -1}, TCase{0, 3, -1}}) {
        list.SetCount(c.Count);
        Dialog.SetSourceList(&list);
        Dialog.SetSourceListIndex(c.Index);
        EXPECT_EQ(Dialog.SourceListIndex(), c.Expected) << c.Count << " items, index " << c.Index;
        // The list is asked for an item only when it has one; otherwise the expected index is -1.
        EXPECT_EQ(Dialog.CurrentSource(), c.Count ? list.Items(c.Expected) : nullptr);
    }
    // An empty list has nothing to edit.
    try {
        Dialog.Execute();
        FAIL() << "Execute opened an editor of an empty list";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "Source = nil");
    }
    // Without a list the index reads 0 whatever was asked for, unlike the -1 of an empty list.
    Dialog.SetSourceList(nullptr);
    Dialog.SetSourceListIndex(4);
    EXPECT_EQ(Dialog.SourceListIndex(), 0);
}

// Assigning a list leaves the index alone: a list assigned empty opens its first item once
// it has one.
TEST_F(SignalDialogTest, AListAssignedEmptyOpensItsFirstItemOnceFilled) {
    TSpectrumAnalyzerList list(nullptr);
    Dialog.SetSourceList(&list);
    // Still 0 although the list is empty: only SetSourceListIndex clamps, and it would have made
    // this -1.
    EXPECT_EQ(Dialog.SourceListIndex(), 0);
    list.SetCount(2);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    EXPECT_TRUE(list.Items(0)->EditorActive());
    EXPECT_FALSE(list.Items(1)->EditorActive());
}

// The editor of another item closes the form of the earlier one through its own close
// sequence: its last report goes out for the earlier item, which is free for a new editor.
TEST_F(SignalDialogTest, AnotherItemsEditorClosesTheEarlierFormThroughItsCloseSequence) {
    TSpectrumAnalyzerList list(nullptr);
    list.SetCount(2);
    // The index is captured by value because the handlers run after the loop has ended.
    for (int i = 0; i < 2; ++i)
        list.Items(i)->SetOnParameterUpdate([this, i](TObject*) { Log.push_back("component " + std::to_string(i)); });
    Dialog.SetOnParameterUpdate([&](TObject* Sender) {
        Log.push_back(Sender == list.Items(0) ? "dialog 0" : Sender == list.Items(1) ? "dialog 1" : "dialog ?");
    });
    Dialog.SetSourceList(&list);
    Dialog.Execute();
    // The second Execute overwrites Form, so the first form needs its own guarded pointer.
    QPointer<TSpectrumProbe> first = Form;
    ASSERT_TRUE(first);
    // Index 2 sets zero padding 4. Live is off, so the change stays unreported until the form
    // closes.
    first->Padding->setCurrentIndex(2);
    Dialog.SetSourceListIndex(1);
    Dialog.Execute();
    EXPECT_FALSE(first);
    // One pair of reports, both for item 0, although the dialog's index has already moved to 1.
    EXPECT_EQ(Log, (std::vector<std::string>{"dialog 0", "component 0"}));
    EXPECT_EQ(list.Items(0)->ZeroPadding(), 4) << "the earlier form's change was undone";
    EXPECT_FALSE(list.Items(0)->EditorActive());
    // The hook would otherwise go on calling a form that no longer exists.
    EXPECT_FALSE(static_cast<bool>(list.Items(0)->OnDisplayUpdate()));
    ASSERT_TRUE(Form);
    EXPECT_TRUE(list.Items(1)->EditorActive());
}

TEST_F(SignalDialogTest, SourceAndSourceListExcludeEachOther) {
    TSpectrumAnalyzerList list(nullptr);
    list.SetCount(2);
    Dialog.SetSource(Analyzer);
    Dialog.SetSourceList(&list);
    EXPECT_EQ(Dialog.Source(), nullptr);
    EXPECT_EQ(Dialog.CurrentSource(), list.Items(0));
    Dialog.SetSource(Analyzer);
    EXPECT_EQ(Dialog.SourceList(), nullptr);
    EXPECT_EQ(Dialog.CurrentSource(), Analyzer);
    // A component of another class is refused, the dialog unchanged.
    TSignalFilter filter(nullptr);
    // The class is checked before anything is assigned, so the earlier source survives the error.
    EXPECT_THROW(Dialog.SetSource(&filter), EKorvaneException);
    EXPECT_EQ(Dialog.Source(), Analyzer);
}

TEST_F(SignalDialogTest, DestroyingTheEditedComponentClearsTheDialogAndFreesItsForm) {
    Dialog.SetSource(Analyzer);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    // Deleted while its form is open: the dialog has to drop both its reference and the form.
    delete Analyzer;
    Analyzer = nullptr;
    EXPECT_EQ(Dialog.Source(), nullptr);
    EXPECT_FALSE(Form);
    EXPECT_EQ(Dialog.EditorForm(), nullptr);

    // A list frees its items before it goes: a form bound to an item goes with the list.
    auto* list = new TSpectrumAnalyzerList(nullptr);
    list->SetCount(3);
    Dialog.SetSourceList(list);
    // The last item rather than the first, so that the form depends on an item other than the
    // default one.
    Dialog.SetSourceListIndex(2);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    EXPECT_TRUE(list->Items(2)->EditorActive());
    delete list;
    EXPECT_EQ(Dialog.SourceList(), nullptr);
    EXPECT_FALSE(Form);
}

TEST_F(SignalDialogTest, ABindingErrorFreesTheFormAndTheEditorOpensAgain) {
    Dialog.SetSource(Analyzer);
    FailBinding = true;
    // The form exists by the time FillControls throws, so Execute has to undo a half-opened editor
    // before passing the error on.
    EXPECT_THROW(Dialog.Execute(), EKorvaneException);
    EXPECT_FALSE(Analyzer->EditorActive());
    EXPECT_FALSE(Form);
    FailBinding = false;
    // Works only if the failed attempt left the component free for a new editor.
    Dialog.Execute();
    ASSERT_TRUE(Form);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Analyzer->EditorActive());
}

// A Cancel whose restore fails still closes the editor: the error is shown, the component
// calls the closed form no more and its editor opens again.
TEST_F(SignalDialogTest, AFailedRestoreStillReleasesTheComponent) {
    TPromptsScope prompts;
    Dialog.SetSource(Analyzer);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    // Set after binding, so only the restore on Cancel fails.
    Form->FailRestore = true;
    QTest::mouseClick(Form->CancelButton(), Qt::LeftButton);
    // The error ends up as a message and does not leave the click handler as an exception.
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"restore failed"});
    EXPECT_FALSE(Analyzer->EditorActive());
    EXPECT_FALSE(static_cast<bool>(Analyzer->OnDisplayUpdate()));
    // Accepts a form that is already deleted as well as one that is only hidden.
    EXPECT_FALSE(Form && Form->isVisible());
    Dialog.Execute();
    ASSERT_TRUE(Form);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Analyzer->EditorActive());
}

TEST_F(SignalDialogTest, BindingSetsTheMarksPagesAndControlsFromTheDialogAndTheComponent) {
    Analyzer->SetLogarithmic(true);
    Analyzer->SetContinuous(false);
    Analyzer->SetZeroPadding(128);  // no item shows it
    Dialog.SetSource(Analyzer);
    Dialog.SetShowLive(true);
    Dialog.SetStayOnTop(true);
    Dialog.TabsVisible().Bands = false;
    Dialog.Execute();
    ASSERT_TRUE(Form);
    EXPECT_TRUE(Form->Logarithmic->isChecked());
    EXPECT_EQ(Form->Padding->currentIndex(), -1);
    // Clearing the list's selection while filling must not pass -1 to the handler, where it would
    // be used as a shift count.
    EXPECT_EQ(Analyzer->ZeroPadding(), 128) << "a list without selection wrote back";
    EXPECT_TRUE(Form->LiveItem()->isChecked());
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(Form->UpdateButton()->isVisibleTo(Form));
    EXPECT_FALSE(Form->ContinuousItem()->isChecked());
    EXPECT_TRUE(Form->StayOnTopItem()->isChecked());
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Bands is the second page. Hiding a tab keeps its index, so page 0 is still Basic.
    EXPECT_FALSE(Form->Pages()->isTabVisible(1));
    EXPECT_TRUE(Form->Pages()->isTabVisible(0));
    // Filling the controls changes their values and so fires their signals; none of that may count
    // as a user's change.
    EXPECT_TRUE(Log.empty()) << "binding reported a change";
    QStringList captions;
    for (QAction* a : Form->OptionsMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions.join("|"), "Live|Continuous|-|Stay on top|Dock|-|Save settings...|Load settings...");
    EXPECT_EQ(Form->OptionsButton()->text(), "        Options    ");
}

// Live off: changes reach the component at once but are reported only by "Update", OK or
// Cancel; Live on: every change is reported, the form's event first (the bispectrum
// editor's component first).
TEST_F(SignalDialogTest, ChangesAreReportedAsTheLiveMarkSays) {
    Dialog.SetSource(Analyzer);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    QTest::mouseClick(Form->Logarithmic, Qt::LeftButton);
    EXPECT_TRUE(Analyzer->Logarithmic());
    Form->Padding->setCurrentIndex(2);
    EXPECT_EQ(Analyzer->ZeroPadding(), 4);
    // Both values have reached the component, yet neither event has fired.
    EXPECT_TRUE(Log.empty());
    QTest::mouseClick(Form->UpdateButton(), Qt::LeftButton);
    // One report for two changes, and only the component's event: the button leaves the dialog's
    // event out.
    EXPECT_EQ(Log, (std::vector<std::string>{"component"}));

    Log.clear();
    Form->LiveItem()->trigger();
    EXPECT_FALSE(Form->UpdateButton()->isVisibleTo(Form));
    QTest::mouseClick(Form->Logarithmic, Qt::LeftButton);
    EXPECT_EQ(Log, (std::vector<std::string>{"dialog(SG)", "component"}));

    Log.clear();
    QTest::mouseClick(Form->OkButton(), Qt::LeftButton);
    // OK reports once more, even though the Live change before it was already reported.
    EXPECT_EQ(Log, (std::vector<std::string>{"dialog(SG)", "component"}));
    EXPECT_FALSE(Analyzer->EditorActive());

    auto* bispectrum = new TBiSpectrumAnalyzer(nullptr);
    TBiSpectrumAnalyzerDialog biDialog(nullptr);
    biDialog.SetSource(bispectrum);
    biDialog.SetShowLive(true);
    std::vector<std::string> biLog;
    bispectrum->SetOnParameterUpdate([&](TObject*) { biLog.push_back("component"); });
    biDialog.SetOnParameterUpdate([&](TObject*) { biLog.push_back("dialog"); });
    biDialog.Execute();
    ASSERT_TRUE(BiForm);
    QTest::mouseClick(BiForm->Logarithmic, Qt::LeftButton);
    // The probe answers true to ComponentReportsFirst, which turns the order of the earlier checks
    // around.
    EXPECT_EQ(biLog, (std::vector<std::string>{"component", "dialog"}));
    delete bispectrum;
}

// Cancel restores the state from before Execute, also after Load settings; OK keeps.
TEST_F(SignalDialogTest, CancelRestoresTheTemplateAndOkKeepsIt) {
    TPromptsScope prompts;
    QTemporaryDir dir;
    TSpectrumAnalyzer other(nullptr);
    // Differs from the state under test, so loading the file has a visible effect: padding 2 is
    // list index 1.
    other.SetZeroPadding(2);
    other.SetLogarithmic(true);
    const std::string cfg = dir.filePath("other.cfg").toStdString();
    other.SaveTemplateToFile(cfg);

    Dialog.SetSource(Analyzer);
    struct TCase {
        const char* Name;
        bool LoadFirst, Cancel;
    };
    for (const TCase& c : {TCase{"changes, Cancel", false, true}, TCase{"Load settings, Cancel", true, true},
                           TCase{"changes, OK", false, false}}) {
        // Taken anew for each case as the state Execute starts from. Cancel must return to it,
        // even when settings were loaded in between.
        const std::vector<uint8_t> before = TemplateBytes(*Analyzer);
        // Runs inside the modal event loop, once the form is there. The captured references stay
        // valid because ExecuteModal blocks until the form closes.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Form);
            if (c.LoadFirst) {
                prompts->Confirm = true;
                prompts->Answer = cfg;
                Form->LoadSettingsItem()->trigger();
                EXPECT_EQ(Analyzer->ZeroPadding(), 2);
                EXPECT_EQ(Form->Padding->currentIndex(), 1) << "the loaded state is not shown";
            }
            // Further changes follow the loading, so Cancel has two layers to undo: these and the
            // loaded file.
            QTest::mouseClick(Form->Logarithmic, Qt::LeftButton);
            Form->Padding->setCurrentIndex(2);
            QTest::mouseClick(c.Cancel ? Form->CancelButton() : Form->OkButton(), Qt::LeftButton);
        });
        Dialog.ExecuteModal();
        // A modal form is gone by the time the call returns, whichever button closed it.
        EXPECT_FALSE(Form) << c.Name;
        EXPECT_FALSE(Analyzer->EditorActive()) << c.Name;
        if (c.Cancel)
            EXPECT_EQ(TemplateBytes(*Analyzer), before) << c.Name;
        else
            EXPECT_NE(TemplateBytes(*Analyzer), before) << c.Name;
    }
    EXPECT_TRUE(prompts->Messages.empty());
}

// Only the Cancel button cancels: Esc leaves the form open with the changes made.
TEST_F(SignalDialogTest, EscIsNoCancel) {
    Dialog.SetSource(Analyzer);
    bool open = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(Form);
        QTest::mouseClick(Form->Logarithmic, Qt::LeftButton);
        // Sent to a control and then to the form itself, since a key press can arrive by either
        // way.
        QTest::keyClick(Form->Logarithmic, Qt::Key_Escape);
        QTest::keyClick(Form, Qt::Key_Escape);
        // Recorded while the form is still open; after ExecuteModal returns there is nothing left
        // to ask.
        open = Form && Form->isVisible() && !Form->CancelChanges();
        EXPECT_TRUE(Analyzer->Logarithmic());
        // Ends the modal loop, without which ExecuteModal would not return. The check covers a
        // form that Esc has already closed.
        if (Form) QTest::mouseClick(Form->OkButton(), Qt::LeftButton);
    });
    Dialog.ExecuteModal();
    EXPECT_TRUE(open);
    EXPECT_TRUE(Analyzer->Logarithmic());
}

TEST_F(SignalDialogTest, SaveSettingsWritesTheTemplateAndAForeignFileIsRefused) {
    TPromptsScope prompts;
    QTemporaryDir dir;
    Analyzer->SetZeroPadding(4);
    Dialog.SetSource(Analyzer);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    prompts->Confirm = true;
    // The answer ends in .txt but the first filter is chosen, so the file is expected under that
    // filter's extension, as saved.cfg.
    prompts->Answer = dir.filePath("saved.txt").toStdString();
    prompts->AnswerFilter = 1;
    Form->SaveSettingsItem()->trigger();
    EXPECT_EQ(prompts->LastRequest.Filter, "Config files (*.cfg)|*.cfg|All files (*.*)|*.*");
    TFileStream saved(dir.filePath("saved.cfg").toStdString(), fmOpenRead);
    std::vector<uint8_t> bytes(static_cast<size_t>(saved.Size()));
    saved.Read(bytes.data(), saved.Size());
    EXPECT_EQ(bytes, TemplateBytes(*Analyzer));

    TSignalFilter filter(nullptr);
    const std::string foreign = dir.filePath("filter.cfg").toStdString();
    filter.SaveTemplateToFile(foreign);
    const std::vector<uint8_t> before = TemplateBytes(*Analyzer);
    // The later comparison shows that a refused file does not even refresh the controls.
    const int fills = Form->Fills;
    prompts->Answer = foreign;
    Form->LoadSettingsItem()->trigger();
    // Ends the test if the count is wrong, because the next line reads the first message.
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(prompts->Messages[0], "Data format type missmatch: TSignalFilter <> TSpectrumAnalyzer");
    EXPECT_EQ(Form->Fills, fills) << "the form was refilled";
    EXPECT_EQ(TemplateBytes(*Analyzer), before);
}

// The display hook fired on a worker repaints on the GUI thread, once per burst.
TEST_F(SignalDialogTest, DisplayUpdatesFromAWorkerRepaintOnceOnTheGuiThread) {
    Dialog.SetSource(Analyzer);
    Dialog.Execute();
    ASSERT_TRUE(Form);
    const int shown = Form->Displays;
    std::thread worker([this] {
        // Calls the hook directly from the worker, fifty times, while the GUI thread waits in
        // join.
        for (int i = 0; i < 50; ++i) Analyzer->OnDisplayUpdate()(Analyzer);
    });
    worker.join();
    // Nothing is painted yet: the calls have only queued work, which needs the GUI thread's event
    // loop.
    EXPECT_EQ(Form->Displays, shown);
    QApplication::processEvents();
    // Fifty calls have become a single repaint.
    EXPECT_EQ(Form->Displays, shown + 1);
    EXPECT_EQ(Form->DisplayThread, std::this_thread::get_id());
    // Closed, the form leaves no hook behind.
    Form->accept();
    EXPECT_FALSE(static_cast<bool>(Analyzer->OnDisplayUpdate()));
}

}  // namespace

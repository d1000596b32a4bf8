/*
 * Implements the source handling of the signal dialogs and the binding of their editor forms. A
 * dialog holds either one component or a list with an index, and CurrentSource reduces both to the
 * component to edit. PrepareEditor looks for the protocol interface on the form, routes its
 * parameter event to the dialog and calls InitEditorForm, where each kind of dialog runs the
 * protocol's steps in its own order. The typed template checks sources by dynamic_cast, on which
 * the static_cast in its getters depends. When a linked object goes, ReferenceRemoved drops the
 * list pointer and frees a form that was editing that object.
 */
#include "visual/editors/signal_dialogs.h"

#include <QWidget>

#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "platform/class_registry.h"
#include "visual/editors/editor_form_protocol.h"

namespace signal_dialogs {

// Null, or a component that is not a TAnalysis, counts as not continuous, because the cast then
// yields null.
bool ContinuousOf(TRixComponent* C) {
    auto* a = dynamic_cast<TAnalysis*>(C);
    return a && a->Continuous();
}

}  // namespace signal_dialogs

// ----- TCustomSignalDialog

const TClassInfo& TCustomSignalDialog::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCustomSignalDialog>(
        "TCustomSignalDialog", &TRixDialog::StaticClassInfo(), [](TPropertyBuilder<TCustomSignalDialog>& p) {
            // The setter is this class's override, so a source set through the property also
            // passes the class check and drops the list.
            p.Component("Source", &TRixDialog::Source, &TCustomSignalDialog::SetSource)
                .Stored(&TCustomSignalDialog::StoreSource);
            p.Component("SourceList", &TCustomSignalDialog::SourceList, &TCustomSignalDialog::SetSourceList);
            p.Integer("SourceListIndex", &TCustomSignalDialog::SourceListIndex,
                      &TCustomSignalDialog::SetSourceListIndex, 0);
        });
    return info;
}

TCustomSignalDialog::TCustomSignalDialog(TComponent* AOwner) : TRixDialog(AOwner) {}

TCustomSignalDialog::~TCustomSignalDialog() {
    // The form goes before the links it relies on.
    delete EditorForm();
    // Withdraws the dialog from the list's reference, which would otherwise keep pointing at a
    // destroyed object.
    UnlinkList();
}

// The class check comes first, so a refused component leaves source and list as they were. Null
// skips both the check and the clearing of the list: emptying Source does not drop a list in use.
void TCustomSignalDialog::SetSource(TRixComponent* Value) {
    if (Value && !Accepts(*Value))
        RaiseKorvaneError(ClassName() + ".Source: " + Value->ClassName() + " is not edited here");
    if (Value) SetSourceList(nullptr);
    TRixDialog::SetSource(Value);
}

void TCustomSignalDialog::UnlinkList() {
    if (FSourceList) FSourceList->Reference().RemoveWithoutNotify(*this);
    FSourceList = nullptr;
}

void TCustomSignalDialog::SetSourceList(TAnalysisList* Value) {
    // Setting the same list again must not add this dialog to its reference a second time.
    if (Value == FSourceList) return;
    if (Value && !AcceptsList(*Value))
        RaiseKorvaneError(ClassName() + ".SourceList: " + Value->ClassName() + " is not edited here");
    // Calls the base setter directly, so this class's SetSource, which itself calls SetSourceList,
    // is not entered from here.
    if (Value) TRixDialog::SetSource(nullptr);
    UnlinkList();
    FSourceList = Value;
    if (FSourceList) FSourceList->Reference().Add(*this);
}

// Needs the list to be set first: an index of 2 given without a list is stored as 0 and is not
// recovered when a list follows.
void TCustomSignalDialog::SetSourceListIndex(int Value) {
    if (!FSourceList) {
        FSourceListIndex = 0;
        return;
    }
    // In a list of three, 7 becomes 2 and -4 becomes 0.
    FSourceListIndex = std::max(0, std::min(Value, FSourceList->Count() - 1));
    // For an empty list the upper bound above is -1, but the outer max lifts the result to 0; -1
    // is stored instead, for which CurrentSource returns null.
    if (FSourceList->Count() == 0) FSourceListIndex = -1;
}

TRixComponent* TCustomSignalDialog::CurrentSource() const {
    if (!FSourceList) return Source();
    // Tested on each call because the list can change after the index was clamped: index 2 in a
    // list since cut to two items gives null, not an access past the end.
    if (FSourceListIndex < 0 || FSourceListIndex > FSourceList->Count() - 1) return nullptr;
    return FSourceList->Items(FSourceListIndex);
}

void TCustomSignalDialog::DoParameterUpdate(TObject* Sender) {
    if (FOnParameterUpdate) FOnParameterUpdate(Sender);
}

void TCustomSignalDialog::ReferenceRemoved(TObject* Sender) {
    // The form goes with the component it edits (a list frees its items before it announces
    // its own end).
    const bool formGoes = Sender && Sender == EditedSource();
    // Cleared directly rather than through UnlinkList, since it is the list itself that reports
    // the removal.
    if (Sender == FSourceList) FSourceList = nullptr;
    TRixDialog::ReferenceRemoved(Sender);
    // Uses the answer taken at the top, so whatever the base call does to the edited source cannot
    // change the decision.
    if (formGoes) delete EditorForm();
}

void TCustomSignalDialog::PrepareEditor(bool Modal) {
    (void)Modal;
    // A form that does not implement the protocol is left unbound, without an error.
    auto* protocol = dynamic_cast<TEditorFormProtocol*>(EditorForm());
    if (!protocol) return;
    // The handler looks up FOnParameterUpdate when it fires, so an event assigned while the form
    // is open takes effect. It captures this, which holds because the destructor deletes the form
    // first.
    protocol->SetOnParameterUpdate([this](TObject* Sender) { DoParameterUpdate(Sender); });
    InitEditorForm(*protocol);
}

// ----- TSpectrumAnalyzerDialogTabs

namespace signal_dialogs {

// The property builder is given accessor functions while the switches are plain fields; each
// member pointer instantiates its own pair.
template <bool TSpectrumAnalyzerDialogTabs::*Field>
bool GetTab(const TSpectrumAnalyzerDialogTabs& Tabs) { return Tabs.*Field; }
template <bool TSpectrumAnalyzerDialogTabs::*Field>
void SetTab(TSpectrumAnalyzerDialogTabs& Tabs, bool Value) { Tabs.*Field = Value; }

}  // namespace signal_dialogs

const TClassInfo& TSpectrumAnalyzerDialogTabs::StaticClassInfo() {
    using T = TSpectrumAnalyzerDialogTabs;
    using signal_dialogs::GetTab, signal_dialogs::SetTab;
    // The last argument of each property repeats the field's initialiser in the class, so the two
    // have to change together.
    static const TClassInfo info = TClassInfo::Make<T>("TSpectrumAnalyzerDialogTabs", nullptr, [](TPropertyBuilder<T>& p) {
        p.Boolean("Peaks", &GetTab<&T::Peaks>, &SetTab<&T::Peaks>, true);
        p.Boolean("Averaging", &GetTab<&T::Averaging>, &SetTab<&T::Averaging>, true);
        p.Boolean("Basic", &GetTab<&T::Basic>, &SetTab<&T::Basic>, true);
        p.Boolean("Report", &GetTab<&T::Report>, &SetTab<&T::Report>, true);
        p.Boolean("Bands", &GetTab<&T::Bands>, &SetTab<&T::Bands>, true);
        p.Boolean("Phase", &GetTab<&T::Phase>, &SetTab<&T::Phase>, true);
        p.Boolean("Measurement", &GetTab<&T::Measurement>, &SetTab<&T::Measurement>, true);
        p.Boolean("Info", &GetTab<&T::Info>, &SetTab<&T::Info>, true);
    });
    return info;
}

void TSpectrumAnalyzerDialogTabs::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TSpectrumAnalyzerDialogTabs*>(&Source)) {
        Peaks = s->Peaks, Averaging = s->Averaging, Basic = s->Basic, Report = s->Report;
        Bands = s->Bands, Phase = s->Phase, Measurement = s->Measurement, Info = s->Info;
        return;
    }
    TPersistent::Assign(Source);
}

// Passes on switches that are True as well as False, so a page hidden by an earlier call is shown
// again.
void TSpectrumAnalyzerDialogTabs::ApplyTo(TEditorFormProtocol& Form) const {
    Form.SetPageVisible("Basic", Basic);
    Form.SetPageVisible("Averaging", Averaging);
    Form.SetPageVisible("Measurement", Measurement);
    Form.SetPageVisible("Phase", Phase);
    Form.SetPageVisible("Peaks", Peaks);
    Form.SetPageVisible("Info", Info);
    Form.SetPageVisible("Report", Report);
    Form.SetPageVisible("Bands", Bands);
}

// ----- the typed dialogs

template <class TItem, class TList>
bool TTypedSignalDialog<TItem, TList>::Accepts(const TRixComponent& Value) const {
    // Classes derived from TItem pass too. Null does not get here, as SetSource tests for it
    // first.
    return dynamic_cast<const TItem*>(&Value) != nullptr;
}

template <class TItem, class TList>
bool TTypedSignalDialog<TItem, TList>::AcceptsList(const TAnalysisList& Value) const {
    return dynamic_cast<const TList*>(&Value) != nullptr;
}

// The bodies of Accepts and AcceptsList are visible only in this source, so a dialog for another
// pair of classes needs its own line here or it will not link.
template class TTypedSignalDialog<TSpectrumAnalyzer, TSpectrumAnalyzerList>;
template class TTypedSignalDialog<TCrossSpectrumAnalyzer, TCrossSpectrumAnalyzerList>;
template class TTypedSignalDialog<TBiSpectrumAnalyzer, TBiSpectrumAnalyzerList>;
template class TTypedSignalDialog<TSignalGenerator, TSignalGeneratorList>;
template class TTypedSignalDialog<TSignalFilter, TSignalFilterList>;

// The registered name is the class name turned into a string, and the parent is
// TCustomSignalDialog because the template between them has no class info. Fill stays one macro
// argument only while its commas are inside parentheses.
#define WAVEMIRE_SIGNAL_DIALOG_INFO(Dialog, Fill)                                                       \
    const TClassInfo& Dialog::StaticClassInfo() {                                                        \
        static const TClassInfo info =                                                                   \
            TClassInfo::Make<Dialog>(#Dialog, &TCustomSignalDialog::StaticClassInfo(), Fill);            \
        return info;                                                                                     \
    }

WAVEMIRE_SIGNAL_DIALOG_INFO(TSpectrumAnalyzerDialog, [](TPropertyBuilder<TSpectrumAnalyzerDialog>& p) {
    // TabsVisible is overloaded on const; the cast picks the version that returns a modifiable
    // object.
    p.Object("TabsVisible", static_cast<TSpectrumAnalyzerDialogTabs& (TSpectrumAnalyzerDialog::*)()>(
                                &TSpectrumAnalyzerDialog::TabsVisible));
})
WAVEMIRE_SIGNAL_DIALOG_INFO(TCrossSpectrumAnalyzerDialog, [](TPropertyBuilder<TCrossSpectrumAnalyzerDialog>& p) {
    p.Object("TabsVisible", static_cast<TSpectrumAnalyzerDialogTabs& (TCrossSpectrumAnalyzerDialog::*)()>(
                                &TCrossSpectrumAnalyzerDialog::TabsVisible));
})
WAVEMIRE_SIGNAL_DIALOG_INFO(TBiSpectrumAnalyzerDialog, [](auto&) {})
WAVEMIRE_SIGNAL_DIALOG_INFO(TSignalGeneratorDialog, [](auto&) {})
WAVEMIRE_SIGNAL_DIALOG_INFO(TSignalFilterDialog, [](auto&) {})
#undef WAVEMIRE_SIGNAL_DIALOG_INFO

TSpectrumAnalyzerDialog::TSpectrumAnalyzerDialog(TComponent* AOwner) : TTypedSignalDialog(AOwner) {}
TCrossSpectrumAnalyzerDialog::TCrossSpectrumAnalyzerDialog(TComponent* AOwner) : TTypedSignalDialog(AOwner) {}

namespace signal_dialogs {

// The spectrum editors take the Continuous mark from the component when they bind.
void InitSpectrumEditor(TEditorFormProtocol& Form, TRixDialog& Dialog, const TSpectrumAnalyzerDialogTabs& Tabs) {
    Tabs.ApplyTo(Form);
    Form.UpdateEditor(Dialog.CurrentSource(), true);
    Form.ToggleDock(Dialog.Docking());
    Form.ToggleLive(Dialog.ShowLive());
    Form.ToggleStayOnTop(Dialog.StayOnTop());
}

}  // namespace signal_dialogs

void TSpectrumAnalyzerDialog::InitEditorForm(TEditorFormProtocol& Form) {
    signal_dialogs::InitSpectrumEditor(Form, *this, *FTabsVisible);
}

void TCrossSpectrumAnalyzerDialog::InitEditorForm(TEditorFormProtocol& Form) {
    signal_dialogs::InitSpectrumEditor(Form, *this, *FTabsVisible);
}

// Differs from InitSpectrumEditor in two ways: there are no page switches to apply, and StayOnTop
// is set before Live.
void TBiSpectrumAnalyzerDialog::InitEditorForm(TEditorFormProtocol& Form) {
    Form.UpdateEditor(CurrentSource(), true);
    Form.ToggleDock(Docking());
    Form.ToggleStayOnTop(StayOnTop());
    Form.ToggleLive(ShowLive());
}

namespace signal_dialogs {

// The generator and filter editors take the Continuous mark from the dialog.
void InitProcessingEditor(TEditorFormProtocol& Form, TRixDialog& Dialog) {
    // Read once, so that the form and the Continuous mark are taken from the same component. With
    // a null source the mark is False.
    TRixComponent* source = Dialog.CurrentSource();
    Form.UpdateEditor(source, true);
    Form.ToggleContinuous(ContinuousOf(source));
    Form.ToggleLive(Dialog.ShowLive());
    Form.ToggleDock(Dialog.Docking());
    Form.ToggleStayOnTop(Dialog.StayOnTop());
}

}  // namespace signal_dialogs

void TSignalGeneratorDialog::InitEditorForm(TEditorFormProtocol& Form) { signal_dialogs::InitProcessingEditor(Form, *this); }
void TSignalFilterDialog::InitEditorForm(TEditorFormProtocol& Form) { signal_dialogs::InitProcessingEditor(Form, *this); }

// The shared base TCustomSignalDialog is not registered here; a new concrete dialog needs its own
// line.
void RegisterSignalDialogs() {
    RegisterClass<TSpectrumAnalyzerDialog>();
    RegisterClass<TCrossSpectrumAnalyzerDialog>();
    RegisterClass<TBiSpectrumAnalyzerDialog>();
    RegisterClass<TSignalGeneratorDialog>();
    RegisterClass<TSignalFilterDialog>();
}

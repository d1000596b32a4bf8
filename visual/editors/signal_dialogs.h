// The dialog components of the signal tools: a program places one beside a component, or
// beside a list of like components (one per slot), and calls Execute or ExecuteModal; the
// dialog opens the component's editor form and binds it (TRixDialog's open sequence, then
// InitEditorForm).
//
// Source and SourceList exclude each other: setting one clears the other. The dialog is
// linked to whichever it has and to the component its open form edits, so it forgets a
// component or list that is destroyed, and frees an editor form still bound to that
// component.
#pragma once

#include <memory>

#include "dsp/pipeline/lists.h"
#include "visual/controls/rix_dialog.h"

class TEditorFormProtocol;
class TSpectrumAnalyzer;
class TSpectrumAnalyzerList;
class TCrossSpectrumAnalyzer;
class TCrossSpectrumAnalyzerList;
class TBiSpectrumAnalyzer;
class TBiSpectrumAnalyzerList;
class TSignalGenerator;
class TSignalGeneratorList;
class TSignalFilter;
class TSignalFilterList;

class TCustomSignalDialog : public TRixDialog {
    WAVEMIRE_PUBLISHED(TCustomSignalDialog)

    explicit TCustomSignalDialog(TComponent* AOwner);
    ~TCustomSignalDialog() override;

    // A non-empty source drops the list.
    void SetSource(TRixComponent* Value) override;
    TAnalysisList* SourceList() const { return FSourceList; }
    // A non-empty list drops the source; the index stays as it is (CurrentSource is null
    // while it lies outside the list).
    void SetSourceList(TAnalysisList* Value);
    int SourceListIndex() const { return FSourceListIndex; }
    // With a list clamped into 0 .. Count - 1 (-1 for an empty list); without one 0.
    void SetSourceListIndex(int Value);
    const TNotifyEvent& OnParameterUpdate() const { return FOnParameterUpdate; }
    void SetOnParameterUpdate(TNotifyEvent Value) { FOnParameterUpdate = std::move(Value); }
    // Fires OnParameterUpdate (Sender); handed to the editor form as its event.
    void DoParameterUpdate(TObject* Sender);

    // The list's item at SourceListIndex (null outside the list), or Source.
    TRixComponent* CurrentSource() const override;
    void ReferenceRemoved(TObject* Sender) override;

protected:
    // Binds the new form: every dialog class its own order of the protocol's steps.
    virtual void InitEditorForm(TEditorFormProtocol& Form) { (void)Form; }
    // Accepts only components the dialog's class edits; others raise EKorvaneException.
    virtual bool Accepts(const TRixComponent& Value) const { (void)Value; return true; }
    virtual bool AcceptsList(const TAnalysisList& Value) const { (void)Value; return true; }
    void PrepareEditor(bool Modal) override;
    bool StoreSource() const { return FSourceList == nullptr; }

private:
    void UnlinkList();

    TAnalysisList* FSourceList = nullptr;
    int FSourceListIndex = 0;
    TNotifyEvent FOnParameterUpdate;
};

// Which pages of the spectrum editors are shown; every switch True by default.
class TSpectrumAnalyzerDialogTabs : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumAnalyzerDialogTabs)

    bool Peaks = true, Averaging = true, Basic = true, Report = true, Bands = true, Phase = true, Measurement = true,
         Info = true;

    void Assign(const TPersistent& Source) override;
    // The switches with their page captions, in the order the dialogs apply them.
    void ApplyTo(TEditorFormProtocol& Form) const;
};

// The typed dialogs: the classes of Source and SourceList, and the order of the binding steps.
template <class TItem, class TList>
class TTypedSignalDialog : public TCustomSignalDialog {
public:
    explicit TTypedSignalDialog(TComponent* AOwner) : TCustomSignalDialog(AOwner) {}
    TItem* Source() const { return static_cast<TItem*>(TRixDialog::Source()); }
    TList* SourceList() const { return static_cast<TList*>(TCustomSignalDialog::SourceList()); }

protected:
    // Instantiated in the source for the five dialogs below.
    bool Accepts(const TRixComponent& Value) const override;
    bool AcceptsList(const TAnalysisList& Value) const override;
};

class TSpectrumAnalyzerDialog : public TTypedSignalDialog<TSpectrumAnalyzer, TSpectrumAnalyzerList> {
    WAVEMIRE_PUBLISHED(TSpectrumAnalyzerDialog)

    explicit TSpectrumAnalyzerDialog(TComponent* AOwner);
    TSpectrumAnalyzerDialogTabs& TabsVisible() { return *FTabsVisible; }
    const TSpectrumAnalyzerDialogTabs& TabsVisible() const { return *FTabsVisible; }

protected:
    void InitEditorForm(TEditorFormProtocol& Form) override;

private:
    std::unique_ptr<TSpectrumAnalyzerDialogTabs> FTabsVisible = std::make_unique<TSpectrumAnalyzerDialogTabs>();
};

class TCrossSpectrumAnalyzerDialog : public TTypedSignalDialog<TCrossSpectrumAnalyzer, TCrossSpectrumAnalyzerList> {
    WAVEMIRE_PUBLISHED(TCrossSpectrumAnalyzerDialog)

    explicit TCrossSpectrumAnalyzerDialog(TComponent* AOwner);
    TSpectrumAnalyzerDialogTabs& TabsVisible() { return *FTabsVisible; }
    const TSpectrumAnalyzerDialogTabs& TabsVisible() const { return *FTabsVisible; }

protected:
    void InitEditorForm(TEditorFormProtocol& Form) override;

private:
    std::unique_ptr<TSpectrumAnalyzerDialogTabs> FTabsVisible = std::make_unique<TSpectrumAnalyzerDialogTabs>();
};

class TBiSpectrumAnalyzerDialog : public TTypedSignalDialog<TBiSpectrumAnalyzer, TBiSpectrumAnalyzerList> {
    WAVEMIRE_PUBLISHED(TBiSpectrumAnalyzerDialog)

    explicit TBiSpectrumAnalyzerDialog(TComponent* AOwner) : TTypedSignalDialog(AOwner) {}

protected:
    void InitEditorForm(TEditorFormProtocol& Form) override;
};

class TSignalGeneratorDialog : public TTypedSignalDialog<TSignalGenerator, TSignalGeneratorList> {
    WAVEMIRE_PUBLISHED(TSignalGeneratorDialog)

    explicit TSignalGeneratorDialog(TComponent* AOwner) : TTypedSignalDialog(AOwner) {}

protected:
    void InitEditorForm(TEditorFormProtocol& Form) override;
};

class TSignalFilterDialog : public TTypedSignalDialog<TSignalFilter, TSignalFilterList> {
    WAVEMIRE_PUBLISHED(TSignalFilterDialog)

    explicit TSignalFilterDialog(TComponent* AOwner) : TTypedSignalDialog(AOwner) {}

protected:
    void InitEditorForm(TEditorFormProtocol& Form) override;
};

// Registers the dialog classes for streaming.
void RegisterSignalDialogs();

// The window every component editor form is built on: the page area, the tool bar at the
// bottom ("OK", "Cancel", the Options drop-down and "Update"), the Options menu (Live,
// Continuous, Stay on top, Dock, Save settings..., Load settings...), the backup copy that
// Cancel restores, the close sequence and the live display hook.
//
// A form derives from TComponentEditorForm<T> for its component class T, adds its pages to
// Pages(), and overrides FillControls (show SG's state), ApplyDependencies (the form's one
// table of which control is enabled or visible by which setting) and DisplayUpdate (the
// measured values that follow the running analysis). Every handler that writes a setting
// into SG is connected through Connect... or runs through Handle, so that errors end as
// messages instead of in the event loop, nothing is written back while the form fills its
// controls, and the change is reported as the Live mark says.
//
// The display hook: binding sets SG's OnDisplayUpdate to a relay that posts the refresh to
// the form's thread (the update may run on a worker), so DisplayUpdate always runs on the
// GUI thread, at most once per frame of the screen however fast SG updates and for at most a
// twentieth of the process's time, and after SG's last update within a frame.
// DisplayUpdate itself writes only what changed.
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/pipeline/analysis.h"
#include "visual/editors/editor_form_protocol.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TDisplayRelay;
class TRixFloatEdit;
class TRixGridView;
class TStreamTemplates;

class TEditorFormSkeleton : public QDialog, public TEditorFormProtocol {
public:
    explicit TEditorFormSkeleton(QWidget* Parent = nullptr);
    ~TEditorFormSkeleton() override;

    // ----- the protocol -----
    void UpdateEditor(TRixComponent* AComponent, bool DoBackup) override;
    void SetOnParameterUpdate(TNotifyEvent Value) override { FOnParameterUpdate = std::move(Value); }
    void ToggleLive(bool Value) override;
    void ToggleContinuous(bool Value) override;
    void ToggleDock(bool Value) override;
    void ToggleStayOnTop(bool Value) override;
    void SetPageVisible(const std::string& Caption, bool Visible) override;

    // ----- state -----
    // The bound component; null while unbound.
    TAnalysis* Edited() const { return FEdited; }
    bool Live() const;
    bool CancelChanges() const { return FCancelChanges; }
    // True while the display routine repaints.
    bool UpdatingDisplay() const { return FUpdatingDisplay; }
    // True from an update of the bound component until the form has shown it.
    bool DisplayPending() const;
    // The least time between two refreshes of the display in place of the screen's frame
    // and the share of CPU time; negative: those.
    void SetDisplayInterval(std::chrono::microseconds Value);

    // ----- controls -----
    QTabWidget* Pages() const { return FPages; }
    QToolButton* OkButton() const { return FOk; }
    QToolButton* CancelButton() const { return FCancel; }
    QToolButton* OptionsButton() const { return FOptions; }
    QToolButton* UpdateButton() const { return FUpdate; }
    QMenu* OptionsMenu() const { return FOptionsMenu; }
    QAction* LiveItem() const { return FLiveItem; }
    QAction* ContinuousItem() const { return FContinuousItem; }
    QAction* StayOnTopItem() const { return FStayOnTopItem; }
    QAction* DockItem() const { return FDockItem; }
    QAction* SaveSettingsItem() const { return FSaveItem; }
    QAction* LoadSettingsItem() const { return FLoadItem; }

    // OK: closes the form keeping the changes; Cancel: restores the backup and closes. A
    // window closed otherwise keeps the changes, as OK. Esc is no Cancel: it does nothing.
    void accept() override;
    void reject() override;
    void done(int Result) override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // Enter in a control commits that control only: no push button of the form is its
    // default button.
    void showEvent(QShowEvent* Event) override;
    // Times the window's painting for the display relay.
    bool event(QEvent* Event) override;

    // ----- the typed layer (TComponentEditorForm) -----
    // Takes AComponent as SG; answers it, or null when it is null or of another class.
    virtual TAnalysis* Bind(TRixComponent* AComponent) = 0;
    virtual void TakeBackup() = 0;
    virtual void RestoreBackup() = 0;

    // ----- what a form adds -----
    virtual void FillControls() {}
    virtual void ApplyDependencies() {}
    virtual void DisplayUpdate() {}
    // The form's template grid view and template store, when it has them.
    virtual TRixGridView* GridView() const { return nullptr; }
    virtual TStreamTemplates* TemplateStore() const { return nullptr; }
    // Reporting fires SG's ParamUpdate before the form's event (the bispectrum editor).
    virtual bool ComponentReportsFirst() const { return false; }
    // Loads a .cfg file into SG and shows it; answers whether a file was loaded.
    virtual bool LoadSettings();
    // Whether binding ticks the Continuous item from SG (the forms that leave the mark as
    // it is answer False).
    virtual bool BindsContinuousMark() const { return true; }
    // What binding does to SG beyond showing it, once the controls are filled.
    virtual void BindingWritesBack() {}
    // Runs the close sequence's reports (the form's event and SG's ParamUpdate).
    virtual void CloseReports(const std::function<void()>& Reports) { Reports(); }
    virtual void StayOnTopChanged(bool Value) { (void)Value; }

    // Every handler that wrote a setting into SG ends here: with Live ticked (and the grid
    // view not filled by program) fires the form's OnParameterUpdate (SG) and SG's
    // ParamUpdate (form), in the form's order.
    void ReportChange();
    // Runs Action as a change handler of Control: nothing while the form fills its
    // controls; errors are shown; on success the dependencies are re-applied and the change
    // reported.
    void Handle(const std::function<void()>& Action, QObject* Control = nullptr);
    // The control whose change handler is running; null while the form binds.
    QObject* ChangedControl() const { return FChanged; }
    // Called by a handler that reported (or needs to report) nothing itself.
    void NoReport() { FSkipReport = true; }
    // True while UpdateEditor fills the controls.
    bool Filling() const { return FFilling > 0; }
    // Runs Action as the form's own filling: handlers triggered by it write nothing.
    void Fill(const std::function<void()>& Action);

    // Change handlers of the common controls through Handle. A list that shows no item
    // writes nothing.
    void ConnectCombo(QComboBox* Box, std::function<void(int Index)> Write);
    void ConnectCheck(QCheckBox* Box, std::function<void(bool Checked)> Write);

    // The column of controls above the tool bar; the page area is its first item.
    QVBoxLayout* Body() const { return FBody; }

    // ----- bound controls: made once, filled from SG by every UpdateEditor (before
    // FillControls), writing SG through Handle -----
    struct TNumberLimits {
        double Min = 0, Max = 0;  // both 0: no limits
        double Step = 1;
        bool Integer = false;     // shown and handed over rounded to an integer
    };
    // A page of the page area, with a column for its groups.
    QWidget* AddPage(const QString& Caption);
    // A titled group at the end of Page's column; controls go into its grid, one per row.
    QGridLayout* AddGroup(QWidget* Page, const QString& Title);
    // A list whose items stand for the ordinals 0, 1, ...; a value outside shows no item.
    QComboBox* AddList(QGridLayout* Grid, const QString& Caption, const QStringList& Items, std::function<int()> Get,
                       std::function<void(int)> Set);
    // A list whose items stand for Values; a value that none stands for shows no item, or
    // with KeepUnknown leaves the shown item as it is. Lists start without a selection.
    QComboBox* AddMappedList(QGridLayout* Grid, const QString& Caption, const QStringList& Items,
                             std::vector<int> Values, bool KeepUnknown, std::function<int()> Get,
                             std::function<void(int Value)> Set);
    QCheckBox* AddCheck(QGridLayout* Grid, const QString& Caption, std::function<bool()> Get,
                        std::function<void(bool)> Set);
    // A number edit; a text that does not read as a number writes nothing.
    TRixFloatEdit* AddNumber(QGridLayout* Grid, const QString& Caption, const TNumberLimits& Limits,
                             std::function<double()> Get, std::function<void(double)> Set,
                             const QString& Unit = QString());
    // A unit label after Control in its row of Grid; it is enabled with Control.
    QLabel* AddUnit(QGridLayout* Grid, QWidget* Control, const QString& Unit);
    // Enables or disables Control (null: nothing) with its caption and unit labels.
    void EnableControl(QWidget* Control, bool Enabled);

private:
    void CloseSequence(bool Cancelled);
    void RunDisplay();
    void AttachDisplayHook();
    void DetachDisplayHook();

    TAnalysis* FEdited = nullptr;
    TNotifyEvent FOnParameterUpdate;
    bool FCancelChanges = false;
    bool FUpdatingDisplay = false;
    bool FClosed = false;
    bool FDock = false;
    bool FSkipReport = false;
    int FFilling = 0;
    QObject* FChanged = nullptr;
    std::unique_ptr<TDisplayRelay> FRelay;
    std::vector<std::function<void()>> FFillers;
    std::vector<std::pair<QWidget*, QWidget*>> FCompanions;  // (control, label)

    QVBoxLayout* FBody = nullptr;
    QTabWidget* FPages = nullptr;
    QToolButton* FOk = nullptr;
    QToolButton* FCancel = nullptr;
    QToolButton* FOptions = nullptr;
    QToolButton* FUpdate = nullptr;
    QMenu* FOptionsMenu = nullptr;
    QAction* FLiveItem = nullptr;
    QAction* FContinuousItem = nullptr;
    QAction* FStayOnTopItem = nullptr;
    QAction* FDockItem = nullptr;
    QAction* FSaveItem = nullptr;
    QAction* FLoadItem = nullptr;
};

// The typed layer: SG is the edited component, Backup a private component of the same class
// made with the form, holding the state Cancel restores.
template <class T>
class TComponentEditorForm : public TEditorFormSkeleton {
public:
    explicit TComponentEditorForm(QWidget* Parent = nullptr)
        : TEditorFormSkeleton(Parent), Backup(std::make_unique<T>(nullptr)) {}

protected:
    TAnalysis* Bind(TRixComponent* AComponent) override {
        SG = dynamic_cast<T*>(AComponent);
        return SG;
    }
    void TakeBackup() override { Backup->Assign(*SG); }
    void RestoreBackup() override { SG->Assign(*Backup); }

    T* SG = nullptr;
    std::unique_ptr<T> Backup;
};

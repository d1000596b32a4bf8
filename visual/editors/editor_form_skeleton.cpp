/*
 * Provides the common frame of the component editor forms: pages, button bar, options menu, and
 * the traffic between controls and the edited component. UpdateEditor binds a component and runs
 * the fillers that the Add methods registered; a user's change goes the other way through Handle,
 * which writes it, re-applies the dependencies and reports it. The fill counter separates the two
 * directions, so that values put into controls do not return as edits. Display updates arrive
 * through the relay and end in RunDisplay. Closing goes through done, which runs the close
 * sequence once.
 */
#include "visual/editors/editor_form_skeleton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "dsp/components/stream_templates.h"
#include "platform/user_prompts.h"
#include "platform/float_format.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/display_relay.h"
#include "visual/editors/rix_grid_view.h"

namespace editor_form_skeleton {

QToolButton* ToolButton(QWidget* Parent, const char* Caption) {
    auto* button = new QToolButton(Parent);
    button->setText(Caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QAction* CheckItem(QMenu* Menu, const char* Caption) {
    QAction* item = Menu->addAction(Caption);
    item->setCheckable(true);
    return item;
}

}  // namespace editor_form_skeleton

TEditorFormSkeleton::TEditorFormSkeleton(QWidget* Parent) : QDialog(Parent) {
    using namespace editor_form_skeleton;
    FRelay = std::make_unique<TDisplayRelay>(this, [this] { RunDisplay(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    FBody = new QVBoxLayout;
    FPages = new QTabWidget(this);
    // Every page's tab shows: the dialog is at least as wide as its tabs, which neither
    // scroll nor cut their captions.
    FPages->setUsesScrollButtons(false);
    FPages->setElideMode(Qt::ElideNone);
    FBody->addWidget(FPages);
    column->addLayout(FBody, 1);

    auto* bar = new QHBoxLayout;
    FOk = ToolButton(this, "OK");
    FCancel = ToolButton(this, "Cancel");
    FOptions = ToolButton(this, "        Options    ");
    FUpdate = ToolButton(this, "Update");
    FOptionsMenu = new QMenu(FOptions);
    FOptions->setMenu(FOptionsMenu);
    FOptions->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton* b : {FOk, FCancel, FOptions, FUpdate}) bar->addWidget(b);
    bar->addStretch(1);
    column->addLayout(bar);

    FLiveItem = CheckItem(FOptionsMenu, "Live");
    FContinuousItem = CheckItem(FOptionsMenu, "Continuous");
    FOptionsMenu->addSeparator();
    FStayOnTopItem = CheckItem(FOptionsMenu, "Stay on top");
    FDockItem = CheckItem(FOptionsMenu, "Dock");
    FOptionsMenu->addSeparator();
    FSaveItem = FOptionsMenu->addAction("Save settings...");
    FLoadItem = FOptionsMenu->addAction("Load settings...");

    // The menu has already moved the mark when triggered: each item passes it on.
    connect(FLiveItem, &QAction::triggered, this, [this](bool On) { ShowErrors([&] { ToggleLive(On); }); });
    connect(FContinuousItem, &QAction::triggered, this,
            [this](bool On) { ShowErrors([&] { ToggleContinuous(On); }); });
    connect(FStayOnTopItem, &QAction::triggered, this, [this](bool On) { ShowErrors([&] { ToggleStayOnTop(On); }); });
    connect(FDockItem, &QAction::triggered, this, [this](bool On) { ShowErrors([&] { ToggleDock(On); }); });
    connect(FSaveItem, &QAction::triggered, this, [this] {
        ShowErrors([&] {
            if (FEdited) SaveComponentTemplate(*FEdited);
        });
    });
    connect(FLoadItem, &QAction::triggered, this, [this] {
        ShowErrors([&] {
            if (FEdited) LoadSettings();
        });
    });
    connect(FOk, &QToolButton::clicked, this, [this] { accept(); });
    connect(FCancel, &QToolButton::clicked, this, [this] { reject(); });
    // The button sends the update whether or not the form is live, and it does not fire
    // FOnParameterUpdate.
    connect(FUpdate, &QToolButton::clicked, this, [this] {
        ShowErrors([&] {
            if (FEdited) FEdited->ParamUpdate(this);
        });
    });
    // Brings the menu mark and the Update button into agreement from the start: not live, button
    // shown.
    ToggleLive(false);
}

TEditorFormSkeleton::~TEditorFormSkeleton() {
    // Freed without its close sequence (its dialog or owner went first): the component
    // keeps no hook into a form that is gone.
    FRelay->Detach();
    if (!FClosed) DetachDisplayHook();
}

// ----- the protocol

void TEditorFormSkeleton::UpdateEditor(TRixComponent* AComponent, bool DoBackup) {
    // The previous component must lose its hook before FEdited changes; afterwards nothing here
    // would know which component still posts to this form.
    if (FEdited && FEdited != AComponent) DetachDisplayHook();
    FEdited = Bind(AComponent);
    if (!FEdited) return;
    if (DoBackup) TakeBackup();
    // The dependencies come last because they are worked out after the controls hold the
    // component's values. All of it runs as a fill, so the control signals it sets off write
    // nothing back.
    Fill([this] {
        for (const auto& fill : FFillers) fill();
        FillControls();
        ApplyDependencies();
        if (BindsContinuousMark()) FContinuousItem->setChecked(FEdited->Continuous());
    });
    BindingWritesBack();
    // The hook goes in before the first display, so an update that arrives in between still asks
    // for a refresh.
    AttachDisplayHook();
    RunDisplay();
}

bool TEditorFormSkeleton::Live() const { return FLiveItem->isChecked(); }

bool TEditorFormSkeleton::DisplayPending() const { return FRelay->Pending(); }

void TEditorFormSkeleton::SetDisplayInterval(std::chrono::microseconds Value) { FRelay->SetMinimumInterval(Value); }

void TEditorFormSkeleton::ToggleLive(bool Value) {
    // Setting the mark from code does not emit triggered, so this does not come back through the
    // menu's connection.
    FLiveItem->setChecked(Value);
    FUpdate->setVisible(!Value);
}

void TEditorFormSkeleton::ToggleContinuous(bool Value) {
    FContinuousItem->setChecked(Value);
    if (FEdited) FEdited->SetContinuous(Value);
}

void TEditorFormSkeleton::ToggleDock(bool Value) {
    // No dock host exists: the mark is kept for the settings and the dialog.
    FDockItem->setChecked(Value);
    FDock = Value;
}

void TEditorFormSkeleton::ToggleStayOnTop(bool Value) {
    FStayOnTopItem->setChecked(Value);
    // Touched only when the flag really changes, as setting it would hide the window for nothing;
    // a form that was hidden stays hidden.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != Value) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, Value);  // hides a shown window
        if (shown) show();
    }
    StayOnTopChanged(Value);
}

void TEditorFormSkeleton::SetPageVisible(const std::string& Caption, bool Visible) {
    const QString caption = QString::fromStdString(Caption);
    for (int i = 0; i < FPages->count(); ++i)
        if (FPages->tabText(i) == caption) FPages->setTabVisible(i, Visible);
}

// ----- changes

bool TEditorFormSkeleton::LoadSettings() {
    // FEdited must be set. The form is refilled without a new backup, so Cancel still returns to
    // the settings from before the load.
    if (!LoadComponentTemplate(*FEdited)) return false;
    UpdateEditor(FEdited, false);
    return true;
}

void TEditorFormSkeleton::ReportChange() {
    // Changes are reported only while the form is live, and a grid view with AutoUpdate off holds
    // them back as well. The value itself has already been written by then.
    if (!FEdited || !Live()) return;
    if (TRixGridView* grid = GridView(); grid && !grid->AutoUpdate) return;
    if (ComponentReportsFirst()) {
        FEdited->ParamUpdate(this);
        if (FOnParameterUpdate) FOnParameterUpdate(FEdited);
    } else {
        if (FOnParameterUpdate) FOnParameterUpdate(FEdited);
        FEdited->ParamUpdate(this);
    }
}

// The way of every control change into the component. Action may set FSkipReport to keep this one
// change from being reported; if it throws, both the dependencies and the report are left out.
void TEditorFormSkeleton::Handle(const std::function<void()>& Action, QObject* Control) {
    if (Filling() || !FEdited) return;
    // The outer control is put back at the end, so a change handled inside another one leaves
    // FChanged right for the rest of the outer one.
    QObject* const outer = std::exchange(FChanged, Control);
    ShowErrors([&] {
        FSkipReport = false;
        Action();
        Fill([this] { ApplyDependencies(); });
        if (!FSkipReport) ReportChange();
        FSkipReport = false;
    });
    FChanged = outer;
}

// Counts instead of setting a flag because fills can nest: the end of an inner one must not end
// the outer one. The count is also taken back on an exception, or the form would ignore the user's
// changes from then on.
void TEditorFormSkeleton::Fill(const std::function<void()>& Action) {
    ++FFilling;
    try {
        Action();
    } catch (...) {
        --FFilling;
        throw;
    }
    --FFilling;
}

void TEditorFormSkeleton::ConnectCombo(QComboBox* Box, std::function<void(int)> Write) {
    connect(Box, &QComboBox::currentIndexChanged, this, [this, Box, Write = std::move(Write)](int Index) {
        // Qt reports -1 when the selection is cleared; there is no entry to write then.
        if (Index < 0) return;
        Handle([&] { Write(Index); }, Box);
    });
}

void TEditorFormSkeleton::ConnectCheck(QCheckBox* Box, std::function<void(bool)> Write) {
    connect(Box, &QCheckBox::toggled, this, [this, Box, Write = std::move(Write)](bool Checked) {
        Handle([&] { Write(Checked); }, Box);
    });
}

// ----- closing

void TEditorFormSkeleton::accept() {
    // accept and reject only note the choice; done does the closing work for both.
    FCancelChanges = false;
    done(Accepted);
}

void TEditorFormSkeleton::reject() {
    FCancelChanges = true;
    done(Rejected);
}

void TEditorFormSkeleton::closeEvent(QCloseEvent* Event) {
    // The window's own close button keeps the changes, as OK.
    if (!FClosed) accept();
    Event->accept();
}

void TEditorFormSkeleton::keyPressEvent(QKeyEvent* Event) {
    // Only the Cancel button cancels.
    if (Event->key() == Qt::Key_Escape && !(Event->modifiers() & ~Qt::KeypadModifier)) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TEditorFormSkeleton::showEvent(QShowEvent* Event) {
    // Qt makes push buttons in a dialog auto-default, so Enter in an edit would press one.
    // Clearing this at each show also reaches buttons that were added after construction.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QDialog::showEvent(Event);
}

bool TEditorFormSkeleton::event(QEvent* Event) {
    // Qt paints the window's pending changes while handling UpdateRequest, so the CPU time spent
    // here is handed to the relay as the painting cost of the last refresh.
    if (Event->type() != QEvent::UpdateRequest) return QDialog::event(Event);
    const double started = TDisplayRelay::ProcessCpuSeconds();
    const bool handled = QDialog::event(Event);
    FRelay->AddPaintingTime(TDisplayRelay::ProcessCpuSeconds() - started);
    return handled;
}

void TEditorFormSkeleton::done(int Result) {
    if (!FClosed) {
        ShowErrors([&] { CloseSequence(FCancelChanges); });
        // The result follows FCancelChanges, whatever number the caller passed in.
        Result = FCancelChanges ? Rejected : Accepted;
    }
    QDialog::done(Result);
}

void TEditorFormSkeleton::CloseSequence(bool Cancelled) {
    // Set before anything else, so that a second close during the reports does not run the
    // sequence again and a late refresh finds the form closed.
    FClosed = true;
    TAnalysis* sg = FEdited;
    if (!sg) return;
    try {
        // The restore or the grid's last call comes before the reports, so those who are told see
        // the final settings.
        if (Cancelled) {
            RestoreBackup();
        } else if (TRixGridView* grid = GridView()) {
            grid->DoComboChange();
        }
        sg->SetEditorActive(false);
        // These reports do not depend on the Live mark, and they keep this order whatever
        // ComponentReportsFirst says.
        CloseReports([&] {
            if (FOnParameterUpdate) FOnParameterUpdate(sg);
            sg->ParamUpdate(this);
        });
    } catch (...) {
        // The form closes whatever failed: the component must take its next editor and
        // must not call this one any more. The caller shows the error.
        sg->SetEditorActive(false);
        DetachDisplayHook();
        throw;
    }
    DetachDisplayHook();
    if (TStreamTemplates* store = TemplateStore()) store->Consolidate();
}

// ----- the display hook

void TEditorFormSkeleton::AttachDisplayHook() { FEdited->SetOnDisplayUpdate(FRelay->Hook()); }

void TEditorFormSkeleton::DetachDisplayHook() {
    if (FEdited) FEdited->SetOnDisplayUpdate(nullptr);
}

void TEditorFormSkeleton::RunDisplay() {
    // The relay is detached only in the destructor, so a refresh posted earlier can still arrive
    // after the form has closed.
    if (!FEdited || FClosed) return;
    FUpdatingDisplay = true;
    ShowErrors([this] { Fill([this] { DisplayUpdate(); }); });
    FUpdatingDisplay = false;
}

// ----- bound controls

QWidget* TEditorFormSkeleton::AddPage(const QString& Caption) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The stretch stays the last item and keeps the groups at the top of the page.
    column->addStretch(1);
    FPages->addTab(page, Caption);
    return page;
}

QGridLayout* TEditorFormSkeleton::AddGroup(QWidget* Page, const QString& Title) {
    auto* group = new QGroupBox(Title, Page);
    auto* grid = new QGridLayout(group);
    // Page must come from AddPage, since its layout is taken to be that column. The first group
    // goes in at index 0 (one item, the stretch), the second at index 1.
    auto* column = static_cast<QVBoxLayout*>(Page->layout());
    column->insertWidget(column->count() - 1, group);  // before the closing stretch
    return grid;
}

namespace editor_form_skeleton {

QLabel* CaptionRow(QGridLayout* Grid, const QString& Caption, QWidget* Control, int& Row) {
    // An empty grid already counts one row, so the first control lands in row 1 and row 0 stays
    // empty without taking height.
    Row = Grid->rowCount();
    auto* label = new QLabel(Caption);
    label->setBuddy(Control);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(Control, Row, 1);
    return label;
}

}  // namespace editor_form_skeleton

QComboBox* TEditorFormSkeleton::AddList(QGridLayout* Grid, const QString& Caption, const QStringList& Items,
                                        std::function<int()> Get, std::function<void(int)> Set) {
    // Entry i stands for the value i, so Items must follow the order of the numbers that Get
    // returns; a number outside them clears the selection.
    std::vector<int> ordinals(static_cast<size_t>(Items.size()));
    for (size_t i = 0; i < ordinals.size(); ++i) ordinals[i] = static_cast<int>(i);
    return AddMappedList(Grid, Caption, Items, std::move(ordinals), false, std::move(Get), std::move(Set));
}

// Values[i] is what entry i stands for, so there must be one for each item. With Values {1, 4}, a
// Get of 4 selects entry 1, and choosing entry 0 calls Set(1). For a value not in the list,
// KeepUnknown leaves the selection as it was; otherwise it is cleared.
QComboBox* TEditorFormSkeleton::AddMappedList(QGridLayout* Grid, const QString& Caption, const QStringList& Items,
                                              std::vector<int> Values, bool KeepUnknown, std::function<int()> Get,
                                              std::function<void(int)> Set) {
    auto* box = new QComboBox;
    box->addItems(Items);
    // addItems has selected the first entry; clearing it before the signal is connected shows no
    // value until the first fill.
    box->setCurrentIndex(-1);
    int row = 0;
    FCompanions.emplace_back(box, editor_form_skeleton::CaptionRow(Grid, Caption, box, row));
    FFillers.push_back([box, Values, KeepUnknown, Get = std::move(Get)] {
        const auto at = std::find(Values.begin(), Values.end(), Get());
        if (at != Values.end())
            box->setCurrentIndex(static_cast<int>(at - Values.begin()));
        else if (!KeepUnknown)
            box->setCurrentIndex(-1);
    });
    ConnectCombo(box, [Values, Set = std::move(Set)](int Index) { Set(Values[static_cast<size_t>(Index)]); });
    return box;
}

QCheckBox* TEditorFormSkeleton::AddCheck(QGridLayout* Grid, const QString& Caption, std::function<bool()> Get,
                                         std::function<void(bool)> Set) {
    auto* box = new QCheckBox(Caption);
    Grid->addWidget(box, Grid->rowCount(), 0, 1, 2);
    FFillers.push_back([box, Get = std::move(Get)] { box->setChecked(Get()); });
    ConnectCheck(box, std::move(Set));
    return box;
}

TRixFloatEdit* TEditorFormSkeleton::AddNumber(QGridLayout* Grid, const QString& Caption, const TNumberLimits& Limits,
                                              std::function<double()> Get, std::function<void(double)> Set,
                                              const QString& Unit) {
    auto* edit = new TRixFloatEdit(static_cast<QWidget*>(nullptr));
    edit->SetReFormat(Limits.Integer ? "0" : "0.######");
    edit->SetMinValue(FormatFloatGeneral(Limits.Min, 15, 0));
    edit->SetMaxValue(FormatFloatGeneral(Limits.Max, 15, 0));
    edit->SetIncrement(FormatFloatGeneral(Limits.Step, 15, 0));
    edit->SetIntegerIncrement(Limits.Integer);
    int row = 0;
    FCompanions.emplace_back(edit, editor_form_skeleton::CaptionRow(Grid, Caption, edit, row));
    if (!Unit.isEmpty()) AddUnit(Grid, edit, Unit);
    FFillers.push_back([edit, Get] { edit->SetPosition(Get()); });
    const bool integer = Limits.Integer;
    // Runs at each keystroke, so a valid number takes effect while it is being typed.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, integer, Set = std::move(Set)] {
        if (Filling()) return;
        double v = 0;
        try {
            v = edit->Position();
        } catch (const Exception&) {
            return;  // half typed ("1e", "-"): the setting keeps its value
        }
        // In the default rounding mode halves go to the even neighbour: 2.5 is written as 2, 3.5
        // as 4.
        if (integer) v = std::nearbyint(v);
        Handle([&] { Set(v); }, edit);
    });
    return edit;
}

QLabel* TEditorFormSkeleton::AddUnit(QGridLayout* Grid, QWidget* Control, const QString& Unit) {
    int row = 0, column = 0, rows = 0, columns = 0;
    // Control must already be in Grid. The unit goes right after the cells it covers: a control in
    // column 1, one column wide, gets its unit in column 2.
    Grid->getItemPosition(Grid->indexOf(Control), &row, &column, &rows, &columns);
    auto* unit = new QLabel(Unit);
    Grid->addWidget(unit, row, column + columns);
    FCompanions.emplace_back(Control, unit);
    return unit;
}

void TEditorFormSkeleton::EnableControl(QWidget* Control, bool Enabled) {
    if (!Control) return;
    Control->setEnabled(Enabled);
    // A control can have several companions, its caption and its unit, so the search does not stop
    // at the first match.
    for (const auto& [control, label] : FCompanions)
        if (control == Control) label->setEnabled(Enabled);
}

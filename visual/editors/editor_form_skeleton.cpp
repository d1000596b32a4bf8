#include "visual/editors/editor_form_skeleton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dsp/components/stream_templates.h"
#include "platform/user_prompts.h"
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
    connect(FUpdate, &QToolButton::clicked, this, [this] {
        ShowErrors([&] {
            if (FEdited) FEdited->ParamUpdate(this);
        });
    });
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
    if (FEdited && FEdited != AComponent) DetachDisplayHook();
    FEdited = Bind(AComponent);
    if (!FEdited) return;
    if (DoBackup) TakeBackup();
    Fill([this] {
        FillControls();
        ApplyDependencies();
        FContinuousItem->setChecked(FEdited->Continuous());
    });
    AttachDisplayHook();
    RunDisplay();
}

bool TEditorFormSkeleton::Live() const { return FLiveItem->isChecked(); }

void TEditorFormSkeleton::ToggleLive(bool Value) {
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
    if (!LoadComponentTemplate(*FEdited)) return false;
    UpdateEditor(FEdited, false);
    return true;
}

void TEditorFormSkeleton::ReportChange() {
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

void TEditorFormSkeleton::Handle(const std::function<void()>& Action) {
    if (Filling() || !FEdited) return;
    ShowErrors([&] {
        Action();
        Fill([this] { ApplyDependencies(); });
        ReportChange();
    });
}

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
    connect(Box, &QComboBox::currentIndexChanged, this, [this, Write = std::move(Write)](int Index) {
        if (Index < 0) return;
        Handle([&] { Write(Index); });
    });
}

void TEditorFormSkeleton::ConnectCheck(QCheckBox* Box, std::function<void(bool)> Write) {
    connect(Box, &QCheckBox::toggled, this, [this, Write = std::move(Write)](bool Checked) {
        Handle([&] { Write(Checked); });
    });
}

// ----- closing

void TEditorFormSkeleton::accept() {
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

void TEditorFormSkeleton::done(int Result) {
    if (!FClosed) {
        ShowErrors([&] { CloseSequence(FCancelChanges); });
        Result = FCancelChanges ? Rejected : Accepted;
    }
    QDialog::done(Result);
}

void TEditorFormSkeleton::CloseSequence(bool Cancelled) {
    FClosed = true;
    TAnalysis* sg = FEdited;
    if (!sg) return;
    if (Cancelled) {
        RestoreBackup();
    } else if (TRixGridView* grid = GridView()) {
        grid->DoComboChange();
    }
    sg->SetEditorActive(false);
    if (FOnParameterUpdate) FOnParameterUpdate(sg);
    sg->ParamUpdate(this);
    DetachDisplayHook();
    if (TStreamTemplates* store = TemplateStore()) store->Consolidate();
}

// ----- the display hook

void TEditorFormSkeleton::AttachDisplayHook() { FEdited->SetOnDisplayUpdate(FRelay->Hook()); }

void TEditorFormSkeleton::DetachDisplayHook() {
    if (FEdited) FEdited->SetOnDisplayUpdate(nullptr);
}

void TEditorFormSkeleton::RunDisplay() {
    if (!FEdited || FClosed) return;
    FUpdatingDisplay = true;
    ShowErrors([this] { Fill([this] { DisplayUpdate(); }); });
    FUpdatingDisplay = false;
}

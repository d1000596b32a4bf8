/*
 * Turns clicks on the navigation chart and menu commands into work on time sections. The sections
 * exist twice, as colour bands on the chart and as the section window's list: saving first reads
 * the bands into the list, while clearing empties the list and then redraws the bands from it. The
 * event filter catches the mouse on the chart's widget, and a right click leaves its time in
 * FClickPosition for the save command that may follow.
 */
#include "apps/tallowin/shell/recorder_sections.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include "apps/tallowin/recorder/overview_chart.h"
#include "apps/tallowin/sections/section_bands.h"
#include "apps/tallowin/sections/section_selection_form.h"
#include "platform/user_prompts.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_tools.h"

TRecorderSections::TRecorderSections(const TContext& Context) : FContext(Context) {
    // Each action is a child of this object and runs its method through ShowErrors, so a new
    // command added here gets the same error handling.
    auto action = [this](const char* Name, const char* Caption, void (TRecorderSections::*Execute)()) {
        auto* a = new TIdleAction(Caption, this);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, [this, Execute] { ShowErrors([this, Execute] { (this->*Execute)(); }); });
        return a;
    };
    FSectionsAction = action("SectionsAction", "Edit selections...", &TRecorderSections::SectionsActionExecute);
    FSaveSelectionAction =
        action("SaveSelectionAction", "Save selection...", &TRecorderSections::SaveSelectionActionExecute);
    FSaveAllSelectionsAction =
        action("SaveAllSelectionsAction", "Save all selections", &TRecorderSections::SaveAllSelectionsActionExecute);
    FClearSelectionsAction =
        action("ClearSelectionsAction", "Clear selections", &TRecorderSections::ClearSelectionsActionExecute);
    // Editing needs only the section window and an idle capture; the three actions below also need
    // points on the chart, since they work on an existing recording.
    FSectionsAction->OnUpdate = [this](TIdleAction* Sender) {
        Sender->setEnabled(FSectionForm && !FContext.Capturing());
    };
    for (TIdleAction* a : {FSaveSelectionAction, FSaveAllSelectionsAction, FClearSelectionsAction})
        a->OnUpdate = [this](TIdleAction* Sender) {
            Sender->setEnabled(FSectionForm && !FContext.Capturing() && HasRecording());
        };

    // A QMenu cannot be the child of a plain QObject, so the unique_ptr owns it. It goes before
    // the actions, which the QObject base deletes last.
    FPopupMenu = std::make_unique<QMenu>();
    FPopupMenu->setObjectName("SectionsPopupMenu");
    FPopupMenu->addActions({FSaveSelectionAction, FSaveAllSelectionsAction});
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FClearSelectionsAction);
    FContext.OverviewChart->Widget()->installEventFilter(this);
}

TRecorderSections::~TRecorderSections() {
    if (QWidget* w = FContext.OverviewChart->Widget()) w->removeEventFilter(this);
}

// These are the same action objects as in the pop-up menu, so both menus show one enabled state.
// Saving a single selection is left out because it depends on the last right click.
void TRecorderSections::AddFileMenuEntries(QMenu& File) const {
    File.addActions({FSectionsAction, FClearSelectionsAction, FSaveAllSelectionsAction});
}

bool TRecorderSections::HasRecording() const { return OverviewHoldsPoints(*FContext.OverviewChart); }

void TRecorderSections::SectionsActionExecute() {
    if (FSectionForm) FSectionForm->Execute(FContext.StorageDir(), FContext.OverviewChart);
}

void TRecorderSections::SaveSelectionActionExecute() {
    if (!FSectionForm) return;
    // The bands may have been dragged since the window last read them.
    UpdateSectionsFromColorBands(*FContext.OverviewChart, FSectionForm->Sections());
    // The position is still 0 if no right click has met a section band yet.
    FContext.SaveSelectionAt(FSectionForm->Sections(), FClickPosition);
}

void TRecorderSections::SaveAllSelectionsActionExecute() {
    if (!FSectionForm) return;
    UpdateSectionsFromColorBands(*FContext.OverviewChart, FSectionForm->Sections());
    FContext.SaveAllSelections(FSectionForm->Sections());
}

void TRecorderSections::ClearSelectionsActionExecute() {
    if (!FSectionForm) return;
    // The list must be emptied first: the redraw takes its bands from it, and the other order
    // would put the old ones back.
    FSectionForm->Sections().Clear();
    UpdateColorBands(*FContext.OverviewChart, FSectionForm->Sections());
}

bool TRecorderSections::RightClick(int X, int Y, const QPoint& GlobalPos) {
    TChart& chart = *FContext.OverviewChart;
    bool hit = false;
    // The loop does not stop at a hit. With bands at pixels 100 to 200 and 300 to 400, a click at
    // 150 sets hit on the first, and the second still writes the time of pixel 150 on its own
    // axis; the last band with an axis decides. A miss updates the time too, and with no such band
    // the old time stays.
    for (int i = 0; i < chart.ToolCount(); ++i) {
        TTeeCustomTool* tool = chart.Tools(i);
        if (!IsSectionBand(tool)) continue;
        auto* band = static_cast<TColorBandTool*>(tool);
        if (band->Axis()) FClickPosition = band->Axis()->CalcPosPoint(X);
        if (band->BoundsRect().contains(X, Y)) hit = true;
    }
    // popup returns at once, before the user chooses, which is why the time is kept in a member.
    if (hit) FPopupMenu->popup(GlobalPos);
    return hit;
}

// True swallows the event and false passes it to the chart. A left double click is swallowed, a
// right press only when it opened the menu, so other presses keep their effect on the chart.
bool TRecorderSections::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != FContext.OverviewChart->Widget()) return false;
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonPress) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(Event);
    if (type == QEvent::MouseButtonDblClick) {
        if (mouse->button() != Qt::LeftButton) return false;
        // The window is modal: the chart gets no second press after it closed.
        ShowErrors([this] { SectionsActionExecute(); });
        return true;
    }
    if (mouse->button() != Qt::RightButton) return false;
    // The band test needs widget coordinates, while the menu is placed in screen coordinates.
    const QPoint at = mouse->position().toPoint();
    bool opened = false;
    ShowErrors([&] { opened = RightClick(at.x(), at.y(), mouse->globalPosition().toPoint()); });
    return opened;
}

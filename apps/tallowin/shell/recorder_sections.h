// The main window's time sections: "Edit selections..." (and a double click on the
// navigation chart) opens the section window on the chart's bands; a right click on a band
// offers "Save selection...", "Save all selections" and "Clear selections" in a pop-up
// menu. The copies are the main window's own: it hands over its two save steps.
//
// The section window is one of the program's windows, made after the main window, so the
// program hands it over once it exists; until then the actions do nothing and stay
// disabled. The actions belong to this object; it must go before the chart does.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QPoint;
class TChart;
class TIdleAction;
class TSectionList;
class TSectionSelectionForm;

class TRecorderSections : public QObject {
public:
    struct TContext {
        // The navigation chart: the bands live there, its first series tells whether there
        // is a recording to cut.
        TChart* OverviewChart = nullptr;
        // The folder new section files go to (the state's storage folder).
        std::function<std::string()> StorageDir;
        // Whether the capture runs.
        std::function<bool()> Capturing;
        // The main window's saves of the section at a time (seconds) and of every section.
        std::function<void(const TSectionList& Sections, double ClickSeconds)> SaveSelectionAt;
        std::function<void(const TSectionList& Sections)> SaveAllSelections;
    };
    explicit TRecorderSections(const TContext& Context);
    ~TRecorderSections() override;

    void SetSectionForm(TSectionSelectionForm* Form) { FSectionForm = Form; }
    TSectionSelectionForm* SectionForm() const { return FSectionForm; }

    TIdleAction* SectionsAction() const { return FSectionsAction; }
    TIdleAction* SaveSelectionAction() const { return FSaveSelectionAction; }
    TIdleAction* SaveAllSelectionsAction() const { return FSaveAllSelectionsAction; }
    TIdleAction* ClearSelectionsAction() const { return FClearSelectionsAction; }
    // The navigation chart's pop-up menu.
    QMenu* PopupMenu() const { return FPopupMenu.get(); }
    // The time (seconds) under the last right click, read on the bands' axis.
    double ClickPosition() const { return FClickPosition; }
    // The File menu's entries: "Edit selections...", "Clear selections", "Save all selections".
    void AddFileMenuEntries(QMenu& File) const;

    void SectionsActionExecute();
    void SaveSelectionActionExecute();
    void SaveAllSelectionsActionExecute();
    void ClearSelectionsActionExecute();
    // A right click at pixel X, Y of the navigation chart: remembers the time under it and
    // opens the pop-up menu at GlobalPos when it lies on a section band; true when it did.
    bool RightClick(int X, int Y, const QPoint& GlobalPos);

protected:
    // The navigation chart's double click and right button.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The save and clear actions need a finished recording on the chart.
    bool HasRecording() const;

    TContext FContext;
    TSectionSelectionForm* FSectionForm = nullptr;
    TIdleAction *FSectionsAction, *FSaveSelectionAction, *FSaveAllSelectionsAction, *FClearSelectionsAction;
    std::unique_ptr<QMenu> FPopupMenu;
    double FClickPosition = 0;
};

// The "Section definition" window: the program's one list of time sections, edited in a
// table (section number, start, stop, duration, file name) with edits for the selected
// section's times ("mm:ss:fff") and file name, and kept in ".section" files.
//
// Execute takes the sections' times from the navigation chart's bands before the window
// opens and puts the bands back after it closes. Questions, messages and file choices go
// through UserPrompts().
#pragma once

#include <string>

#include <QDialog>

#include "apps/tallowin/sections/time_sections.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TCustomChart;

class TSectionSelectionForm : public QDialog {
public:
    explicit TSectionSelectionForm(QWidget* Parent = nullptr);

    TSectionList& Sections() { return FSections; }
    const std::string& WorkPath() const { return FWorkPath; }
    const std::string& DefaultFilename() const { return FDefaultFilename; }

    // Opens the window modally for the folder aWorkPath (new file names go there, ending
    // in "/"), with the sections of OverviewChart's bands when a chart is given.
    void Execute(const std::string& aWorkPath, TCustomChart* OverviewChart);
    // What Execute does around showing the window.
    void BeginEditing(const std::string& aWorkPath, TCustomChart* OverviewChart);
    void EndEditing(TCustomChart* OverviewChart);

    // The controls, for the program's tests and for keyboard focus order.
    QTableWidget* StringGrid() const { return FGrid; }
    QLineEdit* StartEdit() const { return FStartEdit; }
    QLineEdit* StopEdit() const { return FStopEdit; }
    QLineEdit* FileEdit() const { return FFileEdit; }
    QPushButton* Button(const QString& Caption) const;

    // The handlers of the buttons and edits.
    void AddClick();
    void DeleteClick();
    void SortClick();
    void OffsetClick();
    void FileNamesClick();
    void SaveConfigClick();
    void LoadConfigClick();
    void StartEditExit() { TimeEditExit(true); }
    void StopEditExit() { TimeEditExit(false); }
    void FileEditExit();

    // The section of the selected row, or -1.
    int SelectedSection() const;
    void RefreshTable();
    void RefreshEdits();

protected:
    // Pending edits take effect when the window closes.
    void done(int Result) override;

private:
    void TimeEditExit(bool IsStart);
    // Runs the exit handlers of the start and stop edits (and of the file edit).
    void CommitEdits(bool WithFileName);

    TSectionList FSections;
    std::string FWorkPath;
    std::string FDefaultFilename = "Signal";
    QTableWidget* FGrid;
    QLineEdit* FStartEdit;
    QLineEdit* FStopEdit;
    QLineEdit* FFileEdit;
    bool FRefreshing = false;  // the controls are being filled: their signals are not edits
};

// The numeric library's window for viewing and editing the values of a vector or matrix:
// a working matrix in a grid filling the window, and a menu that loads and saves the values
// (the library's binary files, text files, Matrix Market files), copies and pastes them as
// text, resizes, zeroes, takes real or imaginary parts or magnitudes, transposes, and sets
// the number display. Its window settings persist in the section "KorvaneEditor" of the
// library's key "\Software\Ostrel Research\Korvane".
//
// Loads and pastes read into a temporary matrix that replaces the working one only when the
// whole read succeeded. A modal, editable editor of a vector gives the vector the working
// values when it closes, and only when they differ from the vector's; a modeless one never
// writes back.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QAction;
class QMenu;
class TRix;
class TVec;
class TKorvaneGrid;
struct TFileChoice;

class TKorvaneEditForm : public QDialog {
public:
    explicit TKorvaneEditForm(QWidget* Parent = nullptr);
    ~TKorvaneEditForm() override;

    TRix& workRix() { return *FWorkRix; }
    TKorvaneGrid& Grid() { return *FGrid; }
    bool ShowVec() const { return FShowVec; }
    const std::string& Delimiter() const { return FDelimiter; }

    // Binds the form to Vec (not owned): its values as one column of the working matrix.
    void OpenVector(TVec& Vec);
    // Reads the stored settings and shows the form, modal (returns when it is closed) or not.
    void ShowValues(const std::string& Caption, bool Modal, bool Editable, bool StayOnTop);

    // The commands of the menu (each refreshes the grid when it changed the values).
    void Load();
    void Save();
    void CopyValues();
    void CopyAsReal();
    void Paste(bool AsComplex);
    void SizeValues();
    void InitializeToZero();
    void RealPart();
    void ImagPart();
    void Mag();
    void Transp();
    void Adjung();
    void AskColumnWidth();
    void AskStringFormat();
    void AskDelimiter();

    void done(int Result) override;

private:
    QAction* AddCommand(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut, void (TKorvaneEditForm::*Command)());
    void BuildMenus();
    void PrepareChoice(TFileChoice& Choice, const std::string& Folder) const;
    void UpdateActions();
    void ValuesChanged();
    // A complex working matrix replaced by the real matrix Part makes of it.
    void ReplaceByPart(void (*Part)(TRix& Dst, const TRix& Src));
    // Replaces the working values by Loaded's.
    void TakeValues(const TRix& Loaded);
    std::string ValuesText(const TRix& Values) const;
    void ReadSettings();
    void WriteSettings();

    std::unique_ptr<TRix> FWorkRix;
    TKorvaneGrid* FGrid;
    TVec* lVec = nullptr;
    bool FShowVec = false;
    bool FModal = false;
    bool FClosed = false;
    std::string FDelimiter = "\t";
    int FColumnWidth = 0;
    int FFormPosition = 4;
    std::string LastSaveDir, LastOpenDir;

    QMenu* FChartMenu = nullptr;
    QAction* FEditableAction = nullptr;
    QAction* FDelimiterAction = nullptr;
    QAction* FScientificAction = nullptr;
    QAction* FSplitAction = nullptr;
    QAction* FCopyAsRealAction = nullptr;
    QAction* FPasteAction = nullptr;
    QAction* FPasteComplexAction = nullptr;
    QAction* FRealPartAction = nullptr;
    QAction* FImagPartAction = nullptr;
    QAction* FMagAction = nullptr;
    QAction* FTranspAction = nullptr;
    QAction* FAdjungAction = nullptr;
};

// Opens a new editor of Vec. A modeless editor is answered (it frees itself when closed);
// a modal one returns null once it has been closed.
TKorvaneEditForm* ViewValues(TVec& Vec, const std::string& Caption, bool Modal, bool Editable, bool StayOnTop);

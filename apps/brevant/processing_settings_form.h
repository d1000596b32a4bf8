// The "Settings" dialog of the analyser program: how many cores the numeric library may
// use, aggressive multi-threading, and the folders of the overview and work files, each
// with a button that deletes its files. It changes the application state on "OK" only,
// except the threading flag, which its check box stores at once, and a folder whose files
// were cleared.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TKorvaneController;
class TLedrovaAppState;

class TProcessingSettingsForm : public QDialog {
public:
    TProcessingSettingsForm(TLedrovaAppState& State, TKorvaneController& Controller, QWidget* Parent = nullptr);

    // Shows the dialog modally with the state's values; true when confirmed with "OK".
    bool Execute();

    QTabWidget* Pages() const { return FPages; }
    QSpinBox* CoresEdit() const { return FCores; }
    QCheckBox* AggressiveBox() const { return FAggressive; }
    QLineEdit* RepositoryEdit() const { return FRepositoryEdit; }
    QLineEdit* WorkEdit() const { return FWorkEdit; }
    QPushButton* OkButton() const { return FOk; }

private:
    QWidget* FolderGroup(const QString& Caption, const QString& ClearCaption, QLineEdit*& Edit, bool Repository);
    void Browse(QLineEdit& Edit);
    void Clear(bool Repository);
    void Confirm();

    TLedrovaAppState& FState;
    TKorvaneController& FController;
    QTabWidget* FPages = nullptr;
    QSpinBox* FCores = nullptr;
    QCheckBox* FAggressive = nullptr;
    QLineEdit* FRepositoryEdit = nullptr;
    QLineEdit* FWorkEdit = nullptr;
    QPushButton* FOk = nullptr;
};

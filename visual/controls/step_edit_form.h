// The small form a number field opens on Ctrl + double-click: it changes the field's
// formats, full-precision switch, auto-select and increment live, and Cancel puts the
// five values it found back. Closing it clears the field's EditorActive and frees it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <string>

class TRixFloatEdit;

class TRixStepEditForm : public QDialog {
public:
    explicit TRixStepEditForm(QWidget* Parent = nullptr);
    ~TRixStepEditForm() override;

    TRixFloatEdit* SG() const { return FSG; }
    void SetSG(TRixFloatEdit* Value) { FSG = Value; }
    // Fills the form from SG and keeps its values for Cancel.
    void UpdateEditor();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* RealPartEdit;
    QLabel* Label2;
    QLineEdit* ImagPartEdit;
    QCheckBox* ScientificBox;
    QCheckBox* AutoSelectBox;
    QGroupBox* GroupBox2;
    QLabel* Label3;
    QLineEdit* IncrementEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ScientificBoxClick();
    void ApplyIncrement();
    void CancelClick();
    void Finish();

    QPointer<TRixFloatEdit> FSG;
    bool FAutoSelect = false;
    bool FScientific = false;
    std::string FReFormat, FImFormat, FIncrement;
    bool FFinished = false;
};

// "About Wavemire": the product name, the program's version and the sample precision this
// build computes in.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

// Major and minor number of a version text "major.minor..." as "%d.%d"; "0.0" for a text
// that does not start with a number (a missing minor number counts as 0).
QString VersionText(const QString& Version);
// The version the programs are built with ("major.minor").
QString ProgramVersion();
// Makes it the application's version, which the about box shows.
void SetProgramVersion();
// The precision line of this build: 64-bit samples in the file analyser's build, 32-bit in
// the recorder's.
QString PrecisionText();

class TAboutForm : public QDialog {
public:
    // The version shown is the application's version string (QCoreApplication::applicationVersion).
    explicit TAboutForm(QWidget* Parent = nullptr);

    QLabel* ProductLabel;
    // "Version:" and the version beside it.
    QLabel* VersionCaption;
    QLabel* VersionLabel;
    QLabel* PrecisionLabel;
    QPushButton* CloseButton;
};

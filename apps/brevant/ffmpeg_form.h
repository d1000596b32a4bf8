// Extraction of the audio streams of any media file through the external ffmpeg program:
// one child run per stream number, each writing one WAV file beside the others in the
// output folder, and the collected output of every run shown in a log window.
//
// The child is started with a program name and an argument list, never through a shell,
// so quotes or shell syntax in a file name are only characters of that name. Its standard
// input is the null device and "-nostdin -y" is passed, so an existing output can never
// make it stop and ask. Each run writes into a fresh hidden file of the output folder,
// which replaces NAME_N.wav only when the child succeeded and wrote something: an old file
// never counts as this run's result, and a failed stream leaves an existing file alone.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TLedrovaAppState;

// Runs Program with Arguments in the folder Work, standard input the null device, and
// answers everything it wrote to standard output and standard error (merged, decoded as
// local 8-bit text). ExitCode, when given, receives the exit status (-1 when the program
// could not be started or crashed). A program that cannot be started gives an empty text.
std::string GetDosOutput(const std::string& Program, const std::vector<std::string>& Arguments,
                         const std::string& Work, int* ExitCode = nullptr);

// The log of the last extraction or info run: "Information", a memo and "Close".
class TFFProbeForm : public QDialog {
public:
    explicit TFFProbeForm(QWidget* Parent = nullptr);
    QPlainTextEdit* Memo() const { return FMemo; }

private:
    QPlainTextEdit* FMemo;
};

class TFFMPEGForm : public QDialog {
public:
    // How a child run is started; tests put in one that records the argument lists.
    using TLauncher = std::function<std::string(const std::string& Program, const std::vector<std::string>& Arguments,
                                                const std::string& Work, int* ExitCode)>;

    // The form reads and stores the program's folder in State's FFMPEGPath.
    explicit TFFMPEGForm(TLedrovaAppState& State, QWidget* Parent = nullptr);

    // The whole dialogue: locates the program, asks for the source, shows the form and
    // extracts. True when at least one stream gave a non-empty WAV file.
    bool Execute();
    // The extraction with the form's current settings (the part of Execute after the form
    // was confirmed); shows the log and answers as Execute does.
    bool Extract();
    // Finds the program as Execute does (without the questions when Ask is false): the
    // file FFMPEGPath followed by "ffmpeg" (an empty FFMPEGPath names it at the root), or
    // the one the user points to; answers its full name or an empty text.
    std::string LocateProgram(bool Ask);

    const std::string& SrcFile() const { return FSrcFile; }
    // Stores the source, shows it and sets "Path:" to its folder.
    void SetSrcFile(const std::string& Value);
    void SetLauncher(TLauncher Value) { FLauncher = std::move(Value); }

    QSpinBox* FromEdit() const { return FFrom; }
    QSpinBox* ToEdit() const { return FTo; }
    QComboBox* PrecisionBox() const { return FPrecision; }
    QLineEdit* PathEdit() const { return FPath; }
    QPushButton* InfoButton() const { return FInfo; }
    TFFProbeForm& ProbeForm() { return *FProbe; }

    // The codec for each entry of the precision box, in order.
    static const std::vector<std::string>& Codecs();

private:
    void ViewInfo();
    void ChoosePath();
    // The trimmed "Path:" text, or the source's folder when it is empty.
    std::string OutputFolder() const;
    // Runs one child and appends its output to the log; Stamped puts the times at which
    // it started and finished before and after it, and an empty line.
    std::string Run(const std::string& Program, const std::vector<std::string>& Arguments, const std::string& Work,
                    int* ExitCode, bool Stamped);
    void AppendLog(const std::string& Text);

    TLedrovaAppState& FState;
    std::string FSrcFile;
    TLauncher FLauncher;
    QLabel* FSourceLabel;
    QPushButton* FInfo;
    QSpinBox* FFrom;
    QSpinBox* FTo;
    QComboBox* FPrecision;
    QLineEdit* FPath;
    TFFProbeForm* FProbe;
};

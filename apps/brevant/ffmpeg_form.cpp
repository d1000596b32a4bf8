/*
 * Pulls the audio streams out of a media file by running the external ffmpeg program once per
 * stream number, and shows what the runs printed. Execute finds the program, asks for a source,
 * shows the form and hands over to Extract, which reads the settings back from the widgets of the
 * closed form. Run passes a child to FLauncher, by default GetDosOutput, and puts its output into
 * the memo of FProbe, the log window shared by Extract and ViewInfo. The runs block the caller, so
 * the log opens after the last one has ended.
 */
#include "apps/brevant/ffmpeg_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "apps/brevant/app_state.h"
#include "apps/brevant/detail/form_helpers.h"
#include "platform/user_prompts.h"

namespace {

// Must stay in lower case: LocateProgram compares it with the lower-cased name of the chosen file.
const char* const ProgramName = "ffmpeg";
// Upper end of both stream boxes, so one extraction tries at most 25 streams, 0 to 24.
constexpr int MaxStream = 24;

// Q and S both go through UTF-8, so a valid UTF-8 name survives the way there and back unchanged.
QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

// One argument as the log shows it: in double quotes, with quotes and backslashes escaped,
// so the list reads unambiguously whatever the names hold.
std::string Quoted(const std::string& Text) {
    // Works byte by byte, which UTF-8 allows because no byte of a multi-byte character equals a
    // quote or a backslash. The name a"b comes out as "a\"b".
    std::string result = "\"";
    for (char c : Text) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + "\"";
}

std::string Stamp() { return S(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat)); }

using brevant_detail::TWaitCursor;

}  // namespace

// Blocks until the child has ended, reading its output in slices on the way. No GUI events are
// handled meanwhile.
std::string GetDosOutput(const std::string& Program, const std::vector<std::string>& Arguments,
                         const std::string& Work, int* ExitCode) {
    QStringList arguments;
    for (const std::string& a : Arguments) arguments << Q(a);
    QProcess process;
    // One merged channel keeps error lines among the normal output and leaves a single pipe to
    // drain.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A child that tries to read input gets end of file at once instead of waiting for a user.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(Q(Work));
    process.start(Q(Program), arguments, QIODevice::ReadOnly);
    // Set before the start check, so that a failed start and a crash both leave -1 behind; a
    // normal exit alone overwrites it.
    if (ExitCode) *ExitCode = -1;
    if (!process.waitForStarted(-1)) return {};
    QByteArray output;
    // Read as the child writes, so a chatty child never blocks on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        // The wait gives up after 100 ms without output, so the loop looks at the state again even
        // when the child is silent.
        process.waitForReadyRead(100);
        output += process.readAll();
    }
    process.waitForFinished(-1);
    // Picks up what arrived between the last read in the loop and the end of the child.
    output += process.readAll();
    if (ExitCode && process.exitStatus() == QProcess::NormalExit) *ExitCode = process.exitCode();
    // Decoded in one piece at the end: a multi-byte character split between two reads would be
    // damaged if the slices were decoded singly.
    return S(QString::fromLocal8Bit(output));
}

// The dialog owns its widgets through Qt parentage. One instance serves many runs, so its users
// clear the memo first.
TFFProbeForm::TFFProbeForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Information");
    FMemo = new QPlainTextEdit(this);
    FMemo->setReadOnly(true);
    // Long output lines stay whole and scroll sideways.
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* close = new QPushButton("Close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(640, 420);
}

// The order is tied to the entries of the precision box, whose index picks the codec: entry 2,
// "32bit float", gives pcm_f32le. A change to one list needs the same change in the other.
const std::vector<std::string>& TFFMPEGForm::Codecs() {
    static const std::vector<std::string> codecs = {"pcm_s16le", "pcm_s24le", "pcm_f32le", "pcm_f64le"};
    return codecs;
}

// Builds the form with GetDosOutput as launcher; SetLauncher can replace it before a run. The
// source stays empty until SetSrcFile is called.
TFFMPEGForm::TFFMPEGForm(TLedrovaAppState& State, QWidget* Parent)
    : QDialog(Parent), FState(State), FLauncher(GetDosOutput) {
    setWindowTitle("FFMPEG Audio Extraction Tool");
    FProbe = new TFFProbeForm(this);

    FSourceLabel = new QLabel("Source file:", this);
    FInfo = new QPushButton("View ffmpeg file info", this);
    connect(FInfo, &QPushButton::clicked, this, [this] { ViewInfo(); });

    FFrom = new QSpinBox(this);
    FFrom->setRange(0, MaxStream);
    FFrom->setValue(0);
    FFrom->setToolTip("Minimum stream number from which to attempt extraction of audio");
    FTo = new QSpinBox(this);
    FTo->setRange(0, MaxStream);
    // With the defaults 0 to 6 seven runs are tried; numbers the file does not have fail singly
    // and do not stop the rest.
    FTo->setValue(6);
    FTo->setToolTip("Maximum stream number up to which to attempt extraction of audio");
    auto* streams = new QFormLayout;
    streams->addRow("From stream number:", FFrom);
    streams->addRow("To stream number:", FTo);

    auto* format = new QGroupBox("Target format", this);
    FPrecision = new QComboBox(format);
    FPrecision->addItems({"16bit integer", "24bit integer", "32bit float", "64bit float"});
    FPrecision->setCurrentIndex(2);
    auto* formatLayout = new QFormLayout(format);
    formatLayout->addRow(new QLabel("Windows PCM format (.wav), multi-channel per stream", format));
    formatLayout->addRow("Sample precision", FPrecision);

    auto* storage = new QGroupBox("Storage location for converted files", this);
    FPath = new QLineEdit(storage);
    auto* browse = new QPushButton("...", storage);
    connect(browse, &QPushButton::clicked, this, [this] { ChoosePath(); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel("Path:", storage));
    pathRow->addWidget(FPath, 1);
    pathRow->addWidget(browse);
    auto* storageLayout = new QVBoxLayout(storage);
    storageLayout->addLayout(pathRow);
    storageLayout->addWidget(new QLabel("Converted files will have _StreamNumber appended to file name.", storage));

    auto* ok = new QPushButton("Continue", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSourceLabel);
    layout->addWidget(FInfo, 0, Qt::AlignLeft);
    layout->addLayout(streams);
    layout->addWidget(format);
    layout->addWidget(storage);
    layout->addLayout(buttons);
}

// Replaces a folder typed earlier, so a caller that wants another output folder must set it after
// the source.
void TFFMPEGForm::SetSrcFile(const std::string& Value) {
    FSrcFile = Value;
    FSourceLabel->setText("Source file: " + Q(Value));
    FPath->setText(QFileInfo(Q(Value)).absolutePath());
}

// Tries the stored folder first and turns to the user only when Ask is true. An empty result
// stands for a refused question, a cancelled choice or a wrong file.
std::string TFFMPEGForm::LocateProgram(bool Ask) {
    // The stored folder followed by the program's name, as it stands: an empty folder
    // names the program at the root, and the search path is never asked.
    const QFileInfo stored(QDir::cleanPath(Q(FState.FFMPEGPath()) + "/" + ProgramName));
    if (stored.isFile()) return S(stored.absoluteFilePath());
    if (!Ask) return {};
    if (!UserPrompts().Ask(
            "FFMPEG.exe is required for this operation, but you have not yet pointed the application to its "
            "location on your disk drive. FFMPEG is open source software that can be downloaded free of charge "
            "from \"https://ffmpeg.org/download.html\" .This application requires version 2.7 from 12th June "
            "2015. Would you like to point the location to FFMPEG.exe on your computer now?",
            TMessageKind::mkInformation, TQuestionButtons::qbYesCancel))
        return {};
    TFileChoice choice;
    choice.Title = "Select ffmpeg.exe";
    choice.Filter = "Exe file|*";
    if (!UserPrompts().ChooseOpenFile(choice)) return {};
    const QFileInfo chosen(Q(choice.FileName));
    if (chosen.fileName().toLower() != ProgramName || !chosen.isFile()) {
        UserPrompts().ShowMessage("ffmpeg.exe could not be found at the specified location!");
        return {};
    }
    // Stored with a closing slash; the lookup above adds another, which cleanPath folds, so
    // "/opt/bin/" gives "/opt/bin/ffmpeg". The next call then finds the program without asking.
    FState.SetFFMPEGPath(S(chosen.absolutePath() + "/"));
    return S(chosen.absoluteFilePath());
}

// The program comes first, so nobody fills in the form without having it. Each cancelled step ends
// with false before a child has run.
bool TFFMPEGForm::Execute() {
    if (LocateProgram(true).empty()) return false;
    TFileChoice choice;
    choice.Title = "Select audio/video file to open";
    choice.Filter = "Any audio video file|*";
    if (!UserPrompts().ChooseOpenFile(choice)) return false;
    SetSrcFile(choice.FileName);
    if (exec() != QDialog::Accepted) return false;
    return Extract();
}

// A relative path is resolved against the current directory, so the child, which starts in another
// folder, gets a full name.
std::string TFFMPEGForm::OutputFolder() const {
    const QString text = FPath->text().trimmed();
    return S(QFileInfo(text.isEmpty() ? QFileInfo(Q(FSrcFile)).absolutePath() : text).absoluteFilePath());
}

void TFFMPEGForm::AppendLog(const std::string& Text) { FProbe->Memo()->appendPlainText(Q(Text)); }

// The start time is logged before the blocking launch, the output after it. The log gets the same
// text as the caller.
std::string TFFMPEGForm::Run(const std::string& Program, const std::vector<std::string>& Arguments,
                             const std::string& Work, int* ExitCode, bool Stamped) {
    if (Stamped) AppendLog("Command line started at " + Stamp());
    const std::string output = FLauncher(Program, Arguments, Work, ExitCode);
    AppendLog(output);
    if (Stamped) {
        AppendLog("Command line finished at " + Stamp());
        AppendLog("");
    }
    return output;
}

// Takes the stream numbers in turn and carries on after a failed one; a folder or temporary file
// that cannot be made ends the loop.
bool TFFMPEGForm::Extract() {
    FProbe->Memo()->clear();
    // No questions at this point: without a program the loop is skipped and the log opens with the
    // message.
    const std::string program = LocateProgram(false);
    // A box without a selection has index -1, which is raised to 0, the 16-bit codec.
    const std::string codec = Codecs()[static_cast<size_t>(std::max(0, FPrecision->currentIndex()))];
    const QFileInfo source(Q(FSrcFile));
    const std::string sourceName = S(source.absoluteFilePath());
    bool success = false;
    if (program.empty()) AppendLog("ffmpeg could not be found.");
    {
        // The cursor returns to normal once the log has been read.
        TWaitCursor wait;
        // Lets the closed form disappear from the screen before the blocking runs begin.
        QApplication::processEvents();
        // When "From" is greater than "To" nothing runs and the result is false.
        for (int n = FFrom->value(); !program.empty() && n <= FTo->value(); ++n) {
            const QString folder = Q(OutputFolder());
            if (!QDir().mkpath(folder)) {
                AppendLog("The folder " + Quoted(S(folder)) + " could not be created.");
                break;
            }
            // Only the last suffix is dropped: stream 2 of clip.final.mkv goes to
            // clip.final_2.wav.
            const QString target = QDir(folder).filePath(source.completeBaseName() + "_" + QString::number(n) + ".wav");
            // A fresh hidden name per run: the child writes only there, so what stands
            // under the target name afterwards is either the old file or this run's.
            QTemporaryFile temporary(QDir(folder).filePath(".ffmpeg_stream_XXXXXX.wav"));
            if (!temporary.open()) {
                AppendLog("No temporary file could be made in " + Quoted(S(folder)) + ".");
                break;
            }
            // The open call created the file and so reserved its name; the child now writes to it
            // by name, and "-y" lets it overwrite the empty file.
            temporary.close();
            const std::string temporaryName = S(temporary.fileName());
            int exitCode = -1;
            // "-map 0:n" counts streams of every kind in the input, not just audio, and "-vn"
            // keeps video out.
            Run(program,
                {"-nostdin", "-y", "-i", sourceName, "-vn", "-acodec", codec, "-map", "0:" + std::to_string(n), "-f",
                 "wav", temporaryName},
                S(folder), &exitCode, true);
            // Both tests are needed, as a child may report success with an empty file or leave
            // half a file on failure. A rejected file is deleted when temporary goes out of scope
            // at the end of the pass.
            if (exitCode == 0 && QFileInfo(temporary.fileName()).size() > 0) {
                std::error_code error;
                // This rename replaces an existing target, which QFile::rename refuses to do.
                // Source and target share a folder, so no copying between drives is involved.
                std::filesystem::rename(temporaryName, S(target), error);
                if (!error) {
                    temporary.setAutoRemove(false);  // now the target
                    // The hidden file was made private; the result is an ordinary file.
                    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther);
                    success = true;
                } else {
                    AppendLog("The output could not be renamed to " + Quoted(S(target)) + ": " + error.message());
                }
            }
        }
        FProbe->exec();
    }
    return success;
}

// Names no output file, so ffmpeg prints the stream details and ends with an error status; that is
// why no exit code is asked for. The log opens even when nothing was run.
void TFFMPEGForm::ViewInfo() {
    FProbe->Memo()->clear();
    const std::string program = LocateProgram(true);
    if (!program.empty() && !FSrcFile.empty()) {
        TWaitCursor wait;
        const QFileInfo source(Q(FSrcFile));
        Run(program, {"-nostdin", "-i", S(source.absoluteFilePath())}, S(source.absolutePath()), nullptr, false);
    }
    FProbe->exec();
}

// The save dialog serves to pick a folder: the file part of the chosen name is dropped.
void TFFMPEGForm::ChoosePath() {
    TFileChoice choice;
    choice.Title = "Path:";
    choice.FileName = S(Q(OutputFolder()) + "/");
    if (UserPrompts().ChooseSaveFile(choice)) FPath->setText(QFileInfo(Q(choice.FileName)).absolutePath());
}

// The media extraction: real ffmpeg runs over a small video with two audio streams whose
// name holds quotes and shell syntax, the argument lists it was given, outputs that exist
// before a run, and the location of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include "apps/brevant/app_state.h"
#include "apps/brevant/ffmpeg_form.h"
#include "signalio/reader/signal_read.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"

namespace {
namespace test_ffmpeg_form {

namespace fs = std::filesystem;

const char* const MediaName = "multi \"stream\" $(touch pwned).mkv";
const char* const Stem = "multi \"stream\" $(touch pwned)";

// Accepts every modal dialog (the log window) as soon as it shows, noting the cursor it
// showed under.
class TModalCloser {
public:
    TModalCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                const QCursor* cursor = QApplication::overrideCursor();
                Cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
                dialog->accept();
            }
        });
        FTimer.start(5);
    }
    std::vector<Qt::CursorShape> Cursors;

private:
    QTimer FTimer;
};

struct TRun {
    std::string Program, Work;
    std::vector<std::string> Arguments;
};

// A scratch folder with the video: stream 0 video, 1 a 1 kHz sine at 48 kHz, 2 a 2 kHz
// sine at 44.1 kHz, both 16-bit.
class FFmpegExtraction : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(QStandardPaths::findExecutable("ffmpeg").isEmpty()); }

    void SetUp() override {
        QProcess make;
        make.setWorkingDirectory(QString::fromStdString(Dir.Path().string()));
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start("ffmpeg", {"-nostdin", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-f", "lavfi",
                              "-i", "sine=frequency=1000:sample_rate=48000:duration=1", "-f", "lavfi", "-i",
                              "sine=frequency=2000:sample_rate=44100:duration=1", "-map", "0", "-map", "1", "-map",
                              "2", "-c:v", "mpeg4", "-c:a", "pcm_s16le", MediaName});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAll().toStdString();
        // The user has pointed the program to the installed ffmpeg.
        State.SetFFMPEGPath(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath().toStdString() + "/");
        Form.SetSrcFile(Dir(MediaName));
        Form.SetLauncher([this](const std::string& Program, const std::vector<std::string>& Arguments,
                                const std::string& Work, int* ExitCode) {
            Runs.push_back({Program, Work, Arguments});
            return GetDosOutput(Program, Arguments, Work, ExitCode);
        });
    }

    bool Extract(int From, int To, int Precision = 3) {
        Form.FromEdit()->setValue(From);
        Form.ToEdit()->setValue(To);
        Form.PrecisionBox()->setCurrentIndex(Precision);
        TModalCloser closer;
        return Form.Extract();
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir.Path())) names.insert(e.path().filename().string());
        return names;
    }

    std::string Output(int Stream) const { return Dir(std::string(Stem) + "_" + std::to_string(Stream) + ".wav"); }

    TTempDir Dir{"ffmpeg_form"};
    TLedrovaAppState State;
    TFFMPEGForm Form{State};
    std::vector<TRun> Runs;
};

std::string Bytes(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// |DFT| of Values at Frequency, normalised to a sine's amplitude.
double Amplitude(const TVec& Values, double Fs, double Frequency) {
    std::complex<double> sum = 0;
    for (int i = 0; i < Values.Length(); ++i)
        sum += double(Values.Values()[i]) * std::polar(1.0, -2 * M_PI * Frequency * i / Fs);
    return 2 * std::abs(sum) / Values.Length();
}

TEST_F(FFmpegExtraction, AudioStreamsBecomeFloatWavsThatOpen) {
    ASSERT_TRUE(Extract(0, 6));
    const std::set<std::string> expected = {MediaName, fs::path(Output(1)).filename().string(),
                                            fs::path(Output(2)).filename().string()};
    EXPECT_EQ(Names(), expected);  // no temporary left, no "pwned" made
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    // One exact list per stream, every name absolute, each output a hidden file there.
    const std::string program = QStandardPaths::findExecutable("ffmpeg").toStdString();
    ASSERT_EQ(Runs.size(), 7u);
    for (int n = 0; n <= 6; ++n) {
        const TRun& run = Runs[size_t(n)];
        EXPECT_EQ(run.Program, program);
        EXPECT_EQ(run.Work, Dir.Path().string());
        ASSERT_EQ(run.Arguments.size(), 12u);
        const std::vector<std::string> head = {"-nostdin", "-y", "-i", Dir(MediaName), "-vn", "-acodec", "pcm_f64le",
                                               "-map", "0:" + std::to_string(n), "-f", "wav"};
        EXPECT_EQ(std::vector<std::string>(run.Arguments.begin(), run.Arguments.end() - 1), head);
        const fs::path temporary = run.Arguments.back();
        EXPECT_EQ(temporary.parent_path(), Dir.Path());
        EXPECT_EQ(temporary.filename().string()[0], '.');
    }
    // Each run's log starts with the time it started; no command line is written.
    const std::string log = Form.ProbeForm().Memo()->toPlainText().toStdString();
    EXPECT_EQ(log.rfind("Command line started at ", 0), 0u) << log.substr(0, 200);
    size_t runs = 0;
    for (size_t at = log.find("\nCommand line started at "); at != std::string::npos;
         at = log.find("\nCommand line started at ", at + 1))
        ++runs;
    EXPECT_EQ(runs + 1, 7u);

    struct TStream {
        int Number;
        double Fs, Tone, Other;
    };
    for (const TStream& s : {TStream{1, 48000, 1000, 2000}, TStream{2, 44100, 2000, 1000}}) {
        SCOPED_TRACE(s.Number);
        const std::string bytes = Bytes(Output(s.Number));
        ASSERT_GT(bytes.size(), 68u);
        EXPECT_EQ(uint8_t(bytes[20]) | uint8_t(bytes[21]) << 8, 0xFFFE);  // extensible
        EXPECT_EQ(uint8_t(bytes[34]), 64);                                // bits per sample
        EXPECT_EQ(uint8_t(bytes[44]), 3);                                 // IEEE float sub-format

        TSignalRead reader(nullptr);
        reader.SetFileName(Output(s.Number));
        reader.SetForceLength(false);
        reader.OpenFile();
        EXPECT_EQ(reader.SamplingFrequency(), s.Fs);
        EXPECT_EQ(reader.Precision(), prDouble);
        reader.SetLength(int(s.Fs));
        reader.SetRecordPosition(-1);
        reader.NextFrame();
        const TVec& data = reader.Data();
        double peak = 0;
        for (int i = 0; i < data.Length(); ++i) peak = std::max(peak, std::abs(double(data.Values()[i])));
        EXPECT_DOUBLE_EQ(peak, 4095.0 / 32768);
        EXPECT_NEAR(Amplitude(data, s.Fs, s.Tone), 4095.0 / 32768, 2e-3);
        EXPECT_LT(Amplitude(data, s.Fs, s.Other), 1e-3);
    }
}

TEST_F(FFmpegExtraction, ExistingOutputsAreReplacedOnlyBySuccess) {
    // Standard input an open pipe that never delivers: the child must not wait on it.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedInput = ::dup(0);
    ::dup2(pipeEnds[0], 0);
    std::ofstream(Output(1)) << "stale one";
    std::ofstream(Output(3)) << "stale three";
    const bool replaced = Extract(1, 2);
    const bool third = Extract(3, 3);
    ::dup2(savedInput, 0);
    for (int fd : {savedInput, pipeEnds[0], pipeEnds[1]}) ::close(fd);

    EXPECT_TRUE(replaced);
    EXPECT_EQ(Bytes(Output(1)).substr(0, 4), "RIFF");
    EXPECT_FALSE(third);
    EXPECT_EQ(Bytes(Output(3)), "stale three");
    EXPECT_EQ(Names().size(), 4u);  // the media, streams 1 to 3: no temporary
}

TEST_F(FFmpegExtraction, NothingRunsWhenToIsBelowFrom) {
    EXPECT_FALSE(Extract(4, 2));
    EXPECT_TRUE(Runs.empty());
    EXPECT_TRUE(Form.ProbeForm().Memo()->toPlainText().isEmpty());
}

TEST_F(FFmpegExtraction, FileInfoListsTheStreams) {
    TModalCloser closer;
    QTest::mouseClick(Form.InfoButton(), Qt::LeftButton);
    const QString log = Form.ProbeForm().Memo()->toPlainText();
    for (const char* stream : {"Stream #0:0", "Stream #0:1", "Stream #0:2"}) EXPECT_TRUE(log.contains(stream));
    EXPECT_FALSE(log.contains("Stream #0:3"));
    // The report alone, without time stamps.
    EXPECT_FALSE(log.contains("Command line"));
    ASSERT_EQ(Runs.size(), 1u);
    EXPECT_EQ(Runs[0].Arguments, (std::vector<std::string>{"-nostdin", "-i", Dir(MediaName)}));
    EXPECT_FALSE(fs::exists(Dir("pwned")));
}

// A missing "Path:" folder is made; only a run that ended well and wrote something counts,
// and each precision gives its codec.
TEST(FFmpegForm, OutputFolderCodecAndStatus) {
    TTempDir dir("ffmpeg_status");
    std::ofstream(dir("clip.mkv")) << "x";
    // The program the user pointed to (the launcher below stands in for its runs).
    fs::create_directories(dir("bin"));
    std::ofstream(dir("bin/ffmpeg")) << "#!/bin/sh\n";
    TLedrovaAppState state;
    state.SetFFMPEGPath(dir("bin/"));
    TFFMPEGForm form(state);
    form.SetSrcFile(dir("clip.mkv"));
    EXPECT_EQ(form.PathEdit()->text().toStdString(), dir.Path().string());
    form.PathEdit()->setText(QString::fromStdString("  " + dir("new/deeper") + " "));
    std::vector<std::string> codecs;
    std::vector<std::string> works;
    form.SetLauncher([&](const std::string&, const std::vector<std::string>& Arguments, const std::string& Work,
                         int* ExitCode) {
        codecs.push_back(Arguments[6]);
        works.push_back(Work);
        const int stream = Arguments[8].back() - '0';
        std::ofstream(Arguments.back()) << "data";  // every run writes; only stream 1 ends well
        *ExitCode = stream == 1 ? 0 : 1;
        return std::string("ran");
    });
    form.FromEdit()->setValue(0);
    form.ToEdit()->setValue(2);
    for (int precision = 0; precision < 4; ++precision) {
        form.PrecisionBox()->setCurrentIndex(precision);
        TModalCloser closer;
        EXPECT_TRUE(form.Extract());
        ASSERT_FALSE(codecs.empty());
        EXPECT_EQ(codecs.back(), TFFMPEGForm::Codecs()[size_t(precision)]);
    }
    EXPECT_EQ(TFFMPEGForm::Codecs(), (std::vector<std::string>{"pcm_s16le", "pcm_s24le", "pcm_f32le", "pcm_f64le"}));
    EXPECT_EQ(works.front(), dir("new/deeper"));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir("new/deeper"))) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"clip_1.wav"});
    EXPECT_EQ(form.FromEdit()->minimum(), 0);
    EXPECT_EQ(form.FromEdit()->maximum(), 24);

    // An empty "Path:" writes beside the source. The log shows under the busy cursor,
    // which returns to normal when the log is closed.
    form.PathEdit()->clear();
    TModalCloser closer;
    EXPECT_TRUE(form.Extract());
    EXPECT_EQ(works.back(), dir.Path().string());
    EXPECT_TRUE(fs::exists(dir("clip_1.wav")));
    EXPECT_EQ(closer.Cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QDir().mkpath(QDir::homePath() + "/pictures");
    form.grab().save(QDir::homePath() + "/pictures/ffmpeg_form.png");
}

// The program: a stored folder holding "ffmpeg" is used as it stands; otherwise the user
// is asked, and only a file named "ffmpeg" is taken.
TEST(FFmpegForm, LocatingTheProgram) {
    TTempDir dir("ffmpeg_locate");
    for (const char* name : {"ffmpeg", "ffprobe"}) {
        std::ofstream(dir(name)) << "#!/bin/sh\n";
        fs::permissions(dir(name), fs::perms::owner_all);
    }
    TPromptsScope prompts;
    TLedrovaAppState state;
    TFFMPEGForm form(state);

    state.SetFFMPEGPath(dir.Path().string() + "/");
    EXPECT_EQ(form.LocateProgram(true), dir("ffmpeg"));
    EXPECT_TRUE(prompts->Questions.empty());
    // Without a stored folder the user is asked, though an ffmpeg is on the search path;
    // the question is an information box with Yes and Cancel.
    ASSERT_FALSE(QStandardPaths::findExecutable("ffmpeg").isEmpty());
    state.SetFFMPEGPath("");
    EXPECT_EQ(form.LocateProgram(false), "");
    EXPECT_TRUE(prompts->Questions.empty());
    EXPECT_EQ(form.LocateProgram(true), "");
    ASSERT_EQ(prompts->Questions.size(), 1u);
    EXPECT_EQ(prompts->QuestionKinds, std::vector<TMessageKind>{TMessageKind::mkInformation});
    EXPECT_EQ(prompts->QuestionButtons, std::vector<TQuestionButtons>{TQuestionButtons::qbYesCancel});

    struct TCase {
        bool Yes, Confirm;
        std::string Chosen, Located, Message;
    };
    const std::vector<TCase> cases = {
        {false, true, dir("ffmpeg"), "", ""},
        {true, false, dir("ffmpeg"), "", ""},
        {true, true, dir("ffprobe"), "", "ffmpeg.exe could not be found at the specified location!"},
        {true, true, dir("ffmpeg"), dir("ffmpeg"), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Chosen + (c.Yes ? " yes" : " no"));
        state.SetFFMPEGPath(dir("missing/"));
        prompts->Messages.clear();
        prompts->Confirms = {c.Yes};
        prompts->Confirm = c.Confirm;
        prompts->Answer = c.Chosen;
        EXPECT_EQ(form.LocateProgram(true), c.Located);
        EXPECT_EQ(prompts->Messages.empty() ? "" : prompts->Messages.front(), c.Message);
        EXPECT_EQ(state.FFMPEGPath(), c.Located.empty() ? dir("missing/") : dir.Path().string() + "/");
    }
    EXPECT_EQ(prompts->LastRequest.Title, "Select ffmpeg.exe");
    // The program is found now; a cancelled source choice ends the dialogue.
    prompts->Confirm = false;
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(prompts->LastRequest.Title, "Select audio/video file to open");
}

}  // namespace test_ffmpeg_form
}  // namespace

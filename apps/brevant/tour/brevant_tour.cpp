// A guided tour of the file analyser without a display: it drives the main window through
// the first journey on Qt's offscreen platform, with its home, settings and folders inside
// the tour folder (the user's own stay untouched), prints each step's figures beside what
// they should be, and leaves a picture of the window, the spectrum and cross-spectrum
// charts as SVG and a report there. It ends with status 1 when a figure is off.
//
//   brevant_tour [tour folder]     (default: the build's tour/ folder)
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/program_startup.h"
#include "apps/brevant/tour/journey.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_pictures.h"
#include "visual/chart/chart_series.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/series/analysis_chart.h"

namespace fs = std::filesystem;
using namespace brevant_journey;

namespace {

// Answers every file choice with the tour's signal file and keeps the messages shown.
class TTourPrompts : public TUserPrompts {
public:
    // Run sets this before the first open action; until then a file choice would be answered with
    // an empty name.
    std::string FileName;
    std::vector<std::string> Messages;
    void ShowMessage(const std::string& Text) override {
        // Goes straight to the console and not through TReport, so the text of a message is
        // missing from the report file; there only the final check on Messages tells of it.
        std::printf("    message: %s\n", Text.c_str());
        Messages.push_back(Text);
    }
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice& Choice) override {
        Choice.FileName = FileName;
        return true;
    }
    // Declines and leaves the choice as it came, so no file name for saving ever comes from the
    // tour.
    bool ChooseSaveFile(TFileChoice&) override { return false; }
};

// The printed lines, kept for the report.
class TReport {
public:
    void Line(const std::string& Text) {
        std::printf("%s\n", Text.c_str());
        // Flushed line by line, so the steps already done are still readable if the program dies
        // in a later one.
        std::fflush(stdout);
        FText << Text << '\n';
    }
    // A figure beside its expected value; off when further away than Tolerance.
    void Figure(const std::string& Name, double Value, double Expected, double Tolerance) {
        // A deviation equal to the tolerance still passes, while NaN and infinity count as off:
        // 0.5009 against 0.5 +- 0.001 is ok, 0.502 is not.
        const bool ok = std::isfinite(Value) && std::abs(Value - Expected) <= Tolerance;
        // Longer text is cut by snprintf at 199 characters. Check builds its line as a string and
        // has no such limit, which suits names that contain a path.
        char text[200];
        std::snprintf(text, sizeof text, "    %-28s %14.6f   expected %12.6f +- %g   %s", Name.c_str(), Value, Expected,
                      Tolerance, ok ? "ok" : "OFF");
        Line(text);
        // Only ever set, never cleared: one figure that is off decides the exit status, whatever
        // passes after it.
        FFailed |= !ok;
    }
    void Check(const std::string& Name, bool Ok) {
        Line("    " + Name + (Ok ? "   ok" : "   OFF"));
        FFailed |= !Ok;
    }
    bool Failed() const { return FFailed; }
    std::string Text() const { return FText.str(); }

private:
    std::ostringstream FText;
    bool FFailed = false;
};

// A fresh start every time: the tour's home and settings are made anew.
void PrepareFolder(const fs::path& Folder) {
    // Only these four folders are emptied. Pictures and the report from an earlier run stay in the
    // tour folder until this run writes over them.
    for (const char* sub : {"home", "config", "data", "cache"}) {
        fs::remove_all(Folder / sub);
        fs::create_directories(Folder / sub);
    }
    qputenv("HOME", QByteArray::fromStdString((Folder / "home").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((Folder / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((Folder / "data").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((Folder / "cache").string()));
    // With this unset, the state folder falls back to its default place below HOME, which now lies
    // in the tour folder too.
    qunsetenv("XDG_STATE_HOME");
    // Qt picks its platform while QApplication is constructed, so PrepareFolder has to run before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The steps build on each other: the spectra need the file opened in step 2, and closing comes
// last. A failed check does not stop the run, it only marks the report, whereas an exception
// leaves Run and is caught in main.
void Run(TBrevantForm& Form, TTourPrompts& Prompts, const fs::path& Folder, TReport& Report) {
    const std::string signal = (Folder / "home" / "journey.wav").string();
    WriteStereoTone(signal);
    // Must be set before the dialog opens: OpenThroughDialog ignores its own file name argument
    // and relies on this answer.
    Prompts.FileName = signal;
    Report.Line("1. A stereo 32 kHz file: channel 0 a 0.5 x 1 kHz sine with noise, channel 1 half of it 3 samples later");
    Report.Line("    " + signal);

    Report.Line("2. Open file...");
    Report.Check("one slot holds the file", OpenThroughDialog(Form, signal) == 1);

    Report.Line("3. Frequency spectrums...");
    const TChartSeries* spectrum = ShowSpectrum(Form);
    // The caption is compared in full, so any change to the window's title text turns this check
    // off.
    Report.Check("caption \"" + Form.windowTitle().toStdString() + "\"",
                 Form.windowTitle() == "Wavemire - Brevant (64) - Frequency analysis");
    Report.Check("the slot's spectrum is drawn", spectrum && spectrum->Count() > 0);
    // The series can be null when the chart has none of that name; the check above has then
    // already recorded the failure.
    if (spectrum) {
        const TPeak peak = SeriesPeak(*spectrum);
        // With a tolerance this small the peak must sit on the 1000 Hz line itself; the line next
        // to it would be off.
        Report.Figure("peak frequency [Hz]", peak.Frequency, ToneFrequency, 1e-6);
        Report.Figure("peak amplitude", peak.Amplitude, ToneAmplitude, 1e-3);
    }

    Report.Line("4. Averaged spectrums..., Compute...");
    const TChartSeries* averaged = ComputeAveraged(Form);
    Report.Check("the averaged spectrum is drawn", averaged && averaged->Count() > 0);
    if (averaged) {
        const TPeak peak = SeriesPeak(*averaged);
        Report.Figure("peak frequency [Hz]", peak.Frequency, ToneFrequency, 1e-6);
        // Ten times the tolerance of the single spectrum in step 3: anything from 0.49 to 0.51
        // passes.
        Report.Figure("peak amplitude", peak.Amplitude, ToneAmplitude, 1e-2);
    }
    const std::string spectrumSvg = (Folder / "spectrum.svg").string();
    // Saved before the cross spectrum step, so the picture shows the chart as the averaging left
    // it.
    SaveChartPicture(Form.DualChartsForm().LeftSpectrumChart(), spectrumSvg, 800, 500);

    Report.Line("5. Cross spectral analysis..., Compute...");
    TTransfer transfer;
    const bool crossed = ComputeCross(Form, transfer);
    Report.Check("the cross spectrum is computed", crossed);
    // ComputeCross fills transfer only when it succeeds. Without this test the zeros it starts
    // with would be reported as measured figures.
    if (crossed) {
        Report.Figure("line frequency [Hz]", transfer.Frequency, ToneFrequency, 1e-6);
        Report.Figure("transfer magnitude", transfer.Magnitude, Gain, 1e-3);
        Report.Figure("transfer phase [rad]", transfer.Phase, ExpectedPhase(), 1e-3);
    }
    const std::string crossSvg = (Folder / "cross.svg").string();
    SaveChartPicture(Form.CrossSpectrumForm().LeftSpectrumChart(), crossSvg, 800, 500);
    const std::string picture = (Folder / "main-window.png").string();
    // The window has to be grabbed before step 6 closes it.
    Report.Check("main window picture saved", Form.grab().save(QString::fromStdString(picture)));

    Report.Line("6. Close: the configuration is saved");
    Form.close();
    Report.Check("configuration " + Form.ConfigFileName() + " written", fs::exists(Form.ConfigFileName()));
    // Asked after the close, so that messages from every step count, including any shown while
    // closing.
    Report.Check("no message was shown", Prompts.Messages.empty());
    Report.Line("Pictures: " + picture + ", " + spectrumSvg + ", " + crossSvg);
}

}  // namespace

int main(int argc, char** argv) {
    // Made absolute because the folder goes into HOME and the XDG variables, and XDG paths must
    // not be relative.
    const fs::path folder = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(WAVEMIRE_TOUR_DIR));
    fs::create_directories(folder);
    PrepareFolder(folder);
    // Lives outside the block below, so it can still be written once the window and the
    // application are gone.
    TReport report;
    {
        QApplication app(argc, argv);
        BrevantProgramStartup(app);
        auto prompts = std::make_unique<TTourPrompts>();
        // Taken before the move: ownership passes to SetUserPrompts, and Run still needs access to
        // the file name and the messages.
        TTourPrompts& answers = *prompts;
        SetUserPrompts(std::move(prompts));
        TBrevantApp brevant;
        TBrevantForm form(brevant);
        form.resize(1200, 800);
        form.show();
        try {
            Run(form, answers, folder, report);
        } catch (const std::exception& e) {
            // An exception becomes a failed check, so the report is still written and the exit
            // status is 1.
            report.Check(std::string("the tour ran to its end (") + e.what() + ")", false);
        }
        // Comes after Run, the last user of answers, and before the block's end destroys the form,
        // the app object and the application in that order.
        SetUserPrompts(nullptr);
    }
    const std::string reportFile = (folder / "report.txt").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is printed.
    std::ofstream(reportFile) << report.Text();
    std::printf("Report: %s\n%s\n", reportFile.c_str(), report.Failed() ? "Some figures are off." : "All figures are as expected.");
    return report.Failed() ? 1 : 0;
}

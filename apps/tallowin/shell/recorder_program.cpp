/*
 * Brings the recorder up and takes it down in a fixed order. RunRecorderProgram prepares the style
 * and the prompts, then builds the program, whose constructor makes the state; CreateForms builds
 * the windows on that state, and the event loop runs until the application quits. The windows are
 * owned here and lent to one another as plain pointers, so the destructor's order matters as much
 * as the creation order.
 */
#include "apps/tallowin/shell/recorder_program.h"

#include <QApplication>
#include <QFileInfo>
#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/recorder_startup.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/sections/section_selection_form.h"
#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "apps/tallowin/shell/recorder_forms.h"
#include "apps/tallowin/shell/recorder_sections.h"
#include "visual/common/customize_form.h"
#include "visual/common/silver_style.h"
#include "visual/common/visual_startup.h"
#include "visual/controls/application_title.h"
#include "visual/controls/qt_user_prompts.h"
#include "platform/user_prompts.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/slots/slots_to_chart_form.h"

// The windows besides the main form and its own dialogs, in creation order.
struct TRecorderProgram::TForms {
    std::unique_ptr<TAddTraceForm> AddTrace;
    std::unique_ptr<TSlotsToChartForm> SlotsToChart;
    std::unique_ptr<TSpectralStatsForm> SpectralStats;
    std::unique_ptr<TImagesAndIconsForm> ImagesAndIcons;
    std::unique_ptr<TCrossCorrSettingsForm> CrossCorrSettings;
    std::unique_ptr<TTimedRecordingForm> TimedRecording;
    std::unique_ptr<TCustomizeForm> Customize;
    std::unique_ptr<TSectionSelectionForm> SectionSelection;
    std::unique_ptr<TSurfacePlotEditor> SurfacePlotEditor;
    std::unique_ptr<TSpectrogramScalingForm> SpectrogramScaling;
};

std::string TRecorderProgram::DefaultsFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString() + "Defaults.sav";
}

// Qt knows the executable's folder only once the application object exists. The constructor uses
// this path as its default argument, so a program made without a path must come after the
// QApplication.
std::string TRecorderProgram::DefaultsFilePath() {
    return QCoreApplication::applicationDirPath().toStdString() + "/" + DefaultsFileName();
}

TRecorderProgram::TRecorderProgram(const std::string& DefaultsPath) : FDefaultsPath(DefaultsPath) {
    RecorderStartup();
    FState = std::make_unique<TRecorderAppState>(nullptr);
}

// The explicit resets replace the members' own reverse order, which would free FForms and the
// debug window before the main form that was given pointers to them. FForms is null when
// CreateForms never ran, hence the test.
TRecorderProgram::~TRecorderProgram() {
    // Windows first, the state they use last; the section window before the main form it
    // belongs to.
    if (FForms) FForms->SectionSelection.reset();
    FMainForm.reset();
    FForms.reset();
    FDebugForm.reset();
    FState.reset();
}

void TRecorderProgram::CreateForms() {
    SetApplicationTitle("Wavemire - Tallowin");
    FForms = std::make_unique<TForms>();
    FDebugForm = std::make_unique<TDebugForm>();
    // Made ahead of the main form, as is the debug window, because FormCreate below takes pointers
    // to both. Until this method has run, MainForm() and DebugForm() have no object to return.
    FForms->Customize = std::make_unique<TCustomizeForm>();
    FMainForm = std::make_unique<TSignalRecordingForm>(*FState);
    FMainForm->FormCreate(FDefaultsPath, FDebugForm.get(), FForms->Customize.get());
    FForms->AddTrace = std::make_unique<TAddTraceForm>();
    FForms->SlotsToChart = std::make_unique<TSlotsToChartForm>();
    FForms->SpectralStats = std::make_unique<TSpectralStatsForm>();
    FForms->ImagesAndIcons = std::make_unique<TImagesAndIconsForm>();
    FForms->CrossCorrSettings = std::make_unique<TCrossCorrSettingsForm>();
    FForms->TimedRecording = std::make_unique<TTimedRecordingForm>();
    // Centred on the main form, over which it opens.
    FForms->SectionSelection = std::make_unique<TSectionSelectionForm>(FMainForm.get());
    // The section actions stay disabled until they get this pointer. They only borrow the window;
    // FForms keeps it.
    FMainForm->SectionActions().SetSectionForm(FForms->SectionSelection.get());
    // The cast makes make_unique forward a QWidget pointer instead of a nullptr_t. With no parent,
    // the unique_ptr is the editor's only owner.
    FForms->SurfacePlotEditor = std::make_unique<TSurfacePlotEditor>(static_cast<QWidget*>(nullptr));
    FForms->SpectrogramScaling = std::make_unique<TSpectrogramScalingForm>();
    // The display forms open the program's dialogs, not dialogs of their own.
    TRecorderDisplays& displays = FMainForm->Displays();
    // One chooser serves three display forms, and one surface editor serves both the spectrogram
    // and the bicoherence form, so a change to either window's state can show in each form that
    // opens it.
    displays.Charts().SetSeriesChooser(FForms->SlotsToChart.get());
    displays.CrossCharts().SetSeriesChooser(FForms->SlotsToChart.get());
    displays.OrbitalCharts().SetSeriesChooser(FForms->SlotsToChart.get());
    TSpectrogramChartsForm& spectrogram = displays.SpectroCharts();
    spectrogram.SetSurfaceEditor(FForms->SurfacePlotEditor.get());
    spectrogram.SetScalingDialog(FForms->SpectrogramScaling.get());
    spectrogram.SetAddTraceWizard(FForms->AddTrace.get());
    displays.BicoherenceCharts().SetSurfaceEditor(FForms->SurfacePlotEditor.get());
}

int RunRecorderProgram(QApplication& App) {
    ApplySilverStyle(App);
    VisualStartup();
    // The program's boxes are windows.
    SetUserPrompts(std::make_unique<TQtUserPrompts>());
    // A local, so the windows and the state are gone when this function returns, while the
    // caller's App still exists.
    TRecorderProgram program;
    program.CreateForms();
    program.MainForm().show();
    return App.exec();
}

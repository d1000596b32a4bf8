/*
 * Prepares the application before its main window exists, then supplies the dialogs that the
 * window's display forms share. The startup function must run first; the dialogs need a finished
 * main form to be handed to.
 */
#include "apps/brevant/program_startup.h"

#include <QApplication>

#include "apps/brevant/brevant_form.h"
#include "expression/engine/expression_startup.h"
#include "signalio/browse/signal_browse.h"
#include "visual/common/silver_style.h"
#include "visual/common/visual_startup.h"
#include "visual/controls/application_title.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/slots/slots_to_chart_form.h"

void BrevantProgramStartup(QApplication& App) {
    ApplySilverStyle(App);
    SetApplicationTitle(TBrevantForm::Title);
    VisualStartup();
    FunctionEvaluatorStartup();
    // The file components: readers, writers, overviews and their lists.
    BrowseStartup();
}

// This object keeps ownership and the forms get bare pointers. The cast names the pointer type, so
// the editor's constructor for a widget parent is chosen.
TBrevantDisplayDialogs::TBrevantDisplayDialogs(TBrevantForm& Form)
    : FSlotsToChart(std::make_unique<TSlotsToChartForm>()),
      FAddTrace(std::make_unique<TAddTraceForm>()),
      FSurfaceEditor(std::make_unique<TSurfacePlotEditor>(static_cast<QWidget*>(nullptr))),
      FScaling(std::make_unique<TSpectrogramScalingForm>()) {
    // The dual, cross-spectrum and orbital forms share this one chooser.
    Form.DualChartsForm().SetSeriesChooser(FSlotsToChart.get());
    Form.CrossSpectrumForm().SetSeriesChooser(FSlotsToChart.get());
    Form.OrbitalForm().SetSeriesChooser(FSlotsToChart.get());
    TSpectrogramChartsForm& spectrogram = Form.SpectrogramChartsForm();
    spectrogram.SetAddTraceWizard(FAddTrace.get());
    spectrogram.SetSurfaceEditor(FSurfaceEditor.get());
    spectrogram.SetScalingDialog(FScaling.get());
}

// Defined here because unique_ptr needs the complete dialog types to delete them, and the header
// only declares them.
TBrevantDisplayDialogs::~TBrevantDisplayDialogs() = default;

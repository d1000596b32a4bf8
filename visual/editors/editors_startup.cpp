/*
 * Runs the start-up registrations of the analysers, processing lists and reports, then those of
 * the editors, in one block that completes once. The editor forms have a function of their own
 * that stands outside that guard and can be called again.
 */
#include "visual/editors/editors_startup.h"

#include <mutex>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/processing_lists/processing_startup.h"
#include "dsp/reports/reports_startup.h"
#include "visual/editors/bispectrum_ana_form.h"
#include "visual/editors/chart_tool_editors.h"
#include "visual/editors/cross_spectrum_ana_form.h"
#include "visual/editors/file_read_dialog_form.h"
#include "visual/editors/fir_design_form.h"
#include "visual/editors/grid_series_editor.h"
#include "visual/editors/rix_grid_view.h"
#include "visual/editors/series_to_channel.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/editors/signal_gen_form.h"
#include "visual/editors/signal_io_dialog_forms.h"
#include "visual/editors/spectrum_ana_form.h"
#include "visual/editors/time_ana_form.h"

void RegisterEditorForms() {
    // The factory makes a new form without a parent at each call.
    RegisterEditorForm("TSpectrumAnaForm", [] { return new TSpectrumAnaForm; });
    RegisterEditorForm("TCrossSpectrumAnaForm", [] { return new TCrossSpectrumAnaForm; });
    RegisterEditorForm("TBiSpectrumAnaForm", [] { return new TBiSpectrumAnaForm; });
    RegisterTimeAnaForm();
    RegisterSignalGenForm();
    RegisterFIRDesignForm();
    RegisterFileReadDialogForm();
    RegisterSignalIODialogForms();
}

void EditorsStartup() {
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished. If a registration throws, the
    // flag stays unset and the next call runs the list from the start.
    std::call_once(once, [] {
        AnalysersStartup();
        ProcessingStartup();
        ReportsStartup();
        RegisterSignalDialogs();
        RegisterEditorForms();
        RegisterChartToolEditors();
        RegisterGridSeriesEditor();
        RegisterSeriesToChannel();
        RegisterRixGridView();
    });
}

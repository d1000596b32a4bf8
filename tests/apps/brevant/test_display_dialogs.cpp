// The analyser program's display dialogs: one series chooser, one add-trace wizard, one
// surface editor and one scaling dialog, made after the main window and opened by every
// display form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <type_traits>

#include "apps/brevant/program_startup.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/slots/slots_to_chart_form.h"

namespace {
namespace test_display_dialogs {

// Goes through every widget of the application, hidden ones too, so a second dialog that a form
// made for itself would raise the count even if never shown.
template <class T>
int Count() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += dynamic_cast<T*>(w) != nullptr;
    return n;
}

TEST(BrevantDisplayDialogs, EveryDisplayFormOpensTheProgramsOwn) {
    TBrevantFormRig rig;
    // Declared after the rig, so it is destroyed before the main window it was given.
    TBrevantDisplayDialogs dialogs(rig.F());
    TSlotsToChartForm& chooser = rig.F().DualChartsForm().SeriesChooser();
    EXPECT_EQ(&rig.F().CrossSpectrumForm().SeriesChooser(), &chooser);
    EXPECT_EQ(&rig.F().OrbitalForm().SeriesChooser(), &chooser);
    EXPECT_EQ(Count<TSlotsToChartForm>(), 1);
    TSpectrogramChartsForm& spectrogram = rig.F().SpectrogramChartsForm();
    // The results are dropped: both calls are there so that a dialog made on demand would exist
    // before the counts below.
    spectrogram.SurfaceEditor();
    spectrogram.AddTraceWizard();
    EXPECT_EQ(Count<TSurfacePlotEditor>(), 1);
    EXPECT_EQ(Count<TAddTraceForm>(), 1);
    int scalingDialogs = 0;
    // Queued before the trigger because a modal dialog holds trigger() in its own event loop,
    // where this then runs; if it never ran, the count would stay 0 and fail.
    QTimer::singleShot(0, [&] {
        scalingDialogs = Count<TSpectrogramScalingForm>();
        // Rejecting ends the modal loop, so the count is taken first.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    spectrogram.findChild<QAction*>("AmplitudeRangeAction")->trigger();
    EXPECT_EQ(scalingDialogs, 1);
}

}  // namespace test_display_dialogs
}  // namespace

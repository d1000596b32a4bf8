// The start-ups of every library that registers classes for streaming, and the check of
// every registered class's numbers, for the programs' test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/components/components_startup.h"
#include "dsp/filters/filters_startup.h"
#include "dsp/multirate/multirate_startup.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/processing_lists/processing_startup.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/reports/reports_startup.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "expression/engine/expression_startup.h"
#include "signalio/audio/audio_startup.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/reader_startup.h"
#include "signalio/writer/signal_write.h"
#include "tests/support/stream_field_round_trip.h"
#include "visual/common/visual_startup.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/surface_plot_editor.h"

inline void RegisterLibraryClasses() {
    ComponentsStartup();
    PipelineStartup();
    ProgressStartup();
    FiltersStartup();
    SpectrumStartup();
    MultiRateStartup();
    AnalysersStartup();
    ReportsStartup();
    ProcessingStartup();
    FunctionEvaluatorStartup();
    AudioStartup();
    ReaderStartup();
    BrowseStartup();
    WriterStartup();
    VisualStartup();
    RegisterPlot3D();
    RegisterSurfacePlotEditor();
}

// Every class registered so far: a stream holding an awkward number is refused with the
// object unchanged, or loads, and what the object then saves loads and saves back alike.
inline void ExpectEveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably() {
    const stream_fields::TCheckResult r = stream_fields::CheckEveryRegisteredClass();
    EXPECT_GE(r.Classes.size(), 99u);
    EXPECT_GT(r.Cases, 1000);
    for (const std::string& c : r.Uncovered) ADD_FAILURE() << c << " streams numbers that no checked component holds";
    for (const stream_fields::TFinding& f : r.Findings) ADD_FAILURE() << f.Text();
}

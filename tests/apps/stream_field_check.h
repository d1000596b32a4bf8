// The start-ups of every library that registers classes for streaming, and the check of
// every registered class's numbers, for the programs' test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Values a load gives back otherwise than they were saved, each with the reason its
// setter has.
inline const std::vector<stream_fields::TChangedOnLoad>& ValuesChangedOnLoad() {
    static const std::vector<stream_fields::TChangedOnLoad> named = {
        {"TSignalBrowse", "SpanTime", "a view of SpanLength at the rate of the browsed file, which its setter derives"},
        {"TStatsBuffer", "StrideLength", "its setter stores at least 1; a new buffer holds 0"},
        {"TSpectrumMarkTool", "AmpltFormat", "written whenever not empty: one left out is the empty text, the general form"},
        {"TSpectrumMarkTool", "PhaseFormat", "written whenever not empty: one left out is the empty text, the general form"},
        {"TSpectrumMarkTool", "FreqFormat", "written whenever not empty: one left out is the empty text, the general form"},
        {"TSignalMarkTool", "AmpltFormat", "written whenever not empty: one left out is the empty text, the general form"},
        {"TSignalMarkTool", "TimeFormat", "written whenever not empty: one left out is the empty text, the general form"},
        {"TPlot3D", "ShowHint", "while ParentShowHint is on the parent's switch rules, and the plot's own is not stored"},
        {"TSignalStoreBuffer", "ActualBufferSize", "the storage's capacity, read only: writing it has no effect"},
    };
    return named;
}

// Every class registered so far: a stream holding an awkward number is refused with the
// object unchanged, or loads, and what the object then saves loads and saves back alike.
inline void ExpectEveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably() {
    const stream_fields::TCheckResult r = stream_fields::CheckEveryRegisteredClass(ValuesChangedOnLoad());
    EXPECT_GE(r.Classes.size(), 99u);
    EXPECT_GT(r.Cases, 1000);
    for (const std::string& c : r.Uncovered) ADD_FAILURE() << c << " streams numbers that no checked component holds";
    for (const stream_fields::TFinding& f : r.Findings) ADD_FAILURE() << f.Text();
}

// Every class registered so far: what an object saves loads as it was saved, into a fresh
// object and into one that held other values.
inline void ExpectEveryRegisteredClassLoadsWhatItSaved() {
    for (const stream_fields::TFinding& f : stream_fields::CheckSavedLoadsAsSaved(ValuesChangedOnLoad()))
        ADD_FAILURE() << f.Class << "." << f.Field << " [" << f.Value << "]: " << f.What;
}

// Configurations whose settings depend on one another, each saved and loaded: a setter
// limited by a value the stream holds after it, a reset that empties what was loaded.
inline const std::vector<stream_fields::TConfiguration>& DependentConfigurations() {
    static const std::vector<stream_fields::TConfiguration> configurations = {
        {"TSignalFilter", {{"Response", "rstSavGolay"}, {"FirLength", "11"}, {"Order", "4"}}},
        {"TSignalIncBuffer", {{"Length", "7"}}},
        {"TSignalStoreBuffer", {{"Length", "101"}}},
        {"TBiSpectrumAnalyzer", {{"BiAnalyzer.Frequency", "0.2515"}}},
        {"TSignalModulator", {{"Factor", "3"}, {"CarrierFrequency", "1.5"}}},
        {"TSignalModulator", {{"Factor", "3"}, {"CarrierFrequency", "1.5"}, {"Factor", "1.5"}}},
        {"TBiSpectrumAnalyzer", {{"BiAnalyzer.Frequency", "0.2515"}, {"SamplingFrequency", "0.001"}}},
        {"TSignalRead", {{"SamplingFrequency", "44100"}, {"PostBufferTime", "6.29"}, {"SamplingFrequency", "9340"}}},
        {"TSignalRead", {{"FileName", "a.wav"}, {"AutoFileFormat", "False"}, {"FileFormat", "ffDat"}}},
        {"TSignalRead", {{"AutoFileFormat", "False"}, {"FileFormat", "ffWav"}, {"SelectionStart", "100"},
                         {"SelectionStop", "600"}}},
        {"TSignalRead", {{"AutoFileFormat", "False"}, {"FileName", "file"}}},
        {"TSignalBuffer", {{"Overlapping", "30"}, {"StrideLength", "0"}}},
        {"TSignalWrite", {{"RecordNumber", "2"}, {"AutoFileFormat", "False"}, {"FileFormat", "ffWav"}}},
        {"TSpectrumAnalyzer",
         {{"Peaks.NormalizedFreq.DefaultFS", "100"}, {"Peaks.NormalizedFreq.NormFrequency", "4"},
          {"Peaks.NormalizedFreq.Active", "True"}, {"SamplingFrequency", "30"}}},
        {"TLineSeries", {{"SeriesColor", "255"}, {"LinePen.Color", "65280"}}},
        {"TRixFastLineSeries", {{"SeriesColor", "255"}, {"LinePen.Color", "65280"}, {"SeriesColor", "16711680"}}},
    };
    return configurations;
}

// Each configuration, saved, loads as it was saved into a new object and into one that
// held other values, and Assign gives it as it is.
inline void ExpectDependentConfigurationsLoadAsSaved() {
    for (const stream_fields::TFinding& f :
         stream_fields::CheckConfigurationsLoadAsSaved(DependentConfigurations(), ValuesChangedOnLoad()))
        ADD_FAILURE() << f.Class << "." << f.Field << " [" << f.Value << "]: " << f.What;
}

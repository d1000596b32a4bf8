// The recorder's configuration file (".sav"), little-endian: the version word 556, the
// slots and the state's published settings (the state's own stream), then the chart
// handling of the dual-chart, cross-spectrum, spectrogram, bicoherence and orbital
// displays, then the templates of the raw, envelope and energy spectrum analyser lists, of
// the cross-spectrum analyser and of the bispectrum analyser list. No trailer, no checksum.
//
// The owner hands over what the file holds; the reader reports a file of another version
// (or shorter than its version word) without reading further, so the owner keeps its state.
#pragma once

#include <cstdint>
#include <functional>

#include "apps/tallowin/recorder/recorder_app_state.h"

class TChartHandling;
class TRixComponent;
class TStream;

struct TRecorderConfigurationParts {
    TRecorderAppState* State = nullptr;
    TChartHandling* DualCharts = nullptr;
    TChartHandling* CrossCharts = nullptr;
    TChartHandling* SpectroCharts = nullptr;
    TChartHandling* BicoherenceCharts = nullptr;
    TChartHandling* OrbitalCharts = nullptr;
    TRixComponent* RawSpcList = nullptr;
    TRixComponent* EnvelopeSpcList = nullptr;
    TRixComponent* EnergySpcList = nullptr;
    TRixComponent* CrossSpectrumAnalyzer = nullptr;
    TRixComponent* BiSpectrumAnalyzerList = nullptr;
};

void WriteRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts);
// False, having read nothing after it, when the version word is missing or not 556.
// StateLoaded runs after the settings (blocks 2 and 3) and before the charts: the owner
// applies them to its components there. Read errors of a block pass to the caller.
bool ReadRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts,
                               const std::function<void()>& StateLoaded);

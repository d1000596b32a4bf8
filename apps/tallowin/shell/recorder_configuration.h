// The recorder's configuration file (".sav"), little-endian: the version word 556, the
// slots and the state's published settings (the state's own stream), then the chart
// handling of the dual-chart, cross-spectrum, spectrogram, bicoherence and orbital
// displays, then the templates of the raw, envelope and energy spectrum analyser lists, of
// the cross-spectrum analyser and of the bispectrum analyser list. No trailer, no checksum.
//
// The owner hands over what the file holds. The reader reports a file of another version (or
// shorter than its version word) without reading further, and reads a file of this version
// all or nothing: every block first into fresh objects of the same classes, and only when all
// of them read there into the owner's, so a damaged file leaves the owner's state as it was.
#pragma once

#include <cstdint>
#include <string>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "visual/common/configuration_loading.h"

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
// Incompatible, having read nothing after it, when the version word is missing or not 556;
// Damaged, the parts untouched, when a block cannot be read (the reader's message in Error).
TConfigLoadOutcome ReadRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts);
// The same from a file: NotFound when it does not exist, Damaged when it cannot be opened.
TConfigLoadOutcome ReadRecorderConfigurationFile(const std::string& FileName, const TRecorderConfigurationParts& Parts);

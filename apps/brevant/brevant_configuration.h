// The analyser program's configuration file (".sav"): the whole state of the program in one
// binary stream, written at close and on request and read at start-up and on request.
//
// Layout (integers little-endian Int32), in order:
//    1  4 (ignored when reading)
//    2  555, the version
//    3  the application state
//    4  chart handling of the dual charts
//    5  template of the live analysers
//    6  template of the averaged analysers
//    7  template of the cross analysers
//    8  template of the spectrogram worker's analysers
//    9  chart handling of the spectrogram form
//   10  the spectrogram form's 3-D surface plot
//   11  the navigation chart (SaveSingleChart)
//   12  template of the batch wizard's generators
//   13  template of the batch wizard's filter
//   14  the signal generator display's block
//   15  chart handling of the orbital form
// Block 15 is written but never read back: reading stops after block 14.
//
// Reading never leaves the objects half loaded: blocks 3 to 14 are first read into fresh
// objects of the same classes, and only a file whose every block reads there is read into
// the program's own objects (ReadAllOrNothing). A damaged or short file, or one whose counts
// claim more than its bytes hold, changes nothing and comes back as a damaged outcome with the
// reader's message; the main window then loads the defaults.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "visual/common/configuration_loading.h"

class TChartHandling;
class TCrossSpectrumAnalyzerList;
class TCustomChart;
class TDualChChartsForm;
class TFileProcessOptionsForm;
class TLedrovaAppState;
class TOrbitalAnalysisForm;
class TPlot3D;
class TProcessing;
class TSignalFilter;
class TSignalGeneratorList;
class TSignalGeneratorUnitForm;
class TSpectrogramChartsForm;
class TSpectrogramProcessing;
class TSpectrumAnalyzerList;
class TStream;

// The objects whose blocks the file holds (none owned), by block.
struct TBrevantConfigParts {
    TLedrovaAppState& State;                      // 3
    TChartHandling& DualCharts;                   // 4
    TSpectrumAnalyzerList& SpectrumAnalyzers;     // 5
    TSpectrumAnalyzerList& AveragedSpectrums;     // 6
    TCrossSpectrumAnalyzerList& CrossSpectrums;   // 7
    TSpectrumAnalyzerList& SpectrogramAnalyzers;  // 8
    TChartHandling& SpectrogramCharts;            // 9
    TPlot3D& SurfacePlot;                         // 10
    TCustomChart& NavigationChart;                // 11
    TSignalGeneratorList& BatchGenerators;        // 12
    TSignalFilter& BatchFilter;                   // 13
    TSignalGeneratorUnitForm& GeneratorDisplay;   // 14
    TChartHandling& OrbitalCharts;                // 15
};

// The parts as the main window holds them.
TBrevantConfigParts BrevantConfigParts(TLedrovaAppState& State, TDualChChartsForm& DualCharts, TProcessing& Hub,
                                       TSpectrogramProcessing& SpectrogramWorker,
                                       TSpectrogramChartsForm& SpectrogramCharts, TCustomChart& NavigationChart,
                                       TFileProcessOptionsForm& BatchWizard, TSignalGeneratorUnitForm& GeneratorDisplay,
                                       TOrbitalAnalysisForm& Orbital);

// What the main window does between blocks while a file loads; empty hooks are skipped. They
// run once every block has been read, in this order: no block after a hook's place reads what
// the hook changes, so the result is that of running each at its place, and a file that fails
// never reaches them.
struct TBrevantLoadHooks {
    // After block 7: the hub's overview folder and the numeric library's threading from the
    // loaded state.
    std::function<void()> AfterCrossSpectrum;
    // After block 11: the navigation chart's bottom axis made automatic.
    std::function<void()> AfterNavigationChart;
    // After block 14: the orbital form's circle radius set to 0.
    std::function<void()> AfterGeneratorDisplay;
};

using TBrevantConfigResult = TConfigLoadResult;

struct TBrevantConfigOutcome : TConfigLoadOutcome {
    TBrevantConfigOutcome() = default;
    TBrevantConfigOutcome(TConfigLoadOutcome Outcome) : TConfigLoadOutcome(std::move(Outcome)) {}
    // What the main window shows for a file of that name; empty when it loaded.
    std::string Message(const std::string& FileName) const;
};

constexpr int BrevantConfigVersion = 555;

// Blocks 1 to 15. The chart handlings clear their charts' marks first (as they always do).
void SaveBrevantConfiguration(TStream& Dst, const TBrevantConfigParts& Parts);
// The version check and blocks 3 to 14 from the stream's position, then the hooks. Only a file
// that loaded runs the hooks; any other outcome leaves every part as it was.
TBrevantConfigOutcome LoadBrevantConfiguration(TStream& Src, const TBrevantConfigParts& Parts,
                                               const TBrevantLoadHooks& Hooks = {});

// The whole file written to a temporary file first, so that a failed save (its error passes to
// the caller) keeps the old file.
void SaveBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts);
// A missing file is NotFound; a file that cannot be opened or read is Damaged.
TBrevantConfigOutcome LoadBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts,
                                                   const TBrevantLoadHooks& Hooks = {});

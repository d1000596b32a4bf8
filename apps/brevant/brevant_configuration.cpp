#include "apps/brevant/brevant_configuration.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/components/rix_component.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/utils.h"
#include "platform/class_registry.h"
#include "platform/file_replace.h"
#include "platform/streams.h"
#include "visual/common/chart_handling.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_processing.h"

namespace {

// Block 1: written for the readers of old, never checked.
constexpr int32_t LeadWord = 4;

// A fresh object of Real's registered class, owned by nobody; of T itself when that class
// cannot be made by name.
template <class T>
std::unique_ptr<T> FreshLike(const T& Real) {
    if (const TRegisteredClass* cls = GetRegisteredClass(Real.ClassName()); cls && cls->Create) {
        std::unique_ptr<TComponent> made(cls->Create(nullptr));
        if (auto* typed = dynamic_cast<T*>(made.get())) {
            made.release();
            return std::unique_ptr<T>(typed);
        }
    }
    return std::make_unique<T>(static_cast<TComponent*>(nullptr));
}

// A chart handling of the same places, each holding a fresh chart where the real one holds a
// chart, so that a block reads there exactly as far as it would into the real charts.
class TFreshHandling {
public:
    explicit TFreshHandling(const TChartHandling& Real) : FHandling(Real.ChartCount()) {
        for (int i = 0; i < Real.ChartCount(); ++i)
            if (TCustomChart* chart = Real.GetChart(i)) {
                FCharts.push_back(FreshLike(*chart));
                FHandling.SetChart(i, FCharts.back().get());
            }
    }
    TChartHandling& Handling() { return FHandling; }

private:
    std::vector<std::unique_ptr<TCustomChart>> FCharts;
    TChartHandling FHandling;
};

// Fresh objects of the parts' classes: the file is read into these first, and a file that fails
// there never reaches the program's own objects.
class TFreshParts {
public:
    explicit TFreshParts(const TBrevantConfigParts& Real)
        : FState(std::make_unique<TLedrovaAppState>(nullptr)),
          FDualCharts(Real.DualCharts),
          FSpectrumAnalyzers(FreshLike(Real.SpectrumAnalyzers)),
          FAveragedSpectrums(FreshLike(Real.AveragedSpectrums)),
          FCrossSpectrums(FreshLike(Real.CrossSpectrums)),
          FSpectrogramAnalyzers(FreshLike(Real.SpectrogramAnalyzers)),
          FSpectrogramCharts(Real.SpectrogramCharts),
          FSurfacePlot(FreshLike(Real.SurfacePlot)),
          FNavigationChart(FreshLike(Real.NavigationChart)),
          FBatchGenerators(FreshLike(Real.BatchGenerators)),
          FBatchFilter(FreshLike(Real.BatchFilter)),
          FGeneratorDisplay(std::make_unique<TSignalGeneratorUnitForm>(*FState)),
          FOrbitalCharts(Real.OrbitalCharts) {}

    TBrevantConfigParts Parts() {
        return {*FState,
                FDualCharts.Handling(),
                *FSpectrumAnalyzers,
                *FAveragedSpectrums,
                *FCrossSpectrums,
                *FSpectrogramAnalyzers,
                FSpectrogramCharts.Handling(),
                *FSurfacePlot,
                *FNavigationChart,
                *FBatchGenerators,
                *FBatchFilter,
                *FGeneratorDisplay,
                FOrbitalCharts.Handling()};
    }

private:
    std::unique_ptr<TLedrovaAppState> FState;
    TFreshHandling FDualCharts;
    std::unique_ptr<TSpectrumAnalyzerList> FSpectrumAnalyzers;
    std::unique_ptr<TSpectrumAnalyzerList> FAveragedSpectrums;
    std::unique_ptr<TCrossSpectrumAnalyzerList> FCrossSpectrums;
    std::unique_ptr<TSpectrumAnalyzerList> FSpectrogramAnalyzers;
    TFreshHandling FSpectrogramCharts;
    std::unique_ptr<TPlot3D> FSurfacePlot;
    std::unique_ptr<TCustomChart> FNavigationChart;
    std::unique_ptr<TSignalGeneratorList> FBatchGenerators;
    std::unique_ptr<TSignalFilter> FBatchFilter;
    // Reads the fresh state; made after it and released before it.
    std::unique_ptr<TSignalGeneratorUnitForm> FGeneratorDisplay;
    TFreshHandling FOrbitalCharts;
};

// One block of the file from block 3 on: its writer and its reader (none for a block that is
// written but never read back).
struct TBlock {
    std::function<void(TStream&)> Write, Read;
};

// A block an object writes and reads itself.
template <class T>
TBlock Streamed(T& Obj) {
    return {[&Obj](TStream& S) { Obj.SaveToStream(S); }, [&Obj](TStream& S) { Obj.LoadFromStream(S); }};
}

// A component's template.
TBlock Template(TRixComponent& Obj) {
    return {[&Obj](TStream& S) { Obj.SaveTemplateToStream(S); }, [&Obj](TStream& S) { Obj.LoadTemplateFromStream(S); }};
}

// Blocks 3 to 15 in the file's order: the one list that both directions follow.
std::vector<TBlock> Blocks(const TBrevantConfigParts& Parts) {
    TCustomChart& navigation = Parts.NavigationChart;
    TChartHandling& orbital = Parts.OrbitalCharts;
    return {Streamed(Parts.State),
            Streamed(Parts.DualCharts),
            Template(Parts.SpectrumAnalyzers),
            Template(Parts.AveragedSpectrums),
            Template(Parts.CrossSpectrums),
            Template(Parts.SpectrogramAnalyzers),
            Streamed(Parts.SpectrogramCharts),
            Streamed(Parts.SurfacePlot),
            {[&navigation](TStream& S) { SaveSingleChart(navigation, S); },
             [&navigation](TStream& S) { LoadSingleChart(navigation, S); }},
            Template(Parts.BatchGenerators),
            Template(Parts.BatchFilter),
            Streamed(Parts.GeneratorDisplay),
            {[&orbital](TStream& S) { orbital.SaveToStream(S); }, {}}};
}

// Blocks 3 to 14.
void ReadBlocks(TStream& Src, const TBrevantConfigParts& Parts) {
    for (const TBlock& block : Blocks(Parts))
        if (block.Read) block.Read(Src);
}

TBrevantConfigOutcome Damaged(const std::exception& Error) {
    TBrevantConfigOutcome outcome;
    outcome.Result = TBrevantConfigResult::Damaged;
    outcome.Error = Error.what();
    return outcome;
}

}  // namespace

TBrevantConfigParts BrevantConfigParts(TLedrovaAppState& State, TDualChChartsForm& DualCharts, TProcessing& Hub,
                                       TSpectrogramProcessing& SpectrogramWorker,
                                       TSpectrogramChartsForm& SpectrogramCharts, TCustomChart& NavigationChart,
                                       TFileProcessOptionsForm& BatchWizard, TSignalGeneratorUnitForm& GeneratorDisplay,
                                       TOrbitalAnalysisForm& Orbital) {
    return {State,
            DualCharts.Charts(),
            Hub.SpectrumAnalyzerList(),
            Hub.AveragedSpectrumList(),
            Hub.CrossSpectrumList(),
            SpectrogramWorker.SpectrumAnalyzerList(),
            SpectrogramCharts.Charts(),
            SpectrogramCharts.Plot3D(),
            NavigationChart,
            BatchWizard.SignalGenerators(),
            BatchWizard.SignalFilter(),
            GeneratorDisplay,
            Orbital.Charts()};
}

std::string TBrevantConfigOutcome::Message(const std::string& FileName) const {
    switch (Result) {
        case TBrevantConfigResult::Loaded:
            return std::string();
        case TBrevantConfigResult::NotFound:
            return "Configuration file " + FileName + " was not found!";
        case TBrevantConfigResult::Incompatible:
            return "Configuration file " + FileName + " is not " + "compatible with this version.";
        case TBrevantConfigResult::Damaged:
            break;
    }
    return "Configuration file " + FileName + " could not be loaded: " + Error;
}

void SaveBrevantConfiguration(TStream& Dst, const TBrevantConfigParts& Parts) {
    WriteInteger(Dst, LeadWord);
    WriteInteger(Dst, BrevantConfigVersion);
    for (const TBlock& block : Blocks(Parts)) block.Write(Dst);
}

TBrevantConfigOutcome LoadBrevantConfiguration(TStream& Src, const TBrevantConfigParts& Parts,
                                               const TBrevantLoadHooks& Hooks) {
    try {
        ReadInteger(Src);
        if (ReadInteger(Src) != BrevantConfigVersion) {
            TBrevantConfigOutcome outcome;
            outcome.Result = TBrevantConfigResult::Incompatible;
            return outcome;
        }
        const int64_t blocks = Src.Position();
        {
            TFreshParts fresh(Parts);
            ReadBlocks(Src, fresh.Parts());
        }
        // The same bytes, read by the same readers into objects of the same classes: this pass
        // meets only what the first one accepted.
        Src.SetPosition(blocks);
        ReadBlocks(Src, Parts);
    } catch (const std::exception& e) {
        return Damaged(e);
    }
    for (const auto* hook : {&Hooks.AfterCrossSpectrum, &Hooks.AfterNavigationChart, &Hooks.AfterGeneratorDisplay})
        if (*hook) (*hook)();
    return {};
}

void SaveBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts) {
    SaveFileReplacing(FileName, [&Parts](TStream& Dst) { SaveBrevantConfiguration(Dst, Parts); });
}

TBrevantConfigOutcome LoadBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts,
                                                   const TBrevantLoadHooks& Hooks) {
    std::error_code error;
    if (!std::filesystem::exists(FileName, error)) {
        TBrevantConfigOutcome outcome;
        outcome.Result = TBrevantConfigResult::NotFound;
        return outcome;
    }
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    } catch (const std::exception& e) {
        return Damaged(e);
    }
    return LoadBrevantConfiguration(*file, Parts, Hooks);
}

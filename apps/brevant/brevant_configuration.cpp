/*
 * Saves and loads the program's whole configuration as two header integers followed by a fixed
 * sequence of blocks, one for each part. Blocks builds that sequence from a set of references to
 * the parts, and both the writer and the reader walk it, so the order of the file is decided in
 * one place. Loading walks it twice over the same bytes: first into the throwaway objects of
 * TFreshParts, then into the real parts. The hooks follow only after the second pass has
 * succeeded. The file variants at the end wrap the stream functions and add no format of their
 * own.
 */
#include "apps/brevant/brevant_configuration.h"

#include <functional>
#include <memory>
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

// Fresh objects of the parts' classes: the file is read into these first, and a file that fails
// there never reaches the program's own objects.
class TFreshParts {
public:
    // Members are initialised in the order of their declarations, not of this list.
    // FGeneratorDisplay dereferences FState here, so its declaration has to stay below that of
    // FState.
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

    // The result holds references into this object and owns nothing, so it may be used only while
    // the TFreshParts lives. The order of the entries has to match the fields of
    // TBrevantConfigParts.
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
    TFreshChartHandling FDualCharts;
    std::unique_ptr<TSpectrumAnalyzerList> FSpectrumAnalyzers;
    std::unique_ptr<TSpectrumAnalyzerList> FAveragedSpectrums;
    std::unique_ptr<TCrossSpectrumAnalyzerList> FCrossSpectrums;
    std::unique_ptr<TSpectrumAnalyzerList> FSpectrogramAnalyzers;
    TFreshChartHandling FSpectrogramCharts;
    std::unique_ptr<TPlot3D> FSurfacePlot;
    std::unique_ptr<TCustomChart> FNavigationChart;
    std::unique_ptr<TSignalGeneratorList> FBatchGenerators;
    std::unique_ptr<TSignalFilter> FBatchFilter;
    // Reads the fresh state; made after it and released before it.
    std::unique_ptr<TSignalGeneratorUnitForm> FGeneratorDisplay;
    TFreshChartHandling FOrbitalCharts;
};

// One block of the file from block 3 on: its writer and its reader (none for a block that is
// written but never read back).
struct TBlock {
    std::function<void(TStream&)> Write, Read;
};

// A block an object writes and reads itself.
template <class T>
TBlock Streamed(T& Obj) {
    // Capturing the reference parameter binds the lambdas to the object itself, so they stay valid
    // after this function returns, for as long as that object lives.
    return {[&Obj](TStream& S) { Obj.SaveToStream(S); }, [&Obj](TStream& S) { Obj.LoadFromStream(S); }};
}

// A component's template.
TBlock Template(TRixComponent& Obj) {
    return {[&Obj](TStream& S) { Obj.SaveTemplateToStream(S); }, [&Obj](TStream& S) { Obj.LoadTemplateFromStream(S); }};
}

// Blocks 3 to 15 in the file's order: the one list that both directions follow.
std::vector<TBlock> Blocks(const TBrevantConfigParts& Parts) {
    // The lambdas below capture these references instead of Parts. ReadBlocks may be handed a
    // temporary set of parts, and the blocks must depend only on the objects it names.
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
    // A block without a reader is passed over without moving the stream, so its bytes stay unread.
    // That works only for the last block: a skipped block in the middle would make the next reader
    // start on the wrong bytes.
    for (const TBlock& block : Blocks(Parts))
        if (block.Read) block.Read(Src);
}

}  // namespace

TBrevantConfigParts BrevantConfigParts(TLedrovaAppState& State, TDualChChartsForm& DualCharts, TProcessing& Hub,
                                       TSpectrogramProcessing& SpectrogramWorker,
                                       TSpectrogramChartsForm& SpectrogramCharts, TCustomChart& NavigationChart,
                                       TFileProcessOptionsForm& BatchWizard, TSignalGeneratorUnitForm& GeneratorDisplay,
                                       TOrbitalAnalysisForm& Orbital) {
    // The entries are matched by position alone. Several share a type (three spectrum analyser
    // lists, three chart handlings), so two of them swapped would still compile but would be
    // stored in each other's blocks.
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
        // Damaged leaves the switch for the text below, the only one that includes Error.
        case TBrevantConfigResult::Damaged:
            break;
    }
    return "Configuration file " + FileName + " could not be loaded: " + Error;
}

// The header takes two integers, 4 and then 555, so block 3 starts 8 bytes after the position at
// which Dst was handed in.
void SaveBrevantConfiguration(TStream& Dst, const TBrevantConfigParts& Parts) {
    WriteInteger(Dst, LeadWord);
    WriteInteger(Dst, BrevantConfigVersion);
    for (const TBlock& block : Blocks(Parts)) block.Write(Dst);
}

// The three callbacks are the version check, the trial read and the real read. Both reads begin
// with block 3, so each needs the stream placed just behind the version number.
TBrevantConfigOutcome LoadBrevantConfiguration(TStream& Src, const TBrevantConfigParts& Parts,
                                               const TBrevantLoadHooks& Hooks) {
    const TBrevantConfigOutcome outcome = ReadAllOrNothing(
        Src,
        [](TStream& S) {
            // The first integer is read only to get past it. With 4 and 555 the check answers
            // true, with 4 and 554 false.
            ReadInteger(S);
            return ReadInteger(S) == BrevantConfigVersion;
        },
        [&Parts](TStream& S) {
            // The fresh objects need a name, because the references from Parts() must stay valid
            // through the whole read. They are freed when this callback ends, also when a block
            // raises.
            TFreshParts fresh(Parts);
            ReadBlocks(S, fresh.Parts());
        },
        [&Parts](TStream& S) { ReadBlocks(S, Parts); });
    if (!outcome.Loaded()) return outcome;
    // The list holds pointers, so no hook is copied. Calling an empty std::function would throw,
    // hence the test. By now the parts already hold the loaded values, and a hook that raises does
    // not bring the old ones back.
    for (const auto* hook : {&Hooks.AfterCrossSpectrum, &Hooks.AfterNavigationChart, &Hooks.AfterGeneratorDisplay})
        if (*hook) (*hook)();
    return outcome;
}

void SaveBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts) {
    SaveFileReplacing(FileName, [&Parts](TStream& Dst) { SaveBrevantConfiguration(Dst, Parts); });
}

TBrevantConfigOutcome LoadBrevantConfigurationFile(const std::string& FileName, const TBrevantConfigParts& Parts,
                                                   const TBrevantLoadHooks& Hooks) {
    // TBrevantConfigOutcome adds only the Message method to its base and no data, so an outcome
    // can pass through the base type and back without losing its result or error text.
    return LoadConfigurationFile(FileName, [&](TStream& Src) { return LoadBrevantConfiguration(Src, Parts, Hooks); });
}

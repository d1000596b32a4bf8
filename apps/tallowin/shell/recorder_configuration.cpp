/*
 * Writes and reads the recorder's configuration as one fixed run of blocks. Two helper lists give
 * the order of the chart and template blocks, and the writer and the reader both walk them, so
 * that order is set in one place. Reading hands ReadAllOrNothing three steps: a check of the
 * version word, a trial read into fresh objects and the read into the owner's parts.
 */
#include "apps/tallowin/shell/recorder_configuration.h"

#include <memory>
#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "dsp/components/rix_component.h"
#include "platform/streams.h"
#include "visual/common/chart_handling.h"

namespace {

// The chart blocks and the template blocks, in file order.
std::vector<TChartHandling*> ChartBlocks(const TRecorderConfigurationParts& P) {
    // This order is part of the file format: swapping two entries would make files already saved
    // under the same version load into the wrong displays.
    return {P.DualCharts, P.CrossCharts, P.SpectroCharts, P.BicoherenceCharts, P.OrbitalCharts};
}

std::vector<TRixComponent*> TemplateBlocks(const TRecorderConfigurationParts& P) {
    return {P.RawSpcList, P.EnvelopeSpcList, P.EnergySpcList, P.CrossSpectrumAnalyzer, P.BiSpectrumAnalyzerList};
}

// Every block after the version word, in file order.
void ReadBlocks(TStream& Stream, const TRecorderConfigurationParts& Parts) {
    Parts.State->LoadFromStream(Stream);
    for (TChartHandling* charts : ChartBlocks(Parts)) charts->LoadFromStream(Stream);
    for (TRixComponent* c : TemplateBlocks(Parts)) c->LoadTemplateFromStream(Stream);
}

// Fresh objects of the parts' classes: the file's first reader.
class TFreshParts {
public:
    // State gets a plain new object, but the other ten parts are dereferenced as models, so their
    // pointers must not be null.
    explicit TFreshParts(const TRecorderConfigurationParts& Real)
        : FState(std::make_unique<TRecorderAppState>(nullptr)),
          FDualCharts(*Real.DualCharts),
          FCrossCharts(*Real.CrossCharts),
          FSpectroCharts(*Real.SpectroCharts),
          FBicoherenceCharts(*Real.BicoherenceCharts),
          FOrbitalCharts(*Real.OrbitalCharts),
          FRawSpcList(FreshLike(*Real.RawSpcList)),
          FEnvelopeSpcList(FreshLike(*Real.EnvelopeSpcList)),
          FEnergySpcList(FreshLike(*Real.EnergySpcList)),
          FCrossSpectrumAnalyzer(FreshLike(*Real.CrossSpectrumAnalyzer)),
          FBiSpectrumAnalyzerList(FreshLike(*Real.BiSpectrumAnalyzerList)) {}

    // The pointers are borrowed from this object and die with it. The trial read uses them within
    // one expression, for which the temporary TFreshParts stays alive.
    TRecorderConfigurationParts Parts() {
        return {FState.get(),
                &FDualCharts.Handling(),
                &FCrossCharts.Handling(),
                &FSpectroCharts.Handling(),
                &FBicoherenceCharts.Handling(),
                &FOrbitalCharts.Handling(),
                FRawSpcList.get(),
                FEnvelopeSpcList.get(),
                FEnergySpcList.get(),
                FCrossSpectrumAnalyzer.get(),
                FBiSpectrumAnalyzerList.get()};
    }

private:
    std::unique_ptr<TRecorderAppState> FState;
    TFreshChartHandling FDualCharts, FCrossCharts, FSpectroCharts, FBicoherenceCharts, FOrbitalCharts;
    std::unique_ptr<TRixComponent> FRawSpcList, FEnvelopeSpcList, FEnergySpcList, FCrossSpectrumAnalyzer,
        FBiSpectrumAnalyzerList;
};

}  // namespace

void WriteRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts) {
    const int32_t version = RecorderConfigVersion;
    Stream.WriteBuffer(&version, sizeof version);
    Parts.State->SaveToStream(Stream);
    // A missing part would shift every later block: the layout is fixed.
    for (TChartHandling* charts : ChartBlocks(Parts)) charts->SaveToStream(Stream);
    for (TRixComponent* c : TemplateBlocks(Parts)) c->SaveTemplateToStream(Stream);
}

TConfigLoadOutcome ReadRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts) {
    return ReadAllOrNothing(
        Stream,
        [](TStream& S) {
            // A stream with fewer than four bytes fails the size comparison first, so a
            // half-filled version is not compared.
            int32_t version = 0;
            return S.Read(&version, sizeof version) == int64_t(sizeof version) && version == RecorderConfigVersion;
        },
        [&Parts](TStream& S) { ReadBlocks(S, TFreshParts(Parts).Parts()); },
        [&Parts](TStream& S) { ReadBlocks(S, Parts); });
}

TConfigLoadOutcome ReadRecorderConfigurationFile(const std::string& FileName, const TRecorderConfigurationParts& Parts) {
    // The file goes through the same version check and trial read as a stream.
    return LoadConfigurationFile(FileName, [&Parts](TStream& S) { return ReadRecorderConfiguration(S, Parts); });
}

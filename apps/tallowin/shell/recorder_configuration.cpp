#include "apps/tallowin/shell/recorder_configuration.h"

#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "dsp/components/rix_component.h"
#include "platform/streams.h"
#include "visual/common/chart_handling.h"

namespace {

// The chart blocks and the template blocks, in file order.
std::vector<TChartHandling*> ChartBlocks(const TRecorderConfigurationParts& P) {
    return {P.DualCharts, P.CrossCharts, P.SpectroCharts, P.BicoherenceCharts, P.OrbitalCharts};
}

std::vector<TRixComponent*> TemplateBlocks(const TRecorderConfigurationParts& P) {
    return {P.RawSpcList, P.EnvelopeSpcList, P.EnergySpcList, P.CrossSpectrumAnalyzer, P.BiSpectrumAnalyzerList};
}

}  // namespace

void WriteRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts) {
    const int32_t version = RecorderConfigVersion;
    Stream.WriteBuffer(&version, sizeof version);
    Parts.State->SaveToStream(Stream);
    // A missing part would shift every later block: the layout is fixed.
    for (TChartHandling* charts : ChartBlocks(Parts)) charts->SaveToStream(Stream);
    for (TRixComponent* c : TemplateBlocks(Parts)) c->SaveTemplateToStream(Stream);
}

bool ReadRecorderConfiguration(TStream& Stream, const TRecorderConfigurationParts& Parts,
                               const std::function<void()>& StateLoaded) {
    int32_t version = 0;
    if (Stream.Read(&version, sizeof version) < int64_t(sizeof version) || version != RecorderConfigVersion)
        return false;
    Parts.State->LoadFromStream(Stream);
    if (StateLoaded) StateLoaded();
    for (TChartHandling* charts : ChartBlocks(Parts)) charts->LoadFromStream(Stream);
    for (TRixComponent* c : TemplateBlocks(Parts)) c->LoadTemplateFromStream(Stream);
    return true;
}

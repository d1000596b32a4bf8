// What the configuration file's test and fuzz target share: the program's objects whose blocks
// the file holds, connected as the main window connects them, a change to every block, and
// where each block of a saved file starts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_configuration.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/filters/filters_startup.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/processing_lists/processing_startup.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "platform/streams.h"
#include "visual/chart/chart_startup.h"
#include "visual/common/chart_handling.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/series_startup.h"
#include "visual/series/signal_series.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/tools_startup.h"

namespace brevant_configuration_rig {

using Bytes = std::vector<uint8_t>;

// The classes the file's blocks name, registered for streaming.
inline void Startup() {
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    RegisterAnalysisCharts();
    RegisterSignalSeries();
    RegisterPlot3D();
    PipelineStartup();
    SpectrumStartup();
    AnalysersStartup();
    FiltersStartup();
    ProcessingStartup();
    AppStateStartup();
}

struct TRig {
    TLedrovaAppState State;
    TDualChChartsForm Dual;
    TProcessing Hub{State};
    TSpectrogramProcessing Spectrogram;
    TSpectrogramChartsForm SpectrogramForm;
    TChart Navigation{nullptr};
    TFileProcessOptionsForm Wizard{State};
    TSignalGeneratorUnitForm Generator{State};
    TOrbitalAnalysisForm Orbital;

    // SlotCount slots (the state's own 32 unless given).
    explicit TRig(int SlotCount = TLedrovaAppState::InitialSlotCount) {
        State.Slots().SetCount(SlotCount);
        Dual.Slots = &State.Slots();
        Hub.UpdateConnections(State.Slots());
        Spectrogram.UpdateConnections(&State.Slots());
        SpectrogramForm.SetSlots(&State.Slots());
        Navigation.SetName("NavigationChart");
        Generator.SwitchDisplay(nullptr, &State.Slots());
        Orbital.Slots = &State.Slots();
    }
    TBrevantConfigParts Parts() {
        return BrevantConfigParts(State, Dual, Hub, Spectrogram, SpectrogramForm, Navigation, Wizard, Generator,
                                  Orbital);
    }
    Bytes Saved() {
        TMemoryStream s;
        SaveBrevantConfiguration(s, Parts());
        return s.Bytes();
    }
    TBrevantConfigOutcome Load(const Bytes& File, const TBrevantLoadHooks& Hooks = {}) {
        TMemoryStream s(File);
        return LoadBrevantConfiguration(s, Parts(), Hooks);
    }
};

// Changes every block read back somewhere (a rig of at least four slots).
inline void ChangeEveryBlock(TRig& Rig) {
    Rig.State.Slots().Items(3)->SetName("left mic");
    Rig.State.SetPlaybackFrequency(48000);
    // The displays size their handling to the slots when first shown.
    Rig.Dual.Charts().SetSlotCount(Rig.State.Slots().Count());
    Rig.Dual.Charts().SetVisible(2, 3, false);
    Rig.Hub.SpectrumAnalyzerList().Items(0)->SetZeroPadding(8);
    Rig.Hub.AveragedSpectrumList().Items(1)->SetWindow(wtBlackman);
    Rig.Spectrogram.SpectrumAnalyzerList().Items(2)->SetZeroPadding(4);
    Rig.SpectrogramForm.Charts().SetSlotCount(2);
    Rig.SpectrogramForm.Charts().SetVisible(0, 1, false);
    Rig.SpectrogramForm.Plot3D().SetViewAngleX(35);
    Rig.Navigation.Title().SetText("Overview");
    Rig.Wizard.SignalGenerators().SetCount(3);
    Rig.Wizard.SignalGenerators().Items(2)->SetSamplingFrequency(8000);
    Rig.Generator.SetChannelCount(3);
    // Showing the display again pulls its analysers, as a load does: their sampling frequency
    // and length come from the new channel's signal.
    Rig.Generator.SwitchDisplay(nullptr, &Rig.State.Slots());
}

// The file written block by block in the file's order, and where each block starts; the last
// start is the end of block 15.
struct TBlockLayout {
    Bytes File;
    std::vector<int64_t> Starts;
};

inline TBlockLayout BlockLayout(TRig& Rig) {
    const TBrevantConfigParts p = Rig.Parts();
    const std::vector<std::function<void(TStream&)>> blocks = {
        [](TStream& s) { s.WriteBuffer("\x04\0\0\0", 4); },
        [](TStream& s) { s.WriteBuffer("\x2B\x02\0\0", 4); },
        [&](TStream& s) { p.State.SaveToStream(s); },
        [&](TStream& s) { p.DualCharts.SaveToStream(s); },
        [&](TStream& s) { p.SpectrumAnalyzers.SaveTemplateToStream(s); },
        [&](TStream& s) { p.AveragedSpectrums.SaveTemplateToStream(s); },
        [&](TStream& s) { p.CrossSpectrums.SaveTemplateToStream(s); },
        [&](TStream& s) { p.SpectrogramAnalyzers.SaveTemplateToStream(s); },
        [&](TStream& s) { p.SpectrogramCharts.SaveToStream(s); },
        [&](TStream& s) { p.SurfacePlot.SaveToStream(s); },
        [&](TStream& s) { SaveSingleChart(p.NavigationChart, s); },
        [&](TStream& s) { p.BatchGenerators.SaveTemplateToStream(s); },
        [&](TStream& s) { p.BatchFilter.SaveTemplateToStream(s); },
        [&](TStream& s) { p.GeneratorDisplay.SaveToStream(s); },
        [&](TStream& s) { p.OrbitalCharts.SaveToStream(s); },
    };
    TBlockLayout layout;
    TMemoryStream all;
    for (const auto& write : blocks) {
        layout.Starts.push_back(all.Size());
        write(all);
    }
    layout.Starts.push_back(all.Size());
    layout.File = all.Bytes();
    return layout;
}

}  // namespace brevant_configuration_rig

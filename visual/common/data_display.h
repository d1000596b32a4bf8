// The displays a main window can show and the kinds of data a display form asks its owner
// for. Both programs store the active display by its ordinal, so the order below is fixed:
// new displays go at the end.
#pragma once

#include <cstdint>
#include <functional>

enum TDataDisplay : int32_t {
    rdSignal,
    rdSpectrum,
    rdSignalSpectrum,
    rdAveragedSpectrum,
    rdWaterfall,
    rdSpectrogram,
    rdSpectrogram2,
    rdSpectrogramSurface,
    rdSpectrogramDual,
    rdSpectrogramSignal,
    rdCipSpectrogram,
    rdCipDxRotation,
    rdCipSprayFrequency,
    rdOrbital,
    rdCrossSpectral,
    rdBasicDigitalFilter,
    rdAdvancedFIR,
    rdAdvancedIIR,
    rdSignalGenerator,
    rdBicoherence,
    rdBicoherence2,
    rdBicoherenceSurface
};

// The kind of data a display form asks its owner for.
enum TSignalDataType : int32_t {
    sdtSignal,
    sdtSpectrum,
    sdtSpectrogram,
    sdtRotation,
    sdtDx,
    sdtSprayFrequency,
    sdtEnvelope
};

class TAnalysis;

// How a display form asks its owner for a slot's data: the owner sets Dst to its component
// holding that data, or leaves it null when it has none. The form never presets Dst.
using TGetAnalysisEvent = std::function<void(int SlotIndex, TAnalysis*& Dst, TSignalDataType DataType)>;

// The recorder's application state: every setting that outlives a run (the input slots,
// the capture format, what is stored, the live analyses' buffer lengths, the spectrogram
// and zoom settings, the display rate and the folders). The settings dialog edits it, the
// main form applies it to its component network, and the configuration file carries it.
//
// Configuration file (".sav", little-endian): Int32 RecorderConfigVersion, then the slot
// list's stream, then the state's template stream (published properties), then the chart
// and analyser blocks the main form writes. SaveToStream and LoadFromStream handle the
// slot list and the published properties, in that order; the version word and the later
// blocks belong to the program's start-up and shut-down.
//
// Setters only store: nothing is checked or recomputed here (the network refuses settings
// it cannot run with when it is configured).
#pragma once

#include <memory>
#include <string>

#include "apps/tallowin/audio/core_audio_format.h"
#include "dsp/components/rix_component.h"
#include "dsp/routines/windows.h"
#include "numeric/core/types.h"

class TSlotList;
class TStream;

// The first word of the recorder's configuration file.
inline constexpr int32_t RecorderConfigVersion = 556;

class TRecorderAppState : public TRixComponent {
    WAVEMIRE_PUBLISHED(TRecorderAppState)

    // The initial values of every setting; creates TemporaryDir's folder (a failure leaves
    // it missing: the recording files then cannot be created when a run starts).
    explicit TRecorderAppState(TComponent* AOwner);
    ~TRecorderAppState() override;

    TSlotList& Slots() { return *FSlots; }
    const TSlotList& Slots() const { return *FSlots; }

    // The slot list's stream, then the template stream of the published properties. Loading
    // reads both in that order; a property left out of the stream because it held its
    // declared default comes back with that default. A short stream raises EReadError and
    // keeps what was read before it.
    void SaveToStream(TStream& Stream) override;
    void LoadFromStream(TStream& Stream) override;

    // ----- derived values (single precision, computed on each call) -----
    // The rates of the energy and envelope values and the time their buffers span.
    float EnergyBufferFS() const;
    float EnergyBufferTime() const;
    float EnvBufferFS() const;
    float EnvBufferTime() const;
    // With zoom: RawBufferLength over twice the zoomed band's width; else over the rate.
    float RawBufferTime() const;

    // ----- published -----
    bool StoreRawSignal() const { return FStoreRawSignal; }
    void SetStoreRawSignal(bool Value) { FStoreRawSignal = Value; }
    bool StoreEnvelope() const { return FStoreEnvelope; }
    void SetStoreEnvelope(bool Value) { FStoreEnvelope = Value; }
    bool StoreEnergy() const { return FStoreEnergy; }
    void SetStoreEnergy(bool Value) { FStoreEnergy = Value; }
    int RawBufferLength() const { return FRawBufferLength; }
    void SetRawBufferLength(int Value) { FRawBufferLength = Value; }
    int EnvelopeBufferLength() const { return FEnvelopeBufferLength; }
    void SetEnvelopeBufferLength(int Value) { FEnvelopeBufferLength = Value; }
    int EnergyBufferLength() const { return FEnergyBufferLength; }
    void SetEnergyBufferLength(int Value) { FEnergyBufferLength = Value; }
    int RawSpectrogramCount() const { return FRawSpectrogramCount; }
    void SetRawSpectrogramCount(int Value) { FRawSpectrogramCount = Value; }
    int EnvelopeSpectrogramCount() const { return FEnvelopeSpectrogramCount; }
    void SetEnvelopeSpectrogramCount(int Value) { FEnvelopeSpectrogramCount = Value; }
    int EnergySpectrogramCount() const { return FEnergySpectrogramCount; }
    void SetEnergySpectrogramCount(int Value) { FEnergySpectrogramCount = Value; }
    float RawSpectrogramStep() const { return FRawSpectrogramStep; }
    void SetRawSpectrogramStep(float Value) { FRawSpectrogramStep = Value; }
    float EnvelopeSpectrogramStep() const { return FEnvelopeSpectrogramStep; }
    void SetEnvelopeSpectrogramStep(float Value) { FEnvelopeSpectrogramStep = Value; }
    float EnergySpectrogramStep() const { return FEnergySpectrogramStep; }
    void SetEnergySpectrogramStep(float Value) { FEnergySpectrogramStep = Value; }
    TSignalWindowType SpectrogramWindowType() const { return FSpectrogramWindowType; }
    void SetSpectrogramWindowType(TSignalWindowType Value) { FSpectrogramWindowType = Value; }
    int SpectrogramWindowLength() const { return FSpectrogramWindowLength; }
    void SetSpectrogramWindowLength(int Value) { FSpectrogramWindowLength = Value; }
    bool ExclusiveHW() const { return FExclusiveHW; }
    void SetExclusiveHW(bool Value) { FExclusiveHW = Value; }
    float SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(float Value) { FSamplingFrequency = Value; }
    float SamplingFrequencyHW() const { return FSamplingFrequencyHW; }
    void SetSamplingFrequencyHW(float Value) { FSamplingFrequencyHW = Value; }
    TPrecision Dynamics() const { return FDynamics; }
    void SetDynamics(TPrecision Value) { FDynamics = Value; }
    TCoreAudioPrecision DynamicsHW() const { return FDynamicsHW; }
    void SetDynamicsHW(TCoreAudioPrecision Value) { FDynamicsHW = Value; }
    const std::string& LastRecordingLocation() const { return FLastRecordingLocation; }
    void SetLastRecordingLocation(const std::string& Value) { FLastRecordingLocation = Value; }
    float DisplayUpdateFreq() const { return FDisplayUpdateFreq; }
    void SetDisplayUpdateFreq(float Value) { FDisplayUpdateFreq = Value; }
    int FilterAtt() const { return FFilterAtt; }
    void SetFilterAtt(int Value) { FFilterAtt = Value; }
    bool LoopbackHW() const { return FLoopbackHW; }
    void SetLoopbackHW(bool Value) { FLoopbackHW = Value; }
    int WaterfallSliceCount() const { return FWaterfallSliceCount; }
    void SetWaterfallSliceCount(int Value) { FWaterfallSliceCount = Value; }
    float WaterfallSliceFrequency() const { return FWaterfallSliceFrequency; }
    void SetWaterfallSliceFrequency(float Value) { FWaterfallSliceFrequency = Value; }
    float SpectrogramScreenUpdateFrequency() const { return FSpectrogramScreenUpdateFrequency; }
    void SetSpectrogramScreenUpdateFrequency(float Value) { FSpectrogramScreenUpdateFrequency = Value; }
    int SpectrogramSliceCount() const { return FSpectrogramSliceCount; }
    void SetSpectrogramSliceCount(int Value) { FSpectrogramSliceCount = Value; }
    float SpectrogramSliceFrequency() const { return FSpectrogramSliceFrequency; }
    void SetSpectrogramSliceFrequency(float Value) { FSpectrogramSliceFrequency = Value; }
    int RecordingDevice() const { return FRecordingDevice; }
    void SetRecordingDevice(int Value) { FRecordingDevice = Value; }
    bool ZoomSpectrumEnabled() const { return FZoomSpectrumEnabled; }
    void SetZoomSpectrumEnabled(bool Value) { FZoomSpectrumEnabled = Value; }
    float ZoomSpectrumStart() const { return FZoomSpectrumStart; }
    void SetZoomSpectrumStart(float Value) { FZoomSpectrumStart = Value; }
    float ZoomSpectrumStop() const { return FZoomSpectrumStop; }
    void SetZoomSpectrumStop(float Value) { FZoomSpectrumStop = Value; }
    float ZoomSpectrumResolution() const { return FZoomSpectrumResolution; }
    void SetZoomSpectrumResolution(float Value) { FZoomSpectrumResolution = Value; }
    int ZoomSpectrumAtt() const { return FZoomSpectrumAtt; }
    void SetZoomSpectrumAtt(int Value) { FZoomSpectrumAtt = Value; }
    bool ZoomSpectrumExtResolution() const { return FZoomSpectrumExtResolution; }
    void SetZoomSpectrumExtResolution(bool Value) { FZoomSpectrumExtResolution = Value; }
    int ChannelCount() const { return FChannelCount; }
    void SetChannelCount(int Value) { FChannelCount = Value; }
    const std::string& TemporaryDir() const { return FTemporaryDir; }
    void SetTemporaryDir(const std::string& Value) { FTemporaryDir = Value; }
    const std::string& StorageDir() const { return FStorageDir; }
    // The StorageDir a new state starts with: the user's documents folder and a separator
    // (empty where the user has none).
    static std::string DefaultStorageDir();
    void SetStorageDir(const std::string& Value) { FStorageDir = Value; }
    bool RecordingTimer() const { return FRecordingTimer; }
    void SetRecordingTimer(bool Value) { FRecordingTimer = Value; }
    // Times of day as fractions of a day.
    double RecordingTimerStart() const { return FRecordingTimerStart; }
    void SetRecordingTimerStart(double Value) { FRecordingTimerStart = Value; }
    double RecordingTimerStop() const { return FRecordingTimerStop; }
    void SetRecordingTimerStop(double Value) { FRecordingTimerStop = Value; }
    bool FirstTime() const { return FFirstTime; }
    void SetFirstTime(bool Value) { FFirstTime = Value; }

private:
    std::unique_ptr<TSlotList> FSlots;
    bool FStoreRawSignal = true;
    bool FStoreEnvelope = true;
    bool FStoreEnergy = true;
    int32_t FRawBufferLength = 4000;
    int32_t FEnvelopeBufferLength = 2000;
    int32_t FEnergyBufferLength = 2000;
    int32_t FRawSpectrogramCount = 1024;
    int32_t FEnvelopeSpectrogramCount = 512;
    int32_t FEnergySpectrogramCount = 512;
    float FRawSpectrogramStep = 15;
    float FEnvelopeSpectrogramStep = 500;
    float FEnergySpectrogramStep = 500;
    TSignalWindowType FSpectrogramWindowType = wtHanning;
    int32_t FSpectrogramWindowLength = 1024;
    bool FExclusiveHW = false;
    float FSamplingFrequency = 48000;
    float FSamplingFrequencyHW = 48000;
    TPrecision FDynamics = prSingle;
    TCoreAudioPrecision FDynamicsHW = asp32f;
    std::string FLastRecordingLocation;
    float FDisplayUpdateFreq = 10;
    int32_t FFilterAtt = 120;
    bool FLoopbackHW = false;
    int32_t FWaterfallSliceCount = 8;
    float FWaterfallSliceFrequency = 0.5f;
    float FSpectrogramScreenUpdateFrequency = 1;
    int32_t FSpectrogramSliceCount = 100;
    float FSpectrogramSliceFrequency = 20;
    int32_t FRecordingDevice = -1;
    bool FZoomSpectrumEnabled = true;
    float FZoomSpectrumStart = 0;
    float FZoomSpectrumStop = 4000;
    float FZoomSpectrumResolution = 1;
    int32_t FZoomSpectrumAtt = 120;
    bool FZoomSpectrumExtResolution = false;
    int32_t FChannelCount = 2;
    std::string FTemporaryDir;
    std::string FStorageDir;
    bool FRecordingTimer = false;
    double FRecordingTimerStart = 13.0 / 24;
    double FRecordingTimerStop = 14.0 / 24;
    bool FFirstTime = true;
};

// The smallest power of two that is at least 2 and not below N.
int RecorderNextPow2(int N);

// The program's one state (made on first use, freed at exit). The main form, the dialogs
// and the section editor read and write it directly.
TRecorderAppState& RecorderAppState();

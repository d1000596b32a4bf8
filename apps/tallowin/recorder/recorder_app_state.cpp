/*
 * Publishes the recorder's settings for streaming by name, supplies the default folders and
 * derives buffer rates and times from the stored settings. Saving and loading handle the slot list
 * first and the published properties second. The derived values are worked out from the current
 * fields on each call, so there is nothing to refresh after a setter or a load. RecorderAppState
 * hands out the single shared instance, whose constructor also prepares the temporary folder.
 */
#include "apps/tallowin/recorder/recorder_app_state.h"

#include <cmath>

#include <QDir>
#include <QStandardPaths>

#include "platform/streams.h"
#include "visual/common/app_paths.h"
#include "visual/slots/slot_list.h"

namespace {

// These lists carry no numbers, so a name belongs to an enumeration value by its position alone.
// Keep the order in step with the enumeration; inserting a name in the middle would shift those
// after it.
const std::vector<std::string> StateWindowNames = {
    "wtRectangular", "wtHanning",       "wtHamming",       "wtFlatTop", "wtBartlett", "wtBlackman",
    "wtBlackmanHarris", "wtBlackmanExact", "wtCosineTappered", "wtKaiser", "wtChebyshev", "wtExponent"};
const std::vector<std::string> StatePrecisionNames = {"prDouble", "prSingle", "prInteger", "prCardinal",
                                                      "prSmallInt", "prWord",   "prShortInt", "prByte",
                                                      "prMuLaw",  "prALaw",   "prInt24"};
const std::vector<std::string> StateHardwareNames = {"asp16",    "asp24",    "asp32",    "asp32f",
                                                     "asp32_16", "asp32_18", "asp32_20", "asp32_24"};

// Trunc of a rate quotient that may be anything a configuration file held: NaN and values
// beyond the integers end as 0, so the power of two below stays defined.
int TruncRate(float Value) {
    // NaN, infinities, zero and negative rates give 0, which RecorderNextPow2 then turns into 2,
    // so the divisor is never zero.
    if (!std::isfinite(Value) || Value <= 0) return 0;
    // Converting a float beyond the int range is undefined, so large finite values stop at 2^30,
    // the same ceiling RecorderNextPow2 has.
    if (Value >= 1 << 30) return 1 << 30;
    return static_cast<int>(Value);
}

}  // namespace

// Doubles from 2 until N is reached: 1200 gives 2048, while 0 or a negative N gives 2. The 2^30
// bound keeps the shift from overflowing, so a larger N also gets 2^30.
int RecorderNextPow2(int N) {
    int p = 2;
    while (p < N && p < (1 << 30)) p <<= 1;
    return p;
}

const TClassInfo& TRecorderAppState::StaticClassInfo() {
    // Built on the first call and shared afterwards; the function-local static makes that first
    // build thread-safe.
    static const TClassInfo info = TClassInfo::Make<TRecorderAppState>(
        "TRecorderAppState", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TRecorderAppState>& p) {
            using S = TRecorderAppState;
            p.Boolean("StoreRawSignal", &S::StoreRawSignal, &S::SetStoreRawSignal);
            p.Boolean("StoreEnvelope", &S::StoreEnvelope, &S::SetStoreEnvelope);
            p.Boolean("StoreEnergy", &S::StoreEnergy, &S::SetStoreEnergy);
            p.Integer("RawBufferLength", &S::RawBufferLength, &S::SetRawBufferLength);
            p.Integer("EnvelopeBufferLength", &S::EnvelopeBufferLength, &S::SetEnvelopeBufferLength);
            p.Integer("EnergyBufferLength", &S::EnergyBufferLength, &S::SetEnergyBufferLength);
            p.Integer("RawSpectrogramCount", &S::RawSpectrogramCount, &S::SetRawSpectrogramCount);
            p.Integer("EnvelopeSpectrogramCount", &S::EnvelopeSpectrogramCount, &S::SetEnvelopeSpectrogramCount);
            p.Integer("EnergySpectrogramCount", &S::EnergySpectrogramCount, &S::SetEnergySpectrogramCount);
            // Steps, rates and frequencies are float fields published as doubles, so a loaded
            // value is rounded to single precision by its setter. The two timer settings are
            // doubles throughout.
            p.Double("RawSpectrogramStep", &S::RawSpectrogramStep, &S::SetRawSpectrogramStep);
            p.Double("EnvelopeSpectrogramStep", &S::EnvelopeSpectrogramStep, &S::SetEnvelopeSpectrogramStep);
            p.Double("EnergySpectrogramStep", &S::EnergySpectrogramStep, &S::SetEnergySpectrogramStep);
            p.Enumeration("SpectrogramWindowType", &S::SpectrogramWindowType, &S::SetSpectrogramWindowType,
                          StateWindowNames);
            p.Integer("SpectrogramWindowLength", &S::SpectrogramWindowLength, &S::SetSpectrogramWindowLength);
            // The last argument is the declared default, which a property missing from the stream
            // gets on loading. It has to equal the field's initial value in the header, and
            // changing it changes what existing files without the property load as. The same holds
            // for the other properties declared with a default.
            p.Boolean("ExclusiveHW", &S::ExclusiveHW, &S::SetExclusiveHW, false);
            p.Double("SamplingFrequency", &S::SamplingFrequency, &S::SetSamplingFrequency);
            p.Double("SamplingFrequencyHW", &S::SamplingFrequencyHW, &S::SetSamplingFrequencyHW);
            p.Enumeration("Dynamics", &S::Dynamics, &S::SetDynamics, StatePrecisionNames);
            p.Enumeration("DynamicsHW", &S::DynamicsHW, &S::SetDynamicsHW, StateHardwareNames);
            p.String("LastRecordingLocation", &S::LastRecordingLocation, &S::SetLastRecordingLocation);
            p.Double("DisplayUpdateFreq", &S::DisplayUpdateFreq, &S::SetDisplayUpdateFreq);
            p.Integer("FilterAtt", &S::FilterAtt, &S::SetFilterAtt, 120);
            p.Boolean("LoopbackHW", &S::LoopbackHW, &S::SetLoopbackHW);
            p.Integer("WaterfallSliceCount", &S::WaterfallSliceCount, &S::SetWaterfallSliceCount);
            p.Double("WaterfallSliceFrequency", &S::WaterfallSliceFrequency, &S::SetWaterfallSliceFrequency);
            p.Double("SpectrogramScreenUpdateFrequency", &S::SpectrogramScreenUpdateFrequency,
                     &S::SetSpectrogramScreenUpdateFrequency);
            p.Integer("SpectrogramSliceCount", &S::SpectrogramSliceCount, &S::SetSpectrogramSliceCount);
            p.Double("SpectrogramSliceFrequency", &S::SpectrogramSliceFrequency, &S::SetSpectrogramSliceFrequency);
            p.Integer("RecordingDevice", &S::RecordingDevice, &S::SetRecordingDevice, -1);
            p.Boolean("ZoomSpectrumEnabled", &S::ZoomSpectrumEnabled, &S::SetZoomSpectrumEnabled);
            p.Double("ZoomSpectrumStart", &S::ZoomSpectrumStart, &S::SetZoomSpectrumStart);
            p.Double("ZoomSpectrumStop", &S::ZoomSpectrumStop, &S::SetZoomSpectrumStop);
            p.Double("ZoomSpectrumResolution", &S::ZoomSpectrumResolution, &S::SetZoomSpectrumResolution);
            p.Integer("ZoomSpectrumAtt", &S::ZoomSpectrumAtt, &S::SetZoomSpectrumAtt, 120);
            p.Boolean("ZoomSpectrumExtResolution", &S::ZoomSpectrumExtResolution, &S::SetZoomSpectrumExtResolution);
            p.Integer("ChannelCount", &S::ChannelCount, &S::SetChannelCount, 2);
            // A stream without a folder puts back the one a new state takes, which a state
            // loaded from it kept while texts were left alone.
            p.String("TemporaryDir", &S::TemporaryDir, &S::SetTemporaryDir)
                .ResetWith([](S& s) { s.SetTemporaryDir(GetDefaultWorkPath()); });
            p.String("StorageDir", &S::StorageDir, &S::SetStorageDir)
                .ResetWith([](S& s) { s.SetStorageDir(DefaultStorageDir()); });
            p.Boolean("RecordingTimer", &S::RecordingTimer, &S::SetRecordingTimer);
            p.Double("RecordingTimerStart", &S::RecordingTimerStart, &S::SetRecordingTimerStart);
            p.Double("RecordingTimerStop", &S::RecordingTimerStop, &S::SetRecordingTimerStop);
            p.Boolean("FirstTime", &S::FirstTime, &S::SetFirstTime);
        });
    return info;
}

TRecorderAppState::TRecorderAppState(TComponent* AOwner)
    : TRixComponent(AOwner), FSlots(std::make_unique<TSlotList>()) {
    // The folder is created only here. SetTemporaryDir and the reset used while loading just store
    // the text, so a folder that comes from a file is not made by this class.
    FTemporaryDir = GetDefaultWorkPath();
    // A folder that cannot be made is left missing: the writers then report it at Start.
    if (!FTemporaryDir.empty()) QDir().mkpath(QString::fromStdString(FTemporaryDir));
    FStorageDir = DefaultStorageDir();
}

// Qt returns the path without a closing separator, so one is added. An empty path stays empty, as
// a lone "/" would mean the root folder.
std::string TRecorderAppState::DefaultStorageDir() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? std::string() : documents.toStdString() + "/";
}

// Defined here because the header only forward-declares TSlotList, and the unique_ptr needs the
// complete type to delete it.
TRecorderAppState::~TRecorderAppState() = default;

// LoadFromStream must read the two parts in this same order: nothing is written between them here
// that would tell them apart.
void TRecorderAppState::SaveToStream(TStream& Stream) {
    FSlots->SaveToStream(Stream);
    TRixComponent::SaveToStream(Stream);
}

void TRecorderAppState::LoadFromStream(TStream& Stream) {
    FSlots->LoadFromStream(Stream);
    TRixComponent::LoadFromStream(Stream);
}

float TRecorderAppState::EnergyBufferFS() const {
    // Values per second when one value is made from a power-of-two block of samples. At 48000 Hz,
    // 48000 / 40 = 1200 rounds up to 2048, giving 23.4375. Rounding up keeps usual rates between
    // about 20 and 40.
    return FSamplingFrequency / static_cast<float>(RecorderNextPow2(TruncRate(FSamplingFrequency / 40)));
}

// With the default length of 2000 at 48000 Hz this is 2000 / 23.4375, about 85.3 seconds. The
// sampling rate must not be zero.
float TRecorderAppState::EnergyBufferTime() const { return static_cast<float>(FEnergyBufferLength) / EnergyBufferFS(); }

float TRecorderAppState::EnvBufferFS() const {
    // Same scheme with 30 as divisor, which can pick a larger block than the energy rate does: at
    // 32000 Hz, 1066 rounds up to 2048 and gives 15.625, whereas 800 rounds up to 1024 and gives
    // 31.25.
    return FSamplingFrequency / static_cast<float>(RecorderNextPow2(TruncRate(FSamplingFrequency / 30)));
}

float TRecorderAppState::EnvBufferTime() const { return static_cast<float>(FEnvelopeBufferLength) / EnvBufferFS(); }

float TRecorderAppState::RawBufferTime() const {
    // A band of 0 to 4000 Hz counts as 8000 values per second, so 4000 values span 0.5 seconds.
    // The band's two ends must differ.
    if (FZoomSpectrumEnabled)
        return static_cast<float>(FRawBufferLength) / ((FZoomSpectrumStop - FZoomSpectrumStart) * 2);
    return static_cast<float>(FRawBufferLength) / FSamplingFrequency;
}

// The first call runs the constructor, so it also looks up the default folders and creates the
// temporary one.
TRecorderAppState& RecorderAppState() {
    static TRecorderAppState state(nullptr);
    return state;
}

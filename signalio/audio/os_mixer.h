// The system mixer: one control device of the machine seen through alsa-lib's simple
// mixer, mirrored as destination lines (0 playback, 1 capture, those present), the source
// lines connected to each and the controls of every line, with reading and setting of
// volume and mute. A line is addressed by (ADestination, AConnection); AConnection = -1 is
// the destination line itself.
//
// Topology: the playback destination is the element "Master", the capture destination
// the element "Capture". The sources of a destination are the other elements with a volume
// or switch of that direction, in the simple mixer's order. A line's volume control is its
// element's volume (raw values, the element's own range), its mute control its element's
// switch inverted (a switch on means sound on): the playback switch of playback lines, the
// capture switch of "Capture". A capture source's capture switch is its selection instead:
// the capture destination holds one single-select list (mcMux) per exclusive capture group
// and one multiple-select list (mcMixer) of the sources with a capture switch of their own;
// an item value of 1 means selected.
//
// Peaks: the simple mixer has no meters; the sound server has (platform/audio/sound_server.h).
// A playback line reads the monitor of the server's sink that stands for the device, a
// capture line the server's source, through one peak-detecting stream per direction that
// the first GetPeak of that direction starts (waiting at most kServerTimeoutMs for the
// server; until the stream's first block arrives, 1 / 25 s later, the peaks read 0). Peaks
// are 0 .. 32767 for silence .. full scale; a one-channel line answers the higher of the two
// on both sides, a line of more than two channels the first on both sides.
// Without a server, or with none of its devices standing for this one, GetPeak answers
// false; a stream that stopped (the server or the device went away) is started again at a
// later call, not more often than every kServerRetryMs.
//
// ALSA has no manufacturer identifier: Manufacturer is the card's driver name, ProductName
// the card's name and ProductId 0, unless the server tells the vendor's name, the product's
// name and identifier of the device. DriverVersion is the version of the driver behind the
// device, major in the high byte and minor in the low one (TMixerDevice::DriverVersion).
//
// Events: the mixer's poll descriptors are watched on the thread that opened it (which
// runs a Qt event loop). An element added or removed rebuilds the topology, then fires
// OnLineChange with the line's identifier; a value change fires OnControlChange once for
// every control the changed element stands behind (its volume and mute, and the select
// lists that hold it). Both receive the mixer handle.
//
// Every line operation first reads what the device has queued, so that it works on the
// device's current values (a write through this or another handle may have changed them);
// the changes met there are delivered from the event loop as if the descriptors had woken.
//
// Opening a device (MixerId) is tried twice with its change events watched, then once
// more without (the mixer then works, but no OnLineChange or OnControlChange comes from
// other handles' changes); when all three fail MixerId is -1, the topology empty and
// NumberOfLine 0.
//
// Published: DriverVersion, ProductId, NumberOfLine, Manufacturer and ProductName (read
// only, not streamed) and MixerId (streamed always).
//
// Nothing raises: every failure answers false and leaves the outputs at their start values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer_device.h"
#include "platform/component.h"

class TSignalOSMixer;
class TServerPeakMeter;
struct TServerDeviceKey;

// A list of untyped pointers whose items the owner frees through FOnFreeItem on Clear.
using TPListFreeItemNotify = std::function<void(void* Item)>;

class TPointerList {
public:
    TPointerList() = default;
    ~TPointerList() { Clear(); }
    TPointerList(const TPointerList&) = delete;
    TPointerList& operator=(const TPointerList&) = delete;

    void Add(void* Pntr) { Items.push_back(Pntr); }
    // Null outside 0 .. Count - 1.
    const void* GetPointer(int Ind) const;
    void* GetPointer(int Ind);
    void Clear();
    int Count() const { return static_cast<int>(Items.size()); }

    TPListFreeItemNotify FOnFreeItem;
    std::vector<void*> Items;
};

enum TMixerControlKind : int32_t { mcVolume, mcMute, mcMux, mcMixer };

// Control flags.
inline constexpr uint32_t kMixerControlUniform = 1;   // one value for all channels
inline constexpr uint32_t kMixerControlMultiple = 2;  // one value per item
inline constexpr uint32_t kMixerControlDisabled = 4;

struct TMixerControlData {
    int32_t ControlID = 0;
    TMixerControlKind Kind = mcVolume;
    uint32_t Flags = 0;
    int ItemCount = 0;             // items of a list control
    std::vector<int32_t> Items;    // list controls: the line identifiers of the items
    long Minimum = 0, Maximum = 0; // volume controls: the raw range
    bool IsList() const { return Kind == mcMux || Kind == mcMixer; }
};

struct TMixerLineData {
    std::string Name;
    int32_t LineID = 0;
    int Channels = 0;
    TMixerDirection Direction = TMixerDirection::Playback;
    int Element = -1;  // the simple mixer's element behind the line
};

class TMixerControls {
public:
    TMixerControls() = default;
    void Add(const TMixerControlData& Control) { FControls.push_back(Control); }
    // Null outside 0 .. Count - 1.
    const TMixerControlData* GetControl(int Ind) const;
    int Count() const { return static_cast<int>(FControls.size()); }

private:
    std::vector<TMixerControlData> FControls;
};

class TMixerConnection {
public:
    TMixerConnection(TSignalOSMixer* AMixer, TMixerLineData AData) : XMixer(AMixer), FData(std::move(AData)) {}
    const TMixerLineData& Data() const { return FData; }
    TMixerControls& Controls() { return FControls; }
    const TMixerControls& Controls() const { return FControls; }

private:
    [[maybe_unused]] TSignalOSMixer* XMixer;  // the owning mixer, kept for the data model
    TMixerLineData FData;
    TMixerControls FControls;
};

class TMixerConnections {
public:
    TMixerConnections();
    void Add(TMixerConnection* Connection) { FConnections.Add(Connection); }
    const TMixerConnection* GetConnection(int Ind) const {
        return static_cast<const TMixerConnection*>(FConnections.GetPointer(Ind));
    }
    TMixerConnection* GetConnection(int Ind) { return static_cast<TMixerConnection*>(FConnections.GetPointer(Ind)); }
    int Count() const { return FConnections.Count(); }

private:
    TPointerList FConnections;
};

class TMixerDestination {
public:
    TMixerDestination(TSignalOSMixer* AMixer, TMixerLineData AData) : XMixer(AMixer), FData(std::move(AData)) {}
    const TMixerLineData& Data() const { return FData; }
    TMixerControls& Controls() { return FControls; }
    const TMixerControls& Controls() const { return FControls; }
    TMixerConnections& Connections() { return FConnections; }
    const TMixerConnections& Connections() const { return FConnections; }

private:
    [[maybe_unused]] TSignalOSMixer* XMixer;  // the owning mixer, kept for the data model
    TMixerLineData FData;
    TMixerControls FControls;
    TMixerConnections FConnections;
};

class TMixerDestinations {
public:
    // The destinations of the mixer's open device; without one (null or closed) none.
    explicit TMixerDestinations(TSignalOSMixer* AMixer);
    const TMixerDestination* GetDestination(int Ind) const {
        return static_cast<const TMixerDestination*>(FDestinations.GetPointer(Ind));
    }
    TMixerDestination* GetDestination(int Ind) {
        return static_cast<TMixerDestination*>(FDestinations.GetPointer(Ind));
    }
    int Count() const { return FDestinations.Count(); }

private:
    TPointerList FDestinations;
};

// (Sender, mixer handle, line or control identifier)
using TMixerChange = std::function<void(TObject* Sender, long long MixerH, int32_t ID)>;

class TSignalOSMixer : public TComponent {
    WAVEMIRE_PUBLISHED(TSignalOSMixer)

    explicit TSignalOSMixer(TComponent* AOwner);
    ~TSignalOSMixer() override;

    // ----- published -----
    uint32_t DriverVersion() const { return FDriverVersion; }
    uint16_t ProductId() const { return FProductId; }
    int NumberOfLine() const { return FNumberOfLine; }
    const std::string& Manufacturer() const { return FManufacturer; }
    const std::string& ProductName() const { return FProductName; }
    int32_t MixerId() const { return FMixerId; }
    void SetMixerId(int32_t Value);
    const TMixerChange& OnLineChange() const { return FOnLineChange; }
    void SetOnLineChange(TMixerChange Value) { FOnLineChange = std::move(Value); }
    const TMixerChange& OnControlChange() const { return FOnControlChange; }
    void SetOnControlChange(TMixerChange Value) { FOnControlChange = std::move(Value); }

    // ----- public -----
    const TMixerDestinations* Destinations() const { return FDestinations.get(); }
    int32_t MixerCount() const { return FMixersCount; }
    long long MixerHandle() const { return FDevice.Handle(); }
    // The simple mixer of the open device (the topology's builder reads it).
    TMixerDevice& Device() { return FDevice; }

    bool GetVolume(int ADestination, int AConnection, int& LeftVol, int& RightVol, int& Mute, bool& Stereo,
                   bool& VolDisabled, bool& MuteDisabled, bool& MuteIsSelect);
    bool SetVolume(int ADestination, int AConnection, int LeftVol, int RightVol, int Mute);
    bool GetMute(int ADestination, int AConnection, bool& Mute);
    bool SetMute(int ADestination, int AConnection, bool Mute);
    bool GetPeak(int ADestination, int AConnection, int& LeftPeak, int& RightPeak);

    // How long an answer of the sound server is waited for, and how soon a meter that
    // could not start (or stopped) is tried again.
    static constexpr int kServerTimeoutMs = 1000;
    static constexpr int kServerRetryMs = 3000;

private:
    struct TWatch;
    struct TMeter;
    TServerDeviceKey ServerKey() const;
    TServerPeakMeter* Meter(TMixerDirection Dir);
    void CloseMixer();
    void Rebuild();
    void DeviceEvents();
    void Synchronise();

    std::unique_ptr<TWatch> XWatch;
    std::unique_ptr<TMixerDestinations> FDestinations;
    int32_t FMixersCount = 0;
    TMixerDevice FDevice;
    int32_t FMixerId = -1;
    std::vector<std::string> FDeviceNames;
    uint32_t FDriverVersion = 0;
    std::string FManufacturer;
    uint16_t FProductId = 0;
    int FNumberOfLine = 0;
    std::string FProductName;
    TMixerChange FOnLineChange, FOnControlChange;
    unsigned FGeneration = 0;  // the device's element list the topology was built from
    std::unique_ptr<TMeter> FMeters[2];  // playback, capture
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A small layer over alsa-lib's simple mixer: the control devices that open, and one open
// mixer with its elements, their volumes and switches, and its change events.
//
// Elements are addressed by their index in the simple mixer's order (Element); the list
// is refreshed whenever HandleEvents meets an element added or removed, so indices taken
// before such a change must be looked up again. Channels are the simple mixer's: 0 front
// left (or mono), 1 front right. Error codes are negative errno values as alsa-lib gives
// them. Every member runs on the thread that owns the device.
#pragma once

#include <string>
#include <vector>

struct _snd_mixer;
struct _snd_mixer_elem;

// The control devices of alsa-lib's name hints ("ctl") that open, in hint order.
std::vector<std::string> MixerDeviceNames();

enum class TMixerDirection { Playback, Capture };

// What the simple mixer tells of one element in one direction.
struct TMixerSide {
    bool HasVolume = false;
    bool HasSwitch = false;
    bool VolumeJoined = false;  // one volume for every channel
    bool SwitchJoined = false;  // one switch for every channel
    bool SwitchExclusive = false;  // capture only: a member of an exclusive group
    int Group = -1;  // the exclusive group
    int Channels = 0;
    long Min = 0, Max = 0;
};

struct TMixerElement {
    std::string Name;
    bool Active = true;
    TMixerSide Playback, Capture;
};

enum class TMixerEventKind { Value, Added, Removed };

struct TMixerEvent {
    TMixerEventKind Kind = TMixerEventKind::Value;
    std::string Name;  // the element's name
};

class TMixerDevice {
public:
    TMixerDevice() = default;
    ~TMixerDevice();
    TMixerDevice(const TMixerDevice&) = delete;
    TMixerDevice& operator=(const TMixerDevice&) = delete;

    // Opens the control device Name; 0 or an error code (the device then stays closed).
    int Open(const std::string& Name);
    void Close();
    bool IsOpen() const { return FMixer != nullptr; }
    // The open mixer as an opaque number (0 when closed).
    long long Handle() const { return reinterpret_cast<long long>(FMixer); }
    // The card's driver name and name, as the control device reports them.
    const std::string& Driver() const { return FDriver; }
    const std::string& CardName() const { return FCardName; }
    // The card's index for a device of the kernel's driver, -1 for a device of a plugin
    // (which reports an index of its own choosing).
    int Card() const { return FCard; }
    // The version of the driver behind the device as major in the high byte and minor in
    // the low one: the kernel's sound driver (/proc/asound/version) for a kernel device,
    // alsa-lib's own for a plugin and where the kernel's cannot be read.
    unsigned DriverVersion() const { return FDriverVersion; }

    int Count() const { return static_cast<int>(FElements.size()); }
    // The element at Index (its properties read now); nothing when Index is outside the list.
    bool Element(int Index, TMixerElement& Dst) const;
    int IndexOf(const std::string& Name) const;

    int GetVolume(int Index, TMixerDirection Dir, int Channel, long& Value) const;
    int SetVolume(int Index, TMixerDirection Dir, int Channel, long Value);
    // Every channel at once (one change of the device).
    int SetVolumeAll(int Index, TMixerDirection Dir, long Value);
    // Levels in hundredths of a decibel, where the element tells them (an error otherwise).
    int GetDbRange(int Index, TMixerDirection Dir, long& Min, long& Max) const;
    int GetDb(int Index, TMixerDirection Dir, int Channel, long& Value) const;
    // Takes the nearest step at or below Value.
    int SetDb(int Index, TMixerDirection Dir, int Channel, long Value);
    int GetSwitch(int Index, TMixerDirection Dir, int Channel, bool& On) const;
    int SetSwitch(int Index, TMixerDirection Dir, int Channel, bool On);
    // Every channel of the element's switch.
    int SetSwitchAll(int Index, TMixerDirection Dir, bool On);

    // The descriptors to watch for reading.
    std::vector<int> PollDescriptors() const;
    // Reads what the device has queued, so that the values read next are the device's
    // own, and keeps the changes it reported for HandleEvents. True when elements were
    // added or removed (the indices then changed).
    bool Update();
    bool HasEvents() const { return !FEvents.empty(); }
    // Counts the refreshes of the element list (opening included): indices taken at an
    // earlier count are stale.
    unsigned Generation() const { return FGeneration; }
    // Update, then returns the changes reported since the last call, in order.
    std::vector<TMixerEvent> HandleEvents();

private:
    static int MixerCallback(_snd_mixer* Mixer, unsigned Mask, _snd_mixer_elem* Elem);
    static int ElementCallback(_snd_mixer_elem* Elem, unsigned Mask);
    void Watch(_snd_mixer_elem* Elem);
    void Refresh();
    _snd_mixer_elem* At(int Index) const;

    _snd_mixer* FMixer = nullptr;
    std::vector<_snd_mixer_elem*> FElements;
    std::vector<TMixerEvent> FEvents;
    bool FStructureChanged = false;
    std::string FDriver, FCardName;
    int FCard = -1;
    unsigned FDriverVersion = 0;
    unsigned FGeneration = 0;
};

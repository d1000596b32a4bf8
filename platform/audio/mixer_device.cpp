/*
 * Gives access by index to the simple mixer elements of an ALSA control device and collects its
 * change events. Open loads the mixer and Refresh fills FElements in ALSA's order; the accessors
 * find their element through At. Update lets ALSA process pending events, during which the two
 * callbacks queue entries in FEvents and note structural changes, and then rebuilds the list if
 * needed. HandleEvents does the same and hands over the queue. An index holds only until the list
 * changes.
 */
#include "platform/audio/mixer_device.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

bool IsCapture(TMixerDirection Dir) { return Dir == TMixerDirection::Capture; }

// The caller's channel number is ALSA's channel id, not a position among the channels present.
snd_mixer_selem_channel_id_t ChannelOf(int Channel) { return static_cast<snd_mixer_selem_channel_id_t>(Channel); }

// "major.minor..." (after an optional "k", as the kernel writes its own) as major * 256 +
// minor, each part at most 255; 0 when Text does not start so.
unsigned PackedVersion(const char* Text) {
    if (*Text == 'k') ++Text;
    unsigned long major = 0, minor = 0;
    char* end = nullptr;
    major = std::strtoul(Text, &end, 10);
    if (end == Text || *end != '.') return 0;
    const char* second = end + 1;
    minor = std::strtoul(second, &end, 10);
    if (end == second) return 0;
    // The clamp keeps a large minor from spilling into the major part: k6.1.0 gives 6 * 256 + 1 =
    // 1537, and 5.300 gives 5 * 256 + 255 = 1535.
    return static_cast<unsigned>(std::min(major, 255ul) << 8 | std::min(minor, 255ul));
}

unsigned KernelDriverVersion() {
    // "Advanced Linux Sound Architecture Driver Version k6.1.0-18-amd64."
    std::ifstream file("/proc/asound/version");
    std::string line;
    if (!std::getline(file, line)) return 0;
    const size_t at = line.find("Version ");
    // The 8 skips the word and its space; no match gives 0, as does an absent file.
    return at == std::string::npos ? 0 : PackedVersion(line.c_str() + at + 8);
}

}  // namespace

std::vector<std::string> MixerDeviceNames() {
    std::vector<std::string> names;
    void** hints = nullptr;
    // -1 asks for all cards; the returned list ends with a null entry.
    if (snd_device_name_hint(-1, "ctl", &hints) < 0 || !hints) return names;
    for (void** h = hints; *h; ++h) {
        char* name = snd_device_name_get_hint(*h, "NAME");
        if (name) {
            snd_ctl_t* ctl = nullptr;
            // A name is listed only if it can be opened now; a hint alone does not promise a
            // usable device.
            if (snd_ctl_open(&ctl, name, 0) >= 0) {
                snd_ctl_close(ctl);
                names.emplace_back(name);
            }
        }
        // ALSA allocates the hint text with malloc, and free accepts the null of a missing name.
        std::free(name);
    }
    snd_device_name_free_hint(hints);
    return names;
}

TMixerDevice::~TMixerDevice() { Close(); }

int TMixerDevice::Open(const std::string& Name) {
    Close();
    snd_mixer_t* mixer = nullptr;
    int err = snd_mixer_open(&mixer, 0);
    if (err < 0) return err;
    // Until FMixer is set the mixer belongs to this function, so each failure closes it and leaves
    // the device closed.
    if ((err = snd_mixer_attach(mixer, Name.c_str())) < 0 || (err = snd_mixer_selem_register(mixer, nullptr, nullptr)) < 0) {
        snd_mixer_close(mixer);
        return err;
    }
    // Set before the load, so that elements found while loading already reach MixerCallback.
    snd_mixer_set_callback(mixer, &TMixerDevice::MixerCallback);
    snd_mixer_set_callback_private(mixer, this);
    if ((err = snd_mixer_load(mixer)) < 0) {
        snd_mixer_close(mixer);
        return err;
    }
    FDriver.clear();
    FCardName.clear();
    FCard = -1;
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, Name.c_str(), 0) >= 0) {
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_alloca(&info);
        if (snd_ctl_card_info(ctl, info) >= 0) {
            FDriver = snd_ctl_card_info_get_driver(info);
            FCardName = snd_ctl_card_info_get_name(info);
            // Only a hardware control supplies a card number; another type keeps -1 and so gets
            // the alsa-lib version below instead of the kernel's.
            if (snd_ctl_type(ctl) == SND_CTL_TYPE_HW) FCard = snd_ctl_card_info_get_card(info);
        }
        snd_ctl_close(ctl);
    }
    FDriverVersion = FCard >= 0 ? KernelDriverVersion() : 0;
    if (FDriverVersion == 0) FDriverVersion = PackedVersion(snd_asoundlib_version());
    FMixer = mixer;
    // Loading reports the elements already present as Added; these are not changes and are
    // dropped.
    FEvents.clear();
    FStructureChanged = false;
    Refresh();
    return 0;
}

void TMixerDevice::Close() {
    // Closing removes the elements and can call ElementCallback, so the lists are cleared
    // afterwards.
    if (FMixer) snd_mixer_close(FMixer);
    FMixer = nullptr;
    FElements.clear();
    FEvents.clear();
}

void TMixerDevice::Refresh() {
    // An index from an earlier generation may now mean another element.
    ++FGeneration;
    FElements.clear();
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(FMixer); e; e = snd_mixer_elem_next(e)) {
        FElements.push_back(e);
        Watch(e);
    }
}

void TMixerDevice::Watch(snd_mixer_elem_t* Elem) {
    snd_mixer_elem_set_callback(Elem, &TMixerDevice::ElementCallback);
    snd_mixer_elem_set_callback_private(Elem, this);
}

int TMixerDevice::MixerCallback(snd_mixer_t* Mixer, unsigned Mask, snd_mixer_elem_t* Elem) {
    auto* self = static_cast<TMixerDevice*>(snd_mixer_get_callback_private(Mixer));
    if (self && (Mask & SND_CTL_EVENT_MASK_ADD) && Elem) {
        // Watched at once, so that changes or a removal in the same batch of events are seen
        // before Refresh runs.
        self->Watch(Elem);
        self->FStructureChanged = true;
        self->FEvents.push_back({TMixerEventKind::Added, snd_mixer_selem_get_name(Elem)});
    }
    return 0;
}

int TMixerDevice::ElementCallback(snd_mixer_elem_t* Elem, unsigned Mask) {
    auto* self = static_cast<TMixerDevice*>(snd_mixer_elem_get_callback_private(Elem));
    if (!self) return 0;
    // The REMOVE mask has all bits set, so it is compared as a whole and tested first; the VALUE
    // test would match it too.
    if (Mask == SND_CTL_EVENT_MASK_REMOVE) {
        self->FStructureChanged = true;
        self->FEvents.push_back({TMixerEventKind::Removed, snd_mixer_selem_get_name(Elem)});
        // The element is freed after this call: it must leave the list now.
        std::erase(self->FElements, Elem);
    } else if (Mask & SND_CTL_EVENT_MASK_VALUE) {
        self->FEvents.push_back({TMixerEventKind::Value, snd_mixer_selem_get_name(Elem)});
    }
    return 0;
}

// Returns null for an index out of range, which includes every index of a closed device, whose
// list is empty. The accessors turn that into -EINVAL or false.
snd_mixer_elem_t* TMixerDevice::At(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FElements[static_cast<size_t>(Index)];
}

bool TMixerDevice::Element(int Index, TMixerElement& Dst) const {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return false;
    // Reset first, so a side without volume or switch keeps the defaults.
    Dst = TMixerElement{};
    Dst.Name = snd_mixer_selem_get_name(e);
    Dst.Active = snd_mixer_selem_is_active(e) != 0;
    auto channels = [&](bool Capture) {
        if (Capture ? snd_mixer_selem_is_capture_mono(e) : snd_mixer_selem_is_playback_mono(e)) return 1;
        int n = 0;
        // The ids in use may have gaps, so the channels are counted one by one; front left and
        // front right alone give 2.
        for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c)
            if (Capture ? snd_mixer_selem_has_capture_channel(e, ChannelOf(c))
                        : snd_mixer_selem_has_playback_channel(e, ChannelOf(c)))
                ++n;
        return n;
    };
    TMixerSide& p = Dst.Playback;
    p.HasVolume = snd_mixer_selem_has_playback_volume(e) != 0;
    p.HasSwitch = snd_mixer_selem_has_playback_switch(e) != 0;
    p.VolumeJoined = snd_mixer_selem_has_playback_volume_joined(e) != 0;
    p.SwitchJoined = snd_mixer_selem_has_playback_switch_joined(e) != 0;
    if (p.HasVolume || p.HasSwitch) p.Channels = channels(false);
    if (p.HasVolume) snd_mixer_selem_get_playback_volume_range(e, &p.Min, &p.Max);
    TMixerSide& c = Dst.Capture;
    c.HasVolume = snd_mixer_selem_has_capture_volume(e) != 0;
    c.HasSwitch = snd_mixer_selem_has_capture_switch(e) != 0;
    c.VolumeJoined = snd_mixer_selem_has_capture_volume_joined(e) != 0;
    c.SwitchJoined = snd_mixer_selem_has_capture_switch_joined(e) != 0;
    c.SwitchExclusive = snd_mixer_selem_has_capture_switch_exclusive(e) != 0;
    if (c.SwitchExclusive) c.Group = snd_mixer_selem_get_capture_group(e);
    if (c.HasVolume || c.HasSwitch) c.Channels = channels(true);
    if (c.HasVolume) snd_mixer_selem_get_capture_volume_range(e, &c.Min, &c.Max);
    return true;
}

// With equal names the first element wins; -1 means no match.
int TMixerDevice::IndexOf(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (Name == snd_mixer_selem_get_name(FElements[static_cast<size_t>(i)])) return i;
    return -1;
}

// Value is in the element's own units, between Min and Max as Element reports them.
int TMixerDevice::GetVolume(int Index, TMixerDirection Dir, int Channel, long& Value) const {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_get_capture_volume(e, ChannelOf(Channel), &Value)
                          : snd_mixer_selem_get_playback_volume(e, ChannelOf(Channel), &Value);
}

int TMixerDevice::SetVolume(int Index, TMixerDirection Dir, int Channel, long Value) {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_set_capture_volume(e, ChannelOf(Channel), Value)
                          : snd_mixer_selem_set_playback_volume(e, ChannelOf(Channel), Value);
}

int TMixerDevice::SetVolumeAll(int Index, TMixerDirection Dir, long Value) {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_set_capture_volume_all(e, Value)
                          : snd_mixer_selem_set_playback_volume_all(e, Value);
}

// ALSA gives decibels in hundredths: -1050 means -10.50 dB.
int TMixerDevice::GetDbRange(int Index, TMixerDirection Dir, long& Min, long& Max) const {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_get_capture_dB_range(e, &Min, &Max)
                          : snd_mixer_selem_get_playback_dB_range(e, &Min, &Max);
}

int TMixerDevice::GetDb(int Index, TMixerDirection Dir, int Channel, long& Value) const {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_get_capture_dB(e, ChannelOf(Channel), &Value)
                          : snd_mixer_selem_get_playback_dB(e, ChannelOf(Channel), &Value);
}

int TMixerDevice::SetDb(int Index, TMixerDirection Dir, int Channel, long Value) {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    // The last argument, -1, picks the exact value or the next lower step: with steps at -300 and
    // -150, -200 becomes -300.
    return IsCapture(Dir) ? snd_mixer_selem_set_capture_dB(e, ChannelOf(Channel), Value, -1)
                          : snd_mixer_selem_set_playback_dB(e, ChannelOf(Channel), Value, -1);
}

int TMixerDevice::GetSwitch(int Index, TMixerDirection Dir, int Channel, bool& On) const {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    int value = 0;
    int err = IsCapture(Dir) ? snd_mixer_selem_get_capture_switch(e, ChannelOf(Channel), &value)
                             : snd_mixer_selem_get_playback_switch(e, ChannelOf(Channel), &value);
    // On keeps its old value when the read fails.
    if (err >= 0) On = value != 0;
    return err;
}

int TMixerDevice::SetSwitch(int Index, TMixerDirection Dir, int Channel, bool On) {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_set_capture_switch(e, ChannelOf(Channel), On ? 1 : 0)
                          : snd_mixer_selem_set_playback_switch(e, ChannelOf(Channel), On ? 1 : 0);
}

int TMixerDevice::SetSwitchAll(int Index, TMixerDirection Dir, bool On) {
    snd_mixer_elem_t* e = At(Index);
    if (!e) return -EINVAL;
    return IsCapture(Dir) ? snd_mixer_selem_set_capture_switch_all(e, On ? 1 : 0)
                          : snd_mixer_selem_set_playback_switch_all(e, On ? 1 : 0);
}

std::vector<int> TMixerDevice::PollDescriptors() const {
    std::vector<int> fds;
    if (!FMixer) return fds;
    int n = snd_mixer_poll_descriptors_count(FMixer);
    if (n <= 0) return fds;
    std::vector<pollfd> pfds(static_cast<size_t>(n));
    // The second call may fill fewer entries than were counted, so its own result bounds the loop;
    // an error is negative and adds nothing.
    n = snd_mixer_poll_descriptors(FMixer, pfds.data(), static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) fds.push_back(pfds[static_cast<size_t>(i)].fd);
    return fds;
}

bool TMixerDevice::Update() {
    if (!FMixer) return false;
    // Must be reset before the events are handled, as the callbacks set it during that call.
    FStructureChanged = false;
    snd_mixer_handle_events(FMixer);
    // ElementCallback already took removed elements out; added ones enter the list only here.
    if (FStructureChanged) Refresh();
    return FStructureChanged;
}

std::vector<TMixerEvent> TMixerDevice::HandleEvents() {
    Update();
    std::vector<TMixerEvent> events;
    // The swap also hands over events queued by earlier calls to Update and leaves the queue
    // empty.
    events.swap(FEvents);
    return events;
}

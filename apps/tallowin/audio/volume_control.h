// The volume of the endpoint a stream component has selected: the first element of the
// endpoint's control device (its simple mixer) with a volume in the component's direction
// ("Master" or "Capture" where there is one), read and set as a scalar (0..1 over the
// element's range), in decibels (where the element tells them), per channel or for all
// (the master: the first channel read, every channel set), with its switch as the mute.
// A sound-server endpoint's control device is the server's "pulse" control.
//
// TVolumeControl runs on the owning thread. TAudioVolumeCallback watches the same control
// on a thread of its own and reports every change there, with the volumes read after it
// and the event context of the control that made the change (all zero for any other).
// What its handler raises goes to its failure handler, and the watch goes on. A control
// device that goes away (a card unplugged: its descriptor reports an error or a hang-up)
// ends the watch.
// Without a control device every operation does nothing and reads 0 (or false).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer_device.h"

using TGUID = std::array<uint8_t, 16>;

// What the control's last write leaves, for the callback to tell its own changes from
// others'. A write of several channels reaches the device one channel at a time: a change
// whose every channel holds its value before or after the write is the write's own. The
// expectation ends with the report that shows the write's final state (or at once when the
// write changes nothing), so that a later change of another program is not taken for it.
// A decibel write lands on a step of the device's choosing: until it is known (Landed), any
// value of a channel is taken for the write's.
struct TVolumeWrites {
    std::mutex Lock;
    std::vector<long> Before, Values;  // per channel, raw
    bool MutedBefore = false, Muted = false;
    bool Any = false;         // a write is expected
    bool ValuesKnown = true;  // where the write lands is known
    // The watcher's last report since the write began, and whether it was the write's.
    std::vector<long> Reported;
    bool ReportedMuted = false, HasReported = false, ReportedOwn = false;

    // With Lock held: a write from Before that leaves Values (empty: not known yet).
    void Expect(std::vector<long> BeforeValues, bool BeforeMuted, std::vector<long> After, bool AfterMuted,
                bool Known) {
        Before = std::move(BeforeValues);
        MutedBefore = BeforeMuted;
        Values = std::move(After);
        Muted = AfterMuted;
        ValuesKnown = Known;
        HasReported = false;
        Any = !Known || Values != Before || Muted != MutedBefore;
    }
    // With Lock held: where a decibel write landed.
    void Landed(std::vector<long> After) {
        Values = std::move(After);
        ValuesKnown = true;
        if (!Any) return;
        const bool unchanged = Values == Before && Muted == MutedBefore;
        const bool reported = HasReported && Reported == Values && ReportedMuted == Muted;
        if (unchanged || reported) Any = false;
    }
    // With Lock held: whether the watcher's report of Now is the write's own. A report of
    // the state the one before showed tells of no change of its own (a write of several
    // channels may be told more than once): it is what that report was.
    bool Own(const std::vector<long>& Now, bool MutedNow) {
        if (HasReported && Now == Reported && MutedNow == ReportedMuted) return ReportedOwn;
        Reported = Now;
        ReportedMuted = MutedNow;
        HasReported = true;
        ReportedOwn = Matches(Now, MutedNow);
        if (ReportedOwn && ValuesKnown && Now == Values && MutedNow == Muted) Any = false;
        return ReportedOwn;
    }
    bool Matches(const std::vector<long>& Now, bool MutedNow) const {
        if (!Any || Now.size() != Before.size() || (ValuesKnown && Values.size() != Before.size())) return false;
        if (MutedNow != Muted && MutedNow != MutedBefore) return false;
        for (size_t c = 0; c < Now.size(); ++c)
            if (Now[c] != Before[c] && ValuesKnown && Now[c] != Values[c]) return false;
        return true;
    }
};

class TVolumeControl {
public:
    // Makes the event context.
    TVolumeControl();
    ~TVolumeControl() = default;
    TVolumeControl(const TVolumeControl&) = delete;
    TVolumeControl& operator=(const TVolumeControl&) = delete;

    // Follows the endpoint's control device (empty: none).
    void Bind(const std::string& Control, TMixerDirection Dir);
    bool Held() const { return FElement >= 0; }
    const std::string& Control() const { return FControl; }
    TMixerDirection Direction() const { return FDir; }
    const TGUID& EventContext() const { return aGuid; }
    std::shared_ptr<TVolumeWrites> Writes() const { return FWrites; }

    int ChannelCount() const;
    float MasterLevel() const;
    void SetMasterLevel(float Value);
    float MasterLeveldB() const;
    void SetMasterLeveldB(float Value);
    float GetChannelLevel(int Channel) const;
    void SetChannelLevel(int Channel, float Value);
    float GetChannelLevelDB(int Channel) const;
    void SetChannelLevelDB(int Channel, float Value);
    bool Mute() const;
    void SetMute(bool Value);
    // The element has a volume (the volume bit of the hardware-support mask).
    bool HardwareSupport() const { return Held(); }
    // The current step of the volume and the number of steps.
    unsigned VolumeStep() const;
    unsigned VolumeStepCount() const;
    void StepUp();
    void StepDown();
    void GetVolumeRange(float& VolumeMindB, float& VolumeMaxdB, float& VolumeIncrementdB) const;

private:
    long Raw(int Channel) const;
    void SetRaw(int Channel, long Value);
    std::vector<long> Current() const;
    // What the next write leaves, for the change report (see TVolumeWrites).
    void Expect(std::vector<long> Values, bool Muted);
    // A decibel write follows: where it lands is told once it has landed.
    void ExpectDb();
    void Landed();
    void SetAll(long Value);
    long RawOf(float Level) const;

    TGUID aGuid{};
    std::string FControl;
    TMixerDirection FDir = TMixerDirection::Playback;
    mutable TMixerDevice FMixer;  // reads take the device's queued changes first
    int FElement = -1;
    TMixerSide FSide;
    std::shared_ptr<TVolumeWrites> FWrites = std::make_shared<TVolumeWrites>();
};

class TAudioVolumeCallback {
public:
    using THandler = std::function<void(TAudioVolumeCallback& Sender)>;
    // Gets what a report raised (the handler's exception), on the watching thread.
    using TFailure = std::function<void(std::exception_ptr Failure)>;

    // Watches Control's volume element in Dir; Handler and Failure run on the watching thread.
    TAudioVolumeCallback(const TVolumeControl& Control, THandler Handler, TFailure Failure = nullptr);
    ~TAudioVolumeCallback();
    TAudioVolumeCallback(const TAudioVolumeCallback&) = delete;
    TAudioVolumeCallback& operator=(const TAudioVolumeCallback&) = delete;

    // Valid during the handler (the last notification's values).
    float MasterVolume() const { return fMasterVolume; }
    int ChannelCount() const { return fChannelCount; }
    bool Muted() const { return FMuted; }
    const TGUID& EventContext() const { return FEventContext; }
    // "TAudioVolumeCallback.GetChannelVolumes: not CheckRange(0, chIndex, fChannelCount-1)!" outside.
    float GetChannelVolumes(int chIndex) const;
    // Whether the watch goes on (false without a control, or once the control went away).
    bool Watching() const { return FWatching.load(std::memory_order_acquire); }

private:
    void Watch(std::promise<void>& Watching);
    void Notify();
    void Fail(std::exception_ptr Failure) noexcept;

    std::string FControlName;
    TMixerDirection FDir;
    TGUID FOwnContext;
    std::shared_ptr<TVolumeWrites> FWrites;
    THandler FHandler;
    TFailure FFailure;
    std::atomic<bool> FWatching{false};
    TMixerDevice FMixer;  // the watching thread's own
    int FElement = -1;
    float fMasterVolume = 0;
    int fChannelCount = 0;
    bool FMuted = false;
    TGUID FEventContext{};
    std::vector<float> Channels;
    int FWake[2] = {-1, -1};
    std::thread FThread;
};

/*
 * Finds one volume element on a mixer device, reads and writes it on the owning thread, and
 * reports its changes from a second thread with its own mixer handle. Before a write reaches the
 * device, the states before and after it go into the shared TVolumeWrites; the watcher compares
 * what it reads with that record to choose the event context of a report. Nothing works until Bind
 * has found an element. The record's lock is not held during device access or while the handler
 * runs.
 */
#include "apps/tallowin/audio/volume_control.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <random>

#include "platform/exceptions.h"

namespace {

// The element that carries the endpoint's volume in Dir; -1 when none does.
int FindVolumeElement(const TMixerDevice& Mixer, TMixerDirection Dir, TMixerSide& Side) {
    // The preferred name wins wherever it stands; otherwise the first element that passes the
    // checks is kept. With PCM at 0 and Master at 1, playback gives 1.
    const bool capture = Dir == TMixerDirection::Capture;
    int first = -1;
    for (int i = 0; i < Mixer.Count(); ++i) {
        TMixerElement e;
        if (!Mixer.Element(i, e)) continue;
        const TMixerSide& s = capture ? e.Capture : e.Playback;
        // An empty range is passed over, so Max - Min is above zero for the Side handed back;
        // Scalar, GetVolumeRange and std::clamp rely on it.
        if (!s.HasVolume || s.Max <= s.Min) continue;
        if (e.Name == (capture ? "Capture" : "Master")) {
            Side = s;
            return i;
        }
        if (first < 0) {
            first = i;
            Side = s;
        }
    }
    return first;
}

float Scalar(long Raw, const TMixerSide& Side) {
    // Counted from the range's lower end, which need not be 0: in -20..60 a raw 0 gives 20 / 80 =
    // 0.25.
    return static_cast<float>(static_cast<double>(Raw - Side.Min) / static_cast<double>(Side.Max - Side.Min));
}

}  // namespace

// ----- TVolumeControl -------------------------------------------------------------------

TVolumeControl::TVolumeControl() {
    std::random_device random;
    for (uint8_t& b : aGuid) b = static_cast<uint8_t>(random());
}

void TVolumeControl::Bind(const std::string& Control, TMixerDirection Dir) {
    // The old control is let go first, so a failed bind leaves Held false and Control empty. FSide
    // keeps its old contents, hence the Held checks before its use.
    FMixer.Close();
    FElement = -1;
    FControl.clear();
    FDir = Dir;
    if (Control.empty() || FMixer.Open(Control) < 0) return;
    FElement = FindVolumeElement(FMixer, Dir, FSide);
    if (FElement < 0) {
        FMixer.Close();
        return;
    }
    FControl = Control;
}

int TVolumeControl::ChannelCount() const { return Held() ? FSide.Channels : 0; }

long TVolumeControl::Raw(int Channel) const {
    long v = 0;
    if (!Held()) return 0;
    FMixer.Update();
    FMixer.GetVolume(FElement, FDir, Channel, v);
    return v;
}

void TVolumeControl::SetRaw(int Channel, long Value) {
    if (!Held()) return;
    FMixer.SetVolume(FElement, FDir, Channel, std::clamp(Value, FSide.Min, FSide.Max));
}

std::vector<long> TVolumeControl::Current() const {
    std::vector<long> values;
    for (int c = 0; c < ChannelCount(); ++c) values.push_back(Raw(c));
    return values;
}

// The device is read before the lock is taken, so the watcher does not wait on it. From {10, 10}
// to {20, 20}, a report of {20, 10} counts as this write's, {15, 10} does not.
void TVolumeControl::Expect(std::vector<long> Values, bool Muted) {
    // Told before the write, so that the watcher, which reads after the device's change,
    // finds them in place.
    std::vector<long> before = Current();
    const bool mutedBefore = Mute();
    std::lock_guard<std::mutex> guard(FWrites->Lock);
    FWrites->Expect(std::move(before), mutedBefore, std::move(Values), Muted, true);
}

// With Known false the write is expected even if it will change nothing. Landed has to follow: it
// fills in the values and drops the expectation if nothing changed.
void TVolumeControl::ExpectDb() {
    std::vector<long> before = Current();
    const bool muted = Mute();
    std::lock_guard<std::mutex> guard(FWrites->Lock);
    FWrites->Expect(std::move(before), muted, {}, muted, false);
}

// Reads back what the device made of the decibel values; if the watcher has already reported that
// state, the expectation ends here.
void TVolumeControl::Landed() {
    std::vector<long> after = Current();
    std::lock_guard<std::mutex> guard(FWrites->Lock);
    FWrites->Landed(std::move(after));
}

// Callers check Held. Clamping comes before Expect, so the record holds what the device is sent:
// StepUp at the top records Max, not Max + 1.
void TVolumeControl::SetAll(long Value) {
    Value = std::clamp(Value, FSide.Min, FSide.Max);
    Expect(std::vector<long>(static_cast<size_t>(ChannelCount()), Value), Mute());
    FMixer.SetVolumeAll(FElement, FDir, Value);
}

long TVolumeControl::RawOf(float Level) const {
    // Rounds to the nearest step: in 0..87 a Level of 0.5 is 43.5 and becomes 44.
    return FSide.Min + std::lround(std::clamp(Level, 0.0f, 1.0f) * static_cast<float>(FSide.Max - FSide.Min));
}

float TVolumeControl::MasterLevel() const { return GetChannelLevel(0); }

void TVolumeControl::SetMasterLevel(float Value) {
    if (Held()) SetAll(RawOf(Value));
}

float TVolumeControl::MasterLeveldB() const { return GetChannelLevelDB(0); }

void TVolumeControl::SetMasterLeveldB(float Value) {
    if (!Held()) return;
    // One expectation spans the writes to all channels. The level goes out in hundredths of a
    // decibel, so -10.5 becomes -1050.
    ExpectDb();
    for (int c = 0; c < ChannelCount(); ++c) FMixer.SetDb(FElement, FDir, c, std::lround(Value * 100.0f));
    Landed();
}

float TVolumeControl::GetChannelLevel(int Channel) const {
    if (!Held() || Channel < 0 || Channel >= ChannelCount()) return 0;
    return Scalar(Raw(Channel), FSide);
}

void TVolumeControl::SetChannelLevel(int Channel, float Value) {
    if (!Held() || Channel < 0 || Channel >= ChannelCount()) return;
    std::vector<long> values = Current();
    values[static_cast<size_t>(Channel)] = RawOf(Value);
    Expect(values, Mute());
    SetRaw(Channel, values[static_cast<size_t>(Channel)]);
}

float TVolumeControl::GetChannelLevelDB(int Channel) const {
    long v = 0;
    if (!Held() || Channel < 0 || Channel >= ChannelCount() || FMixer.GetDb(FElement, FDir, Channel, v) < 0) return 0;
    return static_cast<float>(v) / 100.0f;
}

void TVolumeControl::SetChannelLevelDB(int Channel, float Value) {
    if (!Held() || Channel < 0 || Channel >= ChannelCount()) return;
    ExpectDb();
    FMixer.SetDb(FElement, FDir, Channel, std::lround(Value * 100.0f));
    Landed();
}

bool TVolumeControl::Mute() const {
    bool on = true;
    if (Held()) FMixer.Update();
    // The switch is on while sound passes, so muted is its inverse; the first channel speaks for
    // all.
    return Held() && FSide.HasSwitch && FMixer.GetSwitch(FElement, FDir, 0, on) >= 0 && !on;
}

void TVolumeControl::SetMute(bool Value) {
    if (!Held() || !FSide.HasSwitch) return;
    Expect(Current(), Value);
    FMixer.SetSwitchAll(FElement, FDir, !Value);
}

unsigned TVolumeControl::VolumeStep() const { return Held() ? static_cast<unsigned>(Raw(0) - FSide.Min) : 0; }

unsigned TVolumeControl::VolumeStepCount() const {
    return Held() ? static_cast<unsigned>(FSide.Max - FSide.Min + 1) : 0;
}

void TVolumeControl::StepUp() {
    // Counts from the first channel and sets them all: channels at {10, 14} both come to 11.
    if (Held()) SetAll(Raw(0) + 1);
}

void TVolumeControl::StepDown() {
    if (Held()) SetAll(Raw(0) - 1);
}

void TVolumeControl::GetVolumeRange(float& VolumeMindB, float& VolumeMaxdB, float& VolumeIncrementdB) const {
    VolumeMindB = VolumeMaxdB = VolumeIncrementdB = 0;
    long lo = 0, hi = 0;
    if (!Held() || FMixer.GetDbRange(FElement, FDir, lo, hi) < 0) return;
    VolumeMindB = static_cast<float>(lo) / 100.0f;
    VolumeMaxdB = static_cast<float>(hi) / 100.0f;
    // An average over the range: -65.25 to 0 dB over 0..87 gives 0.75 dB.
    VolumeIncrementdB = (VolumeMaxdB - VolumeMindB) / static_cast<float>(FSide.Max - FSide.Min);
}

// ----- TAudioVolumeCallback -------------------------------------------------------------

TAudioVolumeCallback::TAudioVolumeCallback(const TVolumeControl& Control, THandler Handler, TFailure Failure)
    : FControlName(Control.Control()), FDir(Control.Direction()), FOwnContext(Control.EventContext()),
      FWrites(Control.Writes()), FHandler(std::move(Handler)), FFailure(std::move(Failure)) {
    if (FControlName.empty() || pipe(FWake) != 0) return;
    // Set before the thread starts; set later, it could overwrite the false that Watch stores on
    // its way out.
    FWatching.store(true, std::memory_order_release);
    // Changes made once the constructor returns are all reported: it waits until the
    // watcher has its own handle on the control.
    std::promise<void> watching;
    std::future<void> ready = watching.get_future();
    // The thread borrows a promise from this frame, and the wait below lasts until it is
    // fulfilled: a path through Watch that left it unset would hang the constructor.
    FThread = std::thread([this, &watching] { Watch(watching); });
    ready.wait();
}

TAudioVolumeCallback::~TAudioVolumeCallback() {
    // The byte wakes the poll in Watch, which has no timeout. The pipe is closed after the join,
    // as the thread polls it until then. Must not run on the watching thread, so not from the
    // handler: a thread cannot join itself.
    if (FThread.joinable()) {
        const char stop = 1;
        (void)!write(FWake[1], &stop, 1);
        FThread.join();
    }
    for (int fd : FWake)
        if (fd >= 0) close(fd);
}

float TAudioVolumeCallback::GetChannelVolumes(int chIndex) const {
    if (chIndex < 0 || chIndex > fChannelCount - 1)
        throw Exception("TAudioVolumeCallback.GetChannelVolumes: not CheckRange(0, chIndex, fChannelCount-1)!");
    return Channels[static_cast<size_t>(chIndex)];
}

void TAudioVolumeCallback::Fail(std::exception_ptr Failure) noexcept {
    // An exception leaving the thread's function would end the program, so one from the failure
    // handler itself is dropped.
    try {
        if (FFailure) FFailure(std::move(Failure));
    } catch (...) {
        // Nothing leaves the watching thread.
    }
}

void TAudioVolumeCallback::Watch(std::promise<void>& Watching) {
    bool started = false;
    try {
        if (FMixer.Open(FControlName) >= 0) {
            TMixerSide side;
            FElement = FindVolumeElement(FMixer, FDir, side);
        }
        // Marked before set_value, so that the outer catch does not fulfil the promise a second
        // time, which would throw.
        started = true;
        Watching.set_value();
        if (FElement >= 0) {
            TMixerElement element;
            FMixer.Element(FElement, element);
            const std::string name = element.Name;
            for (;;) {
                std::vector<pollfd> fds{{FWake[0], POLLIN, 0}};
                for (int fd : FMixer.PollDescriptors()) fds.push_back({fd, POLLIN, 0});
                if (poll(fds.data(), fds.size(), -1) < 0) continue;
                // The pipe is looked at first, so a stop wins over changes still waiting.
                if (fds[0].revents) break;
                // A control device that went away answers every poll at once with an
                // error: there is nothing more to watch.
                if (std::any_of(fds.begin() + 1, fds.end(),
                                [](const pollfd& p) { return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0; }))
                    break;
                bool changed = false;
                // Events handled together end in a single report. They are matched by name, as an
                // element's index may shift.
                for (const TMixerEvent& e : FMixer.HandleEvents()) changed = changed || e.Name == name;
                if (FMixer.IndexOf(name) != FElement) FElement = FMixer.IndexOf(name);
                if (!changed || FElement < 0) continue;
                try {
                    Notify();
                } catch (...) {
                    Fail(std::current_exception());
                }
            }
        }
    } catch (...) {
        if (!started) Watching.set_value();
        Fail(std::current_exception());
    }
    FWatching.store(false, std::memory_order_release);
}

void TAudioVolumeCallback::Notify() {
    TMixerSide side;
    FindVolumeElement(FMixer, FDir, side);
    fChannelCount = side.Channels;
    Channels.assign(static_cast<size_t>(fChannelCount), 0.0f);
    std::vector<long> raw(static_cast<size_t>(fChannelCount), 0);
    for (int c = 0; c < fChannelCount; ++c) {
        FMixer.GetVolume(FElement, FDir, c, raw[static_cast<size_t>(c)]);
        Channels[static_cast<size_t>(c)] = Scalar(raw[static_cast<size_t>(c)], side);
    }
    fMasterVolume = Channels.empty() ? 0.0f : Channels[0];
    bool on = true;
    FMuted = side.HasSwitch && FMixer.GetSwitch(FElement, FDir, 0, on) >= 0 && !on;
    {
        // The owning thread writes the same record. The lock ends with this block, so a slow
        // handler does not hold up the next write.
        std::lock_guard<std::mutex> guard(FWrites->Lock);
        FEventContext = FWrites->Own(raw, FMuted) ? FOwnContext : TGUID{};
    }
    if (FHandler) FHandler(*this);
}

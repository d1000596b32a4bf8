// What the stream components' devices take (sample kinds and rates at a channel count),
// asked once per device and kept: opening a device to ask it can take a good part of a
// second (a JACK client's), so no device is opened twice for the same question.
//
// Every device is asked on a thread of this object's, never on the caller's: a device
// whose opening hangs (a sound server or a JACK server that stopped answering) holds only
// that thread. Get answers with the kept answer, or waits for the device's probe (the one
// under way, or one it starts) at most WaitMs and then goes on without an answer; a probe
// that a wait gave up on is not waited for again by Get, and its answer, when it comes, is
// kept and told through Ready. ProbeInBackground asks a list of devices ahead, one after
// the other, and tells each answer through Ready. Ready is called on the probing thread and
// must not call into this object. No device is probed twice at the same time. Only answers
// are kept: a device that could not be opened is asked again the next time. Whatever a
// probe's thread meets (a probe or a Ready that raises, no memory for the answer) stays on
// that thread: a probe that raised answers as a device that could not be opened.
// Halt drops the queued probes so that a device may be opened for a stream: it waits at
// most WaitMs until no probe of that device is under way (one a wait gave up on included)
// and no other probe is under way but those a wait gave up on, and answers whether the
// device is free of probes. Forget drops the queued probes and every answer (the devices
// were listed again); an answer under way is then not kept.
//
// Threads: every member may be called from any thread. The destructor drops what is
// queued, tells nothing more through Ready and waits at most WaitMs for the probes under
// way; a probe still hanging then ends on its own later, touching nothing of the object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_device.h"
#include "platform/audio/pcm_pass_stream.h"

struct TDeviceKey {
    std::string Id, Config;
    TPcmStream Stream = TPcmStream::Capture;
    int Channels = 2;
    bool operator==(const TDeviceKey& Other) const { return SameDevice(Other) && Channels == Other.Channels; }
    // The same device, at any channel count.
    bool SameDevice(const TDeviceKey& Other) const {
        return Id == Other.Id && Config == Other.Config && Stream == Other.Stream;
    }
};

class TDeviceFormats {
public:
    // How long the calling thread waits for a device by default.
    static constexpr int kWaitMs = 5000;

    explicit TDeviceFormats(std::function<void()> Ready, int WaitMs = kWaitMs);
    ~TDeviceFormats();
    TDeviceFormats(const TDeviceFormats&) = delete;
    TDeviceFormats& operator=(const TDeviceFormats&) = delete;

    // The rates every device is asked about.
    static const std::vector<unsigned>& Rates();

    // The device's answer into Dst; false (Dst untouched) when the device did not answer
    // within the wait (see above).
    bool Get(const TDeviceKey& Key, TPcmCapabilities& Dst);
    bool Known(const TDeviceKey& Key) const;
    // Queues the keys not yet known, in their order, ahead of those already queued.
    void ProbeInBackground(const std::vector<TDeviceKey>& Keys);
    // False when a probe of Device's device (Id, Config and Stream; any channel count) was
    // still under way at the end of the wait: the device may still be held.
    bool Halt(const TDeviceKey& Device);
    void Forget();

    // The state the probing threads share with the object (defined in the source).
    struct TShared;

private:
    std::shared_ptr<TShared> F;
};

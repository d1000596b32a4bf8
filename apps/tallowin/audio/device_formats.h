// What the stream components' devices take (sample kinds and rates at a channel count),
// asked once per device and kept: opening a device to ask it can take a good part of a
// second (a JACK client's), so no device is opened twice for the same question.
//
// Every device is asked on a thread of this object's, never on the caller's: a device
// whose opening hangs (a sound server or a JACK server that stopped answering) holds only
// that thread. Get answers with the kept answer, or waits for the device's probe (the one
// under way, or one it starts) at most WaitMs and then goes on without an answer; a probe
// that a wait gave up on is not waited for again, and its answer, when it comes, is kept
// and told through Ready. ProbeInBackground asks a list of devices ahead, one after the
// other, and tells each answer through Ready. Ready is called on the probing thread and
// must not call into this object. No device is probed twice at the same time. Only answers
// are kept: a device that could not be opened is asked again the next time. Halt drops the
// queued probes and waits at most WaitMs for the ones under way (not for those a wait gave
// up on), so that the device may then be opened for a stream. Forget drops the queued
// probes and every answer (the devices were listed again); an answer under way is then not
// kept.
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
    bool operator==(const TDeviceKey& Other) const {
        return Id == Other.Id && Config == Other.Config && Stream == Other.Stream && Channels == Other.Channels;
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
    // False when a probe was still under way at the end of the wait.
    bool Halt();
    void Forget();

    // The state the probing threads share with the object (defined in the source).
    struct TShared;

private:
    std::shared_ptr<TShared> F;
};

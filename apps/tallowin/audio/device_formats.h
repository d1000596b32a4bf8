// What the stream components' devices take (sample kinds and rates at a channel count),
// asked once per device and kept: opening a device to ask it can take a good part of a
// second (a JACK client's), so no device is opened twice for the same question.
//
// An answer is had on the calling thread (Get: the kept one, the one a probe under way
// brings, or a probe of its own), or ahead of the question on a worker thread of this
// object (ProbeInBackground), which tells each answer through Ready (called on the worker).
// No device is probed twice at the same time. Halt drops the queued probes and waits for
// the ones under way, so that the device may then be opened for a stream. Forget drops the
// queued probes and every answer (the devices were listed again); an answer under way is
// then not kept.
//
// Threads: every member may be called from any thread; the worker starts with the first
// background probe and ends with the object.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
    explicit TDeviceFormats(std::function<void()> Ready);
    ~TDeviceFormats();
    TDeviceFormats(const TDeviceFormats&) = delete;
    TDeviceFormats& operator=(const TDeviceFormats&) = delete;

    // The rates every device is asked about.
    static const std::vector<unsigned>& Rates();

    TPcmCapabilities Get(const TDeviceKey& Key);
    bool Known(const TDeviceKey& Key) const;
    // Queues the keys not yet known, in their order, ahead of those already queued.
    void ProbeInBackground(const std::vector<TDeviceKey>& Keys);
    void Halt();
    void Forget();

private:
    struct TAnswer {
        TDeviceKey Key;
        TPcmCapabilities Capabilities;
    };
    void Loop();
    // With the lock held.
    const TAnswer* Find(const TDeviceKey& Key) const;
    bool UnderWay(const TDeviceKey& Key) const;
    // Probes Key outside the lock (held by Lock on entry and return) and keeps the answer.
    TPcmCapabilities ProbeAndKeep(const TDeviceKey& Key, std::unique_lock<std::mutex>& Lock);

    std::function<void()> FReady;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<TAnswer> FKnown;
    std::deque<TDeviceKey> FQueue;
    std::vector<TDeviceKey> FUnderWay;
    int64_t FGeneration = 0;  // counts Forget calls
    bool FStop = false;
    std::thread FWorker;
};

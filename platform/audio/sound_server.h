// The sound server beside alsa-lib (PulseAudio, or any server that speaks its protocol):
// which of its sinks and sources stand for an ALSA control device, what the server tells
// of that device, and a peak meter on it.
//
// Which devices stand for a control device:
// - a device of the kernel's driver (card index >= 0): the sinks and the sources (not the
//   monitors) whose "alsa.card" property is that index;
// - the server's own ALSA plugin (driver "PulseAudio..."): the server's default sink and
//   default source, as the plugin's controls act on those;
// - any other plugin: the sinks and sources whose "alsa.card_name" is the card's name.
// Of several matching sinks (or sources) the default one is taken, else the first.
//
// Every call connects to the server named by the environment as libpulse finds it
// (PULSE_SERVER, client.conf, the user's runtime folder) without starting one, and waits
// at most the given time for it: a missing server fails at once, a stuck one after the wait.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/mixer_device.h"

// How a control device is known to the server.
struct TServerDeviceKey {
    int Card = -1;         // the kernel's card index, -1 for a plugin
    std::string Driver;    // the card's driver name
    std::string CardName;  // the card's name
};

// What the server holds for a control device. Empty names where it holds none.
struct TServerDevice {
    std::string Sink, Source;  // the playback sink and the capture source (never a monitor)
    std::string Vendor, Product;  // "device.vendor.name", "device.product.name" of the sink (else of the source)
    int ProductId = -1;  // "device.product.id" (hexadecimal) of the same device; -1 when it has none
};

// Asks the server for the devices of Key: false when no server answers within TimeoutMs,
// true otherwise (Dst then holds what it found, maybe nothing).
bool FindServerDevice(const TServerDeviceKey& Key, TServerDevice& Dst, int TimeoutMs);

// A peak-detecting record stream on the capture source of a control device, or on the
// monitor of its playback sink: the server sends the highest magnitude of each channel
// (0 .. 1, two channels: a mono device's on both, a wider one mixed down) 25 times a second;
// a thread of libpulse's receives them. The stream does not follow its device elsewhere:
// when the device or the server goes away, the meter stops.
class TServerPeakMeter {
public:
    // Connects and starts the stream; Running() tells whether that worked within TimeoutMs.
    TServerPeakMeter(const TServerDeviceKey& Key, TMixerDirection Dir, int TimeoutMs);
    ~TServerPeakMeter();
    TServerPeakMeter(const TServerPeakMeter&) = delete;
    TServerPeakMeter& operator=(const TServerPeakMeter&) = delete;

    bool Running() const;
    // The highest peaks of the blocks received in the last kWindowMs: every block reaches a
    // caller that polls at least every kWindowMs, and several lines polled one after the
    // other read the same. 0 when the stream stalled; false, and 0, once it has stopped.
    bool Read(float& Left, float& Right);

    // Blocks per second the server sends, and the span of blocks a reading covers.
    static constexpr int kRate = 25;
    static constexpr int kWindowMs = 4 * 1000 / kRate;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

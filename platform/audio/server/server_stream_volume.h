// The volume of one stream that this process plays to or records from the sound server
// through alsa-lib's plugin: the server's sink input (playback) or source output
// (capture), read and set as a linear gain (1: the signal as it is, 0.5: 6.02 dB below).
//
// The plugin tells nothing of its stream, so the stream is told by its appearing: Note,
// called before the PCM is opened, lists this process's streams of the direction; the
// stream is then the newest of this process's streams of the direction that Note did not
// list. Each opened PCM is a client of its own on the server, and a stream that the
// plugin makes anew (it does so when it recovers from an xrun) belongs to the same
// client: it is found again by that. A new stream starts at the volume the server gives
// it; the owner sets its volume again where it should hold.
//
// Every call connects to the server named by the environment as libpulse finds it
// (PULSE_SERVER, client.conf, the user's runtime folder) without starting one, and waits
// at most the given time for it.
#pragma once

#include <cstdint>
#include <vector>

class TServerStreamVolume {
public:
    // Lists the streams there are now; false when no server answered.
    bool Note(bool Capture, int TimeoutMs);
    // Finds the stream that has appeared since Note; false when there is none.
    bool Find();
    // The stream's gain (the loudest channel's); false when it cannot be read.
    bool Get(double& Gain);
    // Sets every channel of the stream to Gain (0..1); false when it cannot be set.
    bool Set(double Gain);

private:
    // Connects, finds the stream and answers Use(connection, stream) (false: none found).
    template <class TUse>
    bool WithStream(TUse Use);

    bool FCapture = false;
    int FTimeoutMs = 0;
    std::vector<uint32_t> FBefore;
    uint32_t FIndex = UINT32_MAX;
    uint32_t FClient = UINT32_MAX;
};

// The sound server's endpoints as the recorder's stream components see them: its sinks
// (render endpoints), its sources (capture endpoints) and its sinks' monitors (loopback
// sources), with the server's defaults and its sample format (the format it mixes in).
// Streams reach the server through alsa-lib's "pulse" plugin (ServerPcmConfig).
//
// The call connects to the server named by the environment as libpulse finds it
// (PULSE_SERVER, client.conf, the user's runtime folder) without starting one: a missing
// server fails at once, a stuck one after the wait.
#pragma once

#include <string>
#include <vector>

struct TServerEndpoint {
    std::string Name;         // the server's name of the sink or source
    std::string Description;  // the name shown
    std::string Card;         // the index of the sound card the server reaches it on (empty: none)
};

struct TServerEndpoints {
    std::vector<TServerEndpoint> Sinks, Sources, Monitors;
    std::string DefaultSink, DefaultSource;
    unsigned Rate = 0;
    int Channels = 0;
    int Bits = 0;       // of the sample format: 16, 24, 32
    bool Float = false;
};

// False when no server answered within TimeoutMs.
bool ListServerEndpoints(TServerEndpoints& Dst, int TimeoutMs);
// The alsa-lib configuration of a PCM named Pcm that reaches Device (a sink or source name)
// through the server's plugin; opened with the configuration alone, it needs no file.
std::string ServerPcmConfig(const std::string& Pcm, const std::string& Device);

// The endpoints the sound-card components choose from, by data flow.
// - Shared use with a sound server running: the server's sinks (render), its sources
//   (capture) and its sinks' monitors (loopback sources), reached through alsa-lib's
//   "pulse" plugin with a configuration made in memory; the defaults are the server's (for
//   capture its default source, a monitor too). Capture lists after them every hinted
//   device the server does not reach itself: neither one of the server's plug-ins nor a
//   device of a card the server holds (a JACK server, a card of its own).
// - Shared use without a server: the PCM devices of alsa-lib's name hints, "default" the
//   default.
// - Exclusive use: the hinted devices that reach hardware as it is (neither "default" nor
//   the server's, the null or a converting plug-in; JACK is taken as it is); the first
//   stands for the default.
// A capture list that includes loopback sources puts them first, named with " (Loopback)".
#pragma once

#include <string>
#include <vector>

#include "apps/tallowin/audio/core_audio_format.h"

struct TAudioEndpoint {
    std::string Id;      // the name the device is opened with
    std::string Name;    // the name shown
    std::string Config;  // the configuration that defines Id (empty: alsa-lib's files)
    bool Loopback = false;
    bool Server = false;  // reached through the sound server
};

struct TEndpointList {
    std::vector<TAudioEndpoint> Items;
    int LoopbackCount = 0;  // loopback sources listed ahead of the capture endpoints
    // The endpoint taken when none is chosen (empty Id: there is none).
    TAudioEndpoint Default;
    // The format the server mixes in (Rate 0 without a server).
    TPcmStreamFormat MixFormat{TPcmSampleKind::Int16, 0, 0, 0, 0};
};

TEndpointList ListEndpoints(TDataFlow Flow, bool Exclusive);
// The control device whose simple mixer holds the endpoint's volume: the server's "pulse"
// control for a server endpoint, the card's for a device of a card ("hw:CARD=x,DEV=0" and
// the like: "hw:CARD=x"), the endpoint's own name otherwise.
std::string ControlNameOf(const TAudioEndpoint& Endpoint);

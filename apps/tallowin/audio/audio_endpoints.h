// The endpoints the sound-card components choose from: the PCM devices of alsa-lib's
// name hints, by data flow. Shared use takes every listed device (the server's plug-in and
// "default" among them); exclusive use only the devices that reach hardware as it is
// (neither "default" nor the sound server's or the null plug-in). A capture list that
// includes loopback sources puts the render endpoints first.
#pragma once

#include <string>
#include <vector>

#include "apps/tallowin/audio/core_audio_format.h"

struct TAudioEndpoint {
    std::string Id;    // the name the device is opened with
    std::string Name;  // the name shown
    bool Loopback = false;
};

struct TEndpointList {
    std::vector<TAudioEndpoint> Items;
    int LoopbackCount = 0;  // render endpoints listed ahead of the capture endpoints
};

TEndpointList ListEndpoints(TDataFlow Flow, bool Exclusive);
// The endpoint the system takes when none is chosen; empty Id when there is none.
TAudioEndpoint DefaultEndpoint(TDataFlow Flow);

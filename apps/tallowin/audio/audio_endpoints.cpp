#include "apps/tallowin/audio/audio_endpoints.h"

#include <algorithm>

#include "platform/audio/pcm_device.h"

namespace {

bool ReachesHardwareAsItIs(const std::string& Name) {
    static const char* const kPlugins[] = {"default", "sysdefault", "pulse", "pipewire", "null", "jack", "oss"};
    return std::none_of(std::begin(kPlugins), std::end(kPlugins), [&](const char* p) { return Name == p; });
}

void Append(TEndpointList& Dst, TPcmStream Stream, bool Exclusive, bool Loopback) {
    for (const std::string& name : PcmDeviceNames(Stream)) {
        if (Exclusive && !ReachesHardwareAsItIs(name)) continue;
        Dst.Items.push_back({name, Loopback ? name + " (Loopback)" : name, Loopback});
    }
}

}  // namespace

TEndpointList ListEndpoints(TDataFlow Flow, bool Exclusive) {
    TEndpointList list;
    if (Flow == eAll) {
        Append(list, TPcmStream::Playback, Exclusive, true);
        list.LoopbackCount = static_cast<int>(list.Items.size());
    }
    Append(list, Flow == eRender ? TPcmStream::Playback : TPcmStream::Capture, Exclusive, false);
    return list;
}

TAudioEndpoint DefaultEndpoint(TDataFlow Flow) {
    const auto names = PcmDeviceNames(Flow == eRender ? TPcmStream::Playback : TPcmStream::Capture);
    if (std::find(names.begin(), names.end(), "default") == names.end()) return {};
    return {"default", "default", false};
}

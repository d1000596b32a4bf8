#include "apps/tallowin/audio/audio_endpoints.h"

#include <algorithm>

#include "platform/audio/pcm_device.h"
#include "platform/audio/server/server_endpoints.h"

namespace {

// How long a listing waits for a server that does not answer at once.
constexpr int kServerTimeoutMs = 2000;
// The PCM name under which a server endpoint's configuration defines it.
const char* const kServerPcm = "wavemire_server";

bool ReachesHardwareAsItIs(const std::string& Name) {
    static const char* const kPlugins[] = {"default", "sysdefault", "pulse", "pipewire", "null", "oss"};
    return std::none_of(std::begin(kPlugins), std::end(kPlugins), [&](const char* p) { return Name == p; });
}

// Whether the sound server reaches the hinted device Name itself: through one of its
// plug-ins, or on a card it holds (Cards: their indexes).
bool ServerReaches(const std::string& Name, const std::vector<std::string>& Cards) {
    const int card = PcmDeviceCard(Name);
    if (card >= 0) return std::find(Cards.begin(), Cards.end(), std::to_string(card)) != Cards.end();
    // Devices with arguments are the cards' (above) or plug-ins over them.
    if (Name.find(':') != std::string::npos) return false;
    const std::string type = PcmDeviceType(Name);
    return type == "pulse" || type == "pipewire";
}

void AppendHinted(TEndpointList& Dst, TPcmStream Stream, bool Exclusive, bool Loopback,
                  const std::vector<std::string>* ServerCards = nullptr) {
    for (const std::string& name : PcmDeviceNames(Stream)) {
        if (Exclusive && !ReachesHardwareAsItIs(name)) continue;
        if (ServerCards && ServerReaches(name, *ServerCards)) continue;
        Dst.Items.push_back({name, Loopback ? name + " (Loopback)" : name, {}, Loopback, false});
    }
}

TAudioEndpoint ServerEndpoint(const TServerEndpoint& E, bool Loopback) {
    return {kServerPcm, Loopback ? E.Description + " (Loopback)" : E.Description, ServerPcmConfig(kServerPcm, E.Name),
            Loopback, true};
}

TPcmSampleKind KindOf(const TServerEndpoints& S) {
    if (S.Float) return TPcmSampleKind::Float32;
    return S.Bits == 24 ? TPcmSampleKind::Int24Packed : S.Bits == 32 ? TPcmSampleKind::Int32 : TPcmSampleKind::Int16;
}

}  // namespace

TEndpointList ListEndpoints(TDataFlow Flow, bool Exclusive) {
    TEndpointList list;
    TServerEndpoints server;
    if (!Exclusive && ListServerEndpoints(server, kServerTimeoutMs)) {
        if (Flow == eAll) {
            for (const TServerEndpoint& m : server.Monitors) list.Items.push_back(ServerEndpoint(m, true));
            list.LoopbackCount = static_cast<int>(list.Items.size());
        }
        const auto& own = Flow == eRender ? server.Sinks : server.Sources;
        const std::string& wanted = Flow == eRender ? server.DefaultSink : server.DefaultSource;
        for (const TServerEndpoint& e : own) {
            list.Items.push_back(ServerEndpoint(e, false));
            if (e.Name == wanted) list.Default = list.Items.back();
        }
        if (Flow != eRender) {
            // The default source is the server's whatever it is: a monitor as well.
            for (const TServerEndpoint& m : server.Monitors)
                if (m.Name == wanted) list.Default = ServerEndpoint(m, false);
            std::vector<std::string> cards;
            for (const auto* group : {&server.Sinks, &server.Sources, &server.Monitors})
                for (const TServerEndpoint& e : *group)
                    if (!e.Card.empty()) cards.push_back(e.Card);
            AppendHinted(list, TPcmStream::Capture, false, false, &cards);
        }
        list.MixFormat = {KindOf(server), server.Channels, server.Rate, 0, 0};
        return list;
    }
    if (Flow == eAll) {
        AppendHinted(list, TPcmStream::Playback, Exclusive, true);
        list.LoopbackCount = static_cast<int>(list.Items.size());
    }
    AppendHinted(list, Flow == eRender ? TPcmStream::Playback : TPcmStream::Capture, Exclusive, false);
    if (Exclusive) {
        // No system default in exclusive use: the first device stands in for it.
        for (const TAudioEndpoint& e : list.Items)
            if (!e.Loopback) {
                list.Default = e;
                break;
            }
    } else {
        const auto names = PcmDeviceNames(Flow == eRender ? TPcmStream::Playback : TPcmStream::Capture);
        if (std::find(names.begin(), names.end(), "default") != names.end())
            list.Default = {"default", "default", {}, false, false};
    }
    return list;
}

std::string ControlNameOf(const TAudioEndpoint& Endpoint) {
    if (Endpoint.Id.empty()) return {};
    if (Endpoint.Server) return "pulse";
    const size_t card = Endpoint.Id.find("CARD=");
    if (card != std::string::npos) {
        const size_t end = Endpoint.Id.find(',', card);
        return "hw:" + Endpoint.Id.substr(card, end == std::string::npos ? std::string::npos : end - card);
    }
    return Endpoint.Id;
}

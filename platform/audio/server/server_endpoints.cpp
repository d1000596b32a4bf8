/*
 * Takes one survey of the sound server and copies it into plain lists, splitting monitors from
 * real sources, and writes the configuration text that lets alsa-lib open one of those endpoints.
 */
#include "platform/audio/server/server_endpoints.h"

#include "platform/audio/detail/server_connection.h"

using namespace server_detail;

bool ListServerEndpoints(TServerEndpoints& Dst, int TimeoutMs) {
    Dst = TServerEndpoints{};
    TConnection connection(TimeoutMs);
    if (!connection.Ready()) return false;
    // Held while the survey runs and is copied. Being declared after the connection, it is
    // released before the connection is destroyed.
    TLock lock(connection.Loop());
    if (!connection.Survey()) return false;
    const TSurvey& found = connection.Found();
    for (const TNode& n : found.Sinks) Dst.Sinks.push_back({n.Name, n.Description, n.Card});
    for (const TNode& n : found.Sources)
        (n.IsMonitor ? Dst.Monitors : Dst.Sources).push_back({n.Name, n.Description, n.Card});
    Dst.DefaultSink = found.DefaultSink;
    Dst.DefaultSource = found.DefaultSource;
    Dst.Rate = found.Spec.rate;
    Dst.Channels = found.Spec.channels;
    // The size is that of the stored sample, so 24 bits kept in a 32-bit word count as 32.
    Dst.Bits = static_cast<int>(pa_sample_size_of_format(found.Spec.format)) * 8;
    Dst.Float = found.Spec.format == PA_SAMPLE_FLOAT32LE || found.Spec.format == PA_SAMPLE_FLOAT32BE;
    return true;
}

namespace {

// Device names are the server's own (letters, digits, dots, dashes, underscores), but a
// quote or backslash would end the string early: they are escaped.
std::string Quoted(const std::string& Text) {
    std::string q = "\"";
    for (char c : Text) {
        // A name such as a"b becomes "a\"b" in the configuration.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

}  // namespace

std::string ServerPcmConfig(const std::string& Pcm, const std::string& Device) {
    return "pcm." + Pcm + " { type pulse; device " + Quoted(Device) + " }\n";
}

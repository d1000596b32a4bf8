/*
 * Turns a control device's key into the server's sink and source, and measures peaks on one of
 * them. FindServerDevice and the meter's constructor both connect, take the loop's lock, survey
 * the server and hand the result to Resolve, which chooses the nodes with Pick. The meter then
 * opens a record stream whose callback puts peaks into a small ring, and Read takes the highest of
 * the recent ones. The ring is shared under a mutex and Running is atomic, so Read does not take
 * the loop's lock.
 */
#include "platform/audio/sound_server.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/audio/detail/server_connection.h"

namespace {

using namespace server_detail;
using TClock = std::chrono::steady_clock;

// The driver name has to begin with the word, whatever follows it; a kernel card (index 0 or more)
// does not count, even with such a driver name.
bool IsServerPlugin(const TServerDeviceKey& Key) {
    return Key.Card < 0 && Key.Driver.rfind("PulseAudio", 0) == 0;
}

// The node of Nodes that stands for Key: the default one among those that belong to it,
// else the first; null when none does. Monitors never stand for a capture device.
const TNode* Pick(const std::vector<TNode>& Nodes, const std::string& Default, const TServerDeviceKey& Key) {
    // The kind of key decides by which property a node is matched. The plugin test has to come
    // first: such a key has no card index and would otherwise be matched by CardName.
    auto belongs = [&](const TNode& N) {
        if (N.IsMonitor) return false;
        if (IsServerPlugin(Key)) return N.Name == Default;
        if (Key.Card >= 0) return N.Card == std::to_string(Key.Card);
        return !Key.CardName.empty() && N.CardName == Key.CardName;
    };
    const TNode* first = nullptr;
    for (const TNode& n : Nodes) {
        if (!belongs(n)) continue;
        if (n.Name == Default) return &n;
        if (!first) first = &n;
    }
    return first;
}

// The product identifier as udev writes it (four hexadecimal digits); -1 for anything else.
int ProductIdOf(const std::string& Text) {
    // Six characters leave room for a "0x" prefix, which strtoul accepts in base 16: "0a1b" and
    // "0x0a1b" both give 2587, while "12345" is above 0xFFFF and gives -1.
    if (Text.empty() || Text.size() > 6) return -1;
    char* end = nullptr;
    const unsigned long id = std::strtoul(Text.c_str(), &end, 16);
    return *end == '\0' && id <= 0xFFFF ? static_cast<int>(id) : -1;
}

// Dst from a survey; Monitor: the monitor source of the playback sink.
void Resolve(const TSurvey& Found, const TServerDeviceKey& Key, TServerDevice& Dst, std::string& Monitor) {
    Dst = TServerDevice{};
    Monitor.clear();
    const TNode* sink = Pick(Found.Sinks, Found.DefaultSink, Key);
    const TNode* source = Pick(Found.Sources, Found.DefaultSource, Key);
    if (sink) {
        Dst.Sink = sink->Name;
        Monitor = sink->Monitor;
    }
    if (source) Dst.Source = source->Name;
    // The three identity fields come from one node, the sink first, so that they are not mixed
    // from two devices; a node with none of them is passed over.
    for (const TNode* n : {sink, source}) {
        if (!n || (n->Vendor.empty() && n->Product.empty() && n->ProductId.empty())) continue;
        Dst.Vendor = n->Vendor;
        Dst.Product = n->Product;
        Dst.ProductId = ProductIdOf(n->ProductId);
        break;
    }
}

}  // namespace

bool FindServerDevice(const TServerDeviceKey& Key, TServerDevice& Dst, int TimeoutMs) {
    Dst = TServerDevice{};
    TConnection connection(TimeoutMs);
    if (!connection.Ready()) return false;
    TLock lock(connection.Loop());
    if (!connection.Survey()) return false;
    std::string monitor;
    Resolve(connection.Found(), Key, Dst, monitor);
    return true;
}

// ----- TServerPeakMeter -----

struct TServerPeakMeter::TState {
    explicit TState(int TimeoutMs) : Connection(TimeoutMs) {}
    ~TState();
    static void StreamState(pa_stream* Stream, void* Self);
    static void StreamRead(pa_stream* Stream, size_t Bytes, void* Self);

    TConnection Connection;  // first: its thread ends after the stream is gone
    pa_stream* Stream = nullptr;
    std::atomic<bool> Running{false};
    // The latest blocks, written on the loop's thread, read by Read.
    struct TBlock {
        float Left = 0, Right = 0;
        TClock::time_point At{};
    };
    std::mutex Mutex;
    // A ring: eight blocks at 25 a second span 320 ms, twice the 160 ms that Read looks back.
    std::array<TBlock, 8> Blocks{};
    size_t Next = 0;
};

// The callbacks carry a bare pointer to this object, so they are taken off under the lock before
// the stream is let go; otherwise one could still run on a destroyed state.
TServerPeakMeter::TState::~TState() {
    if (!Stream) return;
    TLock lock(Connection.Loop());
    pa_stream_set_state_callback(Stream, nullptr, nullptr);
    pa_stream_set_read_callback(Stream, nullptr, nullptr);
    pa_stream_disconnect(Stream);
    pa_stream_unref(Stream);
}

void TServerPeakMeter::TState::StreamState(pa_stream* Stream, void* Self) {
    auto* self = static_cast<TState*>(Self);
    // Creating and ready both count as good, so this callback can only clear Running; the
    // constructor alone sets it. Wake lets the constructor's WaitFor look at the state again.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(Stream))) self->Running = false;
    self->Connection.Wake();
}

void TServerPeakMeter::TState::StreamRead(pa_stream* Stream, size_t, void* Self) {
    auto* self = static_cast<TState*>(Self);
    while (pa_stream_readable_size(Stream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        // An empty buffer gives zero bytes and must not be dropped, while a hole has a length and
        // must be, or the loop would meet it again.
        if (pa_stream_peek(Stream, &data, &bytes) < 0 || bytes == 0) break;
        // A hole (no data) carries no peaks.
        const auto* peaks = static_cast<const float*>(data);
        const size_t values = data ? bytes / sizeof(float) : 0;
        if (values >= 2) {
            const auto now = TClock::now();
            std::lock_guard<std::mutex> guard(self->Mutex);
            for (size_t i = 0; i + 1 < values; i += 2) {
                self->Blocks[self->Next] = {std::fabs(peaks[i]), std::fabs(peaks[i + 1]), now};
                self->Next = (self->Next + 1) % self->Blocks.size();
            }
        }
        pa_stream_drop(Stream);
    }
}

TServerPeakMeter::TServerPeakMeter(const TServerDeviceKey& Key, TMixerDirection Dir, int TimeoutMs)
    : FState(std::make_unique<TState>(TimeoutMs)) {
    TConnection& connection = FState->Connection;
    if (!connection.Ready()) return;
    TLock lock(connection.Loop());
    if (!connection.Survey()) return;
    TServerDevice device;
    std::string monitor;
    Resolve(connection.Found(), Key, device, monitor);
    const std::string& source = Dir == TMixerDirection::Playback ? monitor : device.Source;
    if (source.empty()) return;

    // One frame is one peak per channel: at 25 frames a second each stands for 40 ms of sound.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, 2};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    FState->Stream = pa_stream_new(connection.Context(), "Peak meter", &spec, &map);
    if (!FState->Stream) return;
    pa_stream_set_state_callback(FState->Stream, &TState::StreamState, FState.get());
    pa_stream_set_read_callback(FState->Stream, &TState::StreamRead, FState.get());
    // One block of peaks per fragment, so that each reaches us as soon as it is made.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = sizeof(float) * 2;
    // The meter belongs to its device: moved elsewhere it would read another one.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY |
                                                      PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(FState->Stream, source.c_str(), &attr, flags) < 0) return;
    pa_stream* stream = FState->Stream;
    // The wait ends on success, failure or timeout, hence the second look at the state. A stream
    // that gets ready only after the timeout leaves Running false.
    const bool ready = connection.WaitFor([stream] {
        const pa_stream_state_t s = pa_stream_get_state(stream);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    }) && pa_stream_get_state(stream) == PA_STREAM_READY;
    FState->Running = ready;
}

TServerPeakMeter::~TServerPeakMeter() = default;

bool TServerPeakMeter::Running() const { return FState->Running; }

bool TServerPeakMeter::Read(float& Left, float& Right) {
    Left = Right = 0;
    if (!FState->Running) return false;
    // Old blocks are not cleared: their time stamp alone takes them out of the reading, 160 ms
    // after they came.
    const auto since = TClock::now() - std::chrono::milliseconds(kWindowMs);
    std::lock_guard<std::mutex> guard(FState->Mutex);
    for (const TState::TBlock& b : FState->Blocks)
        if (b.At > since) {
            Left = std::max(Left, b.Left);
            Right = std::max(Right, b.Right);
        }
    return true;
}

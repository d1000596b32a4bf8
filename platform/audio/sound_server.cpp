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

namespace {

using TClock = std::chrono::steady_clock;

// What the server tells of one sink or source.
struct TNode {
    std::string Name;
    std::string Monitor;  // a sink: its monitor source
    bool IsMonitor = false;  // a source: the monitor of a sink
    std::string Card, CardName, Vendor, Product, ProductId;
};

struct TSurvey {
    std::string DefaultSink, DefaultSource;
    std::vector<TNode> Sinks, Sources;
    int Pending = 0;  // answers still to come
};

std::string Property(const pa_proplist* List, const char* Key) {
    const char* value = List ? pa_proplist_gets(List, Key) : nullptr;
    return value ? value : "";
}

TNode NodeOf(const char* Name, const pa_proplist* List) {
    TNode n;
    n.Name = Name ? Name : "";
    n.Card = Property(List, "alsa.card");
    n.CardName = Property(List, "alsa.card_name");
    n.Vendor = Property(List, PA_PROP_DEVICE_VENDOR_NAME);
    n.Product = Property(List, PA_PROP_DEVICE_PRODUCT_NAME);
    n.ProductId = Property(List, PA_PROP_DEVICE_PRODUCT_ID);
    return n;
}

// The threaded main loop and one context on it. Everything that touches the context holds
// the loop's lock (TLock); every callback wakes the waiting caller. The loop's thread ends
// before the context and what the callbacks write (this object) go.
class TConnection {
public:
    explicit TConnection(int TimeoutMs);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    bool Ready() const { return FReady; }
    pa_threaded_mainloop* Loop() const { return FLoop; }
    pa_context* Context() const { return FContext; }
    // With the lock held: waits until Done() or the deadline; true when Done() came.
    template <class TDone>
    bool WaitFor(TDone Done) {
        while (!Done()) {
            if (FTimedOut) return false;
            pa_threaded_mainloop_wait(FLoop);
        }
        return true;
    }
    void Wake() { pa_threaded_mainloop_signal(FLoop, 0); }
    // With the lock held: the defaults, sinks and sources of the server; false on timeout.
    bool Survey();
    const TSurvey& Found() const { return FSurvey; }

private:
    static void StateChanged(pa_context* Context, void* Self);
    static void TimeIsUp(pa_mainloop_api* Api, pa_time_event* Event, const struct timeval* Time, void* Self);
    static void ServerInfo(pa_context* Context, const pa_server_info* Info, void* Self);
    static void SinkInfo(pa_context* Context, const pa_sink_info* Info, int Eol, void* Self);
    static void SourceInfo(pa_context* Context, const pa_source_info* Info, int Eol, void* Self);

    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    pa_time_event* FTimer = nullptr;
    bool FStarted = false, FReady = false, FTimedOut = false;
    TSurvey FSurvey;
};

class TLock {
public:
    explicit TLock(pa_threaded_mainloop* Loop) : FLoop(Loop) { pa_threaded_mainloop_lock(FLoop); }
    ~TLock() { pa_threaded_mainloop_unlock(FLoop); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    pa_threaded_mainloop* FLoop;
};

TConnection::TConnection(int TimeoutMs) {
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) return;
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Wavemire");
    if (!FContext) return;
    pa_context_set_state_callback(FContext, &TConnection::StateChanged, this);
    // Never start a server of our own: no server means no meter.
    if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    TLock lock(FLoop);
    if (pa_threaded_mainloop_start(FLoop) < 0) return;
    FStarted = true;
    const pa_usec_t wait = static_cast<pa_usec_t>(std::max(TimeoutMs, 0)) * PA_USEC_PER_MSEC;
    FTimer = pa_context_rttime_new(FContext, pa_rtclock_now() + wait, &TConnection::TimeIsUp, this);
    FReady = WaitFor([this] {
        const pa_context_state_t s = pa_context_get_state(FContext);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }) && pa_context_get_state(FContext) == PA_CONTEXT_READY;
}

TConnection::~TConnection() {
    if (FStarted) {
        {
            TLock lock(FLoop);
            if (FTimer) pa_threaded_mainloop_get_api(FLoop)->time_free(FTimer);
            pa_context_set_state_callback(FContext, nullptr, nullptr);
            pa_context_disconnect(FContext);
        }
        pa_threaded_mainloop_stop(FLoop);
    }
    if (FContext) pa_context_unref(FContext);
    if (FLoop) pa_threaded_mainloop_free(FLoop);
}

void TConnection::StateChanged(pa_context*, void* Self) { static_cast<TConnection*>(Self)->Wake(); }

void TConnection::TimeIsUp(pa_mainloop_api* Api, pa_time_event* Event, const struct timeval*, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    Api->time_free(Event);
    self->FTimer = nullptr;
    self->FTimedOut = true;
    self->Wake();
}

void TConnection::ServerInfo(pa_context*, const pa_server_info* Info, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    if (Info) {
        self->FSurvey.DefaultSink = Info->default_sink_name ? Info->default_sink_name : "";
        self->FSurvey.DefaultSource = Info->default_source_name ? Info->default_source_name : "";
    }
    --self->FSurvey.Pending;
    self->Wake();
}

void TConnection::SinkInfo(pa_context*, const pa_sink_info* Info, int Eol, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    if (Eol) {
        --self->FSurvey.Pending;
    } else if (Info) {
        TNode n = NodeOf(Info->name, Info->proplist);
        n.Monitor = Info->monitor_source_name ? Info->monitor_source_name : "";
        self->FSurvey.Sinks.push_back(std::move(n));
    }
    self->Wake();
}

void TConnection::SourceInfo(pa_context*, const pa_source_info* Info, int Eol, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    if (Eol) {
        --self->FSurvey.Pending;
    } else if (Info) {
        TNode n = NodeOf(Info->name, Info->proplist);
        n.IsMonitor = Info->monitor_of_sink != PA_INVALID_INDEX;
        self->FSurvey.Sources.push_back(std::move(n));
    }
    self->Wake();
}

bool TConnection::Survey() {
    FSurvey = TSurvey{};
    std::vector<pa_operation*> operations{
        pa_context_get_server_info(FContext, &TConnection::ServerInfo, this),
        pa_context_get_sink_info_list(FContext, &TConnection::SinkInfo, this),
        pa_context_get_source_info_list(FContext, &TConnection::SourceInfo, this)};
    FSurvey.Pending = static_cast<int>(operations.size());
    bool failed = false;
    for (pa_operation* o : operations) failed = failed || !o;
    // A failed request never answers; the context has failed then and the rest may not
    // answer either.
    const bool done = !failed && WaitFor([this] {
        return FSurvey.Pending == 0 || !PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext));
    }) && FSurvey.Pending == 0;
    for (pa_operation* o : operations)
        if (o) {
            // The answers still to come must not reach this object's survey later.
            if (pa_operation_get_state(o) == PA_OPERATION_RUNNING) pa_operation_cancel(o);
            pa_operation_unref(o);
        }
    return done;
}

bool IsServerPlugin(const TServerDeviceKey& Key) {
    return Key.Card < 0 && Key.Driver.rfind("PulseAudio", 0) == 0;
}

// The node of Nodes that stands for Key: the default one among those that belong to it,
// else the first; null when none does. Monitors never stand for a capture device.
const TNode* Pick(const std::vector<TNode>& Nodes, const std::string& Default, const TServerDeviceKey& Key) {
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
    std::array<TBlock, 8> Blocks{};
    size_t Next = 0;
};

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
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(Stream))) self->Running = false;
    self->Connection.Wake();
}

void TServerPeakMeter::TState::StreamRead(pa_stream* Stream, size_t, void* Self) {
    auto* self = static_cast<TState*>(Self);
    while (pa_stream_readable_size(Stream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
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
    const auto since = TClock::now() - std::chrono::milliseconds(kWindowMs);
    std::lock_guard<std::mutex> guard(FState->Mutex);
    for (const TState::TBlock& b : FState->Blocks)
        if (b.At > since) {
            Left = std::max(Left, b.Left);
            Right = std::max(Right, b.Right);
        }
    return true;
}

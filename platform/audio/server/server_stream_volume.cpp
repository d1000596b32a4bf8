/*
 * Reads and sets the volume the sound server keeps for one stream of this process. Note records
 * the streams that exist before the owner opens its own; later calls compare a fresh listing with
 * that record to pick out the new one. Get, Set and Find each go through WithStream, which
 * connects, lists, locates and acts under the connection's lock. Server answers arrive in
 * callbacks that fill a local structure and wake the waiting caller. FIndex and FClient carry the
 * match from one call to the next.
 */
#include "platform/audio/server/server_stream_volume.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/audio/detail/server_connection.h"

using namespace server_detail;

namespace {

struct TStream {
    uint32_t Index = PA_INVALID_INDEX;
    uint32_t Client = PA_INVALID_INDEX;
    pa_cvolume Volume{};
};

// This process's streams of one direction, as the server lists them.
struct TListing {
    std::string Pid = std::to_string(getpid());
    std::vector<TStream> Streams;
    bool Done = false;
    TConnection* Connection = nullptr;
};

// Called once per stream and a last time with Eol set, which marks the list complete. Info is not
// used on that last call.
template <class TInfo>
void Listed(pa_context*, const TInfo* Info, int Eol, void* Self) {
    auto* listing = static_cast<TListing*>(Self);
    if (Eol) {
        listing->Done = true;
    } else if (Info) {
        // The process id is a text property, hence the comparison with Pid as a string. Streams
        // without it are passed over.
        const char* pid = Info->proplist ? pa_proplist_gets(Info->proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
        if (pid && listing->Pid == pid) listing->Streams.push_back({Info->index, Info->client, Info->volume});
    }
    listing->Connection->Wake();
}

// With the lock held: waits for Operation to end; false when the request failed.
template <class TDone>
bool Await(TConnection& C, pa_operation* Operation, TDone Done) {
    if (!Operation) return false;
    // A lost connection also ends the wait, since no answer would come any more. Done is therefore
    // asked again to tell a real answer from that or a timeout.
    const bool done = C.WaitFor([&] { return Done() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(C.Context())); }) &&
                      Done();
    // An answer still to come must not reach the caller's state later.
    if (pa_operation_get_state(Operation) == PA_OPERATION_RUNNING) pa_operation_cancel(Operation);
    pa_operation_unref(Operation);
    return done;
}

bool List(TConnection& C, bool Capture, std::vector<TStream>& Dst) {
    TListing listing;
    listing.Connection = &C;
    pa_operation* o = Capture
                          ? pa_context_get_source_output_info_list(C.Context(), &Listed<pa_source_output_info>, &listing)
                          : pa_context_get_sink_input_info_list(C.Context(), &Listed<pa_sink_input_info>, &listing);
    if (!Await(C, o, [&] { return listing.Done; })) return false;
    Dst = std::move(listing.Streams);
    return true;
}

struct TSetting {
    bool Done = false, Ok = false;
    TConnection* Connection = nullptr;
};

void Settled(pa_context*, int Success, void* Self) {
    auto* setting = static_cast<TSetting*>(Self);
    setting->Done = true;
    setting->Ok = Success != 0;
    setting->Connection->Wake();
}

}  // namespace

// Must run before the stream is opened: a stream already listed here is not taken for the new one
// while no client is known.
bool TServerStreamVolume::Note(bool Capture, int TimeoutMs) {
    FCapture = Capture;
    FTimeoutMs = TimeoutMs;
    FBefore.clear();
    FIndex = PA_INVALID_INDEX;
    FClient = PA_INVALID_INDEX;
    TConnection connection(FTimeoutMs);
    if (!connection.Ready()) return false;
    TLock lock(connection.Loop());
    std::vector<TStream> streams;
    if (!List(connection, FCapture, streams)) return false;
    for (const TStream& s : streams) FBefore.push_back(s.Index);
    return true;
}

namespace {

// The stream of Index among Streams; else the newest of Client's (a stream made anew);
// else, with no client known yet, the newest that Before does not hold. Index and Client
// follow what was found.
const TStream* Locate(const std::vector<TStream>& Streams, const std::vector<uint32_t>& Before, uint32_t& Index,
                      uint32_t& Client) {
    const TStream* newest = nullptr;
    for (const TStream& s : Streams) {
        // A known index wins at once. With Before holding 5 and 7 and streams 5, 7 and 9 listed, 9
        // is chosen and its client kept; if 9 later gives way to 12 of the same client, 12 is
        // chosen.
        if (s.Index == Index) return &s;
        const bool candidate = Client != PA_INVALID_INDEX
                                   ? s.Client == Client
                                   : std::find(Before.begin(), Before.end(), s.Index) == Before.end();
        if (candidate && (!newest || s.Index > newest->Index)) newest = &s;
    }
    // When nothing fits, the index is forgotten but the client stays, so a stream that client
    // opens later is still found.
    Index = newest ? newest->Index : PA_INVALID_INDEX;
    if (newest) Client = newest->Client;
    return newest;
}

}  // namespace

bool TServerStreamVolume::Find() {
    double gain = 0;
    return Get(gain);
}

template <class TUse>
bool TServerStreamVolume::WithStream(TUse Use) {
    TConnection connection(FTimeoutMs);
    if (!connection.Ready()) return false;
    TLock lock(connection.Loop());
    std::vector<TStream> streams;
    if (!List(connection, FCapture, streams)) return false;
    const TStream* s = Locate(streams, FBefore, FIndex, FClient);
    // The stream points into the local list, so Use must not keep it beyond the call. Use runs
    // with the lock held.
    return s && Use(connection, *s);
}

bool TServerStreamVolume::Get(double& Gain) {
    return WithStream([&](TConnection&, const TStream& S) {
        // The loudest channel stands for the whole stream. The gain is linear, 1.0 being the
        // server's normal volume, and can be higher if the stream was amplified.
        Gain = pa_sw_volume_to_linear(pa_cvolume_max(&S.Volume));
        return true;
    });
}

bool TServerStreamVolume::Set(double Gain) {
    return WithStream([&](TConnection& C, const TStream& S) {
        pa_cvolume volume;
        // Every channel gets the same value, so a difference between left and right is levelled
        // out. Gains outside 0 to 1 are clamped: 1.5 sets 1.0.
        pa_cvolume_set(&volume, S.Volume.channels, pa_sw_volume_from_linear(std::clamp(Gain, 0.0, 1.0)));
        TSetting setting;
        setting.Connection = &C;
        pa_operation* o =
            FCapture ? pa_context_set_source_output_volume(C.Context(), S.Index, &volume, &Settled, &setting)
                     : pa_context_set_sink_input_volume(C.Context(), S.Index, &volume, &Settled, &setting);
        // An answer alone is not enough: the server may refuse the change, which Settled records
        // in Ok.
        return Await(C, o, [&] { return setting.Done; }) && setting.Ok;
    });
}

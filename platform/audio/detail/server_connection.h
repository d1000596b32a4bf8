// One connection to the sound server beside alsa-lib (PulseAudio, or any server that
// speaks its protocol) on libpulse's threaded main loop, and the survey of its defaults,
// sinks and sources; shared by the mixer's server devices and meters and by the stream
// components' endpoint list.
#pragma once

#include <pulse/pulseaudio.h>

#include <string>
#include <vector>

namespace server_detail {

// What the server tells of one sink or source.
struct TNode {
    std::string Name;
    std::string Description;  // the name shown to users
    std::string Monitor;  // a sink: its monitor source
    bool IsMonitor = false;  // a source: the monitor of a sink
    std::string Card, CardName, Vendor, Product, ProductId;
};

struct TSurvey {
    std::string DefaultSink, DefaultSource;
    pa_sample_spec Spec{};  // the server's default sample format
    std::vector<TNode> Sinks, Sources;
    int Pending = 0;  // answers still to come
};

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

}  // namespace server_detail

/*
 * Connects to the sound server and collects its defaults, sinks and sources. The constructor
 * starts the loop's thread and waits for the context; Survey then sends three requests and waits
 * for their answers. The callbacks run on the loop's thread with its lock held, write into the
 * TConnection object and wake the waiting caller. One timer, started in the constructor, limits
 * both waits.
 */
#include "platform/audio/detail/server_connection.h"

#include <algorithm>

namespace server_detail {

namespace {

// A missing list or key gives an empty string.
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

}  // namespace

TConnection::TConnection(int TimeoutMs) {
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) return;
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Wavemire");
    if (!FContext) return;
    pa_context_set_state_callback(FContext, &TConnection::StateChanged, this);
    // Never start a server of our own: no server means no meter.
    if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    // The lock is held from before the thread starts, so no callback can run until WaitFor
    // releases it; FTimer is thus set before TimeIsUp can clear it.
    TLock lock(FLoop);
    if (pa_threaded_mainloop_start(FLoop) < 0) return;
    FStarted = true;
    // The deadline is not renewed: with 2000 ms, a connect that takes 1500 leaves Survey 500. A
    // negative timeout counts as 0.
    const pa_usec_t wait = static_cast<pa_usec_t>(std::max(TimeoutMs, 0)) * PA_USEC_PER_MSEC;
    FTimer = pa_context_rttime_new(FContext, pa_rtclock_now() + wait, &TConnection::TimeIsUp, this);
    // The wait also ends when the context fails, hence the second look at the state.
    FReady = WaitFor([this] {
        const pa_context_state_t s = pa_context_get_state(FContext);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }) && pa_context_get_state(FContext) == PA_CONTEXT_READY;
}

TConnection::~TConnection() {
    if (FStarted) {
        {
            // The lock must be released before the stop below, which waits for the loop's thread
            // to end and would deadlock otherwise.
            TLock lock(FLoop);
            if (FTimer) pa_threaded_mainloop_get_api(FLoop)->time_free(FTimer);
            pa_context_set_state_callback(FContext, nullptr, nullptr);
            pa_context_disconnect(FContext);
        }
        pa_threaded_mainloop_stop(FLoop);
    }
    // The context uses the loop's API, so it goes first.
    if (FContext) pa_context_unref(FContext);
    if (FLoop) pa_threaded_mainloop_free(FLoop);
}

void TConnection::StateChanged(pa_context*, void* Self) { static_cast<TConnection*>(Self)->Wake(); }

void TConnection::TimeIsUp(pa_mainloop_api* Api, pa_time_event* Event, const struct timeval*, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    Api->time_free(Event);
    // Cleared so that the destructor does not free the event a second time.
    self->FTimer = nullptr;
    self->FTimedOut = true;
    self->Wake();
}

void TConnection::ServerInfo(pa_context*, const pa_server_info* Info, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    if (Info) {
        self->FSurvey.DefaultSink = Info->default_sink_name ? Info->default_sink_name : "";
        self->FSurvey.DefaultSource = Info->default_source_name ? Info->default_source_name : "";
        self->FSurvey.Spec = Info->sample_spec;
    }
    // A failed request arrives with a null Info and still counts as answered.
    --self->FSurvey.Pending;
    self->Wake();
}

void TConnection::SinkInfo(pa_context*, const pa_sink_info* Info, int Eol, void* Self) {
    auto* self = static_cast<TConnection*>(Self);
    // libpulse calls once per sink with Eol 0 and once more with a non-zero Eol, at the end or on
    // an error; only that last call counts as the answer.
    if (Eol) {
        --self->FSurvey.Pending;
    } else if (Info) {
        TNode n = NodeOf(Info->name, Info->proplist);
        n.Description = Info->description ? Info->description : n.Name;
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
        n.Description = Info->description ? Info->description : n.Name;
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
    // Set after the requests were sent; the held lock keeps the answers back until WaitFor.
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

}  // namespace server_detail

/*
 * Wraps one JACK client: opens it without starting a server, registers its audio ports and
 * forwards the library's callbacks to the handlers set by the owner. Open installs the static
 * entry functions with this object as their argument; each casts it back and calls its handler if
 * one is set. The usual order is Open, RegisterPorts, Activate, Connect and at last Close. FClient
 * is null while closed, and FActive tells Close whether it must deactivate first.
 */
#include "platform/audio/jack/jack_client.h"

#include <jack/jack.h>

#include <cerrno>
#include <mutex>

namespace {

void Quiet(const char*) {}

// The library prints its errors unless told otherwise: once, for every client.
void SilenceLibrary() {
    static std::once_flag once;
    // The two handlers are global to the library, so setting them once, before the first open,
    // covers later clients too.
    std::call_once(once, [] {
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
    });
}

std::string StatusText(jack_status_t Status) {
    // Status is a set of bits and several may be set at once; the first match gives the text.
    // JackFailure together with JackServerFailed reads as a failed connection.
    if (Status & JackServerFailed) return "Unable to connect to the JACK server";
    if (Status & JackServerError) return "Communication error with the JACK server";
    if (Status & JackNameNotUnique) return "The client name is already in use";
    if (Status & JackVersionError) return "Client's protocol version does not match";
    if (Status & JackShmFailure) return "Unable to access shared memory";
    return "Unable to open a JACK client";
}

jack_client_t* OpenQuietly(const std::string& Server, const std::string& Name, jack_status_t& Status) {
    SilenceLibrary();
    // JackServerName makes jack_client_open read one more argument, so the flag and the call with
    // Server.c_str() must go together.
    const int options = JackNoStartServer | (Server.empty() ? 0 : JackServerName);
    return Server.empty() ? jack_client_open(Name.c_str(), static_cast<jack_options_t>(options), &Status)
                          : jack_client_open(Name.c_str(), static_cast<jack_options_t>(options), &Status,
                                             Server.c_str());
}

}  // namespace

bool JackServerAnswers(const std::string& Server) {
    jack_status_t status{};
    jack_client_t* c = OpenQuietly(Server, "wavemire_probe", status);
    if (!c) return false;
    jack_client_close(c);
    return true;
}

TJackClient::~TJackClient() { Close(); }

bool TJackClient::Open(const std::string& Server, const std::string& ClientName, std::string& Error) {
    Close();
    jack_status_t status{};
    FClient = OpenQuietly(Server, ClientName, status);
    if (!FClient) {
        Error = StatusText(status);
        return false;
    }
    // JACK wants its callbacks installed while the client is inactive, so this is done here and
    // not after Activate.
    jack_set_process_callback(FClient, ProcessEntry, this);
    jack_set_thread_init_callback(FClient, ThreadInitEntry, this);
    jack_set_sample_rate_callback(FClient, RateEntry, this);
    jack_set_buffer_size_callback(FClient, BufferSizeEntry, this);
    // The lambda turns the library's enum into int, so the class declaration can do without the
    // JACK headers.
    jack_set_latency_callback(
        FClient, [](jack_latency_callback_mode_t Mode, void* Self) { LatencyEntry(static_cast<int>(Mode), Self); }, this);
    jack_on_shutdown(FClient, ShutDownEntry, this);
    return true;
}

void TJackClient::Close() {
    if (!FClient) return;
    // Deactivating first ends the process callbacks before the ports they use go away.
    if (FActive) jack_deactivate(FClient);
    FActive = false;
    jack_client_close(FClient);
    FClient = nullptr;
    FInputs.clear();
    FOutputs.clear();
}

uint32_t TJackClient::SampleRate() const { return FClient ? jack_get_sample_rate(FClient) : 0; }

uint32_t TJackClient::BufferSize() const { return FClient ? jack_get_buffer_size(FClient) : 0; }

std::vector<std::string> TJackClient::PhysicalPorts(bool Capture) const {
    std::vector<std::string> names;
    if (!FClient) return names;
    // A capture port sends into the graph: an output port of the server's own client.
    const unsigned long flags = JackPortIsPhysical | (Capture ? JackPortIsOutput : JackPortIsInput);
    const char** ports = jack_get_ports(FClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    if (!ports) return names;
    for (const char** p = ports; *p; ++p) names.emplace_back(*p);
    jack_free(ports);
    return names;
}

bool TJackClient::RegisterPorts(int Inputs, int Outputs) {
    if (!FClient) return false;
    for (int i = 0; i < Inputs; ++i) {
        // Port names count from 1: index 0 is in_1. After a refusal the ports made so far stay
        // listed until Close.
        jack_port_t* p = jack_port_register(FClient, ("in_" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsInput, 0);
        if (!p) return false;
        FInputs.push_back(p);
    }
    for (int i = 0; i < Outputs; ++i) {
        jack_port_t* p = jack_port_register(FClient, ("out_" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsOutput, 0);
        if (!p) return false;
        FOutputs.push_back(p);
    }
    return true;
}

// Index is not checked here: it must lie in 0..InputCount() - 1.
std::string TJackClient::InputName(int Index) const { return jack_port_name(FInputs[static_cast<size_t>(Index)]); }

std::string TJackClient::OutputName(int Index) const { return jack_port_name(FOutputs[static_cast<size_t>(Index)]); }

// Ask again in each period, as JACK may give a different buffer.
const float* TJackClient::InputBuffer(int Index, uint32_t Frames) const {
    return static_cast<const float*>(jack_port_get_buffer(FInputs[static_cast<size_t>(Index)], Frames));
}

float* TJackClient::OutputBuffer(int Index, uint32_t Frames) const {
    return static_cast<float*>(jack_port_get_buffer(FOutputs[static_cast<size_t>(Index)], Frames));
}

uint32_t TJackClient::Latency(bool Input, int Index) const {
    const auto& ports = Input ? FInputs : FOutputs;
    if (Index < 0 || static_cast<size_t>(Index) >= ports.size()) return 0;
    jack_latency_range_t range{};
    // An input looks back to where its signal came from (capture), an output forward to where it
    // goes (playback). A range of 256 to 1024 returns 1024.
    jack_port_get_latency_range(ports[static_cast<size_t>(Index)], Input ? JackCaptureLatency : JackPlaybackLatency,
                                &range);
    return range.max;
}

bool TJackClient::Activate() {
    if (!FClient) return false;
    if (!FActive) FActive = jack_activate(FClient) == 0;
    return FActive;
}

bool TJackClient::Deactivate() {
    if (!FClient || !FActive) return true;
    // If the library refuses, the client still counts as active and the result is false.
    FActive = jack_deactivate(FClient) != 0;
    return !FActive;
}

bool TJackClient::Connect(const std::string& Source, const std::string& Destination) {
    if (!FClient) return false;
    const int r = jack_connect(FClient, Source.c_str(), Destination.c_str());
    // EEXIST means the two ports are already connected, which is the wanted state.
    return r == 0 || r == EEXIST;
}

uint32_t TJackClient::FrameTime() const { return FClient ? jack_frame_time(FClient) : 0; }

int TJackClient::ProcessEntry(uint32_t Frames, void* Self) {
    auto* c = static_cast<TJackClient*>(Self);
    if (c->FProcess) c->FProcess(Frames);
    // Zero keeps the client running; JACK treats other values as an error.
    return 0;
}

void TJackClient::ThreadInitEntry(void* Self) {
    auto* c = static_cast<TJackClient*>(Self);
    if (c->FThreadInit) c->FThreadInit();
}

int TJackClient::RateEntry(uint32_t Rate, void* Self) {
    auto* c = static_cast<TJackClient*>(Self);
    if (c->FNotice) c->FNotice(TJackNotice::SampleRate, Rate);
    return 0;
}

int TJackClient::BufferSizeEntry(uint32_t Frames, void* Self) {
    auto* c = static_cast<TJackClient*>(Self);
    if (c->FNotice) c->FNotice(TJackNotice::BufferSize, Frames);
    return 0;
}

void TJackClient::LatencyEntry(int Mode, void* Self) {
    (void)Mode;
    auto* c = static_cast<TJackClient*>(Self);
    if (c->FNotice) c->FNotice(TJackNotice::Latency, 0);
}

void TJackClient::ShutDownEntry(void* Self) {
    auto* c = static_cast<TJackClient*>(Self);
    // Only passed on: FClient stays set, so the owner still has to call Close.
    if (c->FNotice) c->FNotice(TJackNotice::ShutDown, 0);
}

// Clients of the test programs' own JACK server (named by WAVEMIRE_JACK_SERVER, started by
// the program's fixture, which runs it synchronously): one that plays a fixture into its
// output ports, looping, from its first period on, and one that records its input ports
// into memory allocated up front, from the first period that carries sound.
#pragma once

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace jack_test {

inline std::string ServerName() {
    const char* name = std::getenv("WAVEMIRE_JACK_SERVER");
    return name ? name : "";
}

class TClient {
public:
    TClient(const std::string& Name, int Ports, bool Output) {
        jack_status_t status{};
        const std::string server = ServerName();
        FClient = jack_client_open(Name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                   &status, server.c_str());
        if (!FClient) return;
        for (int i = 0; i < Ports; ++i)
            FPorts.push_back(jack_port_register(FClient, ((Output ? "out_" : "in_") + std::to_string(i + 1)).c_str(),
                                                JACK_DEFAULT_AUDIO_TYPE, Output ? JackPortIsOutput : JackPortIsInput,
                                                0));
        jack_set_process_callback(FClient, Entry, this);
    }
    virtual ~TClient() { Close(); }
    // Ends the callbacks: every derived class closes in its destructor, before its own
    // members (which the callback uses) go.
    void Close() {
        if (FClient) jack_client_close(FClient);
        FClient = nullptr;
    }
    bool Ok() const { return FClient != nullptr; }
    bool Activate() { return FClient && jack_activate(FClient) == 0; }
    std::string PortName(int Index) const { return jack_port_name(FPorts[size_t(Index)]); }
    bool Connect(const std::string& From, const std::string& To) {
        return jack_connect(FClient, From.c_str(), To.c_str()) == 0;
    }
    // Makes every Every-th period late by Ms milliseconds before the client processes it, as
    // a busy machine does (set before Activate).
    void SetLate(int Every, int Ms) {
        FLateEvery = Every;
        FLateMs = Ms;
    }

protected:
    virtual void Process(jack_nframes_t Frames) = 0;
    jack_client_t* FClient = nullptr;
    std::vector<jack_port_t*> FPorts;

private:
    static int Entry(jack_nframes_t Frames, void* Self) {
        auto* c = static_cast<TClient*>(Self);
        if (c->FLateEvery > 0 && ++c->FPeriods % c->FLateEvery == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(c->FLateMs));
        c->Process(Frames);
        return 0;
    }
    int FLateEvery = 0, FLateMs = 0, FPeriods = 0;
};

// Channel c plays Fixture[c][(k) % length] at its frame k. While Hold answers true (asked on
// the server's thread before each period) the feeder waits, and with it the synchronous
// server: a consumer that lags holds the stream instead of losing it.
class TFeeder : public TClient {
public:
    explicit TFeeder(std::vector<std::vector<float>> Fixture, std::function<bool()> Hold = {})
        : TClient("feeder", int(Fixture.size()), true), FFixture(std::move(Fixture)), FHold(std::move(Hold)) {}
    ~TFeeder() override {
        FClosing.store(true);
        Close();
    }

protected:
    void Process(jack_nframes_t Frames) override {
        while (FHold && FHold() && !FClosing.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (size_t c = 0; c < FPorts.size(); ++c) {
            auto* out = static_cast<float*>(jack_port_get_buffer(FPorts[c], Frames));
            const std::vector<float>& f = FFixture[c];
            for (jack_nframes_t i = 0; i < Frames; ++i) out[i] = f[(FAt + i) % f.size()];
        }
        FAt += Frames;
    }

private:
    std::vector<std::vector<float>> FFixture;
    std::function<bool()> FHold;
    std::atomic<bool> FClosing{false};
    size_t FAt = 0;
};

// Records at most Capacity frames per port, from the first period in which a port carries
// a sample other than zero.
class TRecorder : public TClient {
public:
    TRecorder(int Ports, size_t Capacity) : TClient("recorder", Ports, false), Frames(size_t(Ports)) {
        for (auto& f : Frames) f.assign(Capacity, 0.0f);
    }
    ~TRecorder() override { Close(); }
    size_t Recorded() const { return FCount.load(); }
    std::vector<std::vector<float>> Frames;

protected:
    void Process(jack_nframes_t N) override {
        const auto buffer = [&](size_t c) { return static_cast<const float*>(jack_port_get_buffer(FPorts[c], N)); };
        for (size_t c = 0; c < FPorts.size() && !FSound; ++c)
            FSound = std::any_of(buffer(c), buffer(c) + N, [](float v) { return v != 0.0f; });
        if (!FSound) return;
        const size_t at = FCount.load();
        const size_t n = std::min<size_t>(N, Frames[0].size() - at);
        for (size_t c = 0; c < FPorts.size(); ++c) std::copy(buffer(c), buffer(c) + n, Frames[c].begin() + long(at));
        FCount.store(at + n);
    }

private:
    bool FSound = false;
    std::atomic<size_t> FCount{0};
};

}  // namespace jack_test

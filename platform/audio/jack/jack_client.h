// One client of a JACK server: its ports, its process callback and the server's notices.
// The recorder's ASIO-style driver stands on it (its programs alone link this layer).
//
// Opening never starts a server (a missing one fails at once) and is quiet: the library's
// own error lines are dropped, the caller gets the failure's text instead.
//
// Threads: Open, ports, Activate, Deactivate and Close run on the owning thread. The
// process callback runs on the server's real-time thread once per period with the period's
// frame count: it must not allocate or wait. ThreadInit runs first on that thread. The
// notices (rate, period, latency, shut-down) run on a thread of the library's; a shut-down
// notice means the server is gone: the client then only closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

enum class TJackNotice { SampleRate, BufferSize, Latency, ShutDown };

// Whether a server of that name answers (empty: the default server).
bool JackServerAnswers(const std::string& Server);

class TJackClient {
public:
    // Runs on the real-time thread; Frames is the period.
    using TProcess = std::function<void(uint32_t Frames)>;
    using TThreadInit = std::function<void()>;
    using TNoticeHandler = std::function<void(TJackNotice Notice, uint32_t Value)>;

    TJackClient() = default;
    ~TJackClient();
    TJackClient(const TJackClient&) = delete;
    TJackClient& operator=(const TJackClient&) = delete;

    // Connects to Server (empty: the default); false with Error set when none answers.
    bool Open(const std::string& Server, const std::string& ClientName, std::string& Error);
    void Close();
    bool IsOpen() const { return FClient != nullptr; }
    // The callbacks must be set before Activate.
    void SetProcess(TProcess Process) { FProcess = std::move(Process); }
    void SetThreadInit(TThreadInit Init) { FThreadInit = std::move(Init); }
    void SetNoticeHandler(TNoticeHandler Handler) { FNotice = std::move(Handler); }

    uint32_t SampleRate() const;
    uint32_t BufferSize() const;
    // The server's hardware ports: capture (they send) or playback (they receive).
    std::vector<std::string> PhysicalPorts(bool Capture) const;
    // Registers Inputs input ports "in_1".. and Outputs output ports "out_1"..; false on failure.
    bool RegisterPorts(int Inputs, int Outputs);
    int InputCount() const { return static_cast<int>(FInputs.size()); }
    int OutputCount() const { return static_cast<int>(FOutputs.size()); }
    std::string InputName(int Index) const;
    std::string OutputName(int Index) const;
    // Real-time thread: the port's buffer for this period.
    const float* InputBuffer(int Index, uint32_t Frames) const;
    float* OutputBuffer(int Index, uint32_t Frames) const;
    // The latency of a registered port's connections in frames (the largest).
    uint32_t Latency(bool Input, int Index) const;

    bool Activate();
    bool Deactivate();
    // Connects a source port to a destination port by their full names.
    bool Connect(const std::string& Source, const std::string& Destination);
    // Frames the server has run since it started (any thread).
    uint32_t FrameTime() const;

private:
    static int ProcessEntry(uint32_t Frames, void* Self);
    static void ThreadInitEntry(void* Self);
    static int RateEntry(uint32_t Rate, void* Self);
    static int BufferSizeEntry(uint32_t Frames, void* Self);
    static void LatencyEntry(int Mode, void* Self);
    static void ShutDownEntry(void* Self);

    _jack_client* FClient = nullptr;
    bool FActive = false;
    std::vector<_jack_port*> FInputs, FOutputs;
    TProcess FProcess;
    TThreadInit FThreadInit;
    TNoticeHandler FNotice;
};

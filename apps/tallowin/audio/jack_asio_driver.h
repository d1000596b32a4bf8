// The ASIO-style driver over a JACK server: one client with a port per hardware port of
// the server (its physical capture ports are the inputs, its physical playback ports the
// outputs, each joined to its port when the driver initialises), 32-bit float samples,
// one buffer size (the server's period), the server's rate and one clock source.
//
// The server's process callback is the buffer switch, processed directly: it copies the
// input ports into the inputs' half of the double buffer, calls the host's bufferSwitch,
// then copies the outputs' half to the output ports. Before Start and after Stop it plays
// silence. The server's notices reach the host through its callbacks: a new rate through
// sampleRateDidChange, a new period and a lost server as a reset request, changed
// latencies as kAsioLatenciesChanged.
//
// Real time: the callback thread claims a pool group of its own, and the callback copies
// only (the double buffers are allocated by CreateBuffers).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "apps/tallowin/audio/asio_driver.h"
#include "platform/audio/jack/jack_client.h"

class TJackAsioDriver : public IOpenASIODriver {
public:
    TJackAsioDriver(std::string Server, std::string Name);
    ~TJackAsioDriver() override;

    int32_t Init(void* SysHandle) override;
    void GetDriverName(char* Name) override;
    int32_t GetDriverVersion() override { return 1; }
    void GetErrorMessage(char* ErrorString) override;
    TASIOError Start() override;
    TASIOError Stop() override;
    TASIOError GetChannels(int32_t& NumInputChannels, int32_t& NumOutputChannels) override;
    TASIOError GetLatencies(int32_t& InputLatency, int32_t& OutputLatency) override;
    TASIOError GetBufferSize(int32_t& MinSize, int32_t& MaxSize, int32_t& PreferredSize,
                             int32_t& Granularity) override;
    TASIOError CanSampleRate(double SampleRate) override;
    TASIOError GetSampleRate(double& SampleRate) override;
    TASIOError SetSampleRate(double SampleRate) override;
    TASIOError GetClockSources(TASIOClockSource* Clocks, int32_t& NumSources) override;
    TASIOError SetClockSource(int32_t Reference) override;
    TASIOError GetSamplePosition(TASIOInt64& SamplePosition, TASIOInt64& TimeStamp) override;
    TASIOError GetChannelInfo(TASIOChannelInfo& Info) override;
    TASIOError CreateBuffers(TASIOBufferInfo* BufferInfos, int32_t NumChannels, int32_t BufferSize,
                             const TASIOCallbacks& Callbacks) override;
    TASIOError DisposeBuffers() override;
    TASIOError ControlPanel() override { return ASE_NotPresent; }
    TASIOError Future(int32_t Selector, void* Opt) override;
    TASIOError OutputReady() override { return ASE_OK; }

    // The full names of the client's ports (for connecting other clients to them).
    std::string InputPortName(int Channel) const { return FClient.InputName(Channel); }
    std::string OutputPortName(int Channel) const { return FClient.OutputName(Channel); }

private:
    struct TChannel {
        bool Input = false;
        int Port = 0;
        std::vector<float> Halves[2];
    };

    void Process(uint32_t Frames);
    void Notice(TJackNotice Notice, uint32_t Value);
    bool Initialised() const { return FClient.IsOpen(); }

    std::string FServer, FName, FError;
    TJackClient FClient;
    std::vector<std::string> FCapture, FPlayback;
    std::vector<TChannel> FChannels;
    std::vector<bool> FOutputUsed;
    std::atomic<int32_t> FBufferSize{0};
    std::mutex FCallbacksLock;  // the notices' copy of the callbacks
    TASIOCallbacks FCallbacks;
    void (*FBufferSwitch)(int32_t, int32_t) = nullptr;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FInCycle{false};
    int FHalf = 0;
    std::atomic<int64_t> FPosition{0};
    std::atomic<int64_t> FTimeStampNs{0};
};

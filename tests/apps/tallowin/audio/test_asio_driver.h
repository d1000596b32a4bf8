// A driver for the host's tests: any channel counts, sample types and answers, with the
// double buffers it hands out open to the test, which runs the buffer switches itself
// (standing for the driver's thread). A driver set to defer leaves each switch's
// processing to the host and waits until the host has told it that the half is processed
// (OutputReady), so that the test may look at the half then. The host's notifier, which
// the driver gets at Init, lets the test post the driver's own messages to the host.
//
// A driver set to switch by itself runs a thread of its own instead, as a sound card's
// driver does: while the driver runs it leaves one half to the host and at once has the
// other processed directly, with time info, one switch after the other at irregular
// intervals; its Stop returns once that thread is out of its switch. It counts the halves
// the host says it has processed while the driver stands stopped.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/tallowin/audio/asio_driver.h"
#include "platform/audio/owner_notifier.h"

namespace asio_test {

struct TTestDriverSetup {
    int Inputs = 2, Outputs = 2;
    int32_t InputType = ASIOSTInt16LSB, OutputType = ASIOSTInt16LSB;
    double Rate = 48000;
    int MinSize = 64, MaxSize = 2048, Preferred = 256, Granularity = 32;
    int Clocks = 1;
    bool Deferred = false;  // the switches ask the host to process later (directProcess 0)
    bool SwitchesItself = false;  // a thread of the driver's own switches while it runs
    int32_t InitResult = 1;
    // The answers of the calls that can fail (ASE_OK: they succeed).
    TASIOError GetRateResult = ASE_OK, SetRateResult = ASE_OK, CreateResult = ASE_OK, StartResult = ASE_OK,
               StopResult = ASE_OK;
};

class TTestAsioDriver : public IOpenASIODriver {
public:
    explicit TTestAsioDriver(TTestDriverSetup Setup) : S(Setup) {
        if (S.SwitchesItself) Own = std::thread([this] { SwitchWhileRunning(); });
    }
    ~TTestAsioDriver() override {
        Quit = true;
        if (Own.joinable()) Own.join();
    }

    int32_t Init(void* SysHandle) override {
        Host = static_cast<TOwnerNotifier*>(SysHandle);
        return S.InitResult;
    }
    void GetDriverName(char* Name) override { CopyAsioText(Name, 32, "Test driver"); }
    int32_t GetDriverVersion() override { return 7; }
    void GetErrorMessage(char* ErrorString) override { CopyAsioText(ErrorString, 124, ""); }
    TASIOError Start() override {
        if (S.StartResult != ASE_OK) return S.StartResult;
        std::lock_guard<std::mutex> guard(SwitchLock);
        Running = true;
        return ASE_OK;
    }
    TASIOError Stop() override {
        // What the driver does while it still runs, before its stop takes hold.
        if (BeforeStop) BeforeStop();
        std::lock_guard<std::mutex> guard(SwitchLock);
        Running = false;
        return S.StopResult;
    }
    TASIOError GetChannels(int32_t& In, int32_t& Out) override {
        In = S.Inputs;
        Out = S.Outputs;
        return ASE_OK;
    }
    TASIOError GetLatencies(int32_t& In, int32_t& Out) override {
        In = Out = S.Preferred;
        return ASE_OK;
    }
    TASIOError GetBufferSize(int32_t& Min, int32_t& Max, int32_t& Preferred, int32_t& Granularity) override {
        Min = S.MinSize, Max = S.MaxSize, Preferred = S.Preferred, Granularity = S.Granularity;
        return ASE_OK;
    }
    TASIOError CanSampleRate(double Rate) override { return Rate == 44100 || Rate == 48000 ? ASE_OK : ASE_NoClock; }
    TASIOError GetSampleRate(double& Rate) override {
        Rate = S.Rate;
        return S.GetRateResult;
    }
    TASIOError SetSampleRate(double Rate) override {
        if (S.SetRateResult == ASE_OK) S.Rate = Rate;
        return S.SetRateResult;
    }
    // Reports every clock it has, but fills only the room it was given.
    TASIOError GetClockSources(TASIOClockSource* Clocks, int32_t& NumSources) override {
        for (int32_t i = 0; i < std::min<int32_t>(NumSources, S.Clocks); ++i) {
            Clocks[i] = TASIOClockSource{};
            Clocks[i].index = 100 + i;
            Clocks[i].isCurrentSource = i == CurrentClock;
            CopyAsioText(Clocks[i].name, 32, "Clock " + std::to_string(i));
        }
        NumSources = S.Clocks;
        return ASE_OK;
    }
    TASIOError SetClockSource(int32_t Reference) override {
        CurrentClock = Reference - 100;
        return ASE_OK;
    }
    TASIOError GetSamplePosition(TASIOInt64& Position, TASIOInt64& Stamp) override {
        Position.hi = 0, Position.lo = static_cast<uint32_t>(Switches * BufferSize);
        Stamp = TASIOInt64{};
        return ASE_OK;
    }
    TASIOError GetChannelInfo(TASIOChannelInfo& Info) override {
        if (Info.channel < 0 || Info.channel >= (Info.isInput ? S.Inputs : S.Outputs)) return ASE_InvalidParameter;
        Info.vType = Info.isInput ? S.InputType : S.OutputType;
        CopyAsioText(Info.name, 32, std::string(Info.isInput ? "In " : "Out ") + std::to_string(Info.channel));
        return ASE_OK;
    }
    TASIOError CreateBuffers(TASIOBufferInfo* Infos, int32_t Count, int32_t Size, const TASIOCallbacks& C) override {
        if (S.CreateResult != ASE_OK) return S.CreateResult;
        Buffers.assign(static_cast<size_t>(Count), {});
        Kinds.assign(Infos, Infos + Count);
        for (int32_t i = 0; i < Count; ++i) {
            const int bytes = Infos[i].isInput ? TypeBytes(S.InputType) : TypeBytes(S.OutputType);
            for (int h = 0; h < 2; ++h) {
                Buffers[size_t(i)][size_t(h)].assign(size_t(Size) * size_t(bytes), 0);
                Infos[i].buffers[h] = Buffers[size_t(i)][size_t(h)].data();
            }
        }
        BufferSize = Size;
        Callbacks = C;
        return ASE_OK;
    }
    TASIOError DisposeBuffers() override {
        Buffers.clear();
        return ASE_OK;
    }
    TASIOError ControlPanel() override { return ASE_OK; }
    TASIOError Future(int32_t, void*) override { return ASE_NotPresent; }
    TASIOError OutputReady() override {
        Processed.fetch_add(1);
        if (!Running) ReadyWhileStopped.fetch_add(1);
        return ASE_OK;
    }

    static int TypeBytes(int32_t Type) { return Type == ASIOSTInt16LSB ? 2 : Type == ASIOSTInt24LSB ? 3 : Type == ASIOSTFloat64LSB ? 8 : 4; }

    // One switch of half Half (the driver's thread's work); a deferring driver waits at
    // most 10 s for the host to process it, unless told not to wait.
    void Switch(int Half, bool Wait = true) {
        const long before = Processed.load();
        Callbacks.bufferSwitch(Half, S.Deferred ? 0 : 1);
        ++Switches;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (S.Deferred && Wait && Processed.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // The own thread's loop (SwitchesItself).
    void SwitchWhileRunning() {
        std::mt19937 random(5);
        std::uniform_int_distribution<int> pause(0, 400);
        int half = 0;
        while (!Quit) {
            {
                std::lock_guard<std::mutex> guard(SwitchLock);
                if (Running) {
                    Callbacks.bufferSwitch(half, 0);
                    TASIOTime time{};
                    Callbacks.bufferSwitchTimeInfo(&time, 1 - half, 1);
                    Switches += 2;
                }
            }
            half = 1 - half;
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
    }

    TTestDriverSetup S;
    std::function<void()> BeforeStop;
    std::atomic<bool> Running{false};
    int CurrentClock = 0;
    int BufferSize = 0;
    std::atomic<long> Switches{0};
    TASIOCallbacks Callbacks;
    TOwnerNotifier* Host = nullptr;
    std::atomic<long> Processed{0};  // the host's OutputReady calls
    std::atomic<long> ReadyWhileStopped{0};  // of them, those while the driver stood stopped
    std::mutex SwitchLock;  // held by the own thread through a switch, and by Start and Stop
    std::atomic<bool> Quit{false};
    std::thread Own;
    std::vector<TASIOBufferInfo> Kinds;
    std::vector<std::array<std::vector<uint8_t>, 2>> Buffers;  // per entry of the host's buffer list, per half
};

}  // namespace asio_test

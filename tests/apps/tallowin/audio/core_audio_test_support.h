// Shared pieces of the stream component tests: the paced device's fixture, and a capture
// that collects every block it delivers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "platform/audio/owner_notifier.h"
#include "platform/string_list.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace core_audio_test {

// Index of the device named Name in the component's list (-1 when not listed).
inline int DeviceIndexOf(const TSignalCoreAudio& Audio, const std::string& Name) {
    TStringList names;
    Audio.GetDeviceList(names);
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) == Name) return i;
    return -1;
}

// Every block a capture delivers, joined per channel, with the length of each call.
struct TCollector {
    std::vector<std::vector<double>> Channels;
    std::vector<int> BlockLengths;
    int LastBlocks = 0;
    int64_t ElapsedAtFirst = -1;

    void Attach(TSignalCoreAudioIn& In) {
        Channels.assign(static_cast<size_t>(In.ChannelCount()), {});
        In.SetOnInputBufferReady([this, &In](TObject*) {
            if (ElapsedAtFirst < 0) ElapsedAtFirst = In.ElapsedSamples();
            BlockLengths.push_back(In.Items(0)->Data().Length());
            if (In.LastBlock()) ++LastBlocks;
            for (int c = 0; c < In.ChannelCount(); ++c) {
                const TVec& d = In.Items(c)->Data();
                for (int i = 0; i < d.Length(); ++i) Channels[static_cast<size_t>(c)].push_back(d.Values()[i]);
            }
        });
    }
    size_t Frames() const { return Channels.empty() ? 0 : Channels[0].size(); }
};

// A capture's failure when its device goes away under it.
inline const std::string kGetBufferUnplugged =
    "IAudioCaptureClient::GetBuffer: The audio endpoint device has been unplugged, or the audio hardware or "
    "associated hardware resources have been reconfigured, disabled, removed, or otherwise made unavailable for use!";

// The message of what a component raises from the event loop (a failure of its buffer
// thread) while this object lives.
class TRaisedFromEventLoop {
public:
    TRaisedFromEventLoop() {
        FPrevious = SetNotifierExceptionHandler([this](std::exception_ptr E) {
            try {
                std::rethrow_exception(E);
            } catch (const Exception& X) {
                Message = X.Message();
            } catch (const std::exception& X) {
                Message = X.what();
            }
        });
    }
    ~TRaisedFromEventLoop() { SetNotifierExceptionHandler(FPrevious); }
    TRaisedFromEventLoop(const TRaisedFromEventLoop&) = delete;
    TRaisedFromEventLoop& operator=(const TRaisedFromEventLoop&) = delete;

    std::string Message;

private:
    TNotifierExceptionHandler FPrevious;
};

}  // namespace core_audio_test

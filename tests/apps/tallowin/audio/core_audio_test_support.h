// Shared pieces of the stream component tests: the paced device's fixture and frames given
// a second at a time, and a capture that collects every block it delivers.
#pragma once

#include <algorithm>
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

using audio_test::kPatience;
using audio_test::TCaptureLimit;

// Whether the capture In has read the Allowed frames the paced device may give, and its
// owner has taken all but at most a block of them. (A packet's frames count as read a moment
// before they are in the capture's buffer: answered true in that moment, the capture holds
// that packet besides.)
inline bool BlockTaken(TSignalCoreAudioIn& In, int64_t Allowed) {
    int capacity = 0, buffered = 0;
    In.BufferStats(capacity, buffered);
    return In.ElapsedSamples() >= Allowed && buffered <= In.InputDataLength();
}

// The paced device's frames given without end, a block at a time as the capture's owner
// takes them (as FeedFrames does), one step from each check of a wait's condition: however
// slowly the owner works, the capture never holds more than two blocks and drops nothing.
struct TBlockFeed {
    TSignalCoreAudioIn& In;
    TCaptureLimit& Limit;
    int64_t Allowed = 0;
    void Step() {
        if (!BlockTaken(In, Allowed)) return;
        Allowed += In.InputDataLength();
        Limit.Set(Allowed);
    }
};

// Lets the paced device give Frames frames to the capture In (no rate conversion), a block
// of In at a time: the next once In holds no more than a block that its owner has not taken
// (it hands a block on once more than a block waits). In so never holds more than two
// blocks and a packet, below its drop limit (at least three blocks) however slowly the owner
// takes them. Limit was made before In started; runs the event loop meanwhile; false (a
// failure reported) when a block did not come or was not taken within Patience.
inline bool FeedFrames(TSignalCoreAudioIn& In, TCaptureLimit& Limit, int64_t Frames, int Patience = kPatience) {
    const int64_t block = In.InputDataLength();
    int64_t allowed = std::min(block, Frames);
    Limit.Set(allowed);
    for (;;) {
        const bool taken = audio_test::WaitUntil([&] { return BlockTaken(In, allowed); }, Patience);
        if (!taken) {
            int capacity = 0, buffered = 0;
            In.BufferStats(capacity, buffered);
            ADD_FAILURE() << "the device was to give " << allowed << " frames in blocks of " << block << ", the capture read "
                          << In.ElapsedSamples() << " and holds " << buffered << " its owner has not taken";
            return false;
        }
        if (allowed == Frames) return true;
        allowed = std::min(allowed + block, Frames);
        Limit.Set(allowed);
    }
}

// Every block a capture delivers, joined per channel, with the length of each call.
struct TCollector {
    std::vector<std::vector<double>> Channels;
    std::vector<int> BlockLengths;
    // Whether each block came first after a drop.
    std::vector<bool> AfterDrop;
    int LastBlocks = 0;
    int64_t ElapsedAtFirst = -1;

    void Attach(TSignalCoreAudioIn& In) { In.SetOnInputBufferReady(Handler(In)); }
    // The handler Attach sets, for a handler of the test's own to call.
    TNotifyEvent Handler(TSignalCoreAudioIn& In) {
        Channels.assign(static_cast<size_t>(In.ChannelCount()), {});
        return [this, &In](TObject*) {
            if (ElapsedAtFirst < 0) ElapsedAtFirst = In.ElapsedSamples();
            BlockLengths.push_back(In.Items(0)->Data().Length());
            AfterDrop.push_back(In.BlockAfterDrop());
            if (In.LastBlock()) ++LastBlocks;
            for (int c = 0; c < In.ChannelCount(); ++c) {
                const TVec& d = In.Items(c)->Data();
                for (int i = 0; i < d.Length(); ++i) Channels[static_cast<size_t>(c)].push_back(d.Values()[i]);
            }
        };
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

// Shared pieces of the stream component tests: the paced device's fixture, and a capture
// that collects every block it delivers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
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

}  // namespace core_audio_test

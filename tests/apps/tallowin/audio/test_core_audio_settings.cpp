// The settings of the stream components: clamps, refusals while a capture runs, the
// endpoint selection and the lists by mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_out.h"
#include "platform/published.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"

namespace {
namespace test_core_audio_settings {

using namespace core_audio_test;

// Drives a capture component, and in one test a render component beside it, through the setters
// and reads back what was kept. Tables pair a setter call with the value or the refusal text
// expected from it, and a loop runs the rows on one object. The refusal test depends on its order:
// index range while stopped, refusals after Start, then the same index accepted after Stop. The
// list test likewise builds on the modes switched on before each step.
TEST(CoreAudioSettings, ClampsAndStoredValues) {
    TSignalCoreAudioIn in(nullptr);
    struct TCase {
        const char* What;
        std::function<void()> Set;
        std::function<double()> Get;
        double Expected;
    };
    // Each row writes a value outside the accepted range and expects the nearest limit back: 20
    // becomes 50, 9000 becomes 5000. The getters widen to double so that one table serves integer
    // and floating settings.
    const std::vector<TCase> cases = {
        {"ExtendedBufferTime low", [&] { in.SetExtendedBufferTime(20); }, [&] { return in.ExtendedBufferTime(); }, 50},
        {"ExtendedBufferTime high", [&] { in.SetExtendedBufferTime(9000); }, [&] { return in.ExtendedBufferTime(); }, 5000},
        {"Ripple", [&] { in.SetRipple(1); }, [&] { return in.Ripple(); }, 0.1},
        {"TransBW", [&] { in.SetTransBW(0); }, [&] { return in.TransBW(); }, 1.192093e-7},
        {"InputDataLength", [&] { in.SetInputDataLength(1); }, [&] { return in.InputDataLength(); }, 4},
    };
    for (const TCase& c : cases) {
        c.Set();
        EXPECT_DOUBLE_EQ(c.Get(), c.Expected) << c.What;
    }
    // Defaults of the capture class.
    TSignalCoreAudioIn fresh(nullptr);
    // A second object is needed here: the rows above have left the first with an InputDataLength
    // of 4, not 4096.
    EXPECT_EQ(fresh.SamplingFrequency(), 44100);
    EXPECT_EQ(fresh.SamplingFrequencyHW(), 44100);
    EXPECT_EQ(fresh.InputDataLength(), 4096);
    EXPECT_EQ(fresh.ChannelCount(), 2);
    EXPECT_EQ(fresh.DeviceIndex(), -1);
    EXPECT_EQ(fresh.DeviceId(), "default");
}

// Active and Continuous stay False and are declared so: a stream of either component
// leaves them out.
TEST(CoreAudioSettings, ActiveAndContinuousAreLeftOutOfTheStream) {
    TSignalCoreAudioIn in(nullptr);
    TSignalCoreAudioOut out(nullptr);
    for (TPersistent* c : {static_cast<TPersistent*>(&in), static_cast<TPersistent*>(&out)}) {
        for (const char* name : {"Active", "Continuous"}) {
            SCOPED_TRACE(c->ClassInfo()->Name() + "." + name);
            int declared = 0;
            // Adds 0 or 1 per property, so a name declared twice gives 2, which Find alone would
            // not show.
            for (const TPropInfo& p : c->ClassInfo()->Properties()) declared += p.Name == name;
            EXPECT_EQ(declared, 1);
            const TPropInfo* p = c->ClassInfo()->Find(name);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->HoldsDefault(*c));
        }
    }
}

TEST(CoreAudioSettings, RefusedWhileActiveAndDeviceRange) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), {});
    TSignalCoreAudioIn in(nullptr);
    // Both rates differ from the 44100 and 8000 tried during the capture, so those calls are real
    // changes.
    in.SetSamplingFrequency(48000);
    in.SetSamplingFrequencyHW(48000);
    const int count = in.DeviceCount();
    ASSERT_GT(count, 0);
    // The two values just outside the range: with 3 devices, -2 and 3 are refused and the message
    // ends in "from -1 to 2".
    for (int bad : {-2, count}) {
        try {
            in.SetDeviceIndex(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TSignalCoreAudio.SetDeviceIndex: Value " + std::to_string(bad) +
                                       " does not fall within the range from -1 to " + std::to_string(count - 1));
        }
    }
    in.SetOnInputBufferReady([](TObject*) {});
    in.Start();
    // Without a running capture the refusals below would prove nothing, so the test ends here if
    // Start failed.
    ASSERT_TRUE(in.Active());
    struct TCase {
        std::function<void()> Set;
        const char* Message;
    };
    // The messages are compared whole, and their prefix and property name vary from row to row.
    const std::vector<TCase> cases = {
        {[&] { in.SetDesiredLatency(20); }, "TSignalCoreAudio.DesiredLatency can only be set when Active property is false!"},
        {[&] { in.SetExclusive(true); }, "TSignalCoreAudio.Exclusive can only be set when Active property is false!"},
        {[&] { in.SetDeviceRole(eConsole); }, "TSignalCoreAudio.DeviceRole can only be set when Active property is false!"},
        {[&] { in.SetDeviceIndex(0); }, "TSignalCoreAudio.SDeviceIndex can only be set when Active property is false!"},
        {[&] { in.SetExtendedBufferTime(100); },
         "TSignalCoreAudio.SetExtendedBufferTime can only be set when Active property is false!"},
        {[&] { in.SetPrecision(prSingle); }, "TSignalCoreAudio.Precision can only be set when Active property is false!"},
        {[&] { in.SetSamplingFrequencyHW(44100); },
         "TSignalCoreAudioIn.SamplingFrequencyHW can only be set when Active property is false!"},
        {[&] { in.SetRipple(0.01); }, "TSignalCoreAudio.Ripple can only be set when Active property is false!"},
        {[&] { in.SetSamplingFrequency(8000); },
         "TSignalCoreAudio.SamplingFrequency can only be set when Active property is false!"},
        {[&] { in.SetTransBW(0.5); }, "TSignalCoreAudio.TransBW can only be set when Active property is false!"},
    };
    for (const TCase& c : cases) {
        try {
            c.Set();
            ADD_FAILURE() << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // Unchanged values pass where only a change is refused.
    EXPECT_NO_THROW(in.SetPrecision(prSmallInt));
    // Passes only while eMultimedia is still held, so it also shows that the refused eConsole was
    // not stored.
    EXPECT_NO_THROW(in.SetDeviceRole(eMultimedia));
    in.Stop();
    EXPECT_FALSE(in.Active());
    EXPECT_NO_THROW(in.SetDeviceIndex(0));
}

TEST(CoreAudioSettings, LoopbackListsRenderEndpointsFirstExclusiveCaptureOnly) {
    TSignalCoreAudioIn in(nullptr);
    TStringList capture;
    in.GetDeviceList(capture);
    in.SetLoopbackOutputDevices(true);
    TStringList all;
    in.GetDeviceList(all);
    ASSERT_GT(all.Count(), capture.Count());
    // Setting the value it holds keeps the list and the chosen endpoint.
    in.SetDeviceIndex(1);
    // A switch of mode drops the chosen index, as the end of this test shows, so index 1 must
    // survive here.
    in.SetLoopbackOutputDevices(true);
    EXPECT_EQ(in.DeviceIndex(), 1);
    // With 3 capture endpoints and 5 in all, entries 0 and 1 are loopbacks and entries 2 to 4 must
    // equal capture entries 0 to 2.
    const int loopbacks = all.Count() - capture.Count();
    for (int i = 0; i < all.Count(); ++i) {
        const std::string& name = all.Strings(i);
        // The suffix has 11 characters; the size check comes first because a shorter name would
        // wrap the unsigned start position and make substr throw.
        const bool tagged = name.size() > 11 && name.substr(name.size() - 11) == " (Loopback)";
        EXPECT_EQ(tagged, i < loopbacks) << name;
        if (i >= loopbacks) {
            EXPECT_EQ(name, capture.Strings(i - loopbacks));
        }
    }
    // Exclusive use lists capture endpoints that reach the device as they are.
    in.SetExclusive(true);
    TStringList exclusive;
    in.GetDeviceList(exclusive);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(exclusive.Count(), 0);
    for (int i = 0; i < exclusive.Count(); ++i) {
        // Loopback listing is still switched on, so exclusive use has to override it.
        EXPECT_EQ(exclusive.Strings(i).find("(Loopback)"), std::string::npos);
        EXPECT_NE(exclusive.Strings(i), "default");
    }
    // Index 1 was chosen from the earlier list; the change to exclusive use resets it to -1.
    EXPECT_EQ(in.DeviceIndex(), -1);
}

}  // namespace test_core_audio_settings
}  // namespace

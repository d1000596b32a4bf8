// The system mixer's peaks and identity from a sound server of the program's own (a
// pulseaudio started for this suite): the test control device "testmix" (card "Test
// mixer", a plugin) stands for the server's sink "wm_card" and source "wm_card_in" (both
// carry that card name); the ALSA device "pulse" (the server's own plugin) for the server's
// defaults. Tones of known amplitude played into the sinks must show on the lines that
// stand for them, and only there.
#include <alsa/version.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "signalio/audio/os_mixer.h"
#include "tests/signalio/audio/private_sound_server.h"

namespace {
namespace test_mixer_peak {

using namespace wavemire_test;
using TClock = std::chrono::steady_clock;

// wm_capture feeds the card's capture source (wm_card_in, a remap of its monitor);
// wm_default is the server's default sink and its monitor the default source.
constexpr const char* kScript =
    "load-module module-null-sink sink_name=wm_card rate=48000 sink_properties=\"alsa.card_name='Test mixer' "
    "device.vendor.name='Wavemire Test Vendor' device.product.name='Test Card 7' device.product.id=1a2b\"\n"
    "load-module module-null-sink sink_name=wm_capture rate=48000\n"
    "load-module module-null-sink sink_name=wm_default rate=48000\n"
    "load-module module-remap-source source_name=wm_card_in master=wm_capture.monitor "
    "source_properties=\"alsa.card_name='Test mixer'\"\n"
    "set-default-sink wm_default\n"
    "set-default-source wm_default.monitor\n";

constexpr int kFullScale = 32767;
// The peak of a 997 Hz sine sampled at 48 kHz comes within 0.3 % of its amplitude, and the
// null sinks hold 16-bit samples: 1 % of full scale covers both.
constexpr int kTolerance = kFullScale / 100;
// Silence: the null sinks render exact zeros.
constexpr int kSilence = kFullScale / 1000;

struct TPeak {
    bool Result = false;
    int Left = -1, Right = -1;
};

TPeak Peak(TSignalOSMixer& Mixer, int Destination, int Connection) {
    TPeak p;
    p.Result = Mixer.GetPeak(Destination, Connection, p.Left, p.Right);
    return p;
}

std::string Show(const TPeak& P) {
    return (P.Result ? "true " : "false ") + std::to_string(P.Left) + " / " + std::to_string(P.Right);
}

bool Near(const TPeak& P, int Left, int Right) {
    auto near = [](int Got, int Want) { return Want == 0 ? Got <= kSilence : std::abs(Got - Want) <= kTolerance; };
    return P.Result && near(P.Left, Left) && near(P.Right, Right);
}

// Polls the line every 10 ms until it reads (Left, Right) ten times running; the server's
// blocks come 25 times a second, so a level that holds is read several times. The deadline
// bears a sanitizer build on a busy machine: the poll ends as soon as the level holds.
::testing::AssertionResult Settles(TSignalOSMixer& Mixer, int Destination, int Connection, int Left, int Right) {
    const auto deadline = TClock::now() + std::chrono::seconds(60);
    int running = 0;
    TPeak last;
    while (TClock::now() < deadline) {
        last = Peak(Mixer, Destination, Connection);
        running = Near(last, Left, Right) ? running + 1 : 0;
        if (running == 10) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionFailure() << "line (" << Destination << ", " << Connection << ") reads " << Show(last)
                                         << ", not " << Left << " / " << Right;
}

int Level(double Amplitude) { return static_cast<int>(std::lround(Amplitude * kFullScale)); }

// PULSE_SERVER for a scope.
class TServerAddress {
public:
    explicit TServerAddress(const std::string& Address) {
        if (const char* old = std::getenv("PULSE_SERVER")) FOld = old;
        setenv("PULSE_SERVER", Address.c_str(), 1);
    }
    ~TServerAddress() {
        if (FOld)
            setenv("PULSE_SERVER", FOld->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> FOld;
};

class MixerPeak : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Server = new TPrivateSoundServer(kScript);
        if (Server->Running()) Address = new TServerAddress(Server->Address());
    }
    static void TearDownTestSuite() {
        delete Address;
        Address = nullptr;
        delete Server;
        Server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Server->Running()) << Server->Error(); }

    // The mixer on the device whose product or driver name starts with Name.
    static void Open(TSignalOSMixer& Mixer, const std::string& Name) {
        for (int id = 0; id < Mixer.MixerCount(); ++id) {
            Mixer.SetMixerId(id);
            if (Mixer.ProductName().rfind(Name, 0) == 0 || Mixer.Manufacturer().rfind(Name, 0) == 0) return;
        }
        FAIL() << "no mixer device " << Name;
    }

    static inline TPrivateSoundServer* Server = nullptr;
    static inline TServerAddress* Address = nullptr;
};

TEST_F(MixerPeak, IdentityFromAlsaAndTheServer) {
    TSignalOSMixer mixer(nullptr);
    // The test device and the server's plugin.
    ASSERT_EQ(mixer.MixerCount(), 2);
    const unsigned libraryVersion = SND_LIB_MAJOR << 8 | SND_LIB_MINOR;

    ASSERT_NO_FATAL_FAILURE(Open(mixer, "Test Card"));
    // The server's sink of the card names the vendor and the product.
    EXPECT_EQ(mixer.Manufacturer(), "Wavemire Test Vendor");
    EXPECT_EQ(mixer.ProductName(), "Test Card 7");
    EXPECT_EQ(mixer.ProductId(), 0x1a2b);
    EXPECT_EQ(mixer.DriverVersion(), libraryVersion);

    // The server's default sink names no vendor: what ALSA tells of the plugin stands.
    ASSERT_NO_FATAL_FAILURE(Open(mixer, "PulseAudio"));
    EXPECT_EQ(mixer.ProductName(), "PulseAudio");
    EXPECT_EQ(mixer.Manufacturer().rfind("PulseAudio", 0), 0u) << mixer.Manufacturer();
    EXPECT_EQ(mixer.ProductId(), 0);
    EXPECT_EQ(mixer.DriverVersion(), libraryVersion);
}

// A tone into one sink of the server, and what each line must read meanwhile.
struct TToneCase {
    const char* Sink;
    double Left, Right;
    int Master[2], Capture[2], Mic[2], ServerMaster[2];
};

TEST_F(MixerPeak, EachLineReadsItsOwnDeviceThenSilence) {
    TSignalOSMixer card(nullptr), server(nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(card, "Test Card"));
    ASSERT_NO_FATAL_FAILURE(Open(server, "PulseAudio"));
    // The test device: 0 Master (playback, stereo), 1 Capture (stereo) with its sources
    // Line (0, no channels of its own: read as one) and Mic (1, mono); the plugin: 0 Master.
    ASSERT_EQ(card.NumberOfLine(), 2);
    ASSERT_EQ(card.Destinations()->GetDestination(1)->Connections().GetConnection(1)->Data().Name, "Mic");

    const TToneCase cases[] = {
        // The card's sink: its playback line, read from the sink's monitor, channel by channel.
        {"wm_card", 0.5, 0.25, {Level(0.5), Level(0.25)}, {0, 0}, {0, 0}, {0, 0}},
        // The card's capture source: its capture line and its sources; the one-channel
        // sources read the higher channel on both.
        {"wm_capture", 0.2, 0.8, {0, 0}, {Level(0.2), Level(0.8)}, {Level(0.8), Level(0.8)}, {0, 0}},
        // The server's default sink stands for the plugin only.
        {"wm_default", 0.9, 0.9, {0, 0}, {0, 0}, {0, 0}, {Level(0.9), Level(0.9)}},
        // Full scale.
        {"wm_card", 1.0, 1.0, {kFullScale, kFullScale}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const TToneCase& c : cases) {
        SCOPED_TRACE(std::string(c.Sink) + " " + std::to_string(c.Left) + " / " + std::to_string(c.Right));
        {
            TTonePlayer tone(Server->Address(), c.Sink, float(c.Left), float(c.Right));
            ASSERT_TRUE(tone.Playing()) << tone.Error();
            // The line of the tone's device first: the others are read while it plays.
            const bool onCard = c.Master[0] || c.Capture[0];
            if (onCard) {
                EXPECT_TRUE(c.Master[0] ? Settles(card, 0, -1, c.Master[0], c.Master[1])
                                        : Settles(card, 1, -1, c.Capture[0], c.Capture[1]));
            } else {
                EXPECT_TRUE(Settles(server, 0, -1, c.ServerMaster[0], c.ServerMaster[1]));
            }
            EXPECT_TRUE(Settles(card, 0, -1, c.Master[0], c.Master[1]));
            EXPECT_TRUE(Settles(card, 1, -1, c.Capture[0], c.Capture[1]));
            EXPECT_TRUE(Settles(card, 1, 1, c.Mic[0], c.Mic[1]));
            EXPECT_TRUE(Settles(card, 1, 0, c.Mic[0], c.Mic[1]));
            EXPECT_TRUE(Settles(server, 0, -1, c.ServerMaster[0], c.ServerMaster[1]));
        }
        // The tone stopped: every line falls to silence.
        EXPECT_TRUE(Settles(card, 0, -1, 0, 0));
        EXPECT_TRUE(Settles(card, 1, -1, 0, 0));
        EXPECT_TRUE(Settles(server, 0, -1, 0, 0));
    }
    // Lines that do not exist have no peaks.
    for (auto [d, c] : {std::pair{2, -1}, std::pair{0, 0}, std::pair{1, 2}, std::pair{-1, -1}}) {
        const TPeak p = Peak(card, d, c);
        EXPECT_FALSE(p.Result) << d << ", " << c;
        EXPECT_EQ(p.Left, 0);
        EXPECT_EQ(p.Right, 0);
    }
}

// A line of more than two channels (the plugin's line for a server whose default sink has
// four) reads its first value on both sides: only a two-channel line reads its second on
// the right.
TEST_F(MixerPeak, ALineOfMoreThanTwoChannelsReadsItsFirstValueOnBothSides) {
    TPrivateSoundServer quad(
        "load-module module-null-sink sink_name=wm_quad rate=48000 channels=4 "
        "channel_map=front-left,front-right,rear-left,rear-right\n"
        "set-default-sink wm_quad\n"
        "set-default-source wm_quad.monitor\n");
    ASSERT_TRUE(quad.Running()) << quad.Error();
    TServerAddress address(quad.Address());
    TSignalOSMixer mixer(nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(mixer, "PulseAudio"));
    ASSERT_EQ(mixer.Destinations()->GetDestination(0)->Data().Channels, 4);
    TTonePlayer tone(quad.Address(), "wm_quad", 0.8f, 0.2f);
    ASSERT_TRUE(tone.Playing()) << tone.Error();
    const auto deadline = TClock::now() + std::chrono::seconds(60);
    int running = 0;
    TPeak last;
    while (running < 10 && TClock::now() < deadline) {
        last = Peak(mixer, 0, -1);
        running = last.Result && last.Left > kFullScale / 10 && last.Right == last.Left ? running + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(running, 10) << Show(last);
}

TEST_F(MixerPeak, WithoutAServerTheMixerStandsOnAlsaAlone) {
    // A socket where no server listens.
    TServerAddress none("unix:" + Server->Socket() + ".absent");
    TSignalOSMixer mixer(nullptr);
    // The server's plugin does not open without its server.
    ASSERT_EQ(mixer.MixerCount(), 1);
    EXPECT_EQ(mixer.Manufacturer(), "TestMixDrv");
    EXPECT_EQ(mixer.ProductName(), "Test mixer");
    EXPECT_EQ(mixer.ProductId(), 0);
    for (auto [d, c] : {std::pair{0, -1}, std::pair{1, -1}, std::pair{1, 1}})
        for (int call = 0; call < 3; ++call) {
            const TPeak p = Peak(mixer, d, c);
            EXPECT_FALSE(p.Result) << d << ", " << c;
            EXPECT_EQ(p.Left, 0);
            EXPECT_EQ(p.Right, 0);
        }
}

TEST_F(MixerPeak, AServerThatGoesAwayStopsTheMeterAndOneThatComesBackRestartsIt) {
    TSignalOSMixer mixer(nullptr);
    {
        // A second server of the same card, then gone.
        TPrivateSoundServer other(
            "load-module module-null-sink sink_name=wm_card sink_properties=\"alsa.card_name='Test mixer'\"");
        ASSERT_TRUE(other.Running()) << other.Error();
        TServerAddress address(other.Address());
        ASSERT_NO_FATAL_FAILURE(Open(mixer, "Test mixer"));
        {
            TTonePlayer tone(other.Address(), "wm_card", 0.5f, 0.5f);
            ASSERT_TRUE(tone.Playing()) << tone.Error();
            EXPECT_TRUE(Settles(mixer, 0, -1, Level(0.5), Level(0.5)));
        }
        other.Stop();
        // The meter learns of it from its stream: within a few polls it answers false.
        const auto deadline = TClock::now() + std::chrono::seconds(60);
        TPeak p = Peak(mixer, 0, -1);
        while (p.Result && TClock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            p = Peak(mixer, 0, -1);
        }
        EXPECT_FALSE(p.Result);
        EXPECT_EQ(p.Left, 0);
        EXPECT_EQ(p.Right, 0);
    }
    // The suite's server is the one named again: the meter starts on it at a later call.
    TTonePlayer tone(Server->Address(), "wm_card", 0.25f, 0.25f);
    ASSERT_TRUE(tone.Playing()) << tone.Error();
    const auto deadline = TClock::now() + std::chrono::milliseconds(TSignalOSMixer::kServerRetryMs + 60000);
    while (!Peak(mixer, 0, -1).Result && TClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Settles(mixer, 0, -1, Level(0.25), Level(0.25)));
}

}  // namespace test_mixer_peak
}  // namespace

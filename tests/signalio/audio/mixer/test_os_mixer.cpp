// The system mixer over the test control device ("testmix", held in memory by the test
// plugin): Master (stereo volume and switch), Capture (stereo volume and switch), Mic
// (mono capture volume) and Line, the two last selected through one enumerated capture
// source. Every value written is read back through a second, independent mixer handle.
#include <alsa/version.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/mixer_device.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "signalio/audio/os_mixer.h"

namespace {
namespace test_os_mixer {

// Both the reading handles and the mixer under test must end up on this device. TOtherHandle opens
// it by this name, while the mixer is built without being told it.
constexpr const char* kDevice = "testmix";
using enum TMixerDirection;

// A fresh handle on the test device: what another program would read now.
struct TOtherHandle {
    // Each handle opens the device anew. The plugin keeps its element values in one array for the
    // process, so a value written through the mixer shows here at once, and a write here wakes the
    // mixer.
    TMixerDevice Device;
    // EXPECT, not ASSERT: a fatal assertion returns from its function and cannot be used in a
    // constructor. A failed open is recorded and the test runs on.
    TOtherHandle() { EXPECT_EQ(Device.Open(kDevice), 0); }
    int Index(const char* Name) const { return Device.IndexOf(Name); }
    long Volume(const char* Name, TMixerDirection Dir, int Channel) const {
        // -100 lies outside the range of every element of the test device, so a read that leaves
        // it untouched cannot pass for a real volume.
        long v = -100;
        EXPECT_GE(Device.GetVolume(Index(Name), Dir, Channel, v), 0) << Name;
        return v;
    }
    // Reads channel 0 only. True is sound on for Master and Capture, and selected for Mic and
    // Line, so for the first two it is the opposite of mute.
    bool Switch(const char* Name, TMixerDirection Dir) const {
        bool on = false;
        EXPECT_GE(Device.GetSwitch(Index(Name), Dir, 0, on), 0) << Name;
        return on;
    }
};

// The address of a line in the topology, both numbers counted from 0. Connection -1 means the
// destination itself, so with this device {1, -1} is Capture and {1, 1} is Mic.
struct TLineAt {
    int Destination, Connection;
};

class OSMixer : public testing::Test {
protected:
    // The device keeps its values for the whole process: every test starts from the same.
    void SetUp() override {
        // This handle writes before the test body builds its mixer. The plugin queues a change
        // only for handles already open, so none of these writes reaches the mixer as an event.
        TOtherHandle h;
        TMixerDevice& d = h.Device;
        // The plugin answers 1 for a changed value and 0 for one that was already there, so
        // success is anything not negative. A fatal failure here keeps the test body from running.
        ASSERT_GE(d.SetVolume(h.Index("Master"), Playback, 0, 40), 0);
        ASSERT_GE(d.SetVolume(h.Index("Master"), Playback, 1, 30), 0);
        ASSERT_GE(d.SetSwitchAll(h.Index("Master"), Playback, true), 0);
        ASSERT_GE(d.SetVolume(h.Index("Capture"), Capture, 0, 20), 0);
        ASSERT_GE(d.SetVolume(h.Index("Capture"), Capture, 1, 21), 0);
        ASSERT_GE(d.SetSwitchAll(h.Index("Capture"), Capture, true), 0);
        ASSERT_GE(d.SetVolume(h.Index("Mic"), Capture, 0, 10), 0);
        // Selecting Mic puts the shared source back to its first item. Without this, a test that
        // ends with Line selected would change what the next one reads.
        ASSERT_GE(d.SetSwitchAll(h.Index("Mic"), Capture, true), 0);
    }

    // Where the line of that name sits in the mixer's topology.
    static TLineAt Find(const TSignalOSMixer& Mixer, const std::string& Name, TMixerDirection Dir) {
        const TMixerDestinations& dests = *Mixer.Destinations();
        for (int d = 0; d < dests.Count(); ++d) {
            const TMixerDestination* dest = dests.GetDestination(d);
            // Skips the destination together with its connections, so a name is looked up in one
            // direction only.
            if (dest->Data().Direction != Dir) continue;
            if (dest->Data().Name == Name) return {d, -1};
            for (int c = 0; c < dest->Connections().Count(); ++c)
                if (dest->Connections().GetConnection(c)->Data().Name == Name) return {d, c};
        }
        ADD_FAILURE() << "no line " << Name;
        // The failure above does not stop the test, so the answer must not be a usable address. -1
        // as connection would mean the destination itself; -9 names no line, and the calls that
        // follow answer false.
        return {-9, -9};
    }

    // The tests unpack this by position as [master, capture, mic, line]. Reordering the members
    // would swap lines there without a compile error, since all four have the same type.
    struct TLines {
        TLineAt Master, Capture, Mic, Line;
    };
    static TLines Lines(const TSignalOSMixer& Mixer) {
        return {Find(Mixer, "Master", Playback), Find(Mixer, "Capture", Capture), Find(Mixer, "Mic", Capture),
                Find(Mixer, "Line", Capture)};
    }

    // What one GetVolume call gives. Left and Right are -1 where there is no volume. Mute is 0 or
    // 1, or -1 where there is no line; with MuteIsSelect set, 1 means selected instead of muted.
    struct TVolume {
        bool Result;
        int Left, Right, Mute;
        bool Stereo, VolDisabled, MuteDisabled, MuteIsSelect;
    };
    static TVolume Get(TSignalOSMixer& Mixer, TLineAt L) {
        // Starts with everything 0 and false, so a -1 or a true flag seen by a test was put there
        // by GetVolume.
        TVolume v{};
        v.Result = Mixer.GetVolume(L.Destination, L.Connection, v.Left, v.Right, v.Mute, v.Stereo, v.VolDisabled,
                                   v.MuteDisabled, v.MuteIsSelect);
        return v;
    }
};

TEST_F(OSMixer, DeviceAndTopology) {
    TSignalOSMixer mixer(nullptr);
    EXPECT_EQ(mixer.MixerCount(), 1);
    EXPECT_EQ(mixer.MixerId(), 0);
    EXPECT_NE(mixer.MixerHandle(), 0);
    EXPECT_EQ(mixer.Manufacturer(), "TestMixDrv");
    EXPECT_EQ(mixer.ProductName(), "Test mixer");
    EXPECT_EQ(mixer.ProductId(), 0);
    // A plugin's device: the version of alsa-lib, as its headers give it.
    EXPECT_EQ(mixer.DriverVersion(), unsigned(SND_LIB_MAJOR << 8 | SND_LIB_MINOR));
    // Fatal, like the other count checks here: GetDestination, GetConnection and GetControl give a
    // null pointer outside their lists, and the lines below dereference what they return.
    ASSERT_EQ(mixer.NumberOfLine(), 2);
    const TMixerDestinations& dests = *mixer.Destinations();
    ASSERT_EQ(dests.Count(), 2);

    const TMixerDestination& play = *dests.GetDestination(0);
    EXPECT_EQ(play.Data().Name, "Master");
    EXPECT_EQ(play.Data().Direction, Playback);
    EXPECT_EQ(play.Data().Channels, 2);
    ASSERT_EQ(play.Controls().Count(), 2);
    EXPECT_EQ(play.Controls().GetControl(0)->Kind, mcVolume);
    // The upper end of the range the plugin declares for Master; Capture and Mic end at 31.
    EXPECT_EQ(play.Controls().GetControl(0)->Maximum, 100);
    EXPECT_EQ(play.Controls().GetControl(1)->Kind, mcMute);
    EXPECT_EQ(play.Connections().Count(), 0);

    const TMixerDestination& cap = *dests.GetDestination(1);
    EXPECT_EQ(cap.Data().Name, "Capture");
    EXPECT_EQ(cap.Data().Direction, Capture);
    // Its volume, its mute and the single-select list of the enumerated source.
    ASSERT_EQ(cap.Controls().Count(), 3);
    // The list follows the volume at 0 and the mute at 1, the same order in which Master has its
    // own two controls.
    const TMixerControlData& mux = *cap.Controls().GetControl(2);
    EXPECT_EQ(mux.Kind, mcMux);
    EXPECT_EQ(mux.ItemCount, 2);
    EXPECT_TRUE(mux.Flags & kMixerControlMultiple);
    // The sources in the simple mixer's order.
    ASSERT_EQ(cap.Connections().Count(), 2);
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    for (int c = 0; c < 2; ++c) {
        names.push_back(cap.Connections().GetConnection(c)->Data().Name);
        ids.push_back(cap.Connections().GetConnection(c)->Data().LineID);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Line", "Mic"}));
    // The list holds the line ids of the connections in connection order, which is how an entry is
    // matched to its source.
    EXPECT_EQ(mux.Items, ids);
    const TMixerConnection& line = *cap.Connections().GetConnection(0);
    const TMixerConnection& mic = *cap.Connections().GetConnection(1);
    // The plugin has a volume element for Mic and none for Line, and no switch for either. Their
    // selection shows as the list on the destination, not as a mute control of their own.
    EXPECT_EQ(line.Controls().Count(), 0);
    ASSERT_EQ(mic.Controls().Count(), 1);
    EXPECT_EQ(mic.Controls().GetControl(0)->Kind, mcVolume);
    EXPECT_EQ(mic.Data().Channels, 1);
    // Outside the lists: nothing.
    EXPECT_EQ(dests.GetDestination(-1), nullptr);
    EXPECT_EQ(dests.GetDestination(2), nullptr);
    EXPECT_EQ(cap.Connections().GetConnection(-1), nullptr);
    EXPECT_EQ(cap.Controls().GetControl(3), nullptr);

    // An id outside 0 .. MixerCount - 1 changes nothing.
    const long long handle = mixer.MixerHandle();
    // With one mixer, 0 is the only valid id. The unchanged handle below shows that the device was
    // not reopened, whereas setting the valid id 0 again does reopen it.
    mixer.SetMixerId(5);
    mixer.SetMixerId(-1);
    EXPECT_EQ(mixer.MixerId(), 0);
    EXPECT_EQ(mixer.MixerHandle(), handle);
    EXPECT_EQ(mixer.NumberOfLine(), 2);
}

TEST_F(OSMixer, GetVolumeOfOwnLinesAndSources) {
    TSignalOSMixer mixer(nullptr);
    // The expected numbers in this test are the ones SetUp writes: 40 and 30 for Master, 20 and 21
    // for Capture, 10 for Mic.
    const TVolume master = Get(mixer, Find(mixer, "Master", Playback));
    EXPECT_TRUE(master.Result);
    EXPECT_EQ(master.Left, 40);
    EXPECT_EQ(master.Right, 30);
    EXPECT_TRUE(master.Stereo);
    // The switch is on, which reads as mute 0: for a line with a switch the two are opposites.
    EXPECT_EQ(master.Mute, 0);
    EXPECT_FALSE(master.VolDisabled);
    EXPECT_FALSE(master.MuteDisabled);
    EXPECT_FALSE(master.MuteIsSelect);

    const TVolume capture = Get(mixer, Find(mixer, "Capture", Capture));
    EXPECT_TRUE(capture.Result);
    EXPECT_EQ(capture.Left, 20);
    EXPECT_EQ(capture.Right, 21);
    EXPECT_EQ(capture.Mute, 0);

    // Mono: the right channel repeats the left.
    const TVolume mic = Get(mixer, Find(mixer, "Mic", Capture));
    EXPECT_TRUE(mic.Result);
    EXPECT_EQ(mic.Left, 10);
    EXPECT_EQ(mic.Right, 10);
    EXPECT_FALSE(mic.Stereo);
    EXPECT_EQ(mic.Mute, 1);  // selected
    EXPECT_TRUE(mic.MuteIsSelect);

    // No volume and no mute of its own: its selection.
    const TVolume line = Get(mixer, Find(mixer, "Line", Capture));
    EXPECT_TRUE(line.Result);
    EXPECT_EQ(line.Left, -1);
    EXPECT_EQ(line.Right, -1);
    EXPECT_TRUE(line.VolDisabled);
    EXPECT_EQ(line.Mute, 0);
    EXPECT_TRUE(line.MuteIsSelect);
    EXPECT_FALSE(line.MuteDisabled);

    // Both start at 5, so the zeros below show that GetPeak clears them even though it answers
    // false.
    int lp = 5, rp = 5;
    EXPECT_FALSE(mixer.GetPeak(0, -1, lp, rp));
    EXPECT_EQ(lp, 0);
    EXPECT_EQ(rp, 0);
}

// The addresses probe each edge: {2, -1} is one past the last destination, {0, 0} asks Master for
// a connection it does not have, {1, 2} is one past Capture's two. {1, -2} and {0, -7} pair a
// valid destination with a connection below -1, which must not be taken for the destination
// itself.
TEST_F(OSMixer, LinesOutsideTheTopologyAnswerFalse) {
    TSignalOSMixer mixer(nullptr);
    // Negative destinations and connections below -1 included: no line, nothing changed.
    const std::vector<TLineAt> outside = {{-1, -1}, {2, -1}, {0, 0}, {1, 2}, {1, -2}, {-5, 0}, {0, -7}};
    for (TLineAt at : outside) {
        SCOPED_TRACE(testing::Message() << at.Destination << "," << at.Connection);
        const TVolume v = Get(mixer, at);
        EXPECT_FALSE(v.Result);
        EXPECT_EQ(v.Left, -1);
        EXPECT_EQ(v.Mute, -1);
        EXPECT_TRUE(v.VolDisabled);
        EXPECT_TRUE(v.MuteDisabled);
        // 3 is within the range of every volume here, so the refusal can come only from the
        // address.
        EXPECT_FALSE(mixer.SetVolume(at.Destination, at.Connection, 3, 3, 1));
        // Starts true, so the false expected below must have been written by the call.
        bool mute = true;
        EXPECT_FALSE(mixer.GetMute(at.Destination, at.Connection, mute));
        EXPECT_FALSE(mute);
        EXPECT_FALSE(mixer.SetMute(at.Destination, at.Connection, true));
    }
    // Had one of the refused calls reached a line, Master would read 3 or be muted, or the
    // selection would have left Mic.
    TOtherHandle other;
    EXPECT_EQ(other.Volume("Master", Playback, 0), 40);
    EXPECT_TRUE(other.Switch("Master", Playback));
    EXPECT_TRUE(other.Switch("Mic", Capture));
}

TEST_F(OSMixer, SetVolumeWritesWhatIsAskedAndOnlyThat) {
    TSignalOSMixer mixer(nullptr);
    const auto [master, capture, mic, line] = Lines(mixer);

    // The last argument is the mute: 1 mutes, 0 unmutes, -1 leaves it alone. Muting turns the
    // switch off, so the other handle reads false.
    EXPECT_TRUE(mixer.SetVolume(master.Destination, master.Connection, 70, 65, 1));
    {
        TOtherHandle other;
        EXPECT_EQ(other.Volume("Master", Playback, 0), 70);
        EXPECT_EQ(other.Volume("Master", Playback, 1), 65);
        EXPECT_FALSE(other.Switch("Master", Playback));  // muted
    }
    // RightVol -1: both channels take LeftVol.
    EXPECT_TRUE(mixer.SetVolume(capture.Destination, capture.Connection, 12, -1, -1));
    {
        TOtherHandle other;
        EXPECT_EQ(other.Volume("Capture", Capture, 0), 12);
        EXPECT_EQ(other.Volume("Capture", Capture, 1), 12);
        EXPECT_TRUE(other.Switch("Capture", Capture));
    }
    // LeftVol -1, Mute 0: only the mute changes.
    EXPECT_TRUE(mixer.SetVolume(master.Destination, master.Connection, -1, 5, 0));
    {
        TOtherHandle other;
        EXPECT_EQ(other.Volume("Master", Playback, 0), 70);
        EXPECT_EQ(other.Volume("Master", Playback, 1), 65);
        EXPECT_TRUE(other.Switch("Master", Playback));
    }
    // Selecting Line through its mute deselects Mic.
    EXPECT_TRUE(mixer.SetVolume(line.Destination, line.Connection, -1, -1, 1));
    {
        TOtherHandle other;
        EXPECT_TRUE(other.Switch("Line", Capture));
        EXPECT_FALSE(other.Switch("Mic", Capture));
    }
    // The mixer's own handle must agree with the independent one after the selection moves.
    EXPECT_EQ(Get(mixer, line).Mute, 1);
    EXPECT_EQ(Get(mixer, mic).Mute, 0);
    // Mono Mic: one channel written.
    EXPECT_TRUE(mixer.SetVolume(mic.Destination, mic.Connection, 25, 3, -1));
    EXPECT_EQ(TOtherHandle().Volume("Mic", Capture, 0), 25);

    // Nothing written is no success: Line has no volume, values outside the range fail.
    EXPECT_FALSE(mixer.SetVolume(line.Destination, line.Connection, 5, 5, -1));
    // 101 is one past Master's maximum. The plugin checks every channel before it stores any, so a
    // refused write leaves both as they were.
    EXPECT_FALSE(mixer.SetVolume(master.Destination, master.Connection, 101, 101, -1));
    EXPECT_EQ(TOtherHandle().Volume("Master", Playback, 0), 70);
    // The enumerated source always has one item selected: deselecting it fails, through
    // SetVolume and SetMute alike, and the selection stays.
    EXPECT_FALSE(mixer.SetVolume(line.Destination, line.Connection, -1, -1, 0));
    EXPECT_FALSE(mixer.SetMute(line.Destination, line.Connection, false));
    {
        TOtherHandle other;
        EXPECT_TRUE(other.Switch("Line", Capture));
        EXPECT_FALSE(other.Switch("Mic", Capture));
    }
}

TEST_F(OSMixer, GetAndSetMuteThroughSwitchAndSelection) {
    TSignalOSMixer mixer(nullptr);
    const auto [master, capture, mic, line] = Lines(mixer);
    // Starts at the opposite of the expected answer, so a call that leaves it alone fails the
    // check.
    bool mute = true;
    EXPECT_TRUE(mixer.GetMute(master.Destination, master.Connection, mute));
    EXPECT_FALSE(mute);

    EXPECT_TRUE(mixer.SetMute(master.Destination, master.Connection, true));
    EXPECT_FALSE(TOtherHandle().Switch("Master", Playback));
    EXPECT_TRUE(mixer.GetMute(master.Destination, master.Connection, mute));
    EXPECT_TRUE(mute);
    EXPECT_TRUE(mixer.SetMute(capture.Destination, capture.Connection, true));
    EXPECT_FALSE(TOtherHandle().Switch("Capture", Capture));
    EXPECT_TRUE(mixer.SetMute(capture.Destination, capture.Connection, false));
    EXPECT_TRUE(TOtherHandle().Switch("Capture", Capture));

    // Sources: the selection.
    EXPECT_TRUE(mixer.GetMute(mic.Destination, mic.Connection, mute));
    EXPECT_TRUE(mute);
    EXPECT_TRUE(mixer.GetMute(line.Destination, line.Connection, mute));
    EXPECT_FALSE(mute);
    EXPECT_TRUE(mixer.SetMute(line.Destination, line.Connection, true));
    {
        TOtherHandle other;
        EXPECT_TRUE(other.Switch("Line", Capture));
        EXPECT_FALSE(other.Switch("Mic", Capture));
    }
    // Mic was not touched directly: choosing Line in the shared source is what cleared it.
    EXPECT_TRUE(mixer.GetMute(mic.Destination, mic.Connection, mute));
    EXPECT_FALSE(mute);
    // Choosing the other source is the way to deselect Line, as a plain deselect is refused.
    EXPECT_TRUE(mixer.SetMute(mic.Destination, mic.Connection, true));
    EXPECT_TRUE(TOtherHandle().Switch("Mic", Capture));
    EXPECT_FALSE(TOtherHandle().Switch("Line", Capture));
}

TEST_F(OSMixer, ValueWrittenElsewhereFiresControlChangeOnOwningThread) {
    TSignalOSMixer mixer(nullptr);
    struct TFired {
        TObject* Sender;
        long long Handle;
        int32_t Id;
        QThread* Thread;
    };
    std::vector<TFired> fired;
    // Records the thread along with the arguments, so that the test can check where the handler
    // ran.
    mixer.SetOnControlChange([&](TObject* Sender, long long H, int32_t Id) {
        fired.push_back({Sender, H, Id, QThread::currentThread()});
    });
    int lineChanges = 0;
    mixer.SetOnLineChange([&](TObject*, long long, int32_t) { ++lineChanges; });
    const TMixerDestination& play = *mixer.Destinations()->GetDestination(0);
    const int32_t volumeId = play.Controls().GetControl(0)->ControlID;
    const int32_t muteId = play.Controls().GetControl(1)->ControlID;

    TOtherHandle other;
    // 77 differs from the 40 set by SetUp. It has to, because the plugin sends no notice for a
    // write that changes nothing.
    ASSERT_GE(other.Device.SetVolume(other.Index("Master"), Playback, 0, 77), 0);
    // The handler runs while this thread processes events, so the test pumps them in slices of up
    // to 20 ms until something fires or 5 seconds are over.
    QDeadlineTimer deadline(5000);
    while (fired.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired[0].Sender, &mixer);
    EXPECT_EQ(fired[0].Handle, mixer.MixerHandle());
    EXPECT_EQ(fired[0].Thread, QCoreApplication::instance()->thread());
    std::vector<int32_t> ids;
    for (const TFired& f : fired) ids.push_back(f.Id);
    // One write to one volume reports both controls of the line, volume first, then mute. The
    // whole list is compared, so a repeated or foreign id fails as well.
    EXPECT_EQ(ids, (std::vector<int32_t>{volumeId, muteId}));
    EXPECT_EQ(lineChanges, 0);
    // The mixer's own reads see the new value.
    EXPECT_EQ(Get(mixer, {0, -1}).Left, 77);

    // Reopened: the new handle is watched and named.
    fired.clear();
    // Setting the id it already has opens the device again. The handler is not set a second time,
    // so it must outlive the reopening.
    mixer.SetMixerId(0);
    // 78, not 77 again, since an equal value would wake nobody.
    ASSERT_GE(other.Device.SetVolume(other.Index("Master"), Playback, 0, 78), 0);
    deadline = QDeadlineTimer(5000);
    while (fired.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired[0].Handle, mixer.MixerHandle());
}

// While this object lives, the next Count opens of the test device fail.
class TFailingOpens {
public:
    // The path must be the one the device's "failopens" setting names. The temporary stream closes
    // at the end of the statement, so the count is in the file before the next open reads it.
    explicit TFailingOpens(int Count) { std::ofstream(WAVEMIRE_MIXER_FAIL_OPENS, std::ios::trunc) << Count; }
    // Without the file the plugin lets every open through, so a count not used up cannot spill
    // over into later opens.
    ~TFailingOpens() { std::remove(WAVEMIRE_MIXER_FAIL_OPENS); }
    // A copy going out of scope would remove the file while the first object still counts on it.
    TFailingOpens(const TFailingOpens&) = delete;
    TFailingOpens& operator=(const TFailingOpens&) = delete;
};

// Opening is tried twice with the change events watched, then once more without them; when
// all three fail there is no mixer.
TEST_F(OSMixer, OpeningIsTriedTwiceWatchedThenOnceUnwatched) {
    struct TCase {
        int Failing;
        int32_t MixerId;
        bool Watched;
    };
    // Each attempt uses up one failure. With 1, the second watched attempt succeeds; with 2, the
    // count goes 2, 1, 0 and the third attempt, unwatched, succeeds; with 3, all attempts fail and
    // the id becomes -1.
    const TCase cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {3, -1, false}};
    // Grows by one before each write (51, 52, 53), so that each case really changes the value and
    // the plugin sends a notice.
    long value = 50;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Failing);
        TSignalOSMixer mixer(nullptr);
        // Opened before the failures are armed, like the mixer itself; otherwise these opens would
        // use up part of the count.
        TOtherHandle other;
        {
            // Lives only around SetMixerId, so the reopening is the one thing that meets the
            // failing opens.
            TFailingOpens failing(c.Failing);
            mixer.SetMixerId(0);
        }
        ASSERT_EQ(mixer.MixerId(), c.MixerId);
        if (c.MixerId < 0) {
            EXPECT_EQ(mixer.NumberOfLine(), 0);
            EXPECT_EQ(mixer.Destinations()->Count(), 0);
            // Without a mixer there is no line to read and no change to wait for.
            continue;
        }
        EXPECT_EQ(mixer.NumberOfLine(), 2);
        int changes = 0;
        mixer.SetOnControlChange([&](TObject*, long long, int32_t) { ++changes; });
        ASSERT_GE(other.Device.SetVolume(other.Index("Master"), Playback, 0, ++value), 0);
        // The mixer's own read sees the value either way; only a watched one reports it.
        EXPECT_EQ(Get(mixer, {0, -1}).Left, value);
        // The watched case stops at the first change, so its 5 seconds are only an upper limit.
        // The unwatched case always waits to the end to show that nothing comes, hence the short
        // 200 ms.
        QDeadlineTimer deadline(c.Watched ? 5000 : 200);
        while (changes == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(changes > 0, c.Watched);
    }
}

// The published table: the class's own name; the read-only properties are not streamed,
// MixerId is.
TEST_F(OSMixer, PublishesItsPropertiesAndStreamsMixerId) {
    TSignalOSMixer mixer(nullptr);
    EXPECT_EQ(mixer.ClassInfo()->Name(), "TSignalOSMixer");
    for (const char* name : {"DriverVersion", "ProductId", "NumberOfLine", "Manufacturer", "ProductName", "MixerId"})
        EXPECT_NE(mixer.ClassInfo()->Find(name), nullptr) << name;
    TMemoryStream stream;
    TWriter(stream).WriteRootComponent(mixer);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    // Looks for the name as plain characters anywhere in the raw stream, so it needs no knowledge
    // of how the properties are laid out.
    auto holds = [&](const std::string& Name) {
        return std::search(bytes.begin(), bytes.end(), Name.begin(), Name.end()) != bytes.end();
    };
    EXPECT_TRUE(holds("MixerId"));
    for (const char* name : {"DriverVersion", "ProductId", "NumberOfLine", "Manufacturer", "ProductName"})
        EXPECT_FALSE(holds(name)) << name;
    // Writing left the position at the end; the reader has to start at the first byte.
    stream.SetPosition(0);
    TSignalOSMixer loaded(nullptr);
    TReader(stream).ReadRootComponent(loaded);
    EXPECT_EQ(loaded.MixerId(), 0);
    EXPECT_EQ(loaded.NumberOfLine(), 2);
}

}  // namespace test_os_mixer
}  // namespace

/*
 * Mirrors one mixer device as a tree of destinations, connections and controls, and carries out
 * volume, mute and peak requests on it. SetMixerId opens the device and Rebuild makes the tree,
 * which holds names, identifiers, ranges and flags; current volumes and switches are read from the
 * device on demand. A line operation runs Synchronise first and FindLine second, because
 * Synchronise may replace the tree and free its nodes. FGeneration ties the tree to the element
 * list it was built from. Changes reach the handlers through DeviceEvents, run by socket notifiers
 * or by a delivery that Synchronise queues.
 */
#include "signalio/audio/os_mixer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "platform/audio/sound_server.h"
#include "platform/float_int.h"

namespace {

constexpr const char* kPlaybackLine = "Master";
constexpr const char* kCaptureLine = "Capture";

const TMixerSide& SideOf(const TMixerElement& E, TMixerDirection Dir) {
    return Dir == TMixerDirection::Playback ? E.Playback : E.Capture;
}

int32_t LineIdOf(int Element, TMixerDirection Dir) {
    return Element * 2 + (Dir == TMixerDirection::Capture ? 1 : 0);
}

// The item of a select list that stands for the line, or -1.
int ItemOf(const TMixerControlData& List, int32_t LineID) {
    for (int i = 0; i < List.ItemCount; ++i)
        if (List.Items[static_cast<size_t>(i)] == LineID) return i;
    return -1;
}

}  // namespace

// ----- TPointerList -----

const void* TPointerList::GetPointer(int Ind) const {
    if (Ind < 0 || Ind >= Count()) return nullptr;
    return Items[static_cast<size_t>(Ind)];
}

void* TPointerList::GetPointer(int Ind) {
    if (Ind < 0 || Ind >= Count()) return nullptr;
    return Items[static_cast<size_t>(Ind)];
}

// The hook is what makes the list an owner: with it set, the items are freed here and from the
// destructor; without it the pointers are merely dropped.
void TPointerList::Clear() {
    if (FOnFreeItem)
        for (void* item : Items) FOnFreeItem(item);
    Items.clear();
}

// ----- TMixerControls, TMixerConnections -----

const TMixerControlData* TMixerControls::GetControl(int Ind) const {
    if (Ind < 0 || Ind >= Count()) return nullptr;
    return &FControls[static_cast<size_t>(Ind)];
}

TMixerConnections::TMixerConnections() {
    // The cast must name the type that Add received, since deleting through a void pointer would
    // run no destructor.
    FConnections.FOnFreeItem = [](void* Item) { delete static_cast<TMixerConnection*>(Item); };
}

// ----- TMixerDestinations -----

TMixerDestinations::TMixerDestinations(TSignalOSMixer* AMixer) {
    FDestinations.FOnFreeItem = [](void* Item) { delete static_cast<TMixerDestination*>(Item); };
    // A null mixer gives an empty tree, which the constructor and CloseMixer use so that
    // FDestinations still points to an object while no device is open.
    if (!AMixer || !AMixer->Device().IsOpen()) return;
    TMixerDevice& device = AMixer->Device();
    // Element indexes in this copy equal the device's own, so the index stored in a line can be
    // handed straight back to the device.
    std::vector<TMixerElement> elements(static_cast<size_t>(device.Count()));
    for (int i = 0; i < device.Count(); ++i) device.Element(i, elements[static_cast<size_t>(i)]);

    // Numbering runs on through both destinations, so a control identifier is unique within one
    // tree. A rebuild starts again at 1.
    int32_t nextControl = 1;
    auto lineOf = [&](int Element, TMixerDirection Dir) {
        const TMixerElement& e = elements[static_cast<size_t>(Element)];
        return TMixerLineData{e.Name, LineIdOf(Element, Dir), SideOf(e, Dir).Channels, Dir, Element};
    };
    auto addControl = [&](TMixerControls& Controls, TMixerControlKind Kind, const TMixerElement& E,
                          const TMixerSide& Side) {
        TMixerControlData c;
        c.ControlID = nextControl++;
        c.Kind = Kind;
        const bool joined = Kind == mcVolume ? Side.VolumeJoined : Side.SwitchJoined;
        // Uniform means one value serves the whole line, either because the channels are joined or
        // because there are fewer than two. An inactive stereo element with joined volume gets 1 |
        // 4 = 5; RequestChannels later reads the first bit.
        c.Flags = (joined || Side.Channels < 2 ? kMixerControlUniform : 0) | (E.Active ? 0 : kMixerControlDisabled);
        if (Kind == mcVolume) {
            c.Minimum = Side.Min;
            c.Maximum = Side.Max;
        }
        Controls.Add(c);
    };

    // Playback comes first, so it is destination 0 when present. On a device without a usable
    // "Master", capture moves up to index 0.
    for (TMixerDirection dir : {TMixerDirection::Playback, TMixerDirection::Capture}) {
        const std::string own = dir == TMixerDirection::Playback ? kPlaybackLine : kCaptureLine;
        int ownElement = -1;
        for (int i = 0; i < device.Count() && ownElement < 0; ++i) {
            const TMixerElement& e = elements[static_cast<size_t>(i)];
            // The name alone is not enough: the element must also have a volume or switch in this
            // direction. The first match ends the search.
            if (e.Name == own && (SideOf(e, dir).HasVolume || SideOf(e, dir).HasSwitch)) ownElement = i;
        }
        if (ownElement < 0) continue;
        auto* dest = new TMixerDestination(AMixer, lineOf(ownElement, dir));
        // The list owns the destination from here on; the raw pointer stays usable below because
        // the list stores pointers, not objects.
        FDestinations.Add(dest);
        const TMixerElement& ownE = elements[static_cast<size_t>(ownElement)];
        if (SideOf(ownE, dir).HasVolume) addControl(dest->Controls(), mcVolume, ownE, SideOf(ownE, dir));
        if (SideOf(ownE, dir).HasSwitch) addControl(dest->Controls(), mcMute, ownE, SideOf(ownE, dir));

        // Capture sources selected by their switch: one list per exclusive group (in the
        // order the groups first appear), one list of the others.
        std::vector<int> groupOrder;
        std::map<int, TMixerControlData> groups;
        TMixerControlData multiple;
        multiple.Kind = mcMixer;
        bool listDisabled = false;
        for (int i = 0; i < device.Count(); ++i) {
            // Just this direction's own element is left out. An element with both playback and
            // capture sides becomes a line under each destination, with two line identifiers.
            if (i == ownElement) continue;
            const TMixerElement& e = elements[static_cast<size_t>(i)];
            const TMixerSide& side = SideOf(e, dir);
            if (!side.HasVolume && !side.HasSwitch) continue;
            auto* conn = new TMixerConnection(AMixer, lineOf(i, dir));
            dest->Connections().Add(conn);
            if (side.HasVolume) addControl(conn->Controls(), mcVolume, e, side);
            if (!side.HasSwitch) continue;
            // A playback switch becomes the line's own mute control. A capture source gets no mute
            // control and goes into a list instead, which is why the mute operations fall back to
            // the destination's lists.
            if (dir == TMixerDirection::Playback) {
                addControl(conn->Controls(), mcMute, e, side);
                continue;
            }
            // The flag is shared by the lists of this destination: one inactive source with a
            // capture switch marks them all disabled.
            listDisabled = listDisabled || !e.Active;
            TMixerControlData* list = &multiple;
            if (side.SwitchExclusive) {
                if (!groups.contains(side.Group)) {
                    groupOrder.push_back(side.Group);
                    groups[side.Group].Kind = mcMux;
                }
                list = &groups[side.Group];
            }
            // Items hold line identifiers rather than element indexes; ItemOf and ItemElement
            // translate them back.
            list->Items.push_back(conn->Data().LineID);
            list->ItemCount = static_cast<int>(list->Items.size());
        }
        auto addList = [&](TMixerControlData& List) {
            List.ControlID = nextControl++;
            List.Flags = kMixerControlUniform | kMixerControlMultiple | (listDisabled ? kMixerControlDisabled : 0);
            dest->Controls().Add(List);
        };
        // The map iterates by group number, so the order of appearance is kept apart: groups met
        // as 5, then 2 are added as 5, 2. Lists are numbered after the destination's own controls
        // and those of its sources.
        for (int g : groupOrder) addList(groups[g]);
        if (multiple.ItemCount > 0) addList(multiple);
    }
}

// ----- TSignalOSMixer -----

struct TSignalOSMixer::TMeter {
    std::unique_ptr<TServerPeakMeter> Stream;  // null until started, and after it failed
    std::chrono::steady_clock::time_point LastStart{};
    // Tells a meter that was never tried from one waiting for its retry time, so the first request
    // need not wait.
    bool Started = false;
};

struct TSignalOSMixer::TWatch {
    QObject Context;  // the deferred deliveries end with the watch
    std::vector<std::unique_ptr<QSocketNotifier>> Notifiers;
    // Keeps at most one deferred delivery pending, however many line operations run before the
    // event loop does. DeviceEvents clears it.
    bool DeliveryQueued = false;
};

// Brings the device and the tree up to date before a line operation. Callers must look up their
// line afterwards, since Rebuild frees the nodes of the previous tree.
void TSignalOSMixer::Synchronise() {
    if (!FDevice.IsOpen()) return;
    FDevice.Update();
    if (FDevice.Generation() != FGeneration) Rebuild();
    if (!FDevice.HasEvents()) return;
    // Opened without its change events: the changes met are not reported.
    if (!XWatch) {
        // Takes the events off the queue and drops them, so that they do not pile up with nobody
        // to deliver them.
        FDevice.HandleEvents();
        return;
    }
    if (!XWatch->DeliveryQueued) {
        XWatch->DeliveryQueued = true;
        // Delivery waits for the event loop so that handlers do not run in the middle of a line
        // operation, where they could change the tree or close the device under it.
        QTimer::singleShot(0, &XWatch->Context, [this] { DeviceEvents(); });
    }
}

namespace {

// The read-only published properties have no setter of their own.
template <class V>
void IgnoreValue(TSignalOSMixer&, V) {}

}  // namespace

const TClassInfo& TSignalOSMixer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalOSMixer>(
        "TSignalOSMixer", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TSignalOSMixer>& p) {
            using M = TSignalOSMixer;
            p.Integer("DriverVersion", &M::DriverVersion, &IgnoreValue<uint32_t>).NotStored();
            p.Integer("ProductId", &M::ProductId, &IgnoreValue<uint16_t>).NotStored();
            p.Integer("NumberOfLine", &M::NumberOfLine, &IgnoreValue<int>).NotStored();
            p.String("Manufacturer", &M::Manufacturer, &IgnoreValue<const std::string&>).NotStored();
            p.String("ProductName", &M::ProductName, &IgnoreValue<const std::string&>).NotStored();
            p.Integer("MixerId", &M::MixerId, &M::SetMixerId);
        });
    return info;
}

TSignalOSMixer::TSignalOSMixer(TComponent* AOwner) : TComponent(AOwner) {
    // The names are read once. A mixer identifier is an index into this list, so devices that
    // appear later are not selectable through this object.
    FDeviceNames = MixerDeviceNames();
    FMixersCount = static_cast<int32_t>(FDeviceNames.size());
    FDestinations = std::make_unique<TMixerDestinations>(nullptr);
    if (FMixersCount > 0) SetMixerId(0);
}

// FAlive turns false first: DeviceEvents holds its own reference to the flag and so learns that a
// handler destroyed the mixer without touching the object.
TSignalOSMixer::~TSignalOSMixer() {
    *FAlive = false;
    CloseMixer();
}

void TSignalOSMixer::CloseMixer() {
    // The notifiers must go before FDevice.Close, because they watch descriptors that belong to
    // the open device. Dropping the watch also cancels a queued delivery.
    XWatch.reset();
    for (auto& meter : FMeters) meter.reset();
    FDestinations = std::make_unique<TMixerDestinations>(nullptr);
    FDevice.Close();
    FMixerId = -1;
    FNumberOfLine = 0;
}

void TSignalOSMixer::SetMixerId(int32_t Value) {
    // An identifier out of range is ignored and the current device stays open. One in range closes
    // it first, even if it names the same device, so a failed opening leaves MixerId at -1.
    if (Value < 0 || Value >= FMixersCount) return;
    CloseMixer();
    const std::string& name = FDeviceNames[static_cast<size_t>(Value)];
    // Twice with the change events watched, then a third time without them.
    bool watched = true;
    if (FDevice.Open(name) < 0 && FDevice.Open(name) < 0) {
        if (FDevice.Open(name) < 0) return;
        watched = false;
    }
    FMixerId = Value;
    FManufacturer = FDevice.Driver();
    FProductName = FDevice.CardName();
    FProductId = 0;
    FDriverVersion = FDevice.DriverVersion();
    TServerDevice server;
    // The card's own details are set above as defaults, and the server replaces just the ones it
    // knows. This lookup can hold up the caller for as long as the timeout allows.
    if (FindServerDevice(ServerKey(), server, kServerTimeoutMs)) {
        if (!server.Vendor.empty()) FManufacturer = server.Vendor;
        if (!server.Product.empty()) FProductName = server.Product;
        if (server.ProductId >= 0) FProductId = static_cast<uint16_t>(server.ProductId);
    }
    Rebuild();
    if (!watched) return;
    // An existing XWatch is also the sign that changes are reported; Synchronise tests it to
    // choose between queueing a delivery and dropping the events.
    XWatch = std::make_unique<TWatch>();
    for (int fd : FDevice.PollDescriptors()) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // The connection ends with its notifier, which XWatch owns, so the captured pointer is not
        // used after CloseMixer.
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { DeviceEvents(); });
        XWatch->Notifiers.push_back(std::move(notifier));
    }
}

// Replaces the whole tree, which invalidates earlier pointers to lines and controls, and records
// the generation it matches. The peak meters are keyed by direction and carry on.
void TSignalOSMixer::Rebuild() {
    FDestinations = std::make_unique<TMixerDestinations>(this);
    FGeneration = FDevice.Generation();
    FNumberOfLine = FDestinations->Count();
}

// Works in three steps: collect the lines of removed elements from the old tree, rebuild if
// needed, then collect added lines and changed controls from the new tree. Handlers run last, over
// plain identifiers, so they may cause another rebuild without harming the loops.
void TSignalOSMixer::DeviceEvents() {
    // Cleared before the handlers run, so a line operation called from one of them can queue a
    // further delivery.
    if (XWatch) XWatch->DeliveryQueued = false;
    const std::vector<TMixerEvent> events = FDevice.HandleEvents();
    if (events.empty()) return;
    // Remembered so that the loops below notice when a handler has closed this device or opened
    // another.
    const long long handle = FDevice.Handle();
    // The lines of an element, with the controls it stands behind.
    auto linesOf = [this](const std::string& Name, std::vector<int32_t>* Lines, std::vector<int32_t>* Controls) {
        for (int d = 0; d < FDestinations->Count(); ++d) {
            TMixerDestination* dest = FDestinations->GetDestination(d);
            auto visit = [&](const TMixerLineData& Line, const TMixerControls& Own) {
                if (Line.Name != Name) return;
                if (Lines) Lines->push_back(Line.LineID);
                if (Controls)
                    for (int c = 0; c < Own.Count(); ++c) Controls->push_back(Own.GetControl(c)->ControlID);
                // A capture source's switch is shown as an item of a list on the destination, so a
                // change of the element counts as a change of that list too.
                if (Controls && Line.Direction == TMixerDirection::Capture)
                    for (int c = 0; c < dest->Controls().Count(); ++c) {
                        const TMixerControlData* list = dest->Controls().GetControl(c);
                        if (list->IsList() && ItemOf(*list, Line.LineID) >= 0) Controls->push_back(list->ControlID);
                    }
            };
            visit(dest->Data(), dest->Controls());
            for (int k = 0; k < dest->Connections().Count(); ++k) {
                TMixerConnection* conn = dest->Connections().GetConnection(k);
                visit(conn->Data(), conn->Controls());
            }
        }
    };
    std::vector<int32_t> lineIds, controlIds;
    bool structure = false;
    for (const TMixerEvent& e : events)
        if (e.Kind == TMixerEventKind::Removed) {
            // A removed element has no line in the new tree, so its identifiers must be taken
            // before Rebuild; they follow the old numbering.
            linesOf(e.Name, &lineIds, nullptr);
            structure = true;
        } else if (e.Kind == TMixerEventKind::Added) {
            structure = true;
        }
    // The old topology holds handles of removed elements: rebuild it before anyone hears.
    if (structure || FDevice.Generation() != FGeneration) Rebuild();
    for (const TMixerEvent& e : events)
        if (e.Kind == TMixerEventKind::Added)
            linesOf(e.Name, &lineIds, nullptr);
        else if (e.Kind == TMixerEventKind::Value)
            linesOf(e.Name, nullptr, &controlIds);
    std::shared_ptr<bool> alive = FAlive;
    for (int32_t id : lineIds) {
        // The flag is tested before FDevice because the previous handler may have destroyed this
        // object, FDevice included.
        if (!*alive || FDevice.Handle() != handle) return;
        if (FOnLineChange) FOnLineChange(this, handle, id);
    }
    for (int32_t id : controlIds) {
        if (!*alive || FDevice.Handle() != handle) return;
        if (FOnControlChange) FOnControlChange(this, handle, id);
    }
}

// ----- line operations -----

namespace {

// The pointers are borrowed from the tree and hold until the next Rebuild. Destination is the
// line's parent, or the line's own node for a destination, and its controls include the selection
// lists.
struct TLine {
    const TMixerLineData* Data = nullptr;
    const TMixerControls* Controls = nullptr;
    const TMixerDestination* Destination = nullptr;
    bool IsSource = false;
};

bool FindLine(const TMixerDestinations* Destinations, int ADestination, int AConnection, TLine& Line) {
    // Connection -1 means the destination itself; lower numbers are refused here, and indexes past
    // the end come back as null from the lists.
    if (!Destinations || AConnection < -1) return false;
    const TMixerDestination* dest = Destinations->GetDestination(ADestination);
    if (!dest) return false;
    Line.Destination = dest;
    if (AConnection == -1) {
        Line.Data = &dest->Data();
        Line.Controls = &dest->Controls();
        return true;
    }
    const TMixerConnection* conn = dest->Connections().GetConnection(AConnection);
    if (!conn) return false;
    Line.Data = &conn->Data();
    Line.Controls = &conn->Controls();
    Line.IsSource = true;
    return true;
}

int RequestChannels(const TMixerControlData& Control, const TMixerLineData& Line) {
    // An unjoined six-channel line gives 6, but callers only ask whether it is at least 2, and
    // then handle channels 0 and 1.
    return (Control.Flags & kMixerControlUniform) ? 1 : Line.Channels;
}

// The element behind item Item of a select list of Destination.
int ItemElement(const TMixerDestination& Destination, int32_t LineID) {
    for (int k = 0; k < Destination.Connections().Count(); ++k) {
        const TMixerConnection* conn = Destination.Connections().GetConnection(k);
        if (conn->Data().LineID == LineID) return conn->Data().Element;
    }
    return -1;
}

}  // namespace

// Volume and mute are read independently, and one of them is enough for success. A part that could
// not be read keeps -1, which SetVolume takes as leave unchanged.
bool TSignalOSMixer::GetVolume(int ADestination, int AConnection, int& LeftVol, int& RightVol, int& Mute,
                               bool& Stereo, bool& VolDisabled, bool& MuteDisabled, bool& MuteIsSelect) {
    Stereo = false;
    MuteDisabled = true;
    VolDisabled = true;
    LeftVol = RightVol = Mute = -1;
    MuteIsSelect = false;
    Synchronise();
    TLine line;
    if (!FindLine(FDestinations.get(), ADestination, AConnection, line)) return false;
    const TMixerLineData& data = *line.Data;
    bool volumeDone = false, muteDone = false;
    for (int i = 0; i < line.Controls->Count() && !(volumeDone && muteDone); ++i) {
        const TMixerControlData& c = *line.Controls->GetControl(i);
        if (c.Flags & kMixerControlMultiple) continue;
        if (c.Kind == mcVolume && !volumeDone) {
            const int channels = RequestChannels(c, data);
            long left = 0, right = 0;
            if (FDevice.GetVolume(data.Element, data.Direction, 0, left) < 0) continue;
            // The left value waits in a local until the right one is read, so a failure here does
            // not leave half a volume in the outputs.
            if (channels >= 2 && FDevice.GetVolume(data.Element, data.Direction, 1, right) < 0) continue;
            volumeDone = true;
            VolDisabled = (c.Flags & kMixerControlDisabled) != 0;
            LeftVol = static_cast<int>(left);
            Stereo = channels >= 2;
            // A uniform control repeats its value: a joined level of 40 answers 40 and 40 with
            // Stereo false.
            RightVol = Stereo ? static_cast<int>(right) : LeftVol;
        } else if (c.Kind == mcMute && !muteDone) {
            bool on = false;
            if (FDevice.GetSwitch(data.Element, data.Direction, 0, on) < 0) continue;
            muteDone = true;
            MuteDisabled = (c.Flags & kMixerControlDisabled) != 0;
            Mute = on ? 0 : 1;
        }
    }
    // Reached by a source without a readable mute control, typically a capture source. Here Mute
    // has the opposite sense: 1 means selected, so the sound is on, and MuteIsSelect tells the
    // caller so.
    if (!muteDone && line.IsSource) {
        const TMixerControls& lists = line.Destination->Controls();
        for (int i = 0; i < lists.Count(); ++i) {
            const TMixerControlData& c = *lists.GetControl(i);
            bool selected = false;
            if (!c.IsList() || ItemOf(c, data.LineID) < 0 ||
                FDevice.GetSwitch(data.Element, TMixerDirection::Capture, 0, selected) < 0)
                continue;
            muteDone = true;
            Mute = selected ? 1 : 0;
            MuteDisabled = (c.Flags & kMixerControlDisabled) != 0;
            MuteIsSelect = true;
            break;
        }
    }
    return volumeDone || muteDone;
}

namespace {

// Writes the selection of the line's item in a select list: a single-select list has every
// other item deselected first. Succeeds when the item then reads back as asked: a group
// made from an enumerated source always has one item selected, so deselecting its selected
// item fails.
bool WriteSelection(TMixerDevice& Device, const TMixerDestination& Destination, const TMixerControlData& List,
                    const TMixerLineData& Line, bool Selected) {
    if (List.Kind == mcMux)
        for (int32_t item : List.Items) {
            const int element = ItemElement(Destination, item);
            if (item != Line.LineID && element >= 0 &&
                Device.SetSwitchAll(element, TMixerDirection::Capture, false) < 0)
                return false;
        }
    // Starts as the opposite of the request, so that a value left unwritten cannot pass for
    // success.
    bool now = !Selected;
    if (Device.SetSwitchAll(Line.Element, TMixerDirection::Capture, Selected) < 0) return false;
    // The group's other items change with it: read back what the device now holds (an
    // element list refreshed meanwhile leaves the index stale: no success then).
    const unsigned generation = Device.Generation();
    // Only the device is refreshed here. The tree is left alone, so Line and Destination stay
    // valid to the end of the call; the next Synchronise rebuilds it if the generation moved.
    Device.Update();
    return Device.Generation() == generation && Device.GetSwitch(Line.Element, TMixerDirection::Capture, 0, now) >= 0 && now == Selected;
}

}  // namespace

bool TSignalOSMixer::SetVolume(int ADestination, int AConnection, int LeftVol, int RightVol, int Mute) {
    Synchronise();
    TLine line;
    if (!FindLine(FDestinations.get(), ADestination, AConnection, line)) return false;
    const TMixerLineData& data = *line.Data;
    // A part given as -1 counts as done and successful from the start: volumes of -1 with Mute 1
    // touch the switch alone. A LeftVol of -1 skips the volume whatever RightVol says.
    bool volumeDone = LeftVol == -1, muteDone = Mute == -1;
    bool volumeOk = volumeDone, muteOk = muteDone;
    for (int i = 0; i < line.Controls->Count() && !(volumeDone && muteDone); ++i) {
        const TMixerControlData& c = *line.Controls->GetControl(i);
        if (c.Flags & kMixerControlMultiple) continue;
        if (c.Kind == mcVolume && !volumeDone) {
            // Marked done before the attempt, so a failed write is reported rather than retried on
            // another control.
            volumeDone = true;
            // A right volume of -1 follows the left one.
            const long right = RightVol == -1 ? LeftVol : RightVol;
            const bool twoChannels = RequestChannels(c, data) >= 2;
            // The simple mixer ignores a value outside the range and reports success.
            auto inRange = [&c](long V) { return V >= c.Minimum && V <= c.Maximum; };
            // Both values are checked before either is written: with a range of 0 to 87, a request
            // for 40 and 90 on two unjoined channels changes nothing.
            volumeOk = inRange(LeftVol) && (!twoChannels || inRange(right)) && FDevice.SetVolume(data.Element, data.Direction, 0, LeftVol) >= 0 &&
                       (!twoChannels || FDevice.SetVolume(data.Element, data.Direction, 1, right) >= 0);
        } else if (c.Kind == mcMute && !muteDone) {
            muteDone = true;
            // The switch is on when sound passes, hence the inversion; a nonzero Mute turns it
            // off.
            muteOk = FDevice.SetSwitchAll(data.Element, data.Direction, Mute == 0) >= 0;
        }
    }
    if (!muteDone && line.IsSource) {
        const TMixerControls& lists = line.Destination->Controls();
        for (int i = 0; i < lists.Count() && !muteDone; ++i) {
            const TMixerControlData& c = *lists.GetControl(i);
            if (!c.IsList() || ItemOf(c, data.LineID) < 0) continue;
            muteDone = true;
            // No inversion for a selection: nonzero selects the source, matching what GetVolume
            // answers for it.
            muteOk = WriteSelection(FDevice, *line.Destination, c, data, Mute != 0);
        }
    }
    // A part that was asked for but has no control on this line leaves its done flag false, and
    // the call fails.
    return volumeDone && muteDone && volumeOk && muteOk;
}

bool TSignalOSMixer::GetMute(int ADestination, int AConnection, bool& Mute) {
    Mute = false;
    Synchronise();
    TLine line;
    if (!FindLine(FDestinations.get(), ADestination, AConnection, line)) return false;
    const TMixerLineData& data = *line.Data;
    for (int i = 0; i < line.Controls->Count(); ++i)
        if (line.Controls->GetControl(i)->Kind == mcMute) {
            bool on = false;
            // A mute control that cannot be read ends the call; the selection lists are consulted
            // only when the line has no mute control.
            if (FDevice.GetSwitch(data.Element, data.Direction, 0, on) < 0) return false;
            Mute = !on;
            return true;
        }
    if (!line.IsSource) return false;
    const TMixerControls& lists = line.Destination->Controls();
    for (int i = 0; i < lists.Count(); ++i) {
        const TMixerControlData& c = *lists.GetControl(i);
        bool selected = false;
        if (c.IsList() && ItemOf(c, data.LineID) >= 0 &&
            FDevice.GetSwitch(data.Element, TMixerDirection::Capture, 0, selected) >= 0) {
            // True means selected here, not silent. GetVolume's MuteIsSelect tells the two
            // meanings apart.
            Mute = selected;
            return true;
        }
    }
    return false;
}

bool TSignalOSMixer::SetMute(int ADestination, int AConnection, bool Mute) {
    Synchronise();
    TLine line;
    if (!FindLine(FDestinations.get(), ADestination, AConnection, line)) return false;
    const TMixerLineData& data = *line.Data;
    for (int i = 0; i < line.Controls->Count(); ++i)
        if (line.Controls->GetControl(i)->Kind == mcMute)
            return FDevice.SetSwitchAll(data.Element, data.Direction, !Mute) >= 0;
    if (!line.IsSource) return false;
    const TMixerControls& lists = line.Destination->Controls();
    for (int i = 0; i < lists.Count(); ++i) {
        const TMixerControlData& c = *lists.GetControl(i);
        // A source stands in one list at most, so a failed write finds no second list and the call
        // answers false.
        if (c.IsList() && ItemOf(c, data.LineID) >= 0 && WriteSelection(FDevice, *line.Destination, c, data, Mute))
            return true;
    }
    return false;
}

// The device lookup and the peak meters use the same key, so both look for the server's
// counterpart of the open card.
TServerDeviceKey TSignalOSMixer::ServerKey() const {
    return TServerDeviceKey{FDevice.Card(), FDevice.Driver(), FDevice.CardName()};
}

// Returns a running meter or null. FMeters keeps ownership, and a later call or CloseMixer may
// destroy the meter, so the pointer must not be stored.
TServerPeakMeter* TSignalOSMixer::Meter(TMixerDirection Dir) {
    std::unique_ptr<TMeter>& meter = FMeters[Dir == TMixerDirection::Playback ? 0 : 1];
    if (!meter) meter = std::make_unique<TMeter>();
    if (meter->Stream && !meter->Stream->Running()) meter->Stream.reset();
    const auto now = std::chrono::steady_clock::now();
    // The interval runs from the last start, not from the failure. A stream started at 0 s that
    // stops at 10 s is restarted on the next call; if that fails, calls answer null until about 13
    // s.
    if (!meter->Stream && (!meter->Started || now - meter->LastStart >= std::chrono::milliseconds(kServerRetryMs))) {
        meter->Started = true;
        // Taken before the connection attempt, so the time spent waiting for the server counts
        // towards the retry interval.
        meter->LastStart = now;
        meter->Stream = std::make_unique<TServerPeakMeter>(ServerKey(), Dir, kServerTimeoutMs);
        if (!meter->Stream->Running()) meter->Stream.reset();
    }
    return meter->Stream.get();
}

bool TSignalOSMixer::GetPeak(int ADestination, int AConnection, int& LeftPeak, int& RightPeak) {
    LeftPeak = 0;
    RightPeak = 0;
    Synchronise();
    TLine line;
    if (!FindLine(FDestinations.get(), ADestination, AConnection, line)) return false;
    // The meter depends on the direction alone, so a destination and its sources answer from the
    // same stream.
    TServerPeakMeter* meter = Meter(line.Data->Direction);
    float left = 0, right = 0;
    if (!meter || !meter->Read(left, right)) return false;
    // Full scale (1) and above is 32767; NaN, as anything below 0, is 0.
    auto level = [](float Peak) { return std::max(0, int(FloatToIntSaturate<int16_t>(Peak * 32767.0f))); };
    // With readings of 0.25 and 0.5, a one-channel line shows 0.5 on both sides, a stereo line
    // shows them separately, and a four-channel line shows 0.25 twice.
    LeftPeak = level(line.Data->Channels >= 2 ? left : std::max(left, right));
    // Value 1 for a two-channel line only; any other line answers its first value twice.
    RightPeak = line.Data->Channels == 2 ? level(right) : LeftPeak;
    return true;
}

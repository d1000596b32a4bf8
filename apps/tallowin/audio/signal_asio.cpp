/*
 * Streams samples between an ASIO driver and a signal pipeline: selected inputs are gathered into
 * blocks for a handler, and blocks pulled from Inputs() go to selected outputs. A driver callback
 * finds its instance through a table row, and a pass converts one half of the double buffer on the
 * driver's or the buffer thread. Posted notices tell the owning thread to fill output, take input
 * or stop. csIn and csOut guard the shared samples; FPassLock keeps passes apart; FInPass and the
 * run number FRun let Stop wait for them. Open a driver and select channels before Start.
 */
#include "apps/tallowin/audio/signal_asio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

#include "apps/tallowin/audio/core_audio_format.h"
#include "apps/tallowin/audio/signal_core_audio.h"
#include "dsp/pipeline/signal.h"
#include "numeric/math/sample_conversions.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"

// ----- sample types ---------------------------------------------------------------------

namespace {

// One supported driver format. FullScale is the largest positive value of an integer format and
// 1.0 for the float formats; the scale factors in CreateBuffers are built from it.
struct TAsioTypeRow {
    int32_t Type;
    TAsioPrecision Precision;
    double FullScale;
    int LowBits;  // 32-bit words carrying fewer valid bits in the low end (0: all)
};

// For a row with LowBits set, FullScale has to be 2^(LowBits-1) - 1, as 131071 is for 18 bits:
// SamplesToAsio takes its limits from FullScale, AsioToSamples its shift from LowBits. The table
// holds little-endian formats alone, and both conversions pass that byte order on.
const TAsioTypeRow kAsioTypes[] = {
    {ASIOSTInt16LSB, asio::asp16, 32767.0, 0},        {ASIOSTInt24LSB, asio::asp24, 8388607.0, 0},
    {ASIOSTInt32LSB, asio::asp32, 2147483647.0, 0},   {ASIOSTFloat32LSB, asio::asp32f, 1.0, 0},
    {ASIOSTFloat64LSB, asio::asp64f, 1.0, 0},         {ASIOSTInt32LSB16, asio::asp32_16, 32767.0, 16},
    {ASIOSTInt32LSB18, asio::asp32_18, 131071.0, 18}, {ASIOSTInt32LSB20, asio::asp32_20, 524287.0, 20},
    {ASIOSTInt32LSB24, asio::asp32_24, 8388607.0, 24},
};

// Throws for a type outside the table. While a driver is being opened TryOpenDriver turns that
// into a failed opening; in CreateBuffers it reaches the caller of Start.
const TAsioTypeRow& RowOf(int32_t Type) {
    for (const TAsioTypeRow& r : kAsioTypes)
        if (r.Type == Type) return r;
    throw Exception("ASIO sample type not recognized: [" + std::to_string(Type) + "]. Driver not supported!");
}

// The memory layout handed to the general conversions. The default is meant for full 32-bit
// integers; the types with LowBits land there too, but both conversions deal with them before they
// ask for a layout.
TPrecision StoredAs(int32_t Type) {
    switch (Type) {
        case ASIOSTInt16LSB: return prSmallInt;
        case ASIOSTInt24LSB: return prInt24;
        case ASIOSTFloat32LSB: return prSingle;
        case ASIOSTFloat64LSB: return prDouble;
        default: return prInteger;
    }
}

const char* const kNotLoaded = "ASIO driver not loaded.";

// The bytes of one driver sample of Type.
size_t AsioSampleBytes(int32_t Type) {
    // SilenceHalf sizes its clearing by this, so a new row in kAsioTypes whose samples are not 4
    // bytes wide needs a case here as well as in StoredAs.
    switch (Type) {
        case ASIOSTInt16LSB: return 2;
        case ASIOSTInt24LSB: return 3;
        case ASIOSTFloat64LSB: return 8;
        default: return 4;
    }
}

}  // namespace

TAsioPrecision AsioPrecisionOf(int32_t SampleType) { return RowOf(SampleType).Precision; }

double AsioFullScale(int32_t SampleType) { return RowOf(SampleType).FullScale; }

// Scale is applied to the driver's own number range, so it has to carry the whole step from the
// driver's full scale to that of the chosen precision.
void AsioToSamples(const void* Src, int32_t SampleType, TSample* Dst, int n, TSample Scale) {
    const TAsioTypeRow& row = RowOf(SampleType);
    if (row.LowBits > 0) {
        // With 24 valid bits the shift is 8: the word 0x00FFFFFF becomes 0xFFFFFF00 and comes back
        // as -1, so the sign is taken from bit 23 and not from the unused top byte.
        const int shift = 32 - row.LowBits;
        const auto* src = static_cast<const uint8_t*>(Src);
        for (int i = 0; i < n; ++i) {
            uint32_t w;
            // Copied bytewise, so that the driver's memory needs no particular alignment.
            std::memcpy(&w, src + 4 * static_cast<size_t>(i), 4);
            // The low bits to the top and arithmetically back: the upper bits are ignored.
            const int32_t v = static_cast<int32_t>(w << shift) >> shift;
            Dst[i] = static_cast<TSample>(v) * Scale;
        }
        return;
    }
    MemoryToSamples(Src, Dst, n, StoredAs(SampleType), boLittleEndian);
    if (Scale != TSample(1))
        for (int i = 0; i < n; ++i) Dst[i] *= Scale;
}

// Scratch needs room for n samples. The scaled values go there so that Src, which
// MonitorOutputBuffer may read later, keeps the pipeline's own range.
void SamplesToAsio(const TSample* Src, int32_t SampleType, void* Dst, int n, TSample Scale, TSample* Scratch) {
    const TAsioTypeRow& row = RowOf(SampleType);
    for (int i = 0; i < n; ++i) Scratch[i] = Src[i] * Scale;
    if (row.LowBits > 0) {
        // Held to the valid bits' range, carried in the low end of the word.
        const double top = row.FullScale, bottom = -row.FullScale - 1.0;
        auto* out = static_cast<uint8_t*>(Dst);
        for (int i = 0; i < n; ++i) {
            double v = std::nearbyint(static_cast<double>(Scratch[i]));
            // Written as a negated comparison so that NaN enters the branch too: it becomes 0,
            // while a value above the range becomes top. A plain v > top would let NaN through to
            // the integer cast, which is undefined for it.
            if (!(v <= top)) v = std::isnan(v) ? 0.0 : top;
            if (v < bottom) v = bottom;
            // The cast is defined because v now lies between bottom and top, for 16 valid bits
            // between -32768 and 32767.
            const int32_t w = static_cast<int32_t>(v);
            std::memcpy(out + 4 * static_cast<size_t>(i), &w, 4);
        }
        return;
    }
    SamplesToMemory(Dst, Scratch, n, StoredAs(SampleType), rnRound, boLittleEndian);
}

// ----- the process-wide tables ----------------------------------------------------------

namespace {

// The open instance for each driver index, null while there is none. Atomic, because driver
// threads read it while the owning thread opens and closes drivers.
std::atomic<TSignalAsio*> AsioInstanceTable[TSignalAsio::kMaxDrivers];
// Claims on each driver index, held from TryOpenDriver to CloseDriver, so that one row of the
// table cannot serve two instances.
std::atomic<int> AsioDriverOpenCount[TSignalAsio::kMaxDrivers];

// The ASIO buffer callbacks carry no user pointer to tell which object they are for. Each row
// therefore gets its own set of static functions with the row number compiled in, and that number
// leads to the instance through AsioInstanceTable.
template <int Row>
struct TAsioRow {
    static void BufferSwitch(int32_t Half, int32_t Direct) { TSignalAsio::BufferSwitchAt(Row, Half, Direct); }
    static void RateChanged(double Rate) { TSignalAsio::SampleRateDidChangeAt(Row, Rate); }
    static int32_t Message(int32_t Selector, int32_t Value, void*, double*) {
        return TSignalAsio::AsioMessageAt(Row, Selector, Value);
    }
    // The time record is only read, and no record is handed back. The direct-process argument is
    // ignored: this route always processes on the calling thread.
    static TASIOTime* TimeInfo(TASIOTime* Params, int32_t Half, int32_t) {
        TSignalAsio::BufferSwitchTimeInfoAt(Row, Params, Half);
        return nullptr;
    }
    static constexpr TASIOCallbacks Callbacks() { return {BufferSwitch, RateChanged, Message, TimeInfo}; }
};

// Expands the sequence 0, 1, 2 and so on into one TAsioRow per driver index, so the position in
// the array and the row number inside the functions agree.
template <int... Rows>
constexpr std::array<TASIOCallbacks, sizeof...(Rows)> MakeTable(std::integer_sequence<int, Rows...>) {
    return {TAsioRow<Rows>::Callbacks()...};
}

const std::array<TASIOCallbacks, TSignalAsio::kMaxDrivers> AsioCallbackTable =
    MakeTable(std::make_integer_sequence<int, TSignalAsio::kMaxDrivers>());

}  // namespace

// ----- construction ---------------------------------------------------------------------

const TClassInfo& TSignalAsio::StaticClassInfo() {
    // A function-local static: built at the first call and shared by all later ones, with the
    // language guarding that first call between threads.
    static const TClassInfo info = TClassInfo::Make<TSignalAsio>(
        "TSignalAsio", &TSignalList::StaticClassInfo(), [](TPropertyBuilder<TSignalAsio>& p) {
            using A = TSignalAsio;
            const std::vector<std::string> precisions = {"prDouble",   "prSingle", "prInteger", "prCardinal",
                                                         "prSmallInt", "prWord",   "prShortInt", "prByte",
                                                         "prMuLaw",    "prALaw",   "prInt24"};
            p.Enumeration("InputPrecision", &A::InputPrecision, &A::SetInputPrecision, precisions, prSmallInt);
            p.Enumeration("OutputPrecision", &A::OutputPrecision, &A::SetOutputPrecision, precisions, prSmallInt);
            p.Double("SamplingFrequency", &A::SamplingFrequency, &A::SetSamplingFrequency);
            p.Integer("ExtendedBufferTime", &A::ExtendedBufferTime, &A::SetExtendedBufferTime, 500);
            p.Integer("DesiredLatency", &A::DesiredLatency, &A::SetDesiredLatency, 50);
            p.Boolean("DesiredLatencyFromDriver", &A::DesiredLatencyFromDriver, &A::SetDesiredLatencyFromDriver, true);
            p.Integer("InputDataLength", &A::InputDataLength, &A::SetInputDataLength, 4096);
        });
    return info;
}

// Both hooks given to FFeed end in FNotifier, which does not exist until the body has run, so they
// may not be called during construction.
TSignalAsio::TSignalAsio(TComponent* AOwner)
    : TSignalList(AOwner), FFeed({[this] { Post(WM_ASIO_FILL_OUTPUT); }, [this] { Post(WM_ASIO_STOPPED); }}) {
    TAnalysisList::SetActive(false);
    TAnalysisList::SetContinuous(false);
    SetCount(0);
    FNotifier = std::make_unique<TOwnerNotifier>([this](const TOwnerNotice& n) { HandleNotice(n); });
    // The thread calls DeferredPass over and over. An error it reports arrives in Failed without a
    // run number, and Failed then uses the run of the last pass.
    FBufferThread = std::make_unique<TBufferThread>([this] { DeferredPass(); },
                                                    [this](const std::string& m) { Failed(m); });
    // Driver indexes everywhere in the class are positions in this list.
    ReadAsioDriverList(driverlist);
}

// Ends the run, closes the driver and then drops the notifier.
TSignalAsio::~TSignalAsio() {
    try {
        Stop();
    } catch (...) {
        // Nothing leaves a destructor: the driver is closed below whatever it answered.
    }
    // Its own call of Stop returns at once here, since the one above has already cleared
    // FActiveFlag, even if it threw afterwards.
    CloseDriver();
    // Goes after the driver, because callbacks and passes post through it until the driver is
    // closed.
    FNotifier.reset();
}

// ----- settings -------------------------------------------------------------------------

void TSignalAsio::SetExtendedBufferTime(int Value) { FExtendedBufferTime = std::clamp(Value, 50, 5000); }

// Without a driver, or while the component is loading, the value is just stored; opening a driver
// replaces it with the rate the driver reports.
void TSignalAsio::SetSamplingFrequency(double Value) {
    if (Value == FSamplingFrequency) return;
    FSamplingFrequency = Value;
    if (FDriver && !Loading()) SetSampleRate(Value);
}

// Passes without a source or without selected outputs; otherwise the source must supply one signal
// for each selected output, as FillOutputBuffers pairs them by position.
void TSignalAsio::MatchInputs() {
    TAnalysisList* source = Inputs();
    if (source && FOutputChannelCount > 0 && source->Count() != FOutputChannelCount)
        throw Exception("fOutputChannelCount <> Inputs.Count");
}

// A guard: it returns quietly when a driver is open and throws when there is none. The methods
// that use FDriver unconditionally on the caller's behalf begin with it.
void TSignalAsio::NotDriver() const {
    if (!FDriver) throw Exception(kNotLoaded);
}

// Index is the driver's channel number. With no channels known the list is empty, and each index
// throws.
bool TSignalAsio::InputsSelected(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(InputChannelsSelected.size()))
        throw Exception("InputsSelected[i]: range check error!");
    return InputChannelsSelected[static_cast<size_t>(Index)];
}

void TSignalAsio::SetInputsSelected(int Index, bool Value) {
    if (Index < 0 || Index >= static_cast<int>(InputChannelsSelected.size()))
        throw Exception("InputsSelected[i]: range check error!");
    InputChannelsSelected[static_cast<size_t>(Index)] = Value;
    // Counted anew from the flags, so that selecting a channel twice does not count it twice. The
    // driver hears of the selection at the next CreateBuffers.
    FInputChannelCount = static_cast<int>(std::count(InputChannelsSelected.begin(), InputChannelsSelected.end(), true));
}

bool TSignalAsio::OutputsSelected(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(OutputChannelsSelected.size()))
        throw Exception("OutputsSelected[i]: range check error!");
    return OutputChannelsSelected[static_cast<size_t>(Index)];
}

void TSignalAsio::SetOutputsSelected(int Index, bool Value) {
    if (Index < 0 || Index >= static_cast<int>(OutputChannelsSelected.size()))
        throw Exception("OutputsSelected[i]: range check error!");
    OutputChannelsSelected[static_cast<size_t>(Index)] = Value;
    // This count is what the source's signal count is compared with, in MatchInputs and at each
    // pull in FillOutputBuffers.
    FOutputChannelCount =
        static_cast<int>(std::count(OutputChannelsSelected.begin(), OutputChannelsSelected.end(), true));
}

// ----- drivers --------------------------------------------------------------------------

void TSignalAsio::GetDriverList(TStringList& Dst) const {
    Dst.Clear();
    for (const TAsioDriverDesc& d : driverlist) Dst.Add(d.name);
}

std::string TSignalAsio::DriverName() const {
    return FDriverIndex >= 0 ? driverlist[static_cast<size_t>(FDriverIndex)].name : std::string();
}

// The first driver of that name is taken. A name that is not in the list leaves the current driver
// open and raises nothing.
void TSignalAsio::SetDriverName(const std::string& Value) {
    if (Value == DriverName()) return;
    for (size_t i = 0; i < driverlist.size(); ++i)
        if (driverlist[i].name == Value) {
            SetDriverIndex(static_cast<int>(i));
            return;
        }
}

// An index of -1 closes the driver and opens none. An index out of range throws before the current
// driver is touched.
void TSignalAsio::SetDriverIndex(int Value) {
    if (Value == FDriverIndex) return;
    if (Value < -1 || Value >= static_cast<int>(driverlist.size()))
        throw Exception("Selected ASIO driver index does not exist!");
    CloseDriver();
    // The old driver is already closed, so a failed opening leaves the component without one and
    // FDriverIndex at -1. The index is set after success because CloseDriver takes it as proof
    // that there is something to close.
    if (Value >= 0 && TryOpenDriver(Value)) FDriverIndex = Value;
}

// Throws when the index is too high or the driver is already in use in this process; a driver that
// cannot be created or answers badly gives false.
bool TSignalAsio::TryOpenDriver(int Index) {
    if (Index > kMaxDrivers - 1)
        throw Exception("TSignalAsio.TryOpenDriver: Driver index exceeds maximum driver index allowed (" +
                        std::to_string(kMaxDrivers - 1) + ")!");
    // The count is raised first and judged by its result: of two instances opening the same driver
    // at once one sees 1 and goes on, the other sees 2, takes its claim back and throws. Testing
    // before adding would let both through.
    if (AsioDriverOpenCount[Index].fetch_add(1) + 1 > 1) {
        AsioDriverOpenCount[Index].fetch_sub(1);
        throw Exception("TSignalAsio.TryOpenDriver: Only one active driver instance (Index: " + std::to_string(Index) +
                        ") is allowed per process!");
    }
    callbacks = AsioCallbackTable[static_cast<size_t>(Index)];
    bool ok = false;
    try {
        FDriver = CreateAsioDriver(driverlist[static_cast<size_t>(Index)]);
        // Init fails with a negative answer only.
        if (FDriver && FDriver->Init(FNotifier.get()) >= 0) {
            FDriverVersion = FDriver->GetDriverVersion();
            double rate = 0;
            if (FDriver->GetSampleRate(rate) == ASE_OK) {
                FSamplingFrequency = rate;
                ok = QueryDriverChannels();
            }
        }
    } catch (...) {
        ok = false;
    }
    if (ok) {
        // Published after everything has succeeded: a callback that comes during the opening finds
        // no instance and returns.
        AsioInstanceTable[Index].store(this);
        return true;
    }
    // The driver is released before its claim, so that nobody else can open it while this object
    // still exists. CloseDriver keeps the same order.
    FDriver.reset();
    AsioDriverOpenCount[Index].fetch_sub(1);
    return false;
}

// Undoes an opening from the outside in: the run, the buffers, the table row, the driver object,
// the claim. Does nothing without a driver, so it may be called twice.
void TSignalAsio::CloseDriver() {
    if (FDriverIndex < 0) return;
    try {
        Stop();
    } catch (...) {
        // The driver goes whatever its stop answered.
    }
    // Waits for passes still running, which use the driver and its buffers; the steps below take
    // both away.
    DisposeBuffers();
    AsioInstanceTable[FDriverIndex].store(nullptr);
    FDriver.reset();
    AsioDriverOpenCount[FDriverIndex].fetch_sub(1);
    // Last, because the index is needed to reach both tables above.
    FDriverIndex = -1;
}

// Reads channels, sample types and clock sources from the driver. It starts by forgetting the
// selection, so channels must be selected again after each call. False means that the channel
// counts could not be read.
bool TSignalAsio::QueryDriverChannels() {
    fDisabledOrDisconnected = false;
    FInputChannelCount = FOutputChannelCount = FClockSourceCount = 0;
    InputChannelsSelected.clear();
    OutputChannelsSelected.clear();
    ClockSources.clear();
    int32_t ins = 0, outs = 0;
    const TASIOError r = FDriver->GetChannels(ins, outs);
    if (r != ASE_OK && r != ASE_SUCCESS) return false;
    FTotalInputCh = std::max(ins, 0);
    FTotalOutputCh = std::max(outs, 0);
    // A driver with no channels in either direction still opens; it is Start that refuses to run
    // it.
    fDisabledOrDisconnected = FTotalInputCh == 0 && FTotalOutputCh == 0;
    if (!fDisabledOrDisconnected) {
        TASIOChannelInfo info;
        info.isInput = 1;
        // Provisional: CreateBuffers reads the type again, from the first channel that is
        // selected.
        if (FTotalInputCh > 0 && FDriver->GetChannelInfo(info) == ASE_OK) {
            FInAsioSampleType = info.vType;
            FInPrecision = AsioPrecisionOf(info.vType);
        }
        // A fresh record, since the old one still has isInput set and holds the driver's answer
        // about the input.
        info = TASIOChannelInfo{};
        if (FTotalOutputCh > 0 && FDriver->GetChannelInfo(info) == ASE_OK) {
            FOutAsioSampleType = info.vType;
            FOutPrecision = AsioPrecisionOf(info.vType);
        }
        // Room for 32: a driver that reports more fills only that many, and only those count.
        constexpr int32_t kRoom = 32;
        ClockSources.assign(kRoom, TASIOClockSource{});
        // Goes in as the room available and comes back as the number of sources.
        int32_t count = kRoom;
        if (FDriver->GetClockSources(ClockSources.data(), count) == ASE_OK)
            FClockSourceCount = std::clamp<int32_t>(count, 0, kRoom);
        ClockSources.resize(static_cast<size_t>(FClockSourceCount));
    }
    InputChannelsSelected.assign(static_cast<size_t>(FTotalInputCh), false);
    OutputChannelsSelected.assign(static_cast<size_t>(FTotalOutputCh), false);
    return true;
}

// A channel that cannot be read still gets a line, so that the lines stay in step with the
// driver's channel numbers.
void TSignalAsio::GetInputChannels(TStringList& Dst) {
    NotDriver();
    Dst.Clear();
    for (int i = 0; i < FTotalInputCh; ++i) {
        TASIOChannelInfo info;
        info.channel = i;
        info.isInput = 1;
        if (FDriver->GetChannelInfo(info) == ASE_OK)
            Dst.Add(info.name);
        else
            Dst.Add("ASIO: In-channel " + std::to_string(i) + " error when getting info!");
    }
}

void TSignalAsio::GetOutputChannels(TStringList& Dst) {
    NotDriver();
    Dst.Clear();
    for (int i = 0; i < FTotalOutputCh; ++i) {
        TASIOChannelInfo info;
        info.channel = i;
        if (FDriver->GetChannelInfo(info) == ASE_OK)
            Dst.Add(info.name);
        else
            Dst.Add("ASIO: Out-channel " + std::to_string(i) + " error when getting info!");
    }
}

void TSignalAsio::GetClockSources(TStringList& Dst) {
    NotDriver();
    Dst.Clear();
    for (int i = 0; i < FClockSourceCount; ++i) Dst.Add(ClockSources[static_cast<size_t>(i)].name);
}

// Returns a position in ClockSources, the same number SetCurrentClockSource takes, or -1 when no
// source is marked as current or the driver does not answer.
int TSignalAsio::CurrentClockSource() {
    NotDriver();
    // The sources are read again and kept: the names and the range of the setter follow.
    constexpr int32_t kRoom = 32;
    ClockSources.assign(kRoom, TASIOClockSource{});
    int32_t count = kRoom;
    FClockSourceCount = FDriver->GetClockSources(ClockSources.data(), count) == ASE_OK
                            ? std::clamp<int32_t>(count, 0, kRoom)
                            : 0;
    ClockSources.resize(static_cast<size_t>(FClockSourceCount));
    for (int32_t i = 0; i < FClockSourceCount; ++i)
        if (ClockSources[static_cast<size_t>(i)].isCurrentSource) return i;
    return -1;
}

void TSignalAsio::SetCurrentClockSource(int Value) {
    NotDriver();
    if (Value < 0 || Value >= FClockSourceCount)
        throw Exception("CurrentClockSource desired is not within allowed range: 0 <= Value < ClockSourceCount");
    // Value is a position in our list; the driver is given the index it reported for that source,
    // which may be another number.
    FDriver->SetClockSource(ClockSources[static_cast<size_t>(Value)].index);
}

// Offers a fixed set of common rates. CanSampleRate can be asked about others.
void TSignalAsio::GetSupportedSamplingFrequencies(TStringList& Dst) {
    NotDriver();
    Dst.Clear();
    for (int rate : {44100, 48000, 88200, 96000, 176400, 192000})
        if (FDriver->CanSampleRate(rate) == ASE_OK) Dst.Add(std::to_string(rate));
}

bool TSignalAsio::CanSampleRate(double Value) {
    NotDriver();
    return FDriver->CanSampleRate(Value) == ASE_OK;
}

double TSignalAsio::GetSampleRate() {
    NotDriver();
    double rate = 0;
    const TASIOError r = FDriver->GetSampleRate(rate);
    switch (r) {
        case ASE_OK: return rate;
        case ASE_NotPresent: throw Exception("ASIO GetSampleRate reported no input and/or output = ASE_NotPresent");
        case ASE_InvalidMode: throw Exception("ASIO GetSampleRate reported ASE_InvalidMode.");
        case ASE_NoClock: throw Exception("ASIO GetSampleRate reported unknown sampling frequency = ASE_NoClock");
        default: throw Exception("ASIO GetSampleRate reported error number " + std::to_string(r));
    }
}

// Gives false when the driver refuses with ASE_InvalidMode and throws on other errors. Not allowed
// during a run, whose buffers, rings and limits were all computed from the old rate.
bool TSignalAsio::SetSampleRate(double Value) {
    NotDriver();
    if (Active()) throw Exception("Sampling frequency cannot be changed while recording/playback is in progress!");
    const TASIOError r = FDriver->SetSampleRate(Value);
    if (r == ASE_NotPresent) throw Exception("ASIO SetSampleRate reported no input and/or output.");
    if (r == ASE_NoClock) throw Exception("ASIO SetSampleRate reported unsupported sampling frequency.");
    if (r == ASE_InvalidMode) return false;
    if (r != ASE_OK) throw Exception("ASIO SetSampleRate returned error number " + std::to_string(r));
    // Read back from the driver, so that what is stored is the rate it really took.
    FSamplingFrequency = GetSampleRate();
    // This also clears the channel selection, so channels have to be selected again before the
    // next Start.
    if (!QueryDriverChannels()) throw Exception("Driver failed to provide updated channel lists!");
    return true;
}

// The number of samples in one half of the double buffer: the driver's preferred size, or one
// derived from FDesiredLatency.
int TSignalAsio::GetBufferSize() {
    NotDriver();
    int32_t lo = 0, hi = 0, preferred = 0, granularity = 0;
    FDriver->GetBufferSize(lo, hi, preferred, granularity);
    // Keeps the remainder below defined, as a granularity of 0 would divide by zero.
    if (granularity <= 0) granularity = 1;
    if (FDesiredLatencyFromDriver) return preferred;
    // For 50 ms at 44100 Hz this gives 2205 samples; with a granularity of 64 the next line takes
    // off the remainder 29 and leaves 2176, which is 34 steps.
    int n = static_cast<int>(std::lround(FDesiredLatency / 1000.0 * FSamplingFrequency));
    n -= n % granularity;
    // The driver's limits win over the wish: with a maximum of 2048 the 2176 samples become 2048.
    n = std::clamp<int>(n, lo, hi);
    if (n % 2 != 0) ++n;
    return n;
}

void TSignalAsio::GetDriverLatencies(double& InputLatency, double& OutputLatency) {
    NotDriver();
    int32_t in = 0, out = 0;
    if (FDriver->GetLatencies(in, out) != ASE_OK) throw Exception("ASIO: GetLatencies returned an error!");
    InputLatency = in / FSamplingFrequency * 1000.0;
    OutputLatency = out / FSamplingFrequency * 1000.0;
}

// Gives 0 outside a run instead of throwing, so that it can be polled at any time; an error during
// a run does throw.
int64_t TSignalAsio::ElapsedSamples() {
    if (!FDriver || !Active() || fDisabledOrDisconnected) return 0;
    TASIOInt64 position, stamp;
    const TASIOError r = FDriver->GetSamplePosition(position, stamp);
    if (r != ASE_OK) throw Exception("ASIO: Error number " + std::to_string(r) + " calling GetSamplePosition");
    // The driver gives two 32-bit halves. Widened before the shift, since shifting a 32-bit value
    // by 32 is undefined; hi 1 and lo 5 make 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(position.hi) << 32) | position.lo);
}

double TSignalAsio::ElapsedTime() { return FSamplingFrequency > 0 ? ElapsedSamples() / FSamplingFrequency : 0.0; }

// The length of one driver buffer in milliseconds, as 256 samples at 44100 Hz last about 5.8 ms;
// what waits in the rings is not included.
double TSignalAsio::ActualLatency() const {
    if (FSamplingFrequency <= 0) return 0;
    if (!FInputBuffers.empty()) return FInputBuffers[0].size() / FSamplingFrequency * 1000.0;
    if (!FOutputChannels.empty()) return FBufferSize / FSamplingFrequency * 1000.0;
    return 0;
}

// The first ring speaks for all, as a pass appends the same number of samples to each. Without
// rings both arguments keep the values the caller gave them.
void TSignalAsio::InputBufferStats(int& BufferSize, int& BufferedSamples) {
    std::lock_guard<std::mutex> guard(csIn);
    if (fInputExtBuffers.empty()) return;
    BufferSize = fInputExtBuffers[0].Capacity();
    BufferedSamples = fInputExtBuffers[0].Count();
}

void TSignalAsio::OutputBufferStats(int& BufferSize, int& BufferedSamples) {
    std::lock_guard<std::mutex> guard(csOut);
    if (FFeed.Empty()) return;
    BufferSize = FFeed.Ring(0).Capacity();
    BufferedSamples = FFeed.Ring(0).Count();
}

// Copies the newest input of each channel without consuming it, so monitoring takes nothing from
// the input handler. False when the component is not running or a ring has not yet received enough
// samples.
bool TSignalAsio::MonitorInput(TSignalList& Dst, int Samples) {
    if (!Active()) return false;
    // HandOffInput fills the rings only while there is a handler. An empty one is installed so
    // that monitoring works without a handler of the user's; the first call will often find too
    // little and return false.
    if (!FHasInputHandler.load()) SetOnInputBufferReady([](TObject*) {});
    // Sized before the lock: the switches wait for it.
    const int n = std::max(Samples, 0);
    Dst.SetCount(FInputChannelCount);
    for (int c = 0; c < FInputChannelCount; ++c) {
        TSignal* s = Dst.Items(c);
        s->Data().Size(n);
        s->SetSamplingFrequency(FSamplingFrequency);
    }
    std::lock_guard<std::mutex> guard(csIn);
    // Dst may already hold some channels when a later one gives false, so its contents count only
    // after true.
    for (int c = 0; c < FInputChannelCount && c < static_cast<int>(fInputExtBuffers.size()); ++c)
        if (!fInputExtBuffers[static_cast<size_t>(c)].PeekNewest(Dst.Items(c)->Data().Values(), n)) return false;
    return true;
}

// Shows what is about to be played: the oldest samples in the rings, which the next passes take
// first. MonitorInput, in contrast, reads from the newest end.
bool TSignalAsio::MonitorOutput(TSignalList& Dst, int Samples) {
    if (!Active()) return false;
    const int n = std::max(Samples, 0);
    Dst.SetCount(FOutputChannelCount);
    for (int c = 0; c < FOutputChannelCount; ++c) {
        TSignal* s = Dst.Items(c);
        s->Data().Size(n);
        s->SetSamplingFrequency(FSamplingFrequency);
    }
    std::lock_guard<std::mutex> guard(csOut);
    bool copied = true;
    for (int c = 0; c < FOutputChannelCount && c < FFeed.Channels(); ++c) {
        const TSampleRing& ring = FFeed.Ring(c);
        // Fewer buffered than asked: what the ring holds beyond them is not the next to play.
        copied = ring.Count() >= n;
        if (copied) ring.Peek(Dst.Items(c)->Data().Values(), n);
    }
    return copied;
}

// The last buffer received, as converted by the latest pass. Channel counts the selected inputs
// from 0 and is not the driver's channel number.
void TSignalAsio::MonitorInputBuffer(TVec& Dst, int Channel) {
    if (Channel < 0 || Channel > FInputChannelCount - 1) throw Exception("0 < Channel < (InputChannelCount-1)");
    const size_t c = static_cast<size_t>(Channel);
    // A channel selected after the buffers were created has none yet and gives an empty vector.
    // Sized before the lock, so that a pass does not wait for the allocation.
    Dst.Size(c < FInputBuffers.size() ? FBufferSize : 0);
    if (c >= FInputBuffers.size()) return;
    std::lock_guard<std::mutex> guard(csIn);
    std::copy(FInputBuffers[c].begin(), FInputBuffers[c].end(), Dst.Values());
}

// The output counterpart of MonitorInputBuffer: the vector the last pass prepared for the driver,
// still in the range of the pipeline.
void TSignalAsio::MonitorOutputBuffer(TVec& Dst, int Channel) {
    if (Channel < 0 || Channel > FOutputChannelCount - 1) throw Exception("0 < Channel < (OutputChannelCount-1)");
    const auto& outputs = FFeed.Outputs();
    const size_t c = static_cast<size_t>(Channel);
    Dst.Size(c < outputs.size() ? FBufferSize : 0);
    if (c >= outputs.size()) return;
    std::lock_guard<std::mutex> guard(csOut);
    std::copy(outputs[c].begin(), outputs[c].end(), Dst.Values());
}

void TSignalAsio::ShowControlPanel() {
    NotDriver();
    FDriver->ControlPanel();
}

// ----- buffers --------------------------------------------------------------------------

void TSignalAsio::AwaitPasses() const {
    while (FInPass.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// FBuffersLive goes first: a switch that comes from now on leaves the driver's memory alone, and
// those under way are waited for. Freeing the memory before both steps would let a pass write into
// it.
void TSignalAsio::DisposeBuffers() {
    FBuffersLive.store(false);
    AwaitPasses();
    if (BuffersAllocated && FDriver) FDriver->DisposeBuffers();
    BuffersAllocated = false;
}

// Builds everything a run needs from the current selection, rate and buffer size, so that the
// passes find their storage ready. Called by Start while no run is active.
void TSignalAsio::CreateBuffers() {
    DisposeBuffers();
    FBufferSize = GetBufferSize();
    // One signal of our own for each selected input; DeliverInputBuffers fills them by position.
    SetCount(FInputChannelCount);
    bufferinfo.clear();
    FInputChannels.clear();
    FInputBuffers.clear();
    FOutputChannels.clear();
    for (int i = 0; i < FTotalInputCh; ++i)
        if (InputChannelsSelected[static_cast<size_t>(i)]) {
            // All inputs go into bufferinfo before any output. SilenceHalf and WriteOutput rely on
            // this when they look for output c at FInputChannels.size() + c. The two null pointers
            // are for the driver to fill in.
            bufferinfo.push_back({1, i, {nullptr, nullptr}});
            FInputChannels.push_back(i);
            FInputBuffers.emplace_back(static_cast<size_t>(FBufferSize), TSample(0));
        }
    for (int i = 0; i < FTotalOutputCh; ++i)
        if (OutputChannelsSelected[static_cast<size_t>(i)]) {
            bufferinfo.push_back({0, i, {nullptr, nullptr}});
            FOutputChannels.push_back(i);
        }
    if (!FInputChannels.empty()) {
        TASIOChannelInfo info;
        // The type of the first selected channel is used for all inputs; the outputs below are
        // treated in the same way.
        info.channel = FInputChannels[0];
        info.isInput = 1;
        if (FDriver->GetChannelInfo(info) != ASE_OK) throw Exception("ASIO: Error getting input channel info!");
        FInAsioSampleType = info.vType;
        FInPrecision = AsioPrecisionOf(info.vType);
        // Maps full scale to full scale. If the chosen precision reaches 32767 and the driver
        // delivers 24 bits, the factor is 32767 / 8388607, about 0.0039, and the driver's loudest
        // sample arrives as 32767.
        fInPrecisionScaleFactor =
            static_cast<TSample>(PrecisionLargestValue(FInputPrecision) / AsioFullScale(info.vType));
    }
    if (!FOutputChannels.empty()) {
        TASIOChannelInfo info;
        info.channel = FOutputChannels[0];
        if (FDriver->GetChannelInfo(info) != ASE_OK) throw Exception("ASIO: Error getting output channel info!");
        FOutAsioSampleType = info.vType;
        FOutPrecision = AsioPrecisionOf(info.vType);
        // The inverse of the input factor: from the precision of the pipeline up or down to the
        // driver's full scale.
        fOutPrecisionScaleFactor =
            static_cast<TSample>(AsioFullScale(info.vType) / PrecisionLargestValue(FOutputPrecision));
    }
    const TASIOError r =
        FDriver->CreateBuffers(bufferinfo.data(), static_cast<int32_t>(bufferinfo.size()), FBufferSize, callbacks);
    if (r == ASE_InvalidMode) throw Exception("ASIO CreateBuffers reported invalid buffer size or settings.");
    if (r == ASE_NoMemory)
        throw Exception(
            "ASIO CreateBuffers reported out of memory error while creating buffers. Possibly exclusive driver access "
            "conflict.");
    if (r != ASE_OK) throw Exception("ASIO CreateBuffers reported error number " + std::to_string(r));
    // Set after success alone, so that DisposeBuffers does not ask the driver to free buffers it
    // refused to create.
    BuffersAllocated = true;
    FScratch.assign(static_cast<size_t>(FBufferSize), TSample(0));
    // The backlog kept before a drop: five extended-buffer times, never less than three
    // blocks; the rings hold that and one switch more, so that a switch never allocates.
    const double perMs = FSamplingFrequency / 1000.0;
    // With 500 ms at 44100 Hz and blocks of 4096 this is the larger of 110250 and 12288, so 110250
    // samples, 2.5 seconds.
    FDropLimit = std::max(static_cast<int>(std::lround(FExtendedBufferTime * perMs * 5)), 3 * FInputDataLength);
    fInputExtBuffers = std::vector<TSampleRing>(FInputChannels.size());
    for (TSampleRing& r : fInputExtBuffers) r.Reset(FDropLimit + FBufferSize + 1);
    for (int c = 0; c < FInputChannelCount; ++c) {
        TSignal* s = Items(c);
        s->SetSamplingFrequency(FSamplingFrequency);
        s->Data().Size(FInputDataLength);
        s->SetActive(true);
    }
    // Every fade spans one buffer.
    FFeed.Reset(static_cast<int>(FOutputChannels.size()), FBufferSize,
                static_cast<int>(std::lround(4 * FExtendedBufferTime * perMs)));
}

// ----- running --------------------------------------------------------------------------

void TSignalAsio::Start() {
    // Starting again during a run ends that run first, with its FOnStop.
    if (FActiveFlag.load()) Stop();
    if (FInputChannelCount == 0 && FOutputChannelCount == 0)
        throw Exception("TSignalAsio: (InputChannelCount = 0) and (OutputChannelCount = 0)!");
    if (fDisabledOrDisconnected) throw Exception("The selected asio hardware is disabled or disconnected!");
    NotDriver();
    // Comes after the checks, so that a start refused by them leaves the old buffers as they were.
    CreateBuffers();
    SetPaused(false);
    // The flags of the previous run are cleared before any pass can see them; a leftover
    // fStopRequested would end the new run at its first pass.
    fStopRequested.store(false);
    StopSignaled.store(false);
    FFailed.store(false);
    fInputBufferSkipped.store(0);
    FSamplesDropped.store(0);
    // The ticks cleared: the first announcement waits for the samples only. The worst
    // processing time stays.
    FProcessingTime.store(0);
    RecordingTick = std::chrono::steady_clock::time_point{};
    if (FOnStart) FOnStart(this);
    if (Inputs() && FOutputChannelCount > 0) {
        Inputs()->MatchInputs();
        // Filled before the driver starts, so that the first switch already finds samples to play.
        FillOutputBuffers();
        // Compared after the first pull. A difference of up to 0.1 Hz is accepted, as the rates
        // are floating-point numbers. If this throws, no run has begun, because FActiveFlag is
        // still false.
        const TSignal* first = Inputs()->Count() > 0 ? Inputs()->Items(0)->AsSignal() : nullptr;
        if (first && std::fabs(first->SamplingFrequency() - FSamplingFrequency) > 0.1)
            throw Exception("SamplingFrequency <> Inputs[0].SamplingFrequency");
    }
    // The driver may call back before its Start returns, so the buffers, the run flag and the
    // buffer thread must all be in place before that call.
    FBuffersLive.store(true);
    FActiveFlag.store(true);
    TAnalysisList::SetActive(true);
    FDeferredHalf.store(-1);
    FBufferThread->Start(false);
    const TASIOError r = FDriver->Start();
    if (r == ASE_OK || r == ASE_SUCCESS) return;
    // The driver refused. The run is taken back as in Stop: the raised number tells a pass that
    // slipped in, and any notice it posted, that its run is over.
    FActiveFlag.store(false);
    FRun.fetch_add(1);
    TAnalysisList::SetActive(false);
    FBufferThread->Stop();
    if (r == ASE_NotPresent) throw Exception("ASIO: Either input or output hardware connection is not present.");
    if (r == ASE_HWMalfunction) throw Exception("ASIO: Hardware failed to start.");
    throw Exception("ASIO: Unable to start due to unknown configuration error " + std::to_string(r));
}

// Ends the run on the owning thread. The order is: mark it ended, wait for passes, stop the buffer
// thread, stop the driver, then clear the output and tell the owner.
void TSignalAsio::Stop() {
    // Makes a repeated call harmless, such as one from within FOnStop.
    if (!FActiveFlag.load()) return;
    // The run ends here: a switch that comes now writes silence, and the pass under way (of
    // the ended run) is awaited. Nothing of the switches waits for this thread.
    FActiveFlag.store(false);
    // Notices carry the number of their run, so those still queued from this one are recognised as
    // stale even if a new Start follows at once.
    FRun.fetch_add(1);
    AwaitPasses();
    TAnalysisList::SetActive(false);
    // A half left for the buffer thread plays silence as well: the thread takes it within
    // its millisecond, and its pass finds the run ended.
    while (FDeferredHalf.load() >= 0 && FBufferThread->Processing())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    FBufferThread->Stop();
    // No half may be left over, as the buffer thread is no longer there to take it.
    FDeferredHalf.store(-1);
    // The driver stops with no switch of ours running.
    const TASIOError r = FDriver ? FDriver->Stop() : ASE_OK;
    // The run is over by now in any case; a failing driver is reported by exception, and FOnStop
    // is then not called.
    if (r == ASE_NotPresent) throw Exception("ASIO: Either input or output hardware connection is not present.");
    if (r != ASE_OK && r != ASE_SUCCESS) throw Exception("ASIO: Unable to stop due to unknown error.");
    {
        // MonitorOutputBuffer would otherwise go on showing the last buffer played.
        std::lock_guard<std::mutex> guard(csOut);
        FFeed.ZeroOutputs();
    }
    if (FOnStop) FOnStop(this);
}

// Leaves the end to the passes: without outputs HandOffInput posts WM_ASIO_STOPPED at its next
// pass, with outputs the feed learns of the request in its pass state. HandleNotice then calls
// Stop.
void TSignalAsio::StopGracefully() { fStopRequested.store(true); }

void TSignalAsio::SetOnInputBufferReady(TNotifyEvent Value) {
    FOnInputBufferReady = std::move(Value);
    // Passes look at this atomic flag alone; the handler itself is used on the owning thread, so
    // replacing it does not race with them.
    FHasInputHandler.store(static_cast<bool>(FOnInputBufferReady));
}

// Stamped with the run of the pass and not with FRun: if Stop has overtaken the pass, the notice
// still bears the old number and HandleNotice drops it.
void TSignalAsio::Post(int32_t Message) { FNotifier->Post({Message, FPassRun.load(), 0}); }

// Driver events carry an event code where other notices carry the run number, so HandleNotice has
// to deal with them before it compares runs.
void TSignalAsio::PostDriverEvent(int64_t WParam, int64_t LParam) {
    FNotifier->Post({WM_ASIO_DRIVER_EVENT, WParam, LParam});
}

// Null without an open instance or outside a run, so rate changes and driver messages are then
// ignored.
TSignalAsio* TSignalAsio::Serving(int Row) {
    TSignalAsio* a = AsioInstanceTable[Row].load();
    return a && a->FActiveFlag.load() ? a : nullptr;
}

// The flag alone would not do: a pass of run 3 that is held up while Stop and Start go by finds
// the flag set again, but FRun has moved on, and it plays silence.
bool TSignalAsio::Serves(int64_t Run) const {
    return FActiveFlag.load() && !FFailed.load() && FRun.load() == Run;
}

// Called on the driver's thread. Either processes the half at once or leaves it for the buffer
// thread, as the driver asks; without a run it writes silence.
void TSignalAsio::BufferSwitchAt(int Row, int32_t Half, int32_t DirectProcess) {
    TSignalAsio* a = AsioInstanceTable[Row].load();
    if (!a) return;
    const int64_t run = a->FRun.load();
    if (DirectProcess) {
        a->ProcessNow(Half, nullptr, run);
        return;
    }
    // Counted before Serves is asked, so that Stop either waits for this call or has ended the run
    // before the question.
    a->FInPass.fetch_add(1);
    if (a->Serves(run)) {
        // Run and half travel in one atomic number, so they cannot be torn apart: run 3 with half
        // 1 is 7, which DeferredPass splits into 7 / 2 = 3 and 7 % 2 = 1. A half not yet taken is
        // replaced by the newer one.
        a->FDeferredHalf.store(2 * run + (Half & 1), std::memory_order_release);
    } else {
        std::lock_guard<std::mutex> pass(a->FPassLock);
        a->SilenceHalf(Half);
    }
    a->FInPass.fetch_sub(1);
}

// The driver supplies the time itself here, so the pass need not ask for the sample position.
void TSignalAsio::BufferSwitchTimeInfoAt(int Row, const TASIOTime* Params, int32_t Half) {
    TSignalAsio* a = AsioInstanceTable[Row].load();
    if (a) a->ProcessNow(Half, Params, a->FRun.load());
}

// Processes a half on the driver's thread. All exceptions are caught, so the count taken at the
// top is given back on each path.
void TSignalAsio::ProcessNow(int Half, const TASIOTime* Time, int64_t Run) {
    FInPass.fetch_add(1);
    // Nothing may reach the driver: a failure stops the switches and goes to the owner.
    try {
        PassOrSilence(Half, Time, Run);
    } catch (const Exception& e) {
        Failed(e.Message(), Run);
    } catch (const std::exception& e) {
        Failed(e.what(), Run);
    } catch (...) {
        Failed("ASIO: buffer switch failed", Run);
    }
    FInPass.fetch_sub(1);
}

void TSignalAsio::PassOrSilence(int Half, const TASIOTime* Time, int64_t Run) {
    // Behind any pass of another switch's thread (the silence too: it writes the same
    // buffers). Counted in FInPass before this look: the owning thread either sees the pass
    // and waits for it, or ended the run before and the pass sees that.
    std::lock_guard<std::mutex> pass(FPassLock);
    if (!Serves(Run)) {
        SilenceHalf(Half);
        return;
    }
    // Post and Failed read this later in the pass to name the run they speak for. FPassLock keeps
    // another pass from changing it meanwhile.
    FPassRun.store(Run);
    if (Time)
        AsioTime = *Time;
    else
        ReadSamplePosition();
    ProcessBuffers(Half);
}

void TSignalAsio::DeferredPass() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before it is processed: a switch meanwhile leaves its half for the next pass.
    const int64_t left = FDeferredHalf.exchange(-1, std::memory_order_acq_rel);
    if (left < 0) return;
    // Gives the count back even when the pass throws, as exceptions leave this method for the
    // thread's own handler. A count left standing would make AwaitPasses wait forever.
    struct TInPass {
        std::atomic<int>& Count;
        explicit TInPass(std::atomic<int>& C) : Count(C) { Count.fetch_add(1); }
        ~TInPass() { Count.fetch_sub(1); }
    } inPass(FInPass);
    // A failure ends processing; the thread reports it (Failed) and goes on idling.
    PassOrSilence(static_cast<int>(left % 2), nullptr, left / 2);
}

// Without this the driver would repeat what the half last held. The caller holds FPassLock.
void TSignalAsio::SilenceHalf(int Half) {
    // The buffer pointers may be gone once this flag is cleared.
    if (!FBuffersLive.load()) return;
    // Zero bytes mean silence in each format of kAsioTypes, signed integers and floats alike, so
    // no conversion is needed.
    const size_t bytes = static_cast<size_t>(FBufferSize) * AsioSampleBytes(FOutAsioSampleType);
    for (size_t c = 0; c < FOutputChannels.size(); ++c) {
        void* half = bufferinfo[FInputChannels.size() + c].buffers[Half & 1];
        if (half) std::memset(half, 0, bytes);
    }
}

void TSignalAsio::ReadSamplePosition() {
    TASIOInt64 position, stamp;
    // A driver that cannot tell leaves the previous position in place; the pass goes on
    // regardless.
    if (FDriver->GetSamplePosition(position, stamp) != ASE_OK) return;
    AsioTime.timeInfo.samplePosition = position;
    AsioTime.timeInfo.systemTime = stamp;
    AsioTime.timeInfo.flags = 3;
}

// Reports the first failure of a run and swallows those after it, until Start clears the flag. The
// flag also makes Serves false, so the passes that follow play silence.
void TSignalAsio::Failed(const std::string& Message, int64_t Run) {
    if (FFailed.exchange(true)) return;
    // The slots are used in turn, so a text still waiting for the owner survives until kErrorSlots
    // further failures have come.
    const uint32_t slot = FErrorSlot.fetch_add(1) % kErrorSlots;
    char* text = ErrorMessage[slot];
    // Cut to leave room for the closing zero. The text is copied into fixed storage before the
    // notice goes out, and the notice carries just the slot number.
    const size_t n = std::min(Message.size(), kErrorLength - 1);
    std::memcpy(text, Message.data(), n);
    text[n] = '\0';
    FNotifier->Post({WM_AUDIO_ERROR, Run >= 0 ? Run : FPassRun.load(), static_cast<int64_t>(slot)});
}

void TSignalAsio::SampleRateDidChangeAt(int Row, double Rate) {
    TSignalAsio* a = Serving(Row);
    if (!a) return;
    // The notice holds whole numbers, so the exact rate is left here first: 44099.7 travels as
    // 44100 and is set right by HandleNotice.
    a->FDriverRate.store(Rate);
    a->PostDriverEvent(4, std::lround(Rate));
}

// Answers the driver on its own thread; whatever needs action is posted to the owner. Outside a
// run the answer is 0.
int32_t TSignalAsio::AsioMessageAt(int Row, int32_t Selector, int32_t Value) {
    TSignalAsio* a = Serving(Row);
    if (!a) return 0;
    switch (Selector) {
        case kAsioSelectorSupported: return Value >= 2 && Value <= 6 ? 1 : 0;
        case kAsioEngineVersion: return 2;
        case kAsioResetRequest:
        // Both requests arrive at the owner as event 0 and call FOnAsioReset. Nothing is rebuilt
        // here, in the middle of a driver callback.
        case kAsioBufferSizeChange: a->PostDriverEvent(0, 0); return 1;
        case kAsioLatenciesChanged: a->PostDriverEvent(3, 0); return 1;
        default: return 0;
    }
}

// One complete pass for one half: input, hand-off, output, timing. The caller holds FPassLock and
// has checked the run.
void TSignalAsio::ProcessBuffers(int Half) {
    const double started = FPassClock.CounterMs();
    const int64_t tick = FPassClock.TickMs();
    {
        // MonitorInputBuffer reads these vectors on another thread.
        std::lock_guard<std::mutex> guard(csIn);
        for (size_t c = 0; c < FInputBuffers.size(); ++c)
            AsioToSamples(bufferinfo[c].buffers[Half], FInAsioSampleType, FInputBuffers[c].data(), FBufferSize,
                          fInPrecisionScaleFactor);
    }
    // Before the output, so that FOnProcessRealTime, called in WriteOutput, finds the input of
    // this same switch.
    HandOffInput();
    WriteOutput(Half);
    const double ms = TickCheckedTime(FPassClock.CounterMs() - started, FPassClock.TickMs() - tick);
    FProcessingTime.store(ms);
    // The comparison and the store are two steps; passes cannot cross between them because
    // FPassLock lets one run at a time.
    if (ms > MaxProcessingTimeMs.load()) MaxProcessingTimeMs.store(ms);
    // After the half is written, as it tells the driver that the output data is complete.
    FDriver->OutputReady();
}

void TSignalAsio::HandOffInput() {
    // Comes before the test for a handler or a pause, so that a paused recording can stop too. The
    // exchange lets one notice through in a run, however many passes follow.
    if (fStopRequested.load() && FOutputChannels.empty() && !StopSignaled.exchange(true)) Post(WM_ASIO_STOPPED);
    if (!FHasInputHandler.load() || FInputBuffers.empty() || Paused()) return;
    int buffered = 0;
    {
        std::lock_guard<std::mutex> guard(csIn);
        for (size_t c = 0; c < FInputBuffers.size(); ++c)
            fInputExtBuffers[c].Append(FInputBuffers[c].data(), FBufferSize);
        buffered = fInputExtBuffers[0].Count();
        // The owner has fallen too far behind. The whole backlog goes in all channels together,
        // which keeps them aligned. One counter takes the number of drops, the other the samples
        // lost per channel.
        if (buffered > FDropLimit) {
            for (TSampleRing& r : fInputExtBuffers) r.Clear();
            fInputBufferSkipped.fetch_add(1);
            FSamplesDropped.fetch_add(buffered);
            buffered = 0;
        }
    }
    // With 500 ms at 44100 Hz the owner is told once more than 22050 samples wait.
    if (buffered <= FExtendedBufferTime / 1000.0 * FSamplingFrequency) return;
    const auto now = std::chrono::steady_clock::now();
    // At most one notice in half an extended-buffer time, 250 ms for 500, so that a slow owner
    // does not find its queue full of them.
    if (now - RecordingTick > std::chrono::duration<double, std::milli>(FExtendedBufferTime * 0.5)) {
        Post(WM_ASIO_INPUT_READY);
        RecordingTick = now;
    }
}

// Lets the feed prepare one buffer, calls the real-time handler, then converts the result into the
// driver's half.
void TSignalAsio::WriteOutput(int Half) {
    const bool outputs = !FOutputChannels.empty();
    if (outputs) {
        TRenderFeed::TPassState state;
        state.HasSource = Inputs() != nullptr;
        state.Paused = Paused();
        state.StopRequested = fStopRequested.load();
        state.ExtendedSamples = FExtendedBufferTime / 1000.0 * FSamplingFrequency;
        state.ExtendedMs = FExtendedBufferTime;
        // Held for Prepare and released before the handler: the mutex is not recursive, and a
        // handler calling MonitorOutput would otherwise block on its own thread.
        std::lock_guard<std::mutex> guard(csOut);
        FFeed.Prepare(FBufferSize, state, StopSignaled);
    }
    // On every switch, with outputs or without.
    if (FOnProcessRealTime) FOnProcessRealTime(this);
    if (!outputs) return;
    // Taken anew for the conversion, as the owning thread may have appended to the feed in
    // between.
    std::lock_guard<std::mutex> guard(csOut);
    const auto& vectors = FFeed.Outputs();
    for (size_t c = 0; c < vectors.size(); ++c)
        SamplesToAsio(vectors[c].data(), FOutAsioSampleType, bufferinfo[FInputChannels.size() + c].buffers[Half],
                      FBufferSize, fOutPrecisionScaleFactor, FScratch.data());
}

// ----- the owning thread ----------------------------------------------------------------

void TSignalAsio::DeliverInputBuffers() {
    if (!FOnInputBufferReady || FInputBuffers.empty()) return;
    // The handler may stop or restart the component, which changes the rings; the number shows it
    // after the call.
    const int64_t run = FRun.load();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(csIn);
            // Whole blocks only: of 10000 buffered samples and a length of 4096 two blocks are
            // delivered, and 1808 samples wait for the next notice.
            if (fInputExtBuffers.empty() || fInputExtBuffers[0].Count() < FInputDataLength) return;
            for (int c = 0; c < FInputChannelCount; ++c) {
                TVec& data = Items(c)->Data();
                // The handler may have given the signal another length after the previous block.
                if (data.Length() != FInputDataLength) data.Size(FInputDataLength);
                fInputExtBuffers[static_cast<size_t>(c)].Peek(data.Values(), FInputDataLength);
                fInputExtBuffers[static_cast<size_t>(c)].Consume(FInputDataLength);
            }
        }
        // Called without csIn, so that passes go on while the handler works and the handler may
        // use the monitoring methods.
        FOnInputBufferReady(this);
        if (FRun.load() != run) return;
    }
}

// Pulls blocks from the source into the output rings until the extended buffer time is covered or
// the source ends. Runs on the owning thread, first from Start and then at each
// WM_ASIO_FILL_OUTPUT.
void TSignalAsio::FillOutputBuffers() {
    if (FOutputChannels.empty() || !Inputs()) return;
    // An ended source has nothing more: what the buffers hold still plays, and the switch
    // that finds them empty stops the component.
    if (FFeed.SourceEnded()) return;
    TAnalysisList* source = Inputs();
    const double target = FExtendedBufferTime / 1000.0 * FSamplingFrequency;
    for (;;) {
        const TPipeState state = source->Pull();
        // Checked after each pull, since a pull may change the number of signals. When Start is
        // the caller there is no run yet, and Stop returns at once.
        if (source->Count() != FOutputChannelCount) {
            Stop();
            throw Exception("TSignalAsio: Inputs.Count <> OutputChannelCount");
        }
        // Other states bring no new data; appending then would play the previous block a second
        // time.
        const bool fresh = state == pipeOK || state == pipeBuffer;
        int longest = 0;
        if (fresh)
            for (int c = 0; c < FOutputChannelCount; ++c)
                longest = std::max(longest, source->Items(c)->AsSignal()->Data().Length());
        // Room for the block is made before the lock, so that the driver's thread never
        // waits for an allocation (appending only fills what that thread has left free).
        bool tight = false;
        // The question needs the lock, making the room does not. The answer stays good in between,
        // because passes only take samples out and this thread alone adds them.
        if (fresh) {
            std::lock_guard<std::mutex> guard(csOut);
            tight = FFeed.Tight(longest);
        }
        if (tight) FFeed.PrepareRoom(longest);
        int buffered = 0;
        {
            std::lock_guard<std::mutex> guard(csOut);
            if (fresh)
                for (int c = 0; c < FOutputChannelCount; ++c) {
                    const TVec& data = source->Items(c)->AsSignal()->Data();
                    FFeed.Append(c, data.Values(), data.Length());
                }
            buffered = FFeed.Ring(0).Count();
        }
        // Storage replaced by larger storage is freed here, outside the lock, for the same reason.
        FFeed.ReleaseRetired();
        // Looked at after the append, so a last block that comes together with the end is still
        // played.
        if (state == pipeEnd) {
            FFeed.SetSourceEnded();
            return;
        }
        if (buffered >= target) return;
    }
}

// Receives what the driver's and the buffer thread posted and calls the user's handlers from here.
void TSignalAsio::HandleNotice(const TOwnerNotice& Notice) {
    if (Notice.Code == WM_ASIO_DRIVER_EVENT) {
        switch (Notice.Value1) {
            case 0:
                if (FOnAsioReset) FOnAsioReset(this);
                break;
            case 1:
            case 2:
                if (FOnProcessRealTime) FOnProcessRealTime(this);
                break;
            case 3:
                if (FDriver && FOnLatencyChanged) {
                    int32_t in = 0, out = 0;
                    FDriver->GetLatencies(in, out);
                    FOnLatencyChanged(this, in, out);
                }
                break;
            case 4: {
                // The driver runs at the new rate: it is the component's from now on (as the
                // driver told it, where it did; the message's rounded rate otherwise).
                const double told = FDriverRate.exchange(std::numeric_limits<double>::quiet_NaN());
                // Taking the rate leaves NaN behind. If changes to 44100 and then 48000 are both
                // queued, the first notice already takes 48000, and the second finds NaN and uses
                // its own 48000.
                FSamplingFrequency = std::isnan(told) ? static_cast<double>(Notice.Value2) : told;
                if (FOnSampleRateChanged) FOnSampleRateChanged(this, static_cast<double>(Notice.Value2));
                break;
            }
            default: break;
        }
        return;
    }
    // True for a notice of the run that is still going. One posted just before a Stop fails this,
    // even if the component has been started again.
    const bool current = Notice.Value1 == FRun.load() && FActiveFlag.load();
    if (Notice.Code == WM_AUDIO_ERROR) {
        // A failure reaches the owner whether or not a Stop has ended its run meanwhile;
        // only a run still going is stopped for it.
        const std::string message = ErrorMessage[static_cast<size_t>(Notice.Value2) % kErrorSlots];
        if (current) {
            try {
                // An exception from this Stop is swallowed, so that the owner gets the failure
                // that came first and not what followed from it.
                Stop();
            } catch (const Exception&) {
            }
        }
        throw Exception(message);
    }
    // A stale notice must not fill, deliver or stop anything in a later run.
    if (!current) return;
    switch (Notice.Code) {
        case WM_ASIO_FILL_OUTPUT: FillOutputBuffers(); break;
        case WM_ASIO_INPUT_READY: DeliverInputBuffers(); break;
        case WM_ASIO_STOPPED:
            // The full blocks still waiting are handed over before the run ends; a remainder
            // shorter than a block is not. If the handler stops the component itself, the Stop
            // below does nothing.
            DeliverInputBuffers();
            Stop();
            break;
        default: break;
    }
}

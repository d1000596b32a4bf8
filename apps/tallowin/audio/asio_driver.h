// The ASIO-style driver interface the recorder's host component (TSignalAsio) talks to,
// its records and codes, and the list of drivers it can open.
//
// Drivers are JACK servers: the settings group "ASIO" maps a driver name to the name of
// its server (the default server when the group is empty, listed as "JACK"); a driver is
// listed when its server answers, asked without starting one. Drivers made in this
// process (RegisterAsioDriver) follow them, in the order they were registered: a program
// or a test adds a driver of its own so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TASIOError = int32_t;

inline constexpr TASIOError ASE_OK = 0;
inline constexpr TASIOError ASE_SUCCESS = 0x3F4847A0;
inline constexpr TASIOError ASE_NotPresent = -1000;
inline constexpr TASIOError ASE_HWMalfunction = -999;
inline constexpr TASIOError ASE_InvalidParameter = -998;
inline constexpr TASIOError ASE_InvalidMode = -997;
inline constexpr TASIOError ASE_SPNotAdvancing = -996;
inline constexpr TASIOError ASE_NoClock = -995;
inline constexpr TASIOError ASE_NoMemory = -994;

// The driver's sample types the host converts.
enum TASIOSampleType : int32_t {
    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTFloat64LSB = 20,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,
};

// asioMessage selectors.
inline constexpr int32_t kAsioSelectorSupported = 1;
inline constexpr int32_t kAsioEngineVersion = 2;
inline constexpr int32_t kAsioResetRequest = 3;
inline constexpr int32_t kAsioBufferSizeChange = 4;
inline constexpr int32_t kAsioResyncRequest = 5;
inline constexpr int32_t kAsioLatenciesChanged = 6;

struct TASIOInt64 {
    uint32_t hi = 0, lo = 0;
};

struct TASIOClockSource {
    int32_t index = 0, associatedChannel = 0, associatedGroup = 0, isCurrentSource = 0;
    char name[32] = {};
};

struct TASIOChannelInfo {
    int32_t channel = 0, isInput = 0, isActive = 0, channelGroup = 0, vType = 0;
    char name[32] = {};
};

struct TASIOBufferInfo {
    int32_t isInput = 0, channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

struct TAsioTimeInfo {
    double speed = 0;
    TASIOInt64 systemTime, samplePosition;
    double sampleRate = 0;
    uint32_t flags = 0;
    char reserved[12] = {};
};

struct TASIOTimeCode {
    double speed = 0;
    TASIOInt64 timecodeSamples;
    uint32_t flags = 0;
    char future[64] = {};
};

struct TASIOTime {
    int32_t reserved[4] = {};
    TAsioTimeInfo timeInfo;
    TASIOTimeCode timeCode;
};

// The callbacks carry no context of the host's: the host tells its components apart by
// the procedures it hands over (one set per driver index).
struct TASIOCallbacks {
    void (*bufferSwitch)(int32_t DoubleBufferIndex, int32_t DirectProcess) = nullptr;
    void (*sampleRateDidChange)(double SampleRate) = nullptr;
    int32_t (*asioMessage)(int32_t Selector, int32_t Value, void* Message, double* Opt) = nullptr;
    TASIOTime* (*bufferSwitchTimeInfo)(TASIOTime* Params, int32_t DoubleBufferIndex, int32_t DirectProcess) = nullptr;
};

// One driver, in the order of the driver's method table.
class IOpenASIODriver {
public:
    virtual ~IOpenASIODriver() = default;
    // SysHandle: the host's notifier. A negative answer is a failure.
    virtual int32_t Init(void* SysHandle) = 0;
    // Name: room for 32 characters; ErrorString: room for 124.
    virtual void GetDriverName(char* Name) = 0;
    virtual int32_t GetDriverVersion() = 0;
    virtual void GetErrorMessage(char* ErrorString) = 0;
    virtual TASIOError Start() = 0;
    virtual TASIOError Stop() = 0;
    virtual TASIOError GetChannels(int32_t& NumInputChannels, int32_t& NumOutputChannels) = 0;
    virtual TASIOError GetLatencies(int32_t& InputLatency, int32_t& OutputLatency) = 0;
    virtual TASIOError GetBufferSize(int32_t& MinSize, int32_t& MaxSize, int32_t& PreferredSize,
                                     int32_t& Granularity) = 0;
    virtual TASIOError CanSampleRate(double SampleRate) = 0;
    virtual TASIOError GetSampleRate(double& SampleRate) = 0;
    virtual TASIOError SetSampleRate(double SampleRate) = 0;
    // NumSources: in the room of Clocks, out the driver's count (which may exceed the room).
    virtual TASIOError GetClockSources(TASIOClockSource* Clocks, int32_t& NumSources) = 0;
    virtual TASIOError SetClockSource(int32_t Reference) = 0;
    virtual TASIOError GetSamplePosition(TASIOInt64& SamplePosition, TASIOInt64& TimeStamp) = 0;
    virtual TASIOError GetChannelInfo(TASIOChannelInfo& Info) = 0;
    virtual TASIOError CreateBuffers(TASIOBufferInfo* BufferInfos, int32_t NumChannels, int32_t BufferSize,
                                     const TASIOCallbacks& Callbacks) = 0;
    virtual TASIOError DisposeBuffers() = 0;
    virtual TASIOError ControlPanel() = 0;
    virtual TASIOError Future(int32_t Selector, void* Opt) = 0;
    virtual TASIOError OutputReady() = 0;
};

struct TAsioDriverDesc;
using TAsioDriverFactory = std::function<std::unique_ptr<IOpenASIODriver>(const TAsioDriverDesc& Desc)>;

struct TAsioDriverDesc {
    std::string id;    // the JACK server's name (empty: the default server)
    std::string name;  // shown to the user
    std::string path;  // where the driver comes from: "jack" or "process"
    TAsioDriverFactory Create;  // set for drivers made in this process
};

using TAsioDriverList = std::vector<TAsioDriverDesc>;

// Where the settings group "ASIO" lives.
inline constexpr const char* kAsioSettingsKey = "\\Software\\Ostrel Research\\Wavemire - Tallowin";

// Rebuilds List (see above).
void ReadAsioDriverList(TAsioDriverList& List);
// Creates the driver of Desc: null on any failure.
std::unique_ptr<IOpenASIODriver> CreateAsioDriver(const TAsioDriverDesc& Desc);
// Adds a driver made in this process (a later one of the same name replaces it);
// UnregisterAsioDriver removes it. Owning thread.
void RegisterAsioDriver(const std::string& Name, TAsioDriverFactory Factory);
void UnregisterAsioDriver(const std::string& Name);
// Fills a driver text buffer of Room characters from Text, cut and terminated.
void CopyAsioText(char* Dst, int Room, const std::string& Text);

// Recording from a sound card: the source end of a live pipeline. Each buffer the device
// returns is decoded into the component's own block (all channels interleaved, integer
// sample codes), then the component pulls the stage connected to its own Input (the
// consumer that carries the block onward); that pull's pipe state decides whether
// recording goes on. The buffer goes back to the device after the pull has returned.
// Beside it: a trigger that cuts frames of fixed length out of the live ring at a level
// crossing, a level band or a peak, and the monitor reads of TAudioSignal.
//
// Failures: "Wave Input device is already open", "There are no recording devices
// connected or active on this computer!", "Unable to init wave headers.", the device's
// error text for open failures, "SignalLeft = nil and SignalRight = nil!",
// "TriggerChannel > ChannelCount-1" (the trigger channel is not recorded), all as
// EKorvaneException; "Buffer not ready!" (Exception) when the processing step runs
// outside a buffer hand-over.
#pragma once

#include <functional>
#include <vector>

#include "signalio/audio/audio_signal.h"

enum TTrigger : int32_t { trNone, trSingle, trAuto };
enum TTriggerMode : int32_t { trCrossing, trAboveBelow, trPeak };
enum TTriggerPosition : int32_t { tpAfter, tpBefore, tpCenter, tpUser };

using TBufferInEvent = std::function<bool(TObject* Sender)>;

class TSignalIn : public TAudioSignal {
    WAVEMIRE_PUBLISHED(TSignalIn)

    explicit TSignalIn(TComponent* AOwner);
    ~TSignalIn() override;

    // ----- published -----
    const TBufferInEvent& OnBufferFilled() const { return FOnBufferInFilled; }
    void SetOnBufferFilled(TBufferInEvent Value) { FOnBufferInFilled = std::move(Value); }
    TChannel TriggerChannel() const { return FTriggerChannel; }
    void SetTriggerChannel(TChannel Value) { FTriggerChannel = Value; }
    double TriggerAbove() const { return FTriggerAbove; }
    void SetTriggerAbove(double Value) { FTriggerAbove = Value; }
    double TriggerBelow() const { return FTriggerBelow; }
    void SetTriggerBelow(double Value) { FTriggerBelow = Value; }
    int TriggerDelay() const { return FTriggerDelay; }
    void SetTriggerDelay(int Value) { FTriggerDelay = Value; }
    TTriggerPosition TriggerPosition() const { return FTriggerPosition; }
    void SetTriggerPosition(TTriggerPosition Value) { FTriggerPosition = Value; }
    TTriggerMode TriggerMode() const { return FTriggerMode; }
    void SetTriggerMode(TTriggerMode Value) { FTriggerMode = Value; }
    TTrigger Triggering() const { return FTrigger; }
    void SetTriggering(TTrigger Value) { FTrigger = Value; }
    int CalibrationTarget() const { return FCalibrationTarget; }
    void SetCalibrationTarget(int Value);

    void SetChannelCount(int Value) override;
    std::string EditorFormClassName() const override { return "TSignalInDialogForm"; }

    // ----- operations -----
    bool Start() override;
    void StopAtOnce() override;
    void StopGracefully() override;
    void ReadLatest(TVec& Dst) override;
    void GetDeviceList(TStringList& Dst) override;

    // True when a new frame was delivered: channel 0 into SignalLeft and channel 1 into
    // SignalRight (each when given), into their existing data; the down-sampling refuses a
    // signal shorter than the frame and a channel the recorder does not have.
    bool Trigger(TSignal* SignalLeft, TSignal* SignalRight);
    void ResetTrigger(TChannel Channel);
    void ResetTriggers();
    void SoftResetTrigger(TChannel Channel);
    void SoftResetTriggers();
    void ResetTriggerCount();
    void ResetCatchUps();
    int TriggerCountOf(TChannel Channel) const { return FTriggerCount[static_cast<size_t>(Channel)]; }
    int TriggerCatchUpsOf(TChannel Channel) const { return FTriggerCatchUps[static_cast<size_t>(Channel)]; }

protected:
    TPipeState ComputeStage() override;
    void BufferDone(int Index) override;

private:
    // The stage's pull: the recorder's block is decoded per buffer, so a consumer's pull
    // takes it as it is.
    TPipeState PullRecorded();
    bool OpenDevice();
    bool StartRecording();
    bool AddBuffer();
    bool ProcessBuffer(uint8_t* Buffer, int Size);
    void CloseDevice();
    void ResizeChannelArrays();

    int FTriggerSample = 0;
    TBufferInEvent FOnBufferInFilled;
    std::vector<int> FOldSearchRange;
    int FTriggerDelay = 0;
    TChannel FTriggerChannel = chLeft;
    double FTriggerBelow = 0, FTriggerAbove = 0;
    TTrigger FTrigger = trNone;
    TTriggerMode FTriggerMode = trCrossing;
    TTriggerPosition FTriggerPosition = tpAfter;
    int FCalibrationTarget = 0;
    std::vector<bool> FTriggered;
    std::vector<int> FTriggerCount;
    std::vector<int> FTriggerCatchUps;
};

// One recorder per slot or channel.
class TSignalInList : public TProcessingList<TSignalIn> {
    WAVEMIRE_PUBLISHED(TSignalInList)

    explicit TSignalInList(TComponent* AOwner) : TProcessingList<TSignalIn>(AOwner) {}
};

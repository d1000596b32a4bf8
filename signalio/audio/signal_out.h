// Playback through a sound card: the sink end of a pull pipeline. Whenever the device
// returns a buffer the component refills it by pulling its own chain (the processing
// step converts the Input's block, scaled by ScaleFactor, into the buffer's sample
// format), or an OnBufferFill handler writes it. One buffer holds exactly one input
// block: Start sizes the buffers from a first pull.
//
// End of data: a refill without data stops refilling; the buffers still queued play out,
// then the device closes and OnStop fires, once. The input's block is never written to:
// scaling and the 8-bit offset work on a scratch copy.
//
// Failures: "Wave output device already open.", "Unable to init wave headers!", "Unable
// to obtain playback data!" (also when the first pull already reports the data end),
// "BufferSize < Input.Length!", the device's error text for open failures, all as
// EKorvaneException; "Buffer not ready!" (Exception) outside a buffer hand-over.
#pragma once

#include <functional>
#include <vector>

#include "signalio/audio/audio_signal.h"

// On entry Length is the buffer's capacity in frames; the handler writes frames through
// the hand-over (HandOverPointer), sets Length to the frames written and returns true to
// have the buffer played.
using TBufferOutEvent = std::function<bool(TObject* Sender, int& Length)>;

class TSignalOut : public TAudioSignal {
    WAVEMIRE_PUBLISHED(TSignalOut)

    explicit TSignalOut(TComponent* AOwner);
    ~TSignalOut() override;

    // ----- published -----
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { FScaleFactor = Value; }
    TRounding Rounding() const { return FRounding; }
    void SetRounding(TRounding Value) { FRounding = Value; }
    const TBufferOutEvent& OnBufferFill() const { return FOnBufferOutFill; }
    void SetOnBufferFill(TBufferOutEvent Value) { FOnBufferOutFill = std::move(Value); }
    std::string EditorFormClassName() const override { return "TSignalOutDialogForm"; }

    // The buffer being handed to OnBufferFill (null outside the hand-over).
    uint8_t* HandOverPointer() const { return FGetAllowed ? FGetPointer : nullptr; }

    // ----- operations -----
    bool Start() override;
    void StopAtOnce() override;
    void StopGracefully() override;
    void ReadLatest(TVec& Dst) override;
    void GetDeviceList(TStringList& Dst) override;

protected:
    TPipeState ComputeStage() override;
    void BufferDone(int Index) override;
    void ApplyPaused() override;

private:
    bool OpenDevice();
    bool StartPlayback();
    bool WriteBuffer();
    bool ProcessBuffer(int Index, int Size);
    void CloseDevice(bool Drain);
    TPipeState InitialPull();
    TPipeState PullWhileStream();

    TBufferOutEvent FOnBufferOutFill;
    TPipeState FirstPullResult = pipeOK;
    bool FirstPull = false;
    TRounding FRounding = rnTrunc;
    double FScaleFactor = 1.0;
    std::vector<TSample> FScratch;
};

// One player per slot or channel.
class TSignalOutList : public TProcessingList<TSignalOut> {
    WAVEMIRE_PUBLISHED(TSignalOutList)

    explicit TSignalOutList(TComponent* AOwner) : TProcessingList<TSignalOut>(AOwner) {}
};

// A slot: one input channel or opened signal file with the parameters it is analysed and
// drawn with, and its fixed 968-byte record in both programs' configuration files.
//
// The record (little-endian):
//   0    Name as a short string (length byte, up to 255 bytes of code page 1252, zeros after)
//   256  Channel, 260 RecordNumber (Int32)
//   264  FileName as a short string holding the path's own bytes (zeros after)
//   520  SamplesToAnalyze, SamplesToAnalyzePerFrame, SelectionStart, SelectionStop,
//        RecordPosition, OverlappingMethod, FrameCountToAnalyze, OverlappingSamples (Int32)
//   552  OverlappingPercent, 560 ScaleFactor (double)
//   568  Color (Int32, 0x00BBGGRR)
//   572  BwStart (double)
//   580  388 reserved bytes, zero, unless the slot needs the extension: the 8-byte
//        signature "SLOTEXT1", SelectionStart, SelectionStop and RecordPosition as Int64,
//        a UInt16 byte count and the bytes of a path longer than the short string holds
//        (up to 354), zeros after.
// Positions past the Int32 range are saturated in the Int32 fields and kept whole in the
// extension; a path that fits the short string leaves the extension's count 0. A path
// longer than the extension holds is not stored (the short string stays empty).
#pragma once

#include <cstdint>
#include <string>

#include "dsp/spectrum/spectrum_types.h"
#include "numeric/core/types.h"
#include "platform/persistent.h"
#include "visual/chart/chart_types.h"

class TStream;
class TSignalRead;

enum TOverlappingMethod : int32_t {
    omFromFrameCount, omCustomSamples, omCustomPercent, omFiftyPercent, omNinetyFivePercent
};

// The base of the items a slot list streams.
class TStreamItem : public TPersistent {
public:
    virtual void SaveToStream(TStream& DstStream) const = 0;
    virtual void LoadFromStream(TStream& SrcStream) = 0;
    // Whether SaveToStream stores the whole item (a slot leaves out a path too long for it).
    virtual bool SavedWhole() const { return true; }
};

class TSlotItem : public TStreamItem {
public:
    static constexpr int RecordSize = 968;
    // The longest path the record holds (in the extension).
    static constexpr int MaxStoredPathBytes = 354;

    TSlotItem();
    std::string ClassName() const override { return "TSlotItem"; }

    // Clears the file name and puts the framing back to the initial values; Name, Color
    // and the file properties stay.
    void Reset();
    // From another slot: the fields of the record, through the record (names trimmed and
    // cut as there); a file name too long for the record is copied as it is.
    void Assign(const TPersistent& Source) override;
    int IndexOfSlot() const { return FIndex; }
    // Set by the list that holds the slot: its position there.
    void SetIndex(int Value) { FIndex = Value; }

    // Pushes the slot into a file reader: file, selection, overlap, record, scale, frame
    // length (channels x SamplesToAnalyze), position and lower band edge, then copies the
    // file's properties back. A file that does not exist empties the reader (Length 0)
    // and this slot's FileName without raising. A frame length outside 1 .. 2^31 - 1 raises
    // EKorvaneException before the reader's framing is touched.
    void AssignParamsTo(TSignalRead& Dst);

    // The 968-byte record. Saving raises nothing for a path it cannot hold: see FileNameFits.
    void SaveToStream(TStream& DstStream) const override;
    // Reads the whole record before it changes anything; a short record or an
    // OverlappingMethod outside the enumeration raises EReadError.
    void LoadFromStream(TStream& SrcStream) override;
    // Whether the record can hold FileName.
    bool FileNameFits() const;
    bool SavedWhole() const override { return FileNameFits(); }
    // The record in Bytes (RecordSize of them); false when FileName was left out.
    bool EncodeRecord(uint8_t* Bytes) const;
    // Sets the fields from a record; raises EReadError, changing nothing, when it is malformed.
    void DecodeRecord(const uint8_t* Bytes);

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    int RecordNumber() const { return FRecordNumber; }
    void SetRecordNumber(int Value) { FRecordNumber = Value; }
    int Channel() const { return FChannel; }
    void SetChannel(int Value) { FChannel = Value; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    int SamplesToAnalyze() const { return FSamplesToAnalyze; }
    void SetSamplesToAnalyze(int Value) { FSamplesToAnalyze = Value; }
    int64_t SelectionStop() const { return FSelectionStop; }
    void SetSelectionStop(int64_t Value) { FSelectionStop = Value; }
    int64_t SelectionStart() const { return FSelectionStart; }
    void SetSelectionStart(int64_t Value) { FSelectionStart = Value; }
    int64_t RecordPosition() const { return FRecordPosition; }
    void SetRecordPosition(int64_t Value) { FRecordPosition = Value; }
    TAveraging Averaging() const { return FAveraging; }
    void SetAveraging(TAveraging Value) { FAveraging = Value; }
    TSample OverlappingPercent() const { return FOverlappingPercent; }
    void SetOverlappingPercent(TSample Value) { FOverlappingPercent = Value; }
    TPrecision Precision() const { return FPrecision; }
    void SetPrecision(TPrecision Value) { FPrecision = Value; }
    TSample SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(TSample Value) { FSamplingFrequency = Value; }
    bool Complex() const { return FComplex; }
    void SetComplex(bool Value) { FComplex = Value; }
    int ChannelCount() const { return FChannelCount; }
    // Values below 1 store 1.
    void SetChannelCount(int Value) { FChannelCount = Value < 1 ? 1 : Value; }
    TSample ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(TSample Value) { FScaleFactor = Value; }
    bool HasValidData() const { return FHasValidData; }
    void SetHasValidData(bool Value) { FHasValidData = Value; }
    int FrameCountToAnalyze() const { return FFrameCountToAnalyze; }
    void SetFrameCountToAnalyze(int Value) { FFrameCountToAnalyze = Value; }
    TOverlappingMethod OverlappingMethod() const { return FOverlappingMethod; }
    void SetOverlappingMethod(TOverlappingMethod Value) { FOverlappingMethod = Value; }
    int OverlappingSamples() const { return FOverlappingSamples; }
    void SetOverlappingSamples(int Value) { FOverlappingSamples = Value; }
    int SamplesToAnalyzePerFrame() const { return FSamplesToAnalyzePerFrame; }
    void SetSamplesToAnalyzePerFrame(int Value) { FSamplesToAnalyzePerFrame = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const std::string& ScalingExpression() const { return FScalingExpression; }
    void SetScalingExpression(const std::string& Value) { FScalingExpression = Value; }
    TSample BandwidthH() const { return FBandwidthH; }
    void SetBandwidthH(TSample Value) { FBandwidthH = Value; }
    TSample BandwidthL() const { return FBandwidthL; }
    void SetBandwidthL(TSample Value) { FBandwidthL = Value; }
    TSample OffsetValue() const { return FOffsetValue; }
    void SetOffsetValue(TSample Value) { FOffsetValue = Value; }
    TSample BwStart() const { return FBwStart; }
    void SetBwStart(TSample Value) { FBwStart = Value; }

private:
    std::string FFileName;
    int FRecordNumber = 0;
    int FChannel = 0;
    std::string FName;
    int FIndex = 0;
    int FSamplesToAnalyze = 2048;
    int64_t FSelectionStop = -1;
    int64_t FSelectionStart = 0;
    int64_t FRecordPosition = 0;
    TAveraging FAveraging = avNone;
    TSample FOverlappingPercent = 50;
    TPrecision FPrecision = prDouble;
    TSample FSamplingFrequency = 0;
    bool FComplex = false;
    // The initial 0 is what the record's owner sees before a file says otherwise; the
    // setter stores at least 1.
    int FChannelCount = 0;
    TSample FScaleFactor = 1;
    bool FHasValidData = false;
    int FFrameCountToAnalyze = 1000;
    TOverlappingMethod FOverlappingMethod = omFiftyPercent;
    int FOverlappingSamples = 1024;
    int FSamplesToAnalyzePerFrame = 512;
    TColor FColor = clBlack;
    std::string FScalingExpression;
    TSample FBandwidthH = 0;
    TSample FBandwidthL = 0;
    TSample FOffsetValue = 0;
    TSample FBwStart = 0;
};

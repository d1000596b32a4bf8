/*
 * Steps through one record of a file in overlapping blocks. A pull lands in PullNextFrame, which
 * moves the cursor FRecordPosition and updates; ComputeStage then shortens the block if needed,
 * has ReadFrameAt fill it and recounts the frames. A negative cursor means that no block has been
 * read since opening, so the first advance lands on 0 instead of one step on. Changes of
 * selection, overlap or block size recount through UpdateFraming, and a resize also marks a block
 * not yet taken as stale, so that the next pull reads it again in place.
 */
#include "signalio/reader/signal_read.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dsp/components/reference_list.h"
#include "dsp/pipeline/connectors.h"
#include "dsp/routines/signal_texts.h"
#include "numeric/core/errors.h"
#include "platform/float_int.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/format_pair.h"
#include "signalio/formats/header_file.h"
#include "signalio/formats/text_files.h"

namespace {

// These setters drop their value: the properties using them are published for display, and the
// reader computes them itself.
void IgnoreInt(TSignalRead&, int) {}
void IgnoreInt64(TSignalRead&, int64_t) {}
void IgnoreDouble(TSignalRead&, double) {}

int64_t RoundInt64(double X) { return FloatToIntIndefinite<int64_t>(X, TIntRounding::Round); }
int64_t TruncInt64(double X) { return FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc); }
int RoundInt(double X) { return FloatToIntIndefinite<int32_t>(X, TIntRounding::Round); }

}  // namespace

const TClassInfo& TSignalRead::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalRead>(
        "TSignalRead", &TFileStorage::StaticClassInfo(), [](TPropertyBuilder<TSignalRead>& p) {
            using R = TSignalRead;
            p.Enumeration("LastFrameCheck", &R::LastFrameCheck, &R::SetLastFrameCheck,
                          {"lfcZeroPadded", "lfcLastFullBlock", "lfcAdjustLength"}, lfcZeroPadded);
            p.Int64("SelectionStop", &R::SelectionStop, &R::SetSelectionStop, -1);
            p.Int64("SelectionStart", &R::SelectionStart, &R::SetSelectionStart, 0);
            p.Boolean("Loop", &R::Loop, &R::SetLoop, false);
            p.Double("ScaleFactor", &R::ScaleFactor, &R::SetScaleFactor);
            p.Integer("NumberOfRecords", &R::NumberOfRecords, &IgnoreInt).NotStored();
            p.Int64("RecordLength", &R::RecordLength, &IgnoreInt64, 0).NotStored();
            p.Double("RecordTime", &R::RecordTime, &IgnoreDouble).NotStored();
            p.Double("RecordTimePosition", &R::RecordTimePosition, &R::SetRecordTimePosition).NotStored();
            p.Int64("RecordPosition", &R::RecordPosition, &R::SetRecordPosition, -1).NotStored();
            p.Integer("RecordNumber", &R::RecordNumber, &R::SetRecordNumber, 0);
            // Stands before OverlappingSamples because that setter, while loading, compares its
            // count with the one this percentage has just produced.
            p.Double("OverlappingPercent", &R::OverlappingPercent, &R::SetOverlappingPercent);
            p.Integer("OverlappingSamples", &R::OverlappingSamples, &R::SetOverlappingSamples, 0);
            p.Int64("MaxFrames", &R::MaxFrames, &IgnoreInt64, 0).NotStored();
            p.Enumeration("Framing", &R::Framing, &R::SetFraming, {"frSingleRecord", "frAcrossAllRecords"},
                          frSingleRecord);
            p.Double("FramesPerSecond", &R::FramesPerSecond, &IgnoreDouble).NotStored();
            p.Int64("FrameNumber", &R::FrameNumber, &R::SetFrameNumber, 0).NotStored();
            p.Enumeration("Precision", &R::Precision, &R::SetPrecision,
                          {"prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord", "prShortInt",
                           "prByte", "prMuLaw", "prALaw", "prInt24"})
                .NotStored();
            p.Boolean("ForceLength", &R::ForceLength, &R::SetForceLength, true);
            p.Double("PostBufferTime", &R::PostBufferTime, &R::SetPostBufferTime);
            p.Integer("PostBufferSamples", &R::PostBufferSamples, &R::SetPostBufferSamples, 0);
        });
    return info;
}

TSignalRead::TSignalRead(TComponent* AOwner) : TFileStorage(AOwner), FAcm(std::make_unique<TACMConverter>()) {
    PullWith(&TSignalRead::PullNextFrame);
    UpdateWith(&TSignalRead::UpdateBlock);
    SetUsesInputs(false);
}

TSignalRead::~TSignalRead() {
    // An exception leaving a destructor would end the program, so errors while closing are
    // dropped.
    try {
        CloseFile();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------
// Settings

void TSignalRead::SetSelectionStop(int64_t Value) {
    // Every negative stop is stored as -1, so that -5 after -1 counts as no change.
    if (Value < 0) Value = -1;
    if (Value == FSelectionStop) return;
    FSelectionStop = Value;
    UpdateFraming();
}

void TSignalRead::SetSelectionStart(int64_t Value) {
    if (Value < 0) Value = 0;
    if (Value == FSelectionStart) return;
    FSelectionStart = Value;
    UpdateFraming();
}

void TSignalRead::SetScaleFactor(double Value) { FScaleFactor = (Value == 0 || std::isnan(Value)) ? 1.0 : Value; }

void TSignalRead::SetPrecision(TPrecision Value) {
    if (TakesReadPrecision(FileFormat()) && Value >= prDouble && Value <= prInt24) FPrecision = Value;
}

void TSignalRead::SetFraming(TFraming Value) {
    FFraming = Value;
    UpdateFraming();
}

int64_t TSignalRead::FrameLength() const {
    const int ch = GetChannelCount();
    // Length counts interleaved values: 4096 values on 2 channels are 2048 frames.
    return ch < 1 ? 0 : Length() / ch;
}

void TSignalRead::SetOverlappingPercent(double Value) {
    if (std::isnan(Value)) Value = 0;
    // Only the upper side is limited. A negative overlap leaves gaps: -50 % of 1000 frames gives
    // -500 samples and a step of 1500.
    FOverlappingPercent = std::min(Value, 100.0);
    FOverlappingSamples = GetChannelCount() < 1 ? 0 : RoundInt(double(FrameLength()) * FOverlappingPercent / 100);
    UpdateFraming();
}

void TSignalRead::SetOverlappingSamples(int Value) {
    // A stream holds both views of the overlap: the count the percentage read just before
    // gave keeps that percentage, which the count alone would round to its grid.
    const bool sameOverlap = Loading() && Value == FOverlappingSamples;
    FOverlappingSamples = Value;
    // For 1000 frames, 33.33 % gives 333 samples; working back from 333 would turn the percentage
    // into 33.3. With an empty block there is no frame to compare with, and the percentage stays.
    if (Length() > 0 && !sameOverlap) {
        const int64_t frame = FrameLength();
        const double ratio = frame > 0 ? double(Value) / double(frame) : 1.0;
        FOverlappingPercent = std::min(ratio, 1.0) * 100;
    }
    UpdateFraming();
}

// The two views of the post buffer follow each other at the rate they are set under; a
// rate changed since leaves them as they are, and a stream holds both as they were: while
// a body is read each takes its own value only.
void TSignalRead::SetPostBufferTime(double Value) {
    FPostBufferTime = Value;
    if (Loading()) return;
    // At 44100 Hz, 0.5 s gives 22050 samples.
    FPostBufferSamples = RoundInt(Value * SamplingFrequency());
}

void TSignalRead::SetPostBufferSamples(int Value) {
    if (Value == FPostBufferSamples) return;
    FPostBufferSamples = Value;
    if (Loading()) return;
    const double fs = SamplingFrequency();
    FPostBufferTime = fs > 0 ? Value / fs : 0;
}

// ---------------------------------------------------------------------------------
// Frame counts

void TSignalRead::UpdateFraming() {
    // Without a block length there is no step to count with, so the earlier counts stay.
    if (Length() == 0) return;
    // |Round(...)|, kept within the 64-bit range for any overlap setting.
    const double rounded = std::fabs(std::nearbyint((1 - FOverlappingPercent / 100) * double(FrameLength())));
    // 2048 frames at 25 % overlap give a step of 1536.
    const int64_t step = rounded < 4.0e18 ? static_cast<int64_t>(rounded) : int64_t(4.0e18);
    // Here a frame is a whole record, so the step and the selection play no part.
    if (FFraming == frAcrossAllRecords) {
        FMaxFrames = FNumberOfRecords;
        FFramesPerSecond = 1;
        FFrameNumber = FRecordNumber;
        return;
    }
    if (step == 0) {
        // Frames that do not advance cannot be counted.
        FMaxFrames = 0;
        FFrameNumber = 0;
        FFramesPerSecond = 0;
        return;
    }
    const double s = double(step);
    FFramesPerSecond = SamplingFrequency() / s;
    // With a selection, frames are numbered from its start. From 1000 to 5000 with a step of 1536,
    // two whole steps reach 4072, short of the stop, so a third frame is counted unless only full
    // blocks are wanted.
    if (FSelectionStop > 0) {
        FFrameNumber = RoundInt64(double(FRecordPosition - FSelectionStart) / s);
        FMaxFrames = TruncInt64(double(FSelectionStop - FSelectionStart) / s);
        if (FMaxFrames * step + FSelectionStart < FSelectionStop && FLastFrameCheck != lfcLastFullBlock) ++FMaxFrames;
    } else {
        FFrameNumber = RoundInt64(double(FRecordPosition) / s);
        FMaxFrames = TruncInt64(double(FRecordLength) / s);
        // 10000 frames with a step of 1536 hold 6 whole steps, up to 9216; the rest makes a
        // seventh frame.
        if (FMaxFrames * step < FRecordLength && FLastFrameCheck != lfcLastFullBlock) ++FMaxFrames;
    }
}

// ---------------------------------------------------------------------------------
// Positions

void TSignalRead::SetRecordPosition(int64_t Value) {
    // The block was already read at this place with this length, so the file is not read again. A
    // resize clears FLastUpdatedLength and thereby forces a new read at the same position.
    if (Value == FRecordPosition && Length() == FLastUpdatedLength) {
        Invalidate();
        return;
    }
    FRecordPosition = Value;
    // A negative position is only stored, as is one set during loading or without a file name.
    // Otherwise the update reads at once and opens the file if necessary.
    if (Value >= 0 && !FileName().empty() && !Loading()) Update();
}

void TSignalRead::SetRecordTimePosition(double Value) {
    // In a record of 441000 frames lasting 10 s, 2.5 s becomes position 110250; with no known
    // duration the position is 0.
    SetRecordPosition(FRecordTime <= 0 ? 0 : RoundInt64(double(FRecordLength) / FRecordTime * Value));
}

void TSignalRead::SetFrameNumber(int64_t Value) {
    FFrameNumber = Value;
    // Frame 3 of 2048-frame blocks at 25 % overlap starts at 4608, or at 5608 when a selection
    // starts at 1000. The read that follows computes FFrameNumber afresh from the position.
    int64_t p = TruncInt64(double(FrameLength()) * ((1 - FOverlappingPercent / 100) * double(Value)));
    if (FSelectionStop > 0) p += FSelectionStart;
    SetRecordPosition(p);
}

void TSignalRead::SetRecordNumber(int Value) {
    // Ignored while the file is closed. SelectRecord limits the number to the existing records
    // first, so the message names the limited number.
    if (!FileReady || Value == FRecordNumber) return;
    if (!SelectRecord(Value)) RaiseKorvaneError("Record number: " + std::to_string(FRecordNumber) + " not found!");
}

void TSignalRead::AdvanceFrame() {
    // A fresh cursor goes to 0 without a step; adding one to it would skip the start of the
    // record.
    if (FRecordPosition < 0) {
        FRecordPosition = 0;
        return;
    }
    const int64_t frame = FrameLength();
    int64_t step = frame - FOverlappingSamples;
    // Going from blocks of 1000 frames to 500 with an overlap of 200, the plain step of 300 would
    // repeat 700 frames; measured from the old block the step is 800.
    if (FHandedOnFrames > 0 && FHandedOnFrames != frame) {
        // The block size changed after the consumers took the last block: the next block
        // follows that block, overlapping it as set but never reaching before its start.
        step = FHandedOnFrames - std::min<int64_t>(std::max(FOverlappingSamples, 0), FHandedOnFrames);
    }
    FRecordPosition += step;
    // At 100 % overlap the plain step is 0 and pulls would never reach the end, so this raises
    // instead.
    if (FOverlappingSamples >= frame)
        RaiseKorvaneError("TSignalRead.AdvanceFrame not possible: ((Length div ChannelCount) <= fOverlappingSamples)!");
}

void TSignalRead::NextFrame() {
    // Opening comes first because OpenFile puts the cursor back to -1 and would undo the advance.
    if (!FileReady) OpenFile();
    AdvanceFrame();
    Update();
}

void TSignalRead::PrevFrame() {
    if (!FileReady) OpenFile();
    // One plain step back, stopping at 0 near the start of the record.
    FRecordPosition = std::max<int64_t>(FRecordPosition - (FrameLength() - FOverlappingSamples), 0);
    Update();
}

void TSignalRead::FirstFrame() {
    if (!FileReady) OpenFile();
    // Set directly, since SetRecordPosition would skip the read when the cursor already stands
    // here.
    FRecordPosition = FSelectionStart;
    Update();
}

void TSignalRead::LastFrame() {
    if (!FileReady) OpenFile();
    // For 10000 frames and blocks of 2048 this reads at 7952; the cursor then moves on to 10000.
    SetRecordPosition(std::max<int64_t>(FRecordLength - FrameLength(), 0));
    FRecordPosition = FRecordLength;
    Update();
}

int64_t TSignalRead::SamplesLeft() {
    if (!FileReady) OpenFile();
    // The post buffer extends the span only without a selection stop: 10000 frames and 500 samples
    // give 10500. A stop past the record end is cut to the record length.
    const int64_t end = FSelectionStop < 0 ? FRecordLength + FPostBufferSamples : std::min(FRecordLength, FSelectionStop);
    return FRecordPosition < 0 ? end : end - FRecordPosition;
}

bool TSignalRead::IsEndOfFile() {
    // With 1000 frames left and blocks of 2048 this policy has ended, while the others still
    // deliver the partial block.
    if (FLastFrameCheck == lfcLastFullBlock) return SamplesLeft() < FrameLength();
    return SamplesLeft() < 1;
}

// ---------------------------------------------------------------------------------
// Pipeline

TPipeState TSignalRead::PullNextFrame() {
    if (!Active()) return pipeOK;
    // A reader that is not continuous stays where it is on a pull; only the position and frame
    // methods move it.
    if (!Continuous() || FBlockStale) {
        // A stale block is read again in place: its consumers never took it.
        Update();
        return PipeState();
    }
    // The cursor moves before the end test, which therefore judges the block about to be read.
    AdvanceFrame();
    if (FLoop) {
        if (IsEndOfFile())
            FirstFrame();
        else
            Update();
    } else if (IsEndOfFile()) {
        // No update runs here, so the block keeps the contents of the last read.
        SetPipeState(pipeEnd);
    } else {
        Update();
    }
    return PipeState();
}

TPipeState TSignalRead::UpdateBlock() {
    // While this is set, MarkBlockStale ignores resizes, such as the shortening in ComputeStage.
    // It must be cleared on failure too, or later resizes would go unnoticed.
    FUpdating = true;
    try {
        const TPipeState r = StandardUpdate();
        FUpdating = false;
        // What the update's own events made of the block is what the consumers get.
        FHandedOnFrames = FrameLength();
        return r;
    } catch (...) {
        FUpdating = false;
        throw;
    }
}

TPipeState TSignalRead::ComputeStage() {
    if (Loading()) return pipeOK;
    // Under lfcAdjustLength a block reaching past the end is shortened however it is read:
    // by a pull, or by a position set directly (a file shorter than one block is read so).
    // A looping reader keeps its length: it starts again at the end.
    if (FLastFrameCheck == lfcAdjustLength && !FLoop && FileReady && Active()) {
        const int64_t left = SamplesLeft();
        // With 300 frames left on 2 channels the length becomes 600 values. Nothing left keeps the
        // length, so the block never shrinks to zero here.
        if (left > 0 && left < FrameLength()) SetLength(static_cast<int>(left * GetChannelCount()));
    }
    // The cursor can be -1 even after an advance: on a first pull the end test opens the file,
    // which resets it. The block is then read at 0.
    ReadFrameAt(std::max<int64_t>(FRecordPosition, 0));
    FBlockStale = false;
    FLastUpdatedLength = Length();
    // Comes after the read because the frame number is derived from the position just stored.
    UpdateFraming();
    return pipeOK;
}

void TSignalRead::MarkBlockStale() {
    if (FUpdating || FRecordPosition < 0 || !FileReady) return;
    // The consumers are the connectors among the linked items that read this reader.
    bool held = false;
    TReferenceList& links = Reference();
    for (int i = 0; i < links.Count(); ++i) {
        auto* c = dynamic_cast<TSignalConnectItem*>(links.GetReferenceListItem(i)->Component);
        // A connector that is still dirty has not taken the block. Clearing its mark keeps it from
        // using data of the wrong size.
        if (c && c->Input() == this && c->Dirty()) {
            c->SetDirty(false);
            held = true;
        }
    }
    // If every consumer already has the block, nothing is read again and the next pull advances as
    // usual.
    if (held) FBlockStale = true;
}

void TSignalRead::DataSizeChanged(TObject* Sender) {
    TFileStorage::DataSizeChanged(Sender);
    // The percentage is what survives a resize: at 25 %, going from 2048 to 4096 frames moves the
    // overlap from 512 to 1024 samples.
    SetOverlappingPercent(FOverlappingPercent);
    FLastUpdatedLength = 0;
    MarkBlockStale();
}

void TSignalRead::SetChannelCount(int Value) {
    const int before = GetChannelCount();
    TFileStorage::SetChannelCount(Value);
    // A new channel count changes the frames per block even at the same Length: 4096 values are
    // 2048 frames on 2 channels but 1024 on 4. It therefore needs the same steps as a resize.
    if (GetChannelCount() != before) {
        SetOverlappingPercent(FOverlappingPercent);
        FLastUpdatedLength = 0;
        MarkBlockStale();
    }
}

void TSignalRead::SetSamplingFrequency(double Value) {
    // For a raw file the duration follows the rate: 88200 frames last 2 s at 44100 Hz and 4 s at
    // 22050 Hz. ReadFrameAt can derive the rate back from this duration, so an old one would undo
    // the change.
    if (RawFileFormat() && Value > 0) {
        FRecordTime = double(FRecordLength) / Value;
        FRecordTimePosition = double(FRecordPosition) / Value;
    }
    TFileStorage::SetSamplingFrequency(Value);
}

void TSignalRead::DetectChannelCount() {
    if (!FileReady && !FileName().empty()) OpenFile();
}

// ---------------------------------------------------------------------------------
// Opening and closing

void TSignalRead::OpenFile() {
    CloseFile();
    if (!std::filesystem::is_regular_file(FileName())) RaiseKorvaneError("File not found: " + FileName());
    try {
        // The side file comes first, because the source reads channel count, precision and rate
        // from the signal while it opens.
        if (RawFileFormat()) LoadHeaderFile();
        OpenByFormat();
        FileReady = true;
        if (!SelectRecord(0)) RaiseKorvaneError("Record number: " + std::to_string(FRecordNumber) + " not found!");
        // SelectRecord leaves the cursor at 0; -1 makes the first pull deliver the block at 0
        // instead of the one after it.
        FRecordPosition = -1;
        SetPostBufferTime(0);
        // Opening may have changed the channel count and with it the frame length, so the overlap
        // in samples is worked out again.
        SetOverlappingPercent(FOverlappingPercent);
    } catch (const std::exception& e) {
        CloseFile();
        RaiseKorvaneError("Error when loading file " + std::filesystem::path(FileName()).filename().string() + ": " +
                          e.what());
    }
}

// Can be called on a reader that is not open. The record count and length keep their last values
// until OpenByFormat clears them.
void TSignalRead::CloseFile() {
    FAcm->Close();
    FSource.reset();
    FFileSize = 0;
    FRecordPosition = -1;
    FBlockStale = false;
    FHandedOnFrames = 0;
    SetBandWidthL(0);
    FileReady = false;
}

void TSignalRead::LoadHeaderFile() {
    const std::string name = HeaderFileName(FileName());
    // Without a side file the parameters already set on the signal stay in force.
    if (!std::filesystem::is_regular_file(name)) return;
    TStringList lines;
    LoadTextLines(name, lines);
    const THeaderFile h = ReadHeaderLines(lines);
    SetChannelCount(h.ChannelCount);
    // Can be called for other formats too; their precision is not taken from the side file.
    if (RawFileFormat()) FPrecision = h.Precision;
    SetComplex(h.Complex);
    SetSamplingFrequency(h.SamplingFrequency);
    if (h.HasBandWidthL) SetBandWidthL(h.BandWidthL);
}

std::string TSignalRead::FormatDescription() const {
    if (!FileReady) return std::string();
    // FSource exists whenever FileReady is set: OpenFile makes it before setting the flag, and
    // CloseFile drops both.
    if (std::optional<std::string> own = FSource->Description()) return *own;
    return FormatSignalDescription(SamplingFrequency(), FPrecision, GetChannelCount(), FNumberOfRecords);
}

std::string TSignalRead::FormatTagDescription() const {
    if (!FileReady || RawFileFormat()) return std::string();
    if (std::optional<std::string> own = FSource->TagDescription()) return *own;
    return FileFormatName(FileFormat());
}

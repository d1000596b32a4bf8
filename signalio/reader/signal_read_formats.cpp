// The reader's opening steps, record selection and block reads, through the source of
// the file's format.
#include <algorithm>
#include <filesystem>

#include "numeric/core/errors.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/format_pair.h"
#include "signalio/reader/signal_read.h"

// The reader as its source sees it: the file, the decoder, and the signal's parameters.
class TSignalRead::TSourceContext final : public TFormatReadContext {
public:
    // Made on the stack for each call into the source and holding only a reference, so a source
    // must not keep it after the call returns.
    explicit TSourceContext(TSignalRead& Reader) : R(Reader) {}

    const std::string& FileName() const override { return R.FileName(); }
    TACMConverter& Acm() override { return *R.FAcm; }
    double SamplingFrequency() const override { return R.SamplingFrequency(); }
    int ChannelCount() const override { return R.GetChannelCount(); }
    bool Complex() const override { return R.Complex(); }
    TPrecision Precision() const override { return R.FPrecision; }
    int64_t RecordLength() const override { return R.FRecordLength; }
    bool ForceLength() const override { return R.FForceLength; }
    // Writes the field directly: the reader's own SetPrecision accepts values for certain formats
    // only and would drop what other sources find in the file.
    void SetPrecision(TPrecision Value) override { R.FPrecision = Value; }
    void SetChannelCount(int Value) override { R.SetChannelCount(Value); }
    void SetComplex(bool Value) override { R.SetComplex(Value); }
    void SetSamplingFrequency(double Value) override { R.SetSamplingFrequency(Value); }
    void SetFileSize(int64_t Value) override { R.FFileSize = Value; }
    void SetNumberOfRecords(int Value) override { R.FNumberOfRecords = Value; }
    void SetRecordLength(int64_t Frames) override { R.FRecordLength = Frames; }
    void SetRecordTime(double Seconds) override { R.FRecordTime = Seconds; }
    std::vector<uint8_t>& ReadScratch() override { return R.FReadScratch; }

private:
    TSignalRead& R;
};

// ---------------------------------------------------------------------------------
// Opening

void TSignalRead::OpenByFormat() {
    // Cleared before the source runs, so that a failed opening does not leave the previous file's
    // counts behind.
    FNumberOfRecords = 0;
    FRecordLength = 0;
    FSource = MakeFormatSource(FileFormat());
    TSourceContext context(*this);
    FSource->Open(context);
}

// ---------------------------------------------------------------------------------
// Records

bool TSignalRead::SelectRecord(int Number) {
    // With 3 records, 7 becomes 2 and -4 becomes 0; with none the source is asked for -1. The
    // number is stored even if the source refuses it.
    FRecordNumber = std::min(std::max(Number, 0), FNumberOfRecords - 1);
    TSourceContext context(*this);
    if (!FSource->SelectRecord(context, FRecordNumber)) return false;
    FRecordPosition = 0;
    return true;
}

// ---------------------------------------------------------------------------------
// Reading

void TSignalRead::ReadFrameAt(int64_t Position) {
    if (!Active()) return;
    if (!FileReady) {
        if (!std::filesystem::is_regular_file(FileName())) RaiseKorvaneError("File does not exist: " + FileName());
        OpenFile();
    }
    // Position 4410 in a record of 44100 frames lasting 1 s is 0.1 s.
    FRecordTimePosition = FRecordLength > 0 ? double(Position) / double(FRecordLength) * FRecordTime : 0;
    const bool closeOnError = FSource->ClosesOnReadError();
    try {
        TSourceContext context(*this);
        FSource->ReadBlock(context, Position, Data());
    } catch (...) {
        // Closing clears FileReady, so the next read opens the file again.
        if (closeOnError) CloseFile();
        throw;
    }
    if (FScaleFactor != 1) Data().Scale(static_cast<TSample>(FScaleFactor));
    // Stored again because OpenFile may have reset the cursor above, and before the rate is set,
    // since SetSamplingFrequency can compute the time position from it.
    FRecordPosition = Position;
    // 88200 frames in 2 s give 44100 Hz; a source that keeps the rate is left alone.
    if (!FSource->KeepsRate() && Length() != 0 && FRecordTime > 0)
        SetSamplingFrequency(double(FRecordLength) / FRecordTime);
    // Comes last, so that a handler sees the scaled block together with its position and rate.
    if (FOnRecordPositionChange) FOnRecordPositionChange(this);
}

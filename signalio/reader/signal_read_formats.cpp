// The reader's opening steps, record selection and block reads, by format.
#include <algorithm>
#include <filesystem>

#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/record_files.h"
#include "signalio/formats/text_files.h"
#include "signalio/reader/signal_read.h"

namespace {

bool IsRecordFormat(TFileFormat F) { return F == ffDat || F == ffBin || F == ffDbn; }
bool IsTextFormat(TFileFormat F) { return F == ffSgl || F == ffSfs || F == ffAsc || F == ffTxt; }

[[noreturn]] void RaiseAudio(const std::exception& e) { RaiseKorvaneError(std::string("Error reading audio file: ") + e.what()); }

}  // namespace

// ---------------------------------------------------------------------------------
// Opening

void TSignalRead::OpenByFormat() {
    const TFileFormat f = FileFormat();
    FNumberOfRecords = 0;
    FRecordLength = 0;
    if (IsRecordFormat(f)) {
        TFileStream& s = Stream();
        fFileSize = s.Size();
        FNumberOfRecords = CountRecords(s, f);
        if (f != ffDat) {
            FPrecision = f == ffBin ? prSingle : prDouble;
            SetChannelCount(1);
            SetComplex(false);
        }
        FRecordNumber = -1;
        PrevRecordNumber = -1;
    } else if (f == ffSgl) {
        LoadTextLines(FileName(), Strings);
        fFileSize = static_cast<int64_t>(std::filesystem::file_size(FileName()));
        FSglRecords = SglRecordLines(Strings);
        FNumberOfRecords = static_cast<int>(FSglRecords.size());
        SetChannelCount(1);
        FRecordNumber = -1;
    } else if (f == ffWav) {
        OpenWave();
    } else if (IsTextFormat(f)) {
        OpenText();
    } else {
        OpenRawValues();
    }
}

void TSignalRead::OpenWave() {
    try {
        TFileStream& s = Stream();
        const int64_t actual = s.Size();
        const TWaveChunks w = ParseWaveFile(s);
        fFileSize = (w.RiffSize >= 12 && w.RiffSize <= actual) ? w.RiffSize : actual;
        acm->SrcFormat = w.Format;
        acm->SuggestPCMFormat();
        WaveFormat = acm->DstFormat;
        const TACMWaveFormat& src = w.Format;
        int channels = src.Channels();
        FDataOffset = w.DataOffset;
        if (src.IsUncompressed()) {
            FPrecision = WavePrecision(src);
            FFrameBytes = WaveSampleBytes(src) * channels;
            FDataSize = w.DataSize / FFrameBytes * FFrameBytes;
            FRecordLength = FDataSize / FFrameBytes;
        } else {
            acm->Open(s);
            channels = acm->Channels();
            FPrecision = prSmallInt;
            FFrameBytes = 2 * channels;
            FDataSize = w.DataSize;
            FRecordLength = acm->Frames();
        }
        const double rate = src.SamplesPerSec();
        SetChannelCount(channels);
        SetComplex(false);
        fRecordTime = double(FRecordLength) / rate;
        SetSamplingFrequency(rate);
        FNumberOfRecords = 1;
    } catch (const std::exception& e) {
        RaiseAudio(e);
    }
}

void TSignalRead::OpenText() {
    const TFileFormat f = FileFormat();
    LoadTextLines(FileName(), Strings);
    fFileSize = static_cast<int64_t>(std::filesystem::file_size(FileName()));
    double fs = 0;
    if (f == ffSfs) {
        fs = ParseSfs(Strings, LoadedData);
    } else if (f == ffAsc) {
        fs = ParseAsc(Strings, LoadedData);
    } else {
        ParseTxt(Strings, LoadedData);
        fs = SamplingFrequency() > 0 ? SamplingFrequency() : 1.0;
    }
    Strings.Clear();
    FPrecision = prDouble;
    SetChannelCount(f == ffTxt ? std::max(LoadedData.Cols(), 1) : 1);
    SetComplex(LoadedData.Complex());
    FRecordLength = LoadedData.Rows();
    fRecordTime = double(FRecordLength) / fs;
    SetSamplingFrequency(fs);
    FNumberOfRecords = 1;
}

void TSignalRead::OpenRawValues() {
    TFileStream& s = Stream();
    fFileSize = s.Size();
    if (FileFormat() == ffDbl) FPrecision = prDouble;
    const double fs = SamplingFrequency() > 0 ? SamplingFrequency() : 1.0;
    const int valueBytes = PrecisionBytes(FPrecision, Complex());
    FFrameBytes = valueBytes * GetChannelCount();
    FDataOffset = 0;
    FRecordLength = fFileSize / valueBytes / GetChannelCount();
    fRecordTime = double(FRecordLength) / fs;
    SetSamplingFrequency(fs);
    FNumberOfRecords = 1;
}

// ---------------------------------------------------------------------------------
// Records

bool TSignalRead::SelectRecord(int Number) {
    const TFileFormat f = FileFormat();
    if (f == ffSgl && Strings.Count() == 0) RaiseKorvaneError(FileName() + ": Strings.Count = 0!");
    FRecordNumber = std::min(std::max(Number, 0), FNumberOfRecords - 1);
    if (FRecordNumber < 0) return false;
    if (IsRecordFormat(f)) {
        if (FRecordNumber != PrevRecordNumber) {
            TRecordInfo r;
            if (!FindRecord(Stream(), f, FRecordNumber, r)) return false;
            const double fs = RecordSamplingFrequency(r, f, FRecordNumber);
            if (f == ffDat) {
                FPrecision = r.Precision;
                SetComplex(r.Complex);
                SetChannelCount(r.ChannelCount);
            }
            FRecordLength = r.Frames();
            fRecordTime = double(FRecordLength) / fs;
            SetSamplingFrequency(fs);
            FDataOffset = r.DataOffset;
            FFrameBytes = r.ValueBytes() * r.ChannelCount;
            PrevRecordNumber = FRecordNumber;
        }
    } else if (f == ffSgl) {
        const double fs = ParseSglRecord(Strings, FSglRecords[static_cast<size_t>(FRecordNumber)], LoadedData);
        FPrecision = prDouble;
        SetComplex(LoadedData.Complex());
        FRecordLength = LoadedData.Rows();
        fRecordTime = double(FRecordLength) / fs;
        SetSamplingFrequency(fs);
    }
    FRecordPosition = 0;
    FFilePosition = 0;
    return true;
}

// ---------------------------------------------------------------------------------
// Reading

int64_t TSignalRead::ClampToRecord(int64_t Position) const { return std::clamp<int64_t>(Position, 0, FRecordLength); }

void TSignalRead::ReadFrameAt(int64_t Position) {
    if (!Active()) return;
    if (!FileReady) {
        if (!std::filesystem::is_regular_file(FileName())) RaiseKorvaneError("File does not exist: " + FileName());
        OpenFile();
    }
    const TFileFormat f = FileFormat();
    if (f == ffWav) {
        try {
            if (acm->SrcFormat.IsUncompressed())
                ReadWaveBlock(Position);
            else
                ReadCompressedBlock(Position);
        } catch (const std::exception& e) {
            CloseFile();
            RaiseAudio(e);
        }
    } else if (IsTextFormat(f)) {
        ReadTextBlock(Position);
    } else {
        ReadStreamBlock(Position);
    }
    if (FScaleFactor != 1) Data().Scale(static_cast<TSample>(FScaleFactor));
    FRecordPosition = Position;
    fRecordTimePosition = FRecordLength > 0 ? double(Position) / double(FRecordLength) * fRecordTime : 0;
    if (f != ffWav && Length() != 0 && fRecordTime > 0) SetSamplingFrequency(double(FRecordLength) / fRecordTime);
    if (FOnRecordPositionChange) FOnRecordPositionChange(this);
}

namespace {

// Reads up to Count values of Precision from Stream into the start of Data and zeroes
// the rest of the block.
void ReadValuesInto(TStream& Stream, TVec& Data, int64_t Count, TPrecision Precision) {
    const int length = Data.Length();
    int got = 0;
    if (Count > 0) {
        const int n = static_cast<int>(std::min<int64_t>(Count, length));
        const int64_t bytes = Data.Complex() ? ReadComplexSamples(Stream, Data.CValues(), n, Precision, boLittleEndian)
                                             : ReadSamples(Stream, Data.Values(), n, Precision, boLittleEndian);
        got = static_cast<int>(bytes / PrecisionBytes(Precision, Data.Complex()));
    }
    if (got < length) Data.SetZero(got, length - got);
}

}  // namespace

void TSignalRead::ReadStreamBlock(int64_t Position) {
    const int64_t p = ClampToRecord(Position);
    TFileStream& s = Stream();
    s.SetPosition(FDataOffset + p * FFrameBytes);
    ReadValuesInto(s, Data(), (FRecordLength - p) * GetChannelCount(), FPrecision);
    FFilePosition = p + FrameLength();
}

void TSignalRead::ReadTextBlock(int64_t Position) {
    const int length = Length();
    if (length == 0) return;
    TVec& d = Data();
    const int64_t total = std::min(int64_t(LoadedData.Rows()) * LoadedData.Cols(), FRecordLength * GetChannelCount());
    const int64_t start = Position * GetChannelCount();
    const int n = static_cast<int>(std::clamp<int64_t>(total - start, 0, length));
    if (n > 0) {
        if (d.Complex() && LoadedData.Complex())
            std::copy_n(LoadedData.CValues() + start, n, d.CValues());
        else if (d.Complex())
            for (int i = 0; i < n; ++i) d.CValues()[i] = TCplx(LoadedData.Values()[start + i], 0);
        else if (LoadedData.Complex())
            for (int i = 0; i < n; ++i) d.Values()[i] = LoadedData.CValues()[start + i].Re;
        else
            std::copy_n(LoadedData.Values() + start, n, d.Values());
    }
    if (n < length) d.SetZero(n, length - n);
}

void TSignalRead::ReadWaveBlock(int64_t Position) {
    const int64_t offset = std::clamp<int64_t>(ClampToRecord(Position) * FFrameBytes, 0, FDataSize);
    TFileStream& s = Stream();
    s.SetPosition(FDataOffset + offset);
    const int64_t available = (FDataSize - offset) / PrecisionBytes(FPrecision);
    ReadValuesInto(s, Data(), available, FPrecision);
    if (FPrecision == prByte) {
        const int n = static_cast<int>(std::min<int64_t>(available, Length()));
        if (n > 0) Data().Offset(TSample(-128), 0, n);
    }
}

void TSignalRead::ReadCompressedBlock(int64_t Position) {
    fRecordTimePosition = FRecordLength > 0 ? double(Position) / double(FRecordLength) * fRecordTime : 0;
    const int length = Length();
    const int channels = GetChannelCount();
    TVec& d = Data();
    const int64_t frames = (int64_t(length) + channels - 1) / channels;
    FDecoded.resize(static_cast<size_t>(frames * channels));
    const int64_t got = acm->ReadFrames(Position, frames, FDecoded.data());
    const int n = static_cast<int>(std::min<int64_t>(got * channels, length));
    if (n > 0) MemoryToSamples(FDecoded.data(), d.Values(), n, prSmallInt, boLittleEndian);
    if (n < length) d.SetZero(n, length - n);
}

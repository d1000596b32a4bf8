#include "signalio/formats/wave_format.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/vector/vec.h"
#include "platform/codepage.h"
#include "platform/float_int.h"
#include "platform/format_settings.h"
#include "platform/streams.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/format_pair.h"
#include "signalio/formats/wave_decoding.h"

namespace {

// The fields up to wBitsPerSample.
constexpr int MinimumFormatBytes = 16;
// The extensible fields end with the subformat GUID.
constexpr int ExtensibleFormatBytes = 40;
constexpr uint8_t StandardGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t LittleDWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool SameId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Whether a "data" chunk of size 0 whose samples would begin at Body is truly empty: the
// RIFF size field covers more than the chunk header (a streaming writer leaves it 0, all
// ones, or short) and a chunk header that fits the file follows.
bool EmptyDataChunk(TStream& Stream, uint32_t RiffField, int64_t Body, int64_t FileSize) {
    if (RiffField == 0 || RiffField == 0xFFFFFFFFu || int64_t(RiffField) + 8 <= Body || Body + 8 > FileSize)
        return false;
    uint8_t next[8];
    Stream.SetPosition(Body);
    if (Stream.Read(next, 8) != 8) return false;
    for (int i = 0; i < 4; ++i)
        if (next[i] < 0x20 || next[i] > 0x7E) return false;
    return Body + 8 + int64_t(LittleDWord(next + 4)) <= FileSize;
}

[[noreturn]] void ChunkNotFound() { RaiseKorvaneError("Error in mmIoDescend!"); }

void CheckFormat(const TACMWaveFormat& f) {
    if (f.StoredBytes < MinimumFormatBytes)
        RaiseKorvaneError("the \"fmt \" chunk holds " + std::to_string(f.StoredBytes) + " bytes, fewer than the " +
                          std::to_string(MinimumFormatBytes) + " of its fields");
    if (f.IsExtensible() && f.StoredBytes < ExtensibleFormatBytes)
        RaiseKorvaneError("the extensible \"fmt \" chunk holds " + std::to_string(f.StoredBytes) +
                          " bytes, fewer than the " + std::to_string(ExtensibleFormatBytes) + " of its fields");
    if (f.Channels() == 0) RaiseKorvaneError("nChannels is 0");
    if (f.SamplesPerSec() == 0) RaiseKorvaneError("nSamplesPerSec is 0");
    if (f.BlockAlign() == 0) RaiseKorvaneError("nBlockAlign is 0");
}

}  // namespace

bool TACMWaveFormat::SubFormatIsStandard() const { return std::memcmp(Bytes + 28, StandardGuidTail, 12) == 0; }

bool TACMWaveFormat::IsFloat() const {
    if (FormatTag() == WAVE_FORMAT_IEEE_FLOAT) return true;
    return IsExtensible() && SubFormatCode() == WAVE_FORMAT_IEEE_FLOAT && SubFormatIsStandard();
}

bool TACMWaveFormat::IsUncompressed() const {
    const uint16_t tag = FormatTag();
    if (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) return true;
    if (tag != WAVE_FORMAT_EXTENSIBLE) return false;
    // An extensible chunk whose subformat names a codec (A-law, mu-law, ...) holds coded
    // bytes, not samples; other subformats (PCM, float, vendor GUIDs) are taken as stored.
    const uint32_t code = SubFormatCode();
    return !SubFormatIsStandard() || code == WAVE_FORMAT_PCM || code == WAVE_FORMAT_IEEE_FLOAT;
}

bool TACMWaveFormat::operator==(const TACMWaveFormat& Other) const {
    return std::memcmp(Bytes, Other.Bytes, Size) == 0;
}

TWaveChunks ParseWaveFile(TStream& Stream) {
    TWaveChunks r;
    const int64_t fileSize = Stream.Size();
    uint8_t head[12];
    Stream.SetPosition(0);
    if (Stream.Read(head, 12) != 12 || !SameId(head, "RIFF") || !SameId(head + 8, "WAVE")) ChunkNotFound();
    const uint32_t riffField = LittleDWord(head + 4);
    r.RiffSize = int64_t(riffField) + 8;
    // The RIFF size is not trusted to bound the walk: streaming writers leave it unset
    // (0, all ones) or short of chunks written later, so the walk goes to the file's end.
    const int64_t end = fileSize;

    bool haveFormat = false, haveData = false;
    int64_t at = 12;
    while (at + 8 <= end && !(haveFormat && haveData)) {
        uint8_t ck[8];
        Stream.SetPosition(at);
        if (Stream.Read(ck, 8) != 8) break;
        const uint32_t size = LittleDWord(ck + 4);
        const int64_t body = at + 8;
        if (SameId(ck, "fmt ") && !haveFormat) {
            const int64_t n = std::min<int64_t>({int64_t(size), TACMWaveFormat::Size, fileSize - body});
            r.Format.StoredBytes = static_cast<int>(Stream.Read(r.Format.Bytes, n));
            CheckFormat(r.Format);
            haveFormat = true;
        } else if (SameId(ck, "data") && !haveData) {
            r.DataOffset = body;
            const int64_t present = fileSize - body;
            // A size of 0 ahead of the format chunk is an empty chunk; after it, it is the
            // unfinished size of a streaming writer (the samples run to the end of the file)
            // unless the RIFF size is complete and a chunk follows: an empty recording.
            const bool unfinished = (size == 0 && haveFormat && present > 0 && !EmptyDataChunk(Stream, riffField, body, fileSize)) ||
                                    size == 0xFFFFFFFFu || int64_t(size) > present;
            r.DataSize = unfinished ? present : int64_t(size);
            haveData = true;
            if (unfinished) break;
        }
        at = body + int64_t(size) + (size & 1);
    }
    if (!haveFormat || !haveData) ChunkNotFound();
    return r;
}

int WaveSampleBytes(const TACMWaveFormat& Format) {
    const int channels = Format.Channels();
    const int align = Format.BlockAlign();
    if (channels == 0 || align % channels != 0)
        RaiseKorvaneError("nBlockAlign " + std::to_string(align) + " does not hold " + std::to_string(channels) +
                          " whole samples");
    // A block align too small for wBitsPerSample is a broken header: the samples are laid
    // out by their bits, as other readers take them.
    return std::max(align / channels, (Format.BitsPerSample() + 7) / 8);
}

TPrecision WavePrecision(const TACMWaveFormat& Format) {
    const int bytes = WaveSampleBytes(Format);
    const bool isFloat = Format.IsFloat();
    switch (bytes) {
        case 1:
        case 2:
        case 3:
            // No reader takes float data narrower than 4 bytes.
            if (!isFloat) return bytes == 1 ? prByte : bytes == 2 ? prSmallInt : prInt24;
            break;
        case 4: return isFloat ? prSingle : prInteger;
        case 8:
            if (isFloat) return prDouble;
            break;
        default: break;
    }
    RaiseKorvaneError(std::string(isFloat ? "float " : "") + "samples of " + std::to_string(bytes) + " bytes (" +
                      std::to_string(Format.BitsPerSample()) + " bits) are not supported");
}

// ---------------------------------------------------------------------------------
// Writing

namespace {

void PutUInt32(TStream& S, uint32_t V) { S.WriteBuffer(&V, 4); }

void PutSubChunk(TStream& S, const char* Id, const std::string& Text) {
    S.WriteBuffer(Id, 4);
    PutUInt32(S, static_cast<uint32_t>(Text.size()));
    S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    if (Text.size() & 1) S.WriteBuffer("", 1);
}

int64_t SubChunkBytes(int64_t TextBytes) { return 8 + TextBytes + (TextBytes & 1); }

int64_t ListBytes(int64_t DateBytes, int64_t AuthorBytes) {
    return 8 + 4 + SubChunkBytes(DateBytes) + SubChunkBytes(AuthorBytes);
}

std::function<std::string()>& DateSource() {
    static std::function<std::string()> source;
    return source;
}

std::mutex& DateSourceLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

bool WaveWritable(TPrecision P) {
    return P == prDouble || P == prSingle || P == prInteger || P == prSmallInt || P == prByte || P == prInt24;
}

TACMWaveFormat WritableWaveFormat(TPrecision Precision, int Channels, double SamplingFrequency) {
    if (!WaveWritable(Precision))
        RaiseKorvaneError("Unsupported wav format: Precision <> prDouble (64), prInteger (32), prSingle(32), "
                          "prInt24 (24), prSmallInt (16),  prByte (8)!");
    const double fs = SamplingFrequency;
    const int64_t rate = FloatToIntIndefinite<int64_t>(fs, TIntRounding::Round);
    if (rate < 1 || rate > 0xFFFFFFFFll)
        RaiseKorvaneError("Unsupported wav sampling frequency: " + SampleToStr(static_cast<TSample>(fs)) +
                          " Hz does not round to a rate between 1 and 4294967295 Hz");
    const int bytes = PrecisionBytes(Precision);
    const int64_t align = int64_t(Channels) * bytes;
    if (Channels < 1 || align > 0xFFFF)
        RaiseKorvaneError("Unsupported wav format: " + std::to_string(Channels) + " channels of " +
                          std::to_string(bytes) + " bytes do not fit the 16-bit block align");
    if (align * rate > 0xFFFFFFFFll)
        RaiseKorvaneError("Unsupported wav format: " + std::to_string(align * rate) +
                          " bytes per second do not fit the 32-bit field");
    TACMWaveFormat w;
    w.SetFormatTag(Precision == prSingle || Precision == prDouble ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    w.SetChannels(static_cast<uint16_t>(Channels));
    w.SetSamplesPerSec(static_cast<uint32_t>(rate));
    w.SetBitsPerSample(static_cast<uint16_t>(8 * bytes));
    w.SetBlockAlign(static_cast<uint16_t>(align));
    w.SetAvgBytesPerSec(static_cast<uint32_t>(align * rate));
    w.SetCbSize(0);
    return w;
}

void WriteWaveHeader(TStream& Stream, const TACMWaveFormat& Format) {
    TStream& s = Stream;
    s.WriteBuffer("RIFF", 4);
    PutUInt32(s, 0);
    s.WriteBuffer("WAVE", 4);
    s.WriteBuffer("fmt ", 4);
    PutUInt32(s, 40);
    s.WriteBuffer(Format.Bytes, 40);
    s.WriteBuffer("data", 4);
    PutUInt32(s, 0);
}

int64_t WaveListBytes(const std::string& Date, const std::string& Author) {
    return ListBytes(int64_t(Date.size()), int64_t(Author.size()));
}

int64_t WaveRiffSize(int64_t DataBytes, int64_t ListBytes) { return 4 + 48 + 8 + DataBytes + (DataBytes & 1) + ListBytes; }

namespace {

// The pad byte, the LIST chunk when there is one, and the size fields.
void FinishWave(TStream& Stream, int64_t DataBytes, const std::string* Date, const std::string* Author) {
    TStream& s = Stream;
    const int64_t listBytes = Date ? WaveListBytes(*Date, *Author) : 0;
    s.SetPosition(WaveHeaderBytes + DataBytes);
    if (DataBytes & 1) s.WriteBuffer("", 1);
    if (Date) {
        s.WriteBuffer("LIST", 4);
        PutUInt32(s, static_cast<uint32_t>(listBytes - 8));
        s.WriteBuffer("INFO", 4);
        PutSubChunk(s, "ICRD", *Date);
        PutSubChunk(s, "ISFT", *Author);
    }
    s.SetPosition(4);
    PutUInt32(s, static_cast<uint32_t>(WaveRiffSize(DataBytes, listBytes)));
    s.SetPosition(WaveHeaderBytes - 4);
    PutUInt32(s, static_cast<uint32_t>(DataBytes));
}

}  // namespace

void FinishWaveFile(TStream& Stream, int64_t DataBytes, const std::string& Date, const std::string& Author) {
    FinishWave(Stream, DataBytes, &Date, &Author);
}

void FinishWaveSizes(TStream& Stream, int64_t DataBytes) { FinishWave(Stream, DataBytes, nullptr, nullptr); }

void SetWaveDateSource(std::function<std::string()> Source) {
    std::lock_guard<std::mutex> g(DateSourceLock());
    DateSource() = std::move(Source);
}

std::string WaveDateText() {
    {
        std::lock_guard<std::mutex> g(DateSourceLock());
        if (DateSource()) return DateSource()();
    }
    return TodayShortDateText();
}

// ---------------------------------------------------------------------------------
// Source and sink

namespace {

[[noreturn]] void RaiseAudio(const std::exception& e) {
    RaiseKorvaneError(std::string("Error reading audio file: ") + e.what());
}

// Uncompressed data is read as stored; anything else through the reader's converter, as
// the PCM it suggests. Opening raises its messages as they are (the reader names the
// file before them); reading a block raises "Error reading audio file: <message>".
class TWaveSource final : public TFormatSource {
public:
    void Open(TFormatReadContext& Reader) override {
        try {
            FStream = OpenReadStream(Reader.FileName());
        } catch (const std::exception&) {
            RaiseKorvaneError("Error opening audio file!");
        }
        TStream& s = *FStream;
        const int64_t actual = s.Size();
        const TWaveChunks w = ParseWaveFile(s);
        Reader.SetFileSize((w.RiffSize >= 12 && w.RiffSize <= actual) ? w.RiffSize : actual);
        FAcm = &Reader.Acm();
        TACMConverter& acm = *FAcm;
        acm.SrcFormat = w.Format;
        acm.SuggestPCMFormat();
        const TACMWaveFormat& src = w.Format;
        int channels = src.Channels();
        FDataOffset = w.DataOffset;
        int64_t frames = 0;
        if (src.IsUncompressed()) {
            FPrecision = WavePrecision(src);
            FFrameBytes = WaveSampleBytes(src) * channels;
            FDataSize = w.DataSize / FFrameBytes * FFrameBytes;
            frames = FDataSize / FFrameBytes;
        } else {
            FDecoding = std::make_unique<TWaveDecoding>(acm, s, w.DataOffset, w.DataSize);
            FPrecision = WavePrecision(acm.DstFormat);
            frames = FDecoding->Frames();
        }
        Reader.SetPrecision(FPrecision);
        Reader.SetRecordLength(frames);
        const double rate = src.SamplesPerSec();
        Reader.SetChannelCount(channels);
        Reader.SetComplex(false);
        Reader.SetRecordTime(double(frames) / rate);
        Reader.SetSamplingFrequency(rate);
        Reader.SetNumberOfRecords(1);
    }

    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) override {
        try {
            if (FDecoding)
                FDecoding->ReadBlock(Reader, Position, Block);
            else
                ReadStored(Reader, Position, Block);
        } catch (const std::exception& e) {
            RaiseAudio(e);
        }
    }

    bool ClosesOnReadError() const override { return true; }
    bool KeepsRate() const override { return true; }

    // Decoded data is named by the decoder, 32-bit data as the signal's other formats.
    std::optional<std::string> Description() const override {
        if (NamedAsPCM()) return std::nullopt;
        return FAcm->FormatDescription(FAcm->SrcFormat);
    }
    std::optional<std::string> TagDescription() const override {
        if (NamedAsPCM()) return std::string("PCM WAV");
        return FAcm->FormatTagDescription(FAcm->SrcFormat);
    }

private:
    bool NamedAsPCM() const { return FPrecision == prSingle || FPrecision == prInteger; }

    void ReadStored(TFormatReadContext& Reader, int64_t Position, TVec& Block) {
        const int64_t p = std::clamp<int64_t>(Position, 0, Reader.RecordLength());
        const int64_t offset = std::clamp<int64_t>(p * FFrameBytes, 0, FDataSize);
        SeekWaveData(*FStream, FDataOffset + offset);
        const int64_t available = (FDataSize - offset) / PrecisionBytes(FPrecision);
        if (FPrecision != prByte) {
            ReadValuesInto(*FStream, Block, available, FPrecision, Reader.ReadScratch());
            return;
        }
        // 8-bit samples are stored with 128 added, which comes off each piece as soon as
        // it is read (while it is in the caches); values the file does not hold are 0.
        TSample* v = Block.Values();
        const int64_t n = std::min<int64_t>(available, Block.Length());
        int64_t got = 0;
        while (got < n) {
            const int64_t want = std::min<int64_t>(n - got, BytePieceValues);
            const int64_t read =
                ReadSamples(*FStream, v + got, static_cast<int>(want), prByte, boLittleEndian, Reader.ReadScratch());
            for (int64_t i = 0; i < read; ++i) v[got + i] -= TSample(128);
            got += read;
            if (read < want) break;
        }
        if (got < Block.Length()) Block.SetZero(static_cast<int>(got), static_cast<int>(Block.Length() - got));
    }

    static constexpr int64_t BytePieceValues = 65536;

    std::unique_ptr<TStream> FStream;
    TACMConverter* FAcm = nullptr;
    // Compressed data, read through the converter.
    std::unique_ptr<TWaveDecoding> FDecoding;
    TPrecision FPrecision = prSmallInt;
    int64_t FDataOffset = 0;
    int64_t FDataSize = 0;
    int FFrameBytes = 0;
};

// The header is written at opening, the samples as they come, the LIST chunk and the
// sizes at the end. The LIST chunk takes the date and the writer's AuthorInfo as they are
// at closing. The date has a fixed width (day, month and four-digit year), so the size
// limit is checked exactly with the width of the date at opening and the AuthorInfo at
// each block.
class TWaveSink final : public TFormatSink {
public:
    void Open(TFormatWriteContext& Writer) override {
        const TACMWaveFormat w = WritableWaveFormat(Writer.Precision(), Writer.ChannelCount(), Writer.SamplingFrequency());
        FDateBytes = int64_t(Utf8ToCp1252(WaveDateText()).size());
        try {
            FStream = Writer.OpenStream(true);
            WriteWaveHeader(*FStream, w);
        } catch (const std::exception&) {
            FStream.reset();
            RaiseKorvaneError("Error occured while saving audio file. Possibly unable to overwrite!");
        }
        FDataBytes = 0;
    }

    bool IsOpen() const override { return FStream != nullptr; }

    // A block that would take the RIFF size past its 32 bits is refused before any of it
    // is written: the file is closed valid.
    TBlockRefusal CheckBlock(TFormatWriteContext& Writer) override {
        Stream();
        const TPrecision p = Writer.Precision();
        if (!WaveWritable(p))
            RaiseKorvaneError("Dynamics not supported WaveFormat.wBitsPerSample = " + std::to_string(8 * PrecisionBytes(p)));
        const int64_t bytes = BlockBytes(Writer);
        const int64_t list = ListBytes(FDateBytes, int64_t(Utf8ToCp1252(Writer.AuthorInfo()).size()));
        if (WaveRiffSize(FDataBytes + bytes, list) <= MaxRiffSize) return {};
        const std::string name = std::filesystem::path(Writer.FileName()).filename().string();
        return {TBlockRefusal::CloseFile, "WAV file size limit of 4 GiB reached: a block of " + std::to_string(bytes) +
                                              " bytes was not written; " + name + " was closed with " +
                                              std::to_string(FDataBytes) + " data bytes"};
    }

    void AppendBlock(TFormatWriteContext& Writer) override {
        const TPrecision p = Writer.Precision();
        Writer.WriteValues(Stream(), p, p == prByte);
        FDataBytes += BlockBytes(Writer);
    }

    // Any failure here, and a failure of the last writes as the stream goes (the writer
    // passes it through CloseFailure), is "Error closing wav file!". A LIST chunk that would
    // take the file past 4 GiB (an AuthorInfo lengthened after the last block) is left
    // out: the file is finished valid without it, and the closing fails.
    void Close(TFormatWriteContext& Writer) override {
        bool fits = true;
        try {
            const std::string date = Utf8ToCp1252(WaveDateText());
            const std::string author = Utf8ToCp1252(Writer.AuthorInfo());
            fits = WaveRiffSize(FDataBytes, WaveListBytes(date, author)) <= MaxRiffSize;
            if (fits)
                FinishWaveFile(*FStream, FDataBytes, date, author);
            else
                FinishWaveSizes(*FStream, FDataBytes);
            FStream.reset();
        } catch (const std::exception&) {
            FStream.reset();
            RaiseKorvaneError("Error closing wav file!");
        }
        if (!fits) RaiseKorvaneError("Error closing wav file!");
    }

    std::string CloseFailure(const std::string& StreamMessage) const override {
        (void)StreamMessage;
        return "Error closing wav file!";
    }

private:
    void RequireOpen() override { Stream(); }
    TStream& Stream() {
        if (!FStream) RaiseKorvaneError("FIOHandle = nil");
        return *FStream;
    }
    static int64_t BlockBytes(TFormatWriteContext& Writer) {
        const TVec& d = Writer.Source().Data();
        return int64_t(d.Length()) * PrecisionBytes(Writer.Precision(), d.Complex());
    }

    std::unique_ptr<TStream> FStream;
    int64_t FDataBytes = 0;
    int64_t FDateBytes = 0;
};

}  // namespace

std::unique_ptr<TFormatSource> MakeWaveSource() { return std::make_unique<TWaveSource>(); }
std::unique_ptr<TFormatSink> MakeWaveSink() { return std::make_unique<TWaveSink>(); }

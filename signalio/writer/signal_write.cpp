#include "signalio/writer/signal_write.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/math/sample_conversions.h"
#include "platform/class_registry.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"
#include "platform/format_settings.h"
#include "signalio/formats/record_files.h"
#include "signalio/formats/text_files.h"
#include "signalio/reader/reader_startup.h"

namespace {

void IgnoreInt64(TSignalWrite&, int64_t) {}
void IgnoreDouble(TSignalWrite&, double) {}

bool IsRecordFormat(TFileFormat F) { return F == ffDat || F == ffBin || F == ffDbn; }

// Values converted per pass: the conversion buffer stays small whatever the block.
constexpr int64_t ChunkValues = 65536;

std::function<std::string()>& DateSource() {
    static std::function<std::string()> source;
    return source;
}

std::mutex& DateSourceLock() {
    static std::mutex lock;
    return lock;
}

void PutInt32(TStream& S, int32_t V) { S.WriteBuffer(&V, 4); }
void PutUInt32(TStream& S, uint32_t V) { S.WriteBuffer(&V, 4); }
void PutFloat(TStream& S, float V) { S.WriteBuffer(&V, 4); }
void PutDouble(TStream& S, double V) { S.WriteBuffer(&V, 8); }

// Count samples into Dst in Precision. prDouble is widened here in the single-precision
// build (the shared conversions keep to the build's own precision); 8-bit WAV data is
// stored with 128 added.
void EncodeRun(const TSample* Src, int64_t Count, TPrecision Precision, TRounding Rounding, bool WaveBytes,
               uint8_t* Dst, std::vector<TSample>& Scratch) {
    if (Precision == prDouble && sizeof(TSample) != sizeof(double)) {
        for (int64_t i = 0; i < Count; ++i) {
            const double v = Src[i];
            std::memcpy(Dst + 8 * i, &v, 8);
        }
        return;
    }
    if (WaveBytes) {
        Scratch.resize(static_cast<size_t>(Count));
        for (int64_t i = 0; i < Count; ++i) Scratch[static_cast<size_t>(i)] = Src[i] + TSample(128);
        Src = Scratch.data();
    }
    SamplesToMemory(Dst, Src, static_cast<int>(Count), Precision, Rounding, boLittleEndian);
}

bool WaveWritable(TPrecision P) {
    return P == prDouble || P == prSingle || P == prInteger || P == prSmallInt || P == prByte || P == prInt24;
}

// The "RIFF" size field of a WAV file with DataBytes of samples and a LIST chunk of
// ListBytes: "WAVE", the "fmt " chunk, the "data" chunk with its pad byte, the LIST chunk.
int64_t RiffSizeField(int64_t DataBytes, int64_t ListBytes) { return 4 + 48 + 8 + DataBytes + (DataBytes & 1) + ListBytes; }

constexpr int64_t MaxRiffSize = 0xFFFFFFFFll;
constexpr int WaveHeaderBytes = 68;

void PutSubChunk(TStream& S, const char* Id, const std::string& Text) {
    S.WriteBuffer(Id, 4);
    PutUInt32(S, static_cast<uint32_t>(Text.size()));
    S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    if (Text.size() & 1) S.WriteBuffer("", 1);
}

int64_t SubChunkBytes(const std::string& Text) { return 8 + int64_t(Text.size()) + int64_t(Text.size() & 1); }

}  // namespace

void SetWaveDateSource(std::function<std::string()> Source) {
    std::lock_guard<std::mutex> g(DateSourceLock());
    DateSource() = std::move(Source);
}

std::string WaveDateText() {
    {
        std::lock_guard<std::mutex> g(DateSourceLock());
        if (DateSource()) return DateSource()();
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const char sep = FormatSettings.DateSeparator;
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", local.tm_mday, sep, local.tm_mon + 1, sep,
                  local.tm_year + 1900);
    return text;
}

// ---------------------------------------------------------------------------------
// Component

const TClassInfo& TSignalWrite::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalWrite>(
        "TSignalWrite", &TFileStorage::StaticClassInfo(), [](TPropertyBuilder<TSignalWrite>& p) {
            using W = TSignalWrite;
            p.String("ReFormat", &W::ReFormat, &W::SetReFormat);
            p.String("ImFormat", &W::ImFormat, &W::SetImFormat);
            p.String("AuthorInfo", &W::AuthorInfo, &W::SetAuthorInfo);
            p.Boolean("AppendFile", &W::AppendFile, &W::SetAppendFile, false);
            p.Enumeration("Rounding", &W::Rounding, &W::SetRounding, {"rnTrunc", "rnRound"}, rnTrunc);
            p.Integer("RecordNumber", &W::RecordNumber, &W::SetRecordNumber, 0);
            p.Enumeration("Precision", &W::Precision, &W::SetPrecision,
                          {"prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord", "prShortInt",
                           "prByte", "prMuLaw", "prALaw", "prInt24"},
                          prDouble);
            p.Int64("RecordLength", &W::RecordLength, &IgnoreInt64, 0).NotStored();
            p.Double("RecordTime", &W::RecordTime, &IgnoreDouble).NotStored();
            p.Int64("TotalRecordLength", &W::TotalRecordLength, &IgnoreInt64, 0).NotStored();
        });
    return info;
}

TSignalWrite::TSignalWrite(TComponent* AOwner) : TFileStorage(AOwner) { SetUsesInputs(true); }

TSignalWrite::~TSignalWrite() {
    try {
        CloseFile();
    } catch (...) {
    }
}

void TSignalWrite::SetAuthorInfo(const std::string& Value) { FAuthorInfo = Value.empty() ? "Unknown" : Value; }

void TSignalWrite::SetPrecision(TPrecision Value) {
    if (Value >= prDouble && Value <= prInt24) FPrecision = Value;
}

int64_t TSignalWrite::RecordLength() const { return FTotalRecordLength / std::max(GetChannelCount(), 1); }

double TSignalWrite::RecordTime() const {
    const double fs = SamplingFrequency();
    return fs > 0 ? double(RecordLength()) / fs : 0;
}

int64_t TSignalWrite::BytesWritten() const { return FTotalRecordLength * PrecisionBytes(FPrecision, Complex()); }

const TSignal& TSignalWrite::Source() const {
    const TSignal* in = Input();
    return in ? *in : *this;
}

void TSignalWrite::CheckSourceLength() const {
    const TSignal& s = Source();
    const int channels = std::max(s.GetChannelCount(), 1);
    if (s.Data().Length() % channels != 0)
        RaiseKorvaneError("Input.Data.Length must be divisable with Input.ChannelCount!");
}

std::unique_ptr<TStream> TSignalWrite::OpenStream(const std::string& Name, bool Create) {
    return std::make_unique<TFileStream>(Name, Create ? unsigned(fmCreate | fmShareDenyWrite)
                                                      : unsigned(fmOpenReadWrite | fmShareDenyWrite));
}

// ---------------------------------------------------------------------------------
// Opening

void TSignalWrite::SaveFile() {
    if (FileName().empty()) RaiseKorvaneError("FileName is not defined!");
    CloseFile();
    const TFileFormat f = FileFormat();
    if (FAppendFile && (f == ffWav || f == ffSfs))
        RaiseKorvaneError("Can not append to " + FileName() + ": a " + FileFormatToExt(f) +
                          " file holds one record; the file was left unchanged");
    if (f == ffWav) {
        OpenWave();
    } else if (f == ffSgl || f == ffSfs) {
        Strings.Clear();
        if (FAppendFile && std::filesystem::is_regular_file(FileName())) LoadTextLines(FileName(), Strings);
    } else if (FAppendFile && std::filesystem::is_regular_file(FileName())) {
        FStream = OpenStream(FileName(), false);
        FStream->Seek(0, TSeekOrigin::soEnd);
    } else {
        FStream = OpenStream(FileName(), true);
    }
    FTotalRecordLength = 0;
    RecordInitialized = false;
    FileReady = true;
}

void TSignalWrite::OpenWave() {
    if (!WaveWritable(FPrecision))
        RaiseKorvaneError("Unsupported wav format: Precision <> prDouble (64), prInteger (32), prSingle(32), "
                          "prInt24 (24), prSmallInt (16),  prByte (8)!");
    const double fs = SamplingFrequency();
    const int64_t rate = FloatToIntIndefinite<int64_t>(fs, TIntRounding::Round);
    if (rate < 1 || rate > 0xFFFFFFFFll)
        RaiseKorvaneError("Unsupported wav sampling frequency: " + SampleToStr(static_cast<TSample>(fs)) +
                          " Hz does not round to a rate between 1 and 4294967295 Hz");
    const int channels = GetChannelCount();
    const int bytes = PrecisionBytes(FPrecision);
    const int64_t align = int64_t(channels) * bytes;
    if (channels < 1 || align > 0xFFFF)
        RaiseKorvaneError("Unsupported wav format: " + std::to_string(channels) + " channels of " +
                          std::to_string(bytes) + " bytes do not fit the 16-bit block align");
    if (align * rate > 0xFFFFFFFFll)
        RaiseKorvaneError("Unsupported wav format: " + std::to_string(align * rate) +
                          " bytes per second do not fit the 32-bit field");
    TACMWaveFormat w;
    w.SetFormatTag(FPrecision == prSingle || FPrecision == prDouble ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    w.SetChannels(static_cast<uint16_t>(channels));
    w.SetSamplesPerSec(static_cast<uint32_t>(rate));
    w.SetBitsPerSample(static_cast<uint16_t>(8 * bytes));
    w.SetBlockAlign(static_cast<uint16_t>(align));
    w.SetAvgBytesPerSec(static_cast<uint32_t>(align * rate));
    w.SetCbSize(0);
    WaveFormat = w;
    FWaveDate = Utf8ToCp1252(WaveDateText());
    FWaveAuthor = Utf8ToCp1252(FAuthorInfo);
    try {
        FStream = OpenStream(FileName(), true);
        TStream& s = *FStream;
        s.WriteBuffer("RIFF", 4);
        PutUInt32(s, 0);
        s.WriteBuffer("WAVE", 4);
        s.WriteBuffer("fmt ", 4);
        PutUInt32(s, 40);
        s.WriteBuffer(w.Bytes, 40);
        s.WriteBuffer("data", 4);
        PutUInt32(s, 0);
    } catch (const std::exception&) {
        FStream.reset();
        RaiseKorvaneError("Error occured while saving audio file. Possibly unable to overwrite!");
    }
    FWaveDataBytes = 0;
}

int64_t TSignalWrite::WaveListBytes() const { return 8 + 4 + SubChunkBytes(FWaveDate) + SubChunkBytes(FWaveAuthor); }

// ---------------------------------------------------------------------------------
// Records and blocks

TStream& TSignalWrite::RecordStream() {
    if (!FStream) RaiseKorvaneError(FileFormat() == ffWav ? "FIOHandle = nil" : "FileStream = nil");
    return *FStream;
}

void TSignalWrite::InitRecord() {
    CloseRecord();
    DoInitRecord = true;
    try {
        WriteRecord();
    } catch (...) {
        DoInitRecord = false;
        throw;
    }
    DoInitRecord = false;
}

void TSignalWrite::SaveRecord() {
    CheckSourceLength();
    if (!Active()) return;
    WriteRecord();
}

void TSignalWrite::SaveBlock() {
    CheckSourceLength();
    if (!Active()) return;
    if (!FileReady) SaveFile();
    if (!RecordInitialized) InitRecord();
    WriteBlock();
}

void TSignalWrite::EncodeValues(const TSample* Src, int64_t Count, TPrecision Precision, bool WaveBytes, uint8_t* Dst,
                                std::vector<TSample>& Scratch) {
    EncodeRun(Src, Count, Precision, FRounding, WaveBytes, Dst, Scratch);
}

void TSignalWrite::WriteValues(TStream& Stream, TPrecision Precision, bool WaveBytes) {
    const TVec& d = Source().Data();
    const int64_t count = int64_t(d.Length()) * (d.Complex() ? 2 : 1);
    if (count == 0) return;
    const TSample* src = d.Complex() ? reinterpret_cast<const TSample*>(d.CValues()) : d.Values();
    const int bytes = PrecisionBytes(Precision);
    std::vector<TSample> scratch;
    FBuffer.resize(static_cast<size_t>(std::min(count, ChunkValues) * bytes));
    for (int64_t at = 0; at < count; at += ChunkValues) {
        const int64_t n = std::min(count - at, ChunkValues);
        EncodeValues(src + at, n, Precision, WaveBytes, FBuffer.data(), scratch);
        Stream.WriteBuffer(FBuffer.data(), n * bytes);
    }
}

void TSignalWrite::CheckRecordCount(int64_t Added) {
    if (FTotalRecordLength + Added <= INT32_MAX) return;
    CloseRecord();
    RaiseKorvaneError("Record full: a block of " + std::to_string(Added) + " values would take the record of " +
                      std::filesystem::path(FileName()).filename().string() +
                      " past 2147483647 values; the block was not written and the record was completed with " +
                      std::to_string(FTotalRecordLength) + " values");
}

void TSignalWrite::WriteWaveValues() {
    TStream& s = RecordStream();
    if (!WaveWritable(FPrecision))
        RaiseKorvaneError("Dynamics not supported WaveFormat.wBitsPerSample = " +
                          std::to_string(8 * PrecisionBytes(FPrecision)));
    const TVec& d = Source().Data();
    const int64_t bytes = int64_t(d.Length()) * PrecisionBytes(FPrecision, d.Complex());
    if (RiffSizeField(FWaveDataBytes + bytes, WaveListBytes()) > MaxRiffSize) {
        const int64_t kept = FWaveDataBytes;
        const std::string name = std::filesystem::path(FileName()).filename().string();
        CloseFile();
        RaiseKorvaneError("WAV file size limit of 4 GiB reached: a block of " + std::to_string(bytes) +
                          " bytes was not written; " + name + " was closed with " + std::to_string(kept) +
                          " data bytes");
    }
    WriteValues(s, FPrecision, FPrecision == prByte);
    FWaveDataBytes += bytes;
}

namespace {

std::string ValueText(const TVec& D, int I, const std::string& Re, const std::string& Im) {
    if (D.Complex()) return CplxToStr(D.CValues()[I], Re, Im);
    return SampleToStr(D.Values()[I], Re);
}

}  // namespace

void TSignalWrite::AppendText(const std::string& Text) {
    const std::string bytes = Utf8ToCp1252(Text);
    RecordStream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TSignalWrite::AddTextLines(bool RecordStart) {
    const TSignal& src = Source();
    const TVec& d = src.Data();
    std::string text;
    if (FileFormat() == ffAsc) {
        const double fs = src.SamplingFrequency();
        const double dt = fs > 0 ? 1.0 / fs : 0;
        const int64_t first = RecordStart ? 0 : FTotalRecordLength;
        for (int i = 0; i < d.Length(); ++i) {
            text += SampleToStr(static_cast<TSample>(double(first + i) * dt), FReFormat);
            text += '\t';
            text += ValueText(d, i, FReFormat, FImFormat);
            text += "\r\n";
        }
    } else {
        const int channels = std::max(src.GetChannelCount(), 1);
        for (int i = 0; i < d.Length(); i += channels) {
            for (int c = 0; c < channels; ++c) {
                if (c > 0) text += '\t';
                text += ValueText(d, i + c, FReFormat, FImFormat);
            }
            text += "\r\n";
        }
    }
    AppendText(text);
}

void TSignalWrite::WriteRecord() {
    const TSignal& src = Source();
    const TVec& d = src.Data();
    const bool values = !DoInitRecord;
    switch (FileFormat()) {
        case ffDat: {
            TStream& s = RecordStream();
            RecordStartOffset = s.Position();
            PutInt32(s, d.Length());
            PutDouble(s, src.SamplingFrequency());
            PutInt32(s, FPrecision);
            PutInt32(s, d.Complex() ? 1 : 0);
            PutInt32(s, src.GetChannelCount());
            if (values) WriteValues(s, FPrecision, false);
            break;
        }
        case ffBin:
        case ffDbn: {
            TStream& s = RecordStream();
            DataSize = FileFormat() == ffBin ? 4 : 8;
            RecordStartOffset = s.Position();
            PutInt32(s, d.Length());
            if (DataSize == 4)
                PutFloat(s, static_cast<float>(src.SamplingTime()));
            else
                PutDouble(s, src.SamplingTime());
            if (values) WriteValues(s, DataSize == 4 ? prSingle : prDouble, false);
            break;
        }
        case ffWav:
            if (values) WriteWaveValues();
            else RecordStream();
            break;
        case ffSgl:
            if (values) {
                Strings.Add(std::to_string(d.Length()));
                Strings.Add(SampleToStr(static_cast<TSample>(src.SamplingTime()), 0, 15));
                std::string line;
                for (int i = 0; i < d.Length(); ++i) {
                    if (i > 0) line += ';';
                    line += ValueText(d, i, FReFormat, FImFormat);
                }
                Strings.Add(line);
            }
            break;
        case ffSfs:
            Strings.Clear();
            Strings.Add(std::to_string(d.Length()));
            Strings.Add(SampleToStr(static_cast<TSample>(src.SamplingTime()), "0.###"));
            Strings.Add("");
            if (values)
                for (int i = 0; i < d.Length(); ++i) Strings.Add(ValueText(d, i, FReFormat, FImFormat));
            break;
        case ffAsc:
        case ffTxt:
            if (values) AddTextLines(true);
            else RecordStream();
            break;
        case ffDbl:
            if (values) WriteValues(RecordStream(), prDouble, false);
            else RecordStream();
            break;
        case ffRaw:
        case ffPCM:
            if (values) WriteValues(RecordStream(), FPrecision, false);
            else RecordStream();
            break;
    }
    FTotalRecordLength = values ? d.Length() : 0;
    RecordInitialized = true;
}

void TSignalWrite::WriteBlock() {
    const TSignal& src = Source();
    const TVec& d = src.Data();
    switch (FileFormat()) {
        case ffDat:
            CheckRecordCount(d.Length());
            WriteValues(RecordStream(), FPrecision, false);
            break;
        case ffBin:
        case ffDbn:
            CheckRecordCount(d.Length());
            WriteValues(RecordStream(), FileFormat() == ffBin ? prSingle : prDouble, false);
            break;
        case ffWav: WriteWaveValues(); break;
        case ffSgl: RaiseKorvaneError("Block save not supported for this FileFormat!");
        case ffSfs:
            for (int i = 0; i < d.Length(); ++i)
                Strings.Add(d.Complex() ? CplxToStr(d.CValues()[i], std::string(), std::string())
                                        : SampleToStr(d.Values()[i]));
            break;
        case ffAsc:
        case ffTxt: AddTextLines(false); break;
        case ffDbl: WriteValues(RecordStream(), prDouble, false); break;
        case ffRaw:
        case ffPCM: WriteValues(RecordStream(), FPrecision, false); break;
    }
    FTotalRecordLength += d.Length();
}

void TSignalWrite::CloseRecord() {
    if (!RecordInitialized) return;
    RecordInitialized = false;
    const TFileFormat f = FileFormat();
    if (IsRecordFormat(f) && FStream) {
        TStream& s = *FStream;
        const int64_t back = s.Position();
        s.SetPosition(RecordStartOffset);
        PutInt32(s, static_cast<int32_t>(FTotalRecordLength));
        const double fs = Source().SamplingFrequency();
        const double duration = fs > 0 ? double(FTotalRecordLength) / fs : 0;
        if (f == ffBin) PutFloat(s, static_cast<float>(duration));
        if (f == ffDbn) PutDouble(s, duration);
        s.SetPosition(back);
    } else if (f == ffSfs && Strings.Count() > 1) {
        Strings.SetStrings(0, std::to_string(FTotalRecordLength));
        Strings.SetStrings(1, SampleToStr(static_cast<TSample>(Source().Dt() * double(FTotalRecordLength)), 0, 15));
    }
}

void TSignalWrite::SetRecordNumber(int Value) {
    const TFileFormat f = FileFormat();
    if (!IsRecordFormat(f)) return;
    FRecordNumber = Value;
    if (!FStream) return;
    TRecordInfo r;
    if (FindRecord(*FStream, f, std::max(Value, 0), r)) {
        FStream->SetPosition(r.Offset);
        return;
    }
    // Fewer records: the end of the last whole record.
    const int count = CountRecords(*FStream, f);
    int64_t end = 0;
    if (count > 0 && FindRecord(*FStream, f, count - 1, r)) end = r.DataOffset + r.Count * r.ValueBytes();
    FStream->SetPosition(end);
}

// ---------------------------------------------------------------------------------
// Closing

void TSignalWrite::CloseWave() {
    try {
        TStream& s = *FStream;
        const int64_t dataEnd = WaveHeaderBytes + FWaveDataBytes;
        s.SetPosition(dataEnd);
        if (FWaveDataBytes & 1) s.WriteBuffer("", 1);
        s.WriteBuffer("LIST", 4);
        PutUInt32(s, static_cast<uint32_t>(WaveListBytes() - 8));
        s.WriteBuffer("INFO", 4);
        PutSubChunk(s, "ICRD", FWaveDate);
        PutSubChunk(s, "ISFT", FWaveAuthor);
        s.SetPosition(4);
        PutUInt32(s, static_cast<uint32_t>(RiffSizeField(FWaveDataBytes, WaveListBytes())));
        s.SetPosition(64);
        PutUInt32(s, static_cast<uint32_t>(FWaveDataBytes));
        FStream.reset();
    } catch (const std::exception&) {
        FStream.reset();
        RaiseKorvaneError("Error closing wav file!");
    }
}

void TSignalWrite::CloseFile() {
    struct TReset {
        TSignalWrite& W;
        ~TReset() {
            W.FStream.reset();
            W.Strings.Clear();
            W.FileReady = false;
            W.FTotalRecordLength = 0;
            W.RecordInitialized = false;
            W.FWaveDataBytes = 0;
        }
    } reset{*this};
    const TFileFormat f = FileFormat();
    if (f == ffWav) {
        if (FStream) CloseWave();
    } else if (f == ffSgl || f == ffSfs) {
        if (!FileReady) return;
        CloseRecord();
        if (Strings.Count() >= 1) {
            const std::string text = Utf8ToCp1252(Strings.Text());
            std::unique_ptr<TStream> s = OpenStream(FileName(), true);
            s->WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
        }
    } else if (FStream) {
        CloseRecord();
    }
}

void TSignalWrite::AppendRecord() {
    const bool saved = FAppendFile;
    FAppendFile = true;
    try {
        SaveFile();
        SaveRecord();
        CloseFile();
    } catch (...) {
        FAppendFile = saved;
        throw;
    }
    FAppendFile = saved;
}

void TSignalWrite::SaveDataToFile(const std::string& AFileName) {
    SetFileName(AFileName);
    SaveFile();
    SaveBlock();
    CloseFile();
}

// ---------------------------------------------------------------------------------
// Pipeline

TPipeState TSignalWrite::ComputeStage() {
    if (Loading()) return pipeOK;
    if (const TSignal* in = Input()) {
        SetChannelCount(in->GetChannelCount());
        SetSamplingFrequency(in->SamplingFrequency());
    }
    SaveBlock();
    if (Source().PipeState() == pipeEnd) CloseFile();
    return pipeOK;
}

TPipeState TSignalWrite::InternalPull() {
    const TPipeState r = TFileStorage::InternalPull();
    if (r == pipeEnd) CloseFile();
    return r;
}

// ---------------------------------------------------------------------------------
// List, one-call saving, start-up

const TClassInfo& TSignalWriteList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalWriteList>("TSignalWriteList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}

void SaveSignalFile(const std::vector<const TVec*>& Vectors, const std::string& FileName, TPrecision Precision,
                    TSample SamplingFrequency) {
    if (Vectors.empty()) return;
    const int length = Vectors[0]->Length();
    for (const TVec* v : Vectors)
        if (v->Length() != length) RaiseKorvaneError("SaveSignalFile: all channels must be of equal length!");
    const int channels = static_cast<int>(Vectors.size());
    if (int64_t(length) * channels > INT32_MAX)
        RaiseKorvaneError("SaveSignalFile: " + std::to_string(channels) + " channels of " + std::to_string(length) +
                          " values do not fit one block");
    std::unique_ptr<TSignalWrite> w(new TSignalWrite(nullptr));
    w->SetChannelCount(channels);
    w->SetComplex(false);
    w->SetLength(length * channels);
    w->SetSamplingFrequency(SamplingFrequency);
    w->SetPrecision(Precision);
    TSample* d = w->Data().Values();
    for (int c = 0; c < channels; ++c) {
        const TSample* s = Vectors[static_cast<size_t>(c)]->Values();
        for (int i = 0; i < length; ++i) d[int64_t(i) * channels + c] = s[i];
    }
    w->SaveDataToFile(FileName);
}

void WriterStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        ReaderStartup();
        RegisterClass<TSignalWrite>();
        RegisterClass<TSignalWriteList>();
    });
}

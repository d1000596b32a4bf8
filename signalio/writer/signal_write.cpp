#include "signalio/writer/signal_write.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/sample_conversions.h"
#include "platform/class_registry.h"
#include "signalio/formats/format_pair.h"
#include "signalio/reader/reader_startup.h"
#include "signalio/writer/rewrite_stream.h"
#include "signalio/writer/write_behind_stream.h"

namespace {

void IgnoreInt64(TSignalWrite&, int64_t) {}
void IgnoreDouble(TSignalWrite&, double) {}

// Values converted per pass: the conversion buffer stays small whatever the block.
constexpr int64_t ChunkValues = 65536;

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

}  // namespace

// The writer as its sink sees it: the file, the settings, the block and the values of
// the current record before it.
class TSignalWrite::TSinkContext final : public TFormatWriteContext {
public:
    TSinkContext(TSignalWrite& Writer, int64_t RecordValues) : W(Writer), FRecordValues(RecordValues) {}

    const std::string& FileName() const override { return W.FileName(); }
    TPrecision Precision() const override { return W.FPrecision; }
    bool AppendFile() const override { return W.FAppendFile; }
    const std::string& ReFormat() const override { return W.FReFormat; }
    const std::string& ImFormat() const override { return W.FImFormat; }
    const std::string& AuthorInfo() const override { return W.FAuthorInfo; }
    double SamplingFrequency() const override { return W.SamplingFrequency(); }
    int ChannelCount() const override { return W.GetChannelCount(); }
    const TSignal& Source() const override { return W.Source(); }
    int64_t RecordValues() const override { return FRecordValues; }
    std::unique_ptr<TStream> OpenStream(bool Create) override { return W.OpenStream(W.FileName(), Create); }
    void WriteValues(TStream& Stream, TPrecision Precision, bool WaveBytes) override {
        W.WriteValues(Stream, Precision, WaveBytes);
    }

private:
    TSignalWrite& W;
    int64_t FRecordValues;
};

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

TSignalWrite::TSignalWrite(TComponent* AOwner) : TFileStorage(AOwner) {
    PullWith(&TSignalWrite::PullAndCloseAtEnd);
    SetUsesInputs(true);
}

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
    // Appending reads the records back first: it takes the file as it is.
    if (!Create) return std::make_unique<TFileStream>(Name, unsigned(fmOpenReadWrite | fmShareDenyWrite));
    // An existing file is written over in place (rewrite_stream.h says why), and the
    // writes go to the file while the pipeline computes the next block.
    std::unique_ptr<TStream> file;
    if (IsRegularFile(Name))
        file = std::make_unique<TRewriteFileStream>(Name, FCloseFailure);
    else
        file = std::make_unique<TFileStream>(Name, unsigned(fmCreate | fmShareDenyWrite));
    return std::make_unique<TWriteBehindStream>(std::move(file), FCloseFailure);
}

// ---------------------------------------------------------------------------------
// Opening

TFormatSink& TSignalWrite::Sink() {
    const TFileFormat f = FileFormat();
    if (!FSink || (FSinkFormat != f && !FSink->IsOpen())) {
        FSink = MakeFormatSink(f);
        FSinkFormat = f;
    }
    return *FSink;
}

void TSignalWrite::SaveFile() {
    if (FileName().empty()) RaiseKorvaneError("FileName is not defined!");
    CloseFile();
    const TFileFormat f = FileFormat();
    if (FAppendFile && HoldsOneRecord(f))
        RaiseKorvaneError("Can not append to " + FileName() + ": a " + FileFormatToExt(f) +
                          " file holds one record; the file was left unchanged");
    TSinkContext context(*this, 0);
    Sink().Open(context);
    FTotalRecordLength = 0;
    RecordInitialized = false;
    FileReady = true;
}

// ---------------------------------------------------------------------------------
// Records and blocks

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
    if (Precision == TPrecisionTraits::SamplePrecision && !WaveBytes) {
        // Stored as held: written straight from the block.
        Stream.WriteBuffer(src, count * bytes);
        return;
    }
    std::vector<TSample> scratch;
    FBuffer.resize(static_cast<size_t>(std::min(count, ChunkValues) * bytes));
    for (int64_t at = 0; at < count; at += ChunkValues) {
        const int64_t n = std::min(count - at, ChunkValues);
        EncodeValues(src + at, n, Precision, WaveBytes, FBuffer.data(), scratch);
        Stream.WriteBuffer(FBuffer.data(), n * bytes);
    }
}

void TSignalWrite::CheckBlock(int64_t RecordValues) {
    TSinkContext context(*this, RecordValues);
    const TBlockRefusal refusal = Sink().CheckBlock(context);
    if (refusal.Remedy == TBlockRefusal::None) return;
    if (refusal.Remedy == TBlockRefusal::CompleteRecord)
        CloseRecord();
    else
        CloseFile();
    RaiseKorvaneError(refusal.Message);
}

void TSignalWrite::WriteRecord() {
    const bool values = !DoInitRecord;
    if (values) CheckBlock(0);
    TSinkContext context(*this, 0);
    Sink().StartRecord(context, values);
    FTotalRecordLength = values ? Source().Data().Length() : 0;
    RecordInitialized = true;
}

void TSignalWrite::WriteBlock() {
    CheckBlock(FTotalRecordLength);
    TSinkContext context(*this, FTotalRecordLength);
    Sink().AppendBlock(context);
    FTotalRecordLength += Source().Data().Length();
}

void TSignalWrite::CloseRecord() {
    if (!RecordInitialized) return;
    RecordInitialized = false;
    TSinkContext context(*this, FTotalRecordLength);
    Sink().CompleteRecord(context);
}

void TSignalWrite::SetRecordNumber(int Value) {
    // A format changed after the number leaves it as it is: a stream holds the number as it
    // was, whatever the format it gives.
    if (!HasRecordHeaders(FileFormat()) && !Loading()) return;
    FRecordNumber = Value;
    if (FSink) FSink->SeekRecord(Value);
}

// ---------------------------------------------------------------------------------
// Closing

void TSignalWrite::CloseFile() {
    struct TReset {
        TSignalWrite& W;
        ~TReset() {
            W.FSink.reset();
            W.FileReady = false;
            W.FTotalRecordLength = 0;
            W.RecordInitialized = false;
        }
    } reset{*this};
    if (!FSink || !FSink->IsOpen()) return;
    CloseRecord();
    TSinkContext context(*this, FTotalRecordLength);
    FCloseFailure->clear();
    FSink->Close(context);
    // The sink has let its streams go: a write that failed behind the pipeline, or an old
    // tail that could not be cut off, is an error of the closing, in the format's words.
    if (!FCloseFailure->empty()) RaiseKorvaneError(FSink->CloseFailure(*FCloseFailure));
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

TPipeState TSignalWrite::PullAndCloseAtEnd() {
    const TPipeState r = StandardPull();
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

namespace {

// Values (all channels) in each block of a signal written in pieces: large enough that
// the writes to the file are few, small enough to stay in the caches.
constexpr int64_t SignalPieceValues = 131072;
// Room kept below the WAV size limit for the header and the LIST chunk when a signal is
// written in pieces; a signal closer to the limit is written as one block, which the
// file refuses whole before writing any of it.
constexpr int64_t WaveTrailerRoom = 1 << 16;

// Frames [At, At + Frames) of the channels, interleaved into Dst.
void InterleaveFrames(const std::vector<const TVec*>& Vectors, int64_t At, int64_t Frames, TSample* Dst) {
    const size_t channels = Vectors.size();
    if (channels == 2) {
        // Stereo in one pass over both channels.
        const TSample* l = Vectors[0]->Values() + At;
        const TSample* r = Vectors[1]->Values() + At;
        for (int64_t i = 0; i < Frames; ++i) {
            Dst[2 * i] = l[i];
            Dst[2 * i + 1] = r[i];
        }
        return;
    }
    for (size_t c = 0; c < channels; ++c) {
        const TSample* s = Vectors[c]->Values() + At;
        TSample* d = Dst + c;
        for (int64_t i = 0; i < Frames; ++i) d[i * int64_t(channels)] = s[i];
    }
}

}  // namespace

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
    w->SetSamplingFrequency(SamplingFrequency);
    w->SetPrecision(Precision);
    w->SetFileName(FileName);
    const TFileFormat format = w->FileFormat();
    if (channels == 1 && length > 0 && !Vectors[0]->Complex()) {
        // One real channel is its own block: the writer writes through a window on the
        // caller's vector, which it only reads.
        TVec& block = w->Data();
        block.SetSubRange(const_cast<TVec&>(*Vectors[0]), 0, length);
        struct TRestore {
            TVec& Block;
            ~TRestore() { Block.SetFullRange(); }
        } restore{block};
        w->SaveDataToFile(FileName);
        return;
    }
    // The binary formats take the channels in pieces interleaved as they are written, so
    // that no interleaved copy of the whole signal is made; the text formats (whose
    // records are written whole) take them as one block.
    const int64_t bytes = int64_t(length) * channels * PrecisionBytes(Precision);
    const bool pieces = StoresBinaryValues(format) && (format != ffWav || bytes <= MaxRiffSize - WaveTrailerRoom);
    const int64_t pieceFrames = pieces ? std::max<int64_t>(SignalPieceValues / channels, 1) : length;
    w->SaveFile();
    int64_t at = 0;
    do {
        const int64_t frames = std::min<int64_t>(pieceFrames, length - at);
        if (w->Length() != frames * channels) w->SetLength(static_cast<int>(frames * channels));
        InterleaveFrames(Vectors, at, frames, w->Data().Values());
        w->SaveBlock();
        at += frames;
    } while (at < length);
    w->CloseFile();
}

void WriterStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        ReaderStartup();
        RegisterClass<TSignalWrite>();
        RegisterClass<TSignalWriteList>();
    });
}

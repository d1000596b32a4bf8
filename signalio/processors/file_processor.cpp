#include "signalio/processors/file_processor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>

#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "dsp/buffers/channel_stages.h"
#include "signalio/processors/detail/block_stages.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/processors/file_generator_job.h"
#include "signalio/processors/file_mux_jobs.h"
#include "signalio/reader/reader_startup.h"
#include "signalio/reader/signal_read_list.h"
#include "signalio/writer/signal_write.h"

namespace fs = std::filesystem;

const TClassInfo& TFileProcessor::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TFileProcessor>("TFileProcessor", nullptr, [](auto&) {});
    return info;
}
const TClassInfo& TFileStats::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileStats>("TFileStats", &TFileProcessor::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileNormalize::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileNormalize>("TFileNormalize", &TFileStats::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileBandFlipper::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileBandFlipper>("TFileBandFlipper", &TFileProcessor::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileIntDiff::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileIntDiff>("TFileIntDiff", &TFileProcessor::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileConcatenate::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileConcatenate>("TFileConcatenate", &TFileProcessor::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileConvert::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileConvert>("TFileConvert", &TFileProcessor::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileScale::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileScale>("TFileScale", &TFileConvert::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileFunction::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileFunction>("TFileFunction", &TFileConvert::StaticClassInfo(), [](auto&) {});
    return info;
}
const TClassInfo& TFileSignalCut::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFileSignalCut>("TFileSignalCut", &TFileConvert::StaticClassInfo(), [](auto&) {});
    return info;
}

TFileProcessor::TFileProcessor()
    : SignalReadList(new TSignalReadList(nullptr)),
      SignalWriteList(new TSignalWriteList(nullptr)),
      Thread(new TRixProgressDialog(nullptr)),
      Expr(new TRixExpression()) {
    ReaderStartup();
    WriterStartup();
    Thread->SetOnProgressUpdate([this](TObject* Sender, TRixProgressEvent Event) { ProgressUpdate(Sender, Event); });
    Thread->SetOnCompute([this](TObject*) { RunSteps(); });
    Thread->SetInfiniteLoop(true);
    // The processor runs the cycles itself, so that what the expression engine made on
    // the worker's pool goes back to it before the worker ends.
    Thread->SetInternalLoop(false);
}

TFileProcessor::~TFileProcessor() {
    Thread->SetOnBeforeDestroy(nullptr);
    if (FRunning) Thread->Stop();
    Thread->WaitToFinish();
}

TSignalRead& TFileProcessor::SourceReader() const {
    if (SignalReadList->Count() == 0) SignalReadList->Add();
    return *SignalReadList->Items(0);
}

TSignalWrite& TFileProcessor::DestinationWriter() const {
    if (SignalWriteList->Count() == 0) SignalWriteList->Add();
    return *SignalWriteList->Items(0);
}

TSignal& TFileProcessor::ChannelSource() const {
    if (ChannelPick) return *ChannelPick;
    return SourceReader();
}

int TFileProcessor::LastFrameCheck() const { return lfcAdjustLength; }

void TFileProcessor::CheckNotSameFile(const std::string& Source, const std::string& Destination) {
    struct stat s {}, d {};
    if (stat(Source.c_str(), &s) != 0 || stat(Destination.c_str(), &d) != 0) return;
    if (s.st_dev == d.st_dev && s.st_ino == d.st_ino)
        RaiseKorvaneError("The destination is the source file itself: " + Destination + " !");
}

void TFileProcessor::SetDestination(const std::string& DestinationFileName, const std::string& ExtensionMessage,
                                    bool CreateFolder) {
    if (DestinationFileName.empty()) RaiseKorvaneError("Destination filename must be specified!");
    DstFile = DestinationFileName;
    const fs::path p(DstFile);
    dstFilePath = p.parent_path().string();
    dstFileName = p.stem().string();
    dstFileExt = p.extension().string();
    if (!dstFilePath.empty()) {
        if (CreateFolder) {
            std::error_code ec;
            fs::create_directories(dstFilePath, ec);
            if (ec) RaiseKorvaneError("Cannot create folder " + dstFilePath + ": " + ec.message());
        }
        dstFilePath += '/';
    }
    if (dstFileExt.empty()) RaiseKorvaneError(ExtensionMessage + DstFile + " !");
}

void TFileProcessor::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    if (FRunning) RaiseKorvaneError("Thread is still running!");
    SetDestination(DestinationFileName, "File extension must be specified: ", true);
    CheckNotSameFile(SourceFileName, DstFile);
    SrcFile = SourceFileName;
    TSignalRead& r = SourceReader();
    r.SetOnAfterUpdate(nullptr);
    r.SetFileName(SrcFile);
    r.SetLastFrameCheck(TLastFrameCheck(LastFrameCheck()));
    r.OpenFile();
    try {
        r.SetScaleFactor(FScaleFactor);
        r.SetSelectionStart(FSelectionStart);
        r.SetSelectionStop(FSelectionStop);
        // Nothing to copy: the reader would hand on one block of padding as if it were data.
        if (r.RecordLength() < 1) RaiseKorvaneError("The source holds no samples: " + SrcFile + " !");
        if (r.SelectionStart() > r.RecordLength())
            RaiseKorvaneError("The start of the selection is beyond the end of the file!");
        if (FChannel >= r.GetChannelCount())
            RaiseKorvaneError("Channel " + std::to_string(FChannel) + " is beyond the channels of the source (" +
                              std::to_string(r.GetChannelCount()) + ")!");
        ChannelPick.reset();
        if (FChannel >= 0) {
            auto demux = std::make_unique<TSignalDemux>(nullptr);
            demux->SetChannel(FChannel);
            demux->SetInput(&r);
            ChannelPick = std::move(demux);
        }
        ReleaseWorkerObjects();
        r.SetOnAfterUpdate([this](TObject* S) { ApplyExpression(S); });
        TSignalWrite& w = DestinationWriter();
        w.SetPrecision(FSourcePrecision ? r.Precision() : FPrecision);
        w.SetFileName(DstFile);
        w.SetReFormat(FTextReFormat);
        w.SetImFormat(FTextImFormat);
        w.SetOnBeforeUpdate([this](TObject* Sender) { DoBeforeSignalWrite(Sender); });
        Connect();
        // An empty selection (a stop at or before the start, or a start at the end) would
        // hand on one block of padding as if it were data. After Connect, so that the
        // selection checks of a job keep their own messages.
        const int64_t end = r.SelectionStop() < 0 ? r.RecordLength() : std::min(r.SelectionStop(), r.RecordLength());
        if (end - r.SelectionStart() < 1) RaiseKorvaneError("The selection holds no samples: " + SrcFile + " !");
        r.SetLength(BlockLength(RateFactor()));
        // Reads the first block: an expression that does not compile is refused here.
        r.SetRecordPosition(std::max<int64_t>(r.SelectionStart(), 0));
        ReleaseWorkerObjects();
    } catch (...) {
        ReleaseWorkerObjects();
        r.CloseFile();
        throw;
    }
    StartRun();
}

void TFileProcessor::StartRun() {
    FTerminatingException.clear();
    FRunning = true;
    try {
        Thread->Start();
    } catch (...) {
        FRunning = false;
        throw;
    }
}

void TFileProcessor::Cancel() { Thread->Terminate(); }

double TFileProcessor::ProgressStatus() const {
    const TSignalRead& r = SourceReader();
    if (r.MaxFrames() <= 0) return 0;
    return static_cast<double>(r.FrameNumber()) / static_cast<double>(r.MaxFrames()) * 100.0;
}

int TFileProcessor::BlockLength(double Factor) const {
    const TSignalRead& r = SourceReader();
    if (!(Factor > 0) || !std::isfinite(Factor)) RaiseKorvaneError("The rate factor must be above 0!");
    const int64_t rest = std::max<int64_t>(r.RecordLength() - std::max<int64_t>(r.RecordPosition(), 0), 0) / 16;
    const int fromRest = CeilPowerOfTwo(static_cast<int>(std::min<int64_t>(rest, 8192)));
    int64_t b;
    if (std::fabs(Factor - 1.0) <= 1e-10) {
        b = std::clamp(fromRest, 16, 8192);
    } else {
        const double k = Factor < 1 ? std::ceil(1.0 / Factor) : std::ceil(Factor);
        if (k > double(1 << 24)) RaiseKorvaneError("The rate factor is out of range!");
        b = std::max({CeilPowerOfTwo(static_cast<int>(k)), 16, std::min(fromRest, 8192)});
    }
    const int64_t total = b * std::max(r.GetChannelCount(), 1);
    if (total > int64_t(1) << 30) RaiseKorvaneError("The block of the source is too long!");
    return static_cast<int>(total);
}

void TFileProcessor::ApplyExpression(TObject* Sender) {
    auto* s = dynamic_cast<TSignal*>(Sender);
    if (!s) return;
    if (!FExpression.empty()) EvaluateExpression(*s);
    SourceBlockRead(*s);
}

void TFileProcessor::EvaluateExpression(TSignal& Block) {
    TSignal* s = &Block;
    TVec& x = s->Data();
    if (!ExprReady) {
        Expr->ClearAll();
        Expr->DefineVector("x", x);
        Expr->AddExpr(FExpression);
        BoundX = &x;
        ExprReady = true;
    } else if (BoundX != &x) {
        Expr->DefineVector("x", x);
        BoundX = &x;
    }
    const TVec& y = Expr->EvaluateVector();
    if (y.Length() == x.Length() && y.Complex() == x.Complex())
        x.Copy(y);
    else
        s->SetData(&y);
}

void TFileProcessor::DoBeforeSignalWrite(TObject* Sender) {
    if (!FDestinationFSCustom) return;
    auto* w = dynamic_cast<TSignalWrite*>(Sender);
    if (w && w->Input()) w->Input()->SetSamplingFrequency(FDestinationFS);
}

void TFileProcessor::Step() {
    if (SignalWriteList->Pull() == pipeEnd) Thread->SetCancel(true);
}

void TFileProcessor::RunSteps() {
    try {
        while (!Thread->Cancel()) Step();
    } catch (...) {
        ReleaseWorkerObjects();
        throw;
    }
    ReleaseWorkerObjects();
}

void TFileProcessor::ReleaseWorkerObjects() noexcept {
    // The compiled chain, its values and the result belong to the pool of the thread that
    // evaluated them: they are freed on that thread and made again on first use.
    Expr->ClearAll();
    BoundX = nullptr;
    ExprReady = false;
}

void TFileProcessor::ProgressUpdate(TObject* Sender, TRixProgressEvent Event) {
    TSignalRead& r = SourceReader();
    switch (Event) {
        case peInit:
            Thread->SetUpdateInterval(50);
            EventBackup = r.OnAfterUpdate();
            r.SetOnAfterUpdate([this](TObject* S) { ApplyExpression(S); });
            break;
        case peCycle:
            break;
        case peCleanUp:
            try {
                Finish();
            } catch (const std::exception& e) {
                if (Thread->TerminatingException().empty()) FTerminatingException = e.what();
            }
            SignalWriteList->CloseFiles();
            SignalReadList->CloseFiles();
            r.SetOnAfterUpdate(EventBackup);
            if (!Thread->TerminatingException().empty()) FTerminatingException = Thread->TerminatingException();
            FRunning = false;
            break;
    }
    if (FOnProgress) FOnProgress(Sender, Event);
}

void TFileConvert::Connect() { DestinationWriter().SetInput(&ChannelSource()); }

void TFileSignalCut::Connect() {
    TFileConvert::Connect();
    TSignalRead& r = SourceReader();
    r.SetSelectionStart(SelectionStart());
    r.SetSelectionStop(SelectionStop());
    if (SelectionStop() != -1) {
        if (SelectionStop() - SelectionStart() < 1) RaiseKorvaneError("SelectionStop - SelectionStart < 1");
        if (SelectionStop() > r.RecordLength()) RaiseKorvaneError("SelectionStop > SRead.RecordLength");
    }
}

void TFileBandFlipper::Connect() {
    Flip = std::make_unique<TBandFlipStage>(nullptr);
    Flip->SetInput(&ChannelSource());
    DestinationWriter().SetInput(Flip.get());
}

void TFileIntDiff::Connect() {
    Stage = std::make_unique<TIntDiffStage>(nullptr, FIntegration);
    Stage->SetInput(&ChannelSource());
    DestinationWriter().SetInput(Stage.get());
}

void TFileConcatenate::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    (void)SourceFileName;
    (void)DestinationFileName;
    RaiseKorvaneError("TFileConcatenate: joining files is not supported!");
}

void TFileStats::Connect() {
    FChannelCount = ChannelPick ? 1 : SourceReader().GetChannelCount();
    const size_t n = static_cast<size_t>(FChannelCount);
    FMax.assign(n, -1.797693134862315e+308);
    FMin.assign(n, 1.797693134862315e+308);
    FMean.assign(n, 0);
    FRMS.assign(n, 0);
    FStdDev.assign(n, 0);
    FSums.assign(n, TChannelSums());
    FCount = 0;
}

void TFileStats::Step() {
    if (SourceReader().Pull() == pipeEnd) Worker().SetCancel(true);
}

void TFileStats::SourceBlockRead(const TSignal& Block) {
    const int channels = Block.GetChannelCount();
    const int pick = ChannelPick ? Channel() : -1;
    if (channels <= 0 || Block.Complex()) return;
    const int64_t frames = Block.Data().Length() / channels;
    if (frames <= 0) return;
    const TSample* v = Block.Data().Values();
    for (int c = 0; c < FChannelCount; ++c) {
        const int src = pick >= 0 ? pick : c;
        TChannelSums& a = FSums[static_cast<size_t>(c)];
        double top = 0;
        int64_t finite = 0;
        // The first sample replaces the starting extremes (±1.797693134862315e+308), which
        // a channel of INF would otherwise never pass.
        if (!a.Seen) FMax[c] = FMin[c] = v[src];
        a.Seen = true;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            // NaN stays once seen: a channel holding one has no extremes.
            if (x > FMax[c] || x != x) FMax[c] = std::isnan(FMax[c]) ? FMax[c] : x;
            if (x < FMin[c] || x != x) FMin[c] = std::isnan(FMin[c]) ? FMin[c] : x;
            if (std::isfinite(x)) {
                top = std::max(top, std::fabs(x));
                ++finite;
            } else {
                a.NaN = a.NaN || std::isnan(x);
                a.PlusInf = a.PlusInf || x > 0;
                a.MinusInf = a.MinusInf || x < 0;
            }
        }
        if (finite == 0) continue;
        // The sums follow the largest magnitude: a power of two keeps every scaling exact.
        if (top > 0 && std::ilogb(top) > a.Exponent) {
            const int shift = a.Exponent - std::ilogb(top);
            a.Mean = std::ldexp(a.Mean, shift);
            a.Squares = std::ldexp(a.Squares, 2 * shift);
            a.Deviations = std::ldexp(a.Deviations, 2 * shift);
            a.Exponent = std::ilogb(top);
        }
        const double unit = std::ldexp(1.0, -a.Exponent);
        double sum = 0, squares = 0;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            if (!std::isfinite(x)) continue;
            const double y = x * unit;
            sum += y;
            squares += y * y;
        }
        const double nb = static_cast<double>(finite);
        double mean = sum / nb;
        // The second pass also corrects the mean by the rounding left in the first sum
        // (the corrected two-pass form), so a constant block has no spread.
        double deviations = 0, rest = 0;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            if (!std::isfinite(x)) continue;
            const double d = x * unit - mean;
            rest += d;
            deviations += d * d;
        }
        deviations = std::max(deviations - rest * rest / nb, 0.0);
        mean += rest / nb;
        // Combines the block with what came before (Chan's pairwise update).
        const double na = static_cast<double>(a.Count), n = na + nb;
        const double delta = mean - a.Mean;
        a.Mean += delta * nb / n;
        a.Deviations += deviations + delta * delta * na * nb / n;
        a.Squares += squares;
        a.Count += finite;
    }
    FCount += frames;
}

void TFileStats::Finish() {
    const double n = static_cast<double>(FCount);
    for (int c = 0; c < FChannelCount; ++c) {
        const TChannelSums& a = FSums[static_cast<size_t>(c)];
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        if (a.NaN || a.PlusInf || a.MinusInf) {
            FMean[c] = a.NaN || (a.PlusInf && a.MinusInf) ? nan : a.PlusInf ? inf : -inf;
            FRMS[c] = a.NaN ? nan : inf;
            FStdDev[c] = nan;
            continue;
        }
        // The rounded sum may put the mean of a constant channel a step beside its value,
        // which would give it a spread (and the normalisation a huge scale): the mean of
        // samples never leaves their range.
        FMean[c] = FCount > 0 ? std::clamp(std::ldexp(a.Mean, a.Exponent), FMin[c], FMax[c]) : 0;
        FRMS[c] = FCount > 0 ? std::ldexp(std::sqrt(a.Squares / n), a.Exponent) : 0;
        FStdDev[c] = FCount > 1 ? std::ldexp(std::sqrt(a.Deviations / (n - 1)), a.Exponent) : 0;
    }
}

void TFileNormalize::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    if (!Finished()) RaiseKorvaneError("Thread is still running!");
    FStage = 0;
    TFileStats::Process(SourceFileName, DestinationFileName);
}

void TFileNormalize::Connect() {
    TFileStats::Connect();
    DestinationWriter().SetInput(&ChannelSource());
}

void TFileNormalize::Step() {
    if (FStage == 1) {
        TFileProcessor::Step();
        return;
    }
    if (SourceReader().Pull() != pipeEnd) return;
    TFileStats::Finish();
    Normalization();
    FStage = 1;
    // Back to the start first, so that the block length is that of the whole pass.
    TSignalRead& r = SourceReader();
    const int64_t start = std::max<int64_t>(r.SelectionStart(), 0);
    r.SetRecordPosition(-1);
    r.SetLength(BlockLength(RateFactor()));
    r.SetRecordPosition(start);
}

void TFileNormalize::Finish() {
    if (FStage == 0) TFileStats::Finish();
}

void TFileNormalize::Normalization() {
    // Every sample of a channel holding NaN or INF would be written as NaN or INF.
    for (int c = 0; c < FChannelCount; ++c)
        if (!std::isfinite(FMean[c]) || !std::isfinite(FMax[c]) || !std::isfinite(FMin[c]))
            RaiseKorvaneError("The source holds values that are not finite (NaN or INF): " + SrcFile + " !");
    // In extended precision: the spread of two finite doubles may exceed the double range.
    long double d = 0;
    for (int c = 0; c < FChannelCount; ++c) {
        const long double mean = FMean[c];
        d = std::max({d, std::fabs(FMax[c] - mean), std::fabs(mean - FMin[c])});
    }
    double top = 0, mean = 0;
    switch (DestinationWriter().Precision()) {
        case prInteger: top = 2147483647.0; break;
        case prCardinal: top = 2147483647.0; mean = 2147483647.0; break;
        case prShortInt: top = 127; break;
        case prByte: top = 127; mean = 127; break;
        case prInt24: top = 8388608.0; break;
        case prSmallInt: case prMuLaw: case prALaw: top = 32767; break;
        case prWord: top = 32767; mean = 32767; break;
        default: break;
    }
    FWideScale = top > 0 && d > 0 ? top / d : 1;
    FNormalizedScale = static_cast<double>(FWideScale);
    FNormalizedMean = mean;
}

void TFileNormalize::SourceBlockRead(const TSignal& Block) {
    if (FStage == 0) {
        TFileStats::SourceBlockRead(Block);
        return;
    }
    const int channels = Block.GetChannelCount();
    if (channels <= 0 || Block.Complex()) return;
    const int pick = ChannelPick ? Channel() : -1;
    TSample* v = Block.Data().Values();
    const int n = Block.Data().Length();
    for (int k = 0; k < n; ++k) {
        const int c = k % channels;
        const int stat = pick >= 0 ? 0 : c;
        if (pick >= 0 && c != pick) continue;
        double y = (v[k] - FMean[stat]) * FNormalizedScale;
        // A difference or a scale beyond the double range (or 0 times INF): the same
        // product in extended precision, which holds both.
        if (!std::isfinite(y)) y = static_cast<double>((static_cast<long double>(v[k]) - FMean[stat]) * FWideScale);
        v[k] = static_cast<TSample>(y + FNormalizedMean);
    }
}

namespace {
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, TFileProcessorFactory>& Registry() {
    static std::map<std::string, TFileProcessorFactory> r;
    return r;
}
template <class T>
void Register(const char* Name) {
    RegisterFileProcessor(Name, [] { return std::unique_ptr<TFileProcessor>(new T()); });
}
}  // namespace

void RegisterFileProcessor(const std::string& ClassName, TFileProcessorFactory Create) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[ClassName] = std::move(Create);
}

std::unique_ptr<TFileProcessor> CreateFileProcessor(const std::string& ClassName) {
    ProcessorsStartup();
    TFileProcessorFactory f;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        const auto it = Registry().find(ClassName);
        if (it == Registry().end()) RaiseKorvaneError("Unknown file processor: " + ClassName);
        f = it->second;
    }
    return f();
}

void ProcessorsStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        FilterJobsStartup();
        Register<TFileConvert>("TFileConvert");
        Register<TFileScale>("TFileScale");
        Register<TFileFunction>("TFileFunction");
        Register<TFileSignalCut>("TFileSignalCut");
        Register<TFileConcatenate>("TFileConcatenate");
        Register<TFileBandFlipper>("TFileBandFlipper");
        Register<TFileIntDiff>("TFileIntDiff");
        Register<TFileStats>("TFileStats");
        Register<TFileNormalize>("TFileNormalize");
        Register<TFileDemultiplex>("TFileDemultiplex");
        Register<TFileMultiplex>("TFileMultiplex");
        Register<TFileSignalGenerator>("TFileSignalGenerator");
    });
}

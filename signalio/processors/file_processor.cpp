#include "signalio/processors/file_processor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dsp/buffers/channel_stages.h"
#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "platform/float_format.h"
#include "signalio/reader/reader_startup.h"
#include "signalio/reader/signal_read_list.h"
#include "signalio/writer/signal_write.h"

namespace fs = std::filesystem;

const TClassInfo& TFileProcessor::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TFileProcessor>("TFileProcessor", nullptr, [](auto&) {});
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

TSignalRead& TFileProcessor::SourceReader() {
    if (SignalReadList->Count() == 0) SignalReadList->Add();
    return *SignalReadList->Items(0);
}

TSignalWrite& TFileProcessor::DestinationWriter() {
    if (SignalWriteList->Count() == 0) SignalWriteList->Add();
    return *SignalWriteList->Items(0);
}

TSignal& TFileProcessor::ChannelSource() {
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
            // A folder that cannot be made is not refused here: the destination then
            // cannot be created, and the run ends with that error.
            std::error_code ec;
            fs::create_directories(dstFilePath, ec);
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

double TFileProcessor::ProgressStatus() {
    const TSignalRead& r = SourceReader();
    if (r.MaxFrames() <= 0) return 0;
    return static_cast<double>(r.FrameNumber()) / static_cast<double>(r.MaxFrames()) * 100.0;
}

int TFileProcessor::BlockLength(double Factor) {
    const TSignalRead& r = SourceReader();
    if (!(Factor > 0) || !std::isfinite(Factor)) RaiseKorvaneError("The rate factor must be above 0!");
    // The position as it stands: -1 before the first block, so that a freshly opened
    // source counts one frame more than it holds.
    const int64_t rest = std::max<int64_t>(r.RecordLength() - r.RecordPosition(), 0) / 16;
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
        while (!Thread->Cancel()) {
            Step();
            // The readers belong to the worker while it runs: the progress shown is taken here.
            FShownProgress.store(ProgressStatus(), std::memory_order_relaxed);
        }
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

namespace {

std::string ProgressText(double Percent) { return "Progress " + FormatFloat("0%", Percent); }

}  // namespace

void TFileProcessor::CleanUpStep(const std::function<void()>& Step) {
    try {
        Step();
    } catch (const std::exception& e) {
        if (Thread->TerminatingException().empty() && FTerminatingException.empty()) FTerminatingException = e.what();
    }
}

void TFileProcessor::ProgressUpdate(TObject* Sender, TRixProgressEvent Event) {
    TSignalRead& r = SourceReader();
    switch (Event) {
        case peInit:
            FShownPanel = FProgressPanel;
            if (FShownPanel) {
                FShownPanel->SetProgressRange(0, 100);
                FShownPanel->SetProgressText(ProgressText(0));
                FShownPanel->SetProgressVisible(true);
                FShownPanel->SetBusyCursor(true);
            }
            Thread->SetUpdateInterval(50);
            FShownProgress.store(0, std::memory_order_relaxed);
            EventBackup = r.OnAfterUpdate();
            r.SetOnAfterUpdate([this](TObject* S) { ApplyExpression(S); });
            break;
        case peCycle:
            if (FShownPanel) {
                const double percent = FShownProgress.load(std::memory_order_relaxed);
                FShownPanel->SetProgressSpan(percent);
                FShownPanel->SetProgressText(ProgressText(percent));
            }
            break;
        case peCleanUp:
            if (FShownPanel) FShownPanel->SetProgressVisible(false);
            // Every step of the clean-up runs whatever an earlier one raised: a destination
            // that cannot be finished (its last writes failed) still leaves the source
            // closed and the run ended, with the first message kept.
            CleanUpStep([this] { Finish(); });
            if (FShownPanel) FShownPanel->SetBusyCursor(false);
            FShownPanel = nullptr;
            CleanUpStep([this] { SignalWriteList->CloseFiles(); });
            CleanUpStep([this] { SignalReadList->CloseFiles(); });
            r.SetOnAfterUpdate(EventBackup);
            if (!Thread->TerminatingException().empty()) FTerminatingException = Thread->TerminatingException();
            FRunning = false;
            break;
    }
    if (FOnProgress) FOnProgress(Sender, Event);
}

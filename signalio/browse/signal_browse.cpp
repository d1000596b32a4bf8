/*
 * Lets long recordings be browsed quickly by keeping two reduced files beside the signal, with a
 * high and a low value per channel for each column of frames. OpenBrowseFile reuses these
 * overviews if they still match the signal, otherwise CreateBrowseFile builds them, directly or on
 * the progress thread, through the stages peInit, BuildRoutine and peCleanUp. The build writes
 * temporary files that get their final names only when complete, and FinishOpen then opens the
 * three readers. From there SpanUpdate picks the reader that suits the span length and copies the
 * requested part into FData.
 */
#include "signalio/browse/signal_browse.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "dsp/routines/channels.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/channel_extremes.h"
#include "numeric/kernels/stats.h"
#include "platform/class_registry.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"
#include "signalio/writer/signal_write.h"

namespace {

namespace fs = std::filesystem;

// Setter for the published RecordTime, which is derived from the current reader: assigning it is
// accepted and has no effect.
void IgnoreDouble(TSignalBrowse&, double) {}

// 500 waits of 20 ms for a running build.
constexpr int BuildWaits = 500;
// 500 times 20 ms is the 10 seconds named in the error text of OpenBrowseFile, so the three have
// to change together.
constexpr auto BuildWait = std::chrono::milliseconds(20);

// Frames read at once while the channel range is computed.
constexpr int64_t RangeChunkValues = int64_t(1) << 22;

// FNV-1a of the text, 48 bits as 12 hex digits.
std::string ShortHash(const std::string& Text) {
    // The result is part of a file name that is looked up again in later runs, so it must not vary
    // between runs. A change to this function orphans the existing overviews.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : Text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[16];
    // The mask keeps the low 48 bits, so the 12 digits and the terminating zero fit into the 16
    // characters.
    std::snprintf(out, sizeof out, "%012llx", static_cast<unsigned long long>(h & 0xFFFFFFFFFFFFull));
    return out;
}

void RemoveQuietly(const std::string& Name) {
    // The error_code overload does not throw for a missing or locked file, so callers can remove
    // names that may not exist.
    std::error_code ec;
    fs::remove(Name, ec);
}

// Reads Values values from frame Position in one block.
void ReadAt(TSignalRead& R, int64_t Position, int Values) {
    R.SetLength(Values);
    R.SetRecordPosition(-1);
    R.SetRecordPosition(Position);
}

// The first overview keeps, per channel, the largest and the smallest value of each
// column of Count frames (the last column takes the rest). Taking them straight from the
// interleaved block, all channels at once (kernels::MinMaxChannels), gives the values
// that the channel-by-channel reduction gives, except in the channels the kernel is
// unsure of (a NaN, an infinity or a zero as an extreme), which are left to that reduction:
// the reduction of one channel's column as the channel-by-channel path makes it.
void ChannelColumnExtremes(const TSample* Src, int Frames, int Channels, std::vector<TSample>& Column, TSample& Hi,
                           TSample& Lo) {
    // Src already points at the wanted channel, so its values lie Channels apart: with 3 channels,
    // frame 2 is at Src[6]. They are gathered because MinMax is given one contiguous run.
    Column.resize(static_cast<size_t>(Frames));
    for (int f = 0; f < Frames; ++f) Column[static_cast<size_t>(f)] = Src[static_cast<ptrdiff_t>(f) * Channels];
    kernels::MinMax(Column.data(), Frames, &Lo, &Hi);
}

// The format is set by hand to the ffDat that peInit writes, rather than left to automatic
// detection.
void OpenOverview(TSignalRead& R, const std::string& Name) {
    R.CloseFile();
    R.SetAutoFileFormat(false);
    R.SetFileFormat(ffDat);
    R.SetFileName(Name);
    R.OpenFile();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Component

const TClassInfo& TSignalBrowse::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalBrowse>(
        "TSignalBrowse", &TAnalysis::StaticClassInfo(), [](TPropertyBuilder<TSignalBrowse>& p) {
            using B = TSignalBrowse;
            p.Integer("Increment", &B::Increment, &B::SetIncrement, 20);
            p.Integer("SpanLimit", &B::SpanLimit, &B::SetSpanLimit, 40960);
            p.Double("SpanTime", &B::SpanTime, &B::SetSpanTime);
            p.Integer("SpanLength", &B::SpanLength, &B::SetSpanLength, 16384);
            p.Double("RecordTime", &B::RecordTime, &IgnoreDouble).NotStored();
            p.Integer("RecordNumber", &B::RecordNumber, &B::SetRecordNumber);
            p.Boolean("Threaded", &B::Threaded, &B::SetThreaded);
            p.String("OverviewRepositoryPath", &B::OverviewRepositoryPath, &B::SetOverviewRepositoryPath);
        });
    return info;
}

// The readers and the dialog get no owner component, since the unique_ptrs delete them.
TSignalBrowse::TSignalBrowse(TComponent* AOwner)
    : TAnalysis(AOwner),
      FSignalFile(std::make_unique<TSignalRead>(nullptr)),
      FPeakFile(std::make_unique<TSignalRead>(nullptr)),
      FPeakFile2(std::make_unique<TSignalRead>(nullptr)),
      FProgressThread(std::make_unique<TRixProgressDialog>(nullptr)),
      FData(std::make_unique<TVec>()),
      FChannelMax(std::make_unique<TVec>()),
      FChannelMin(std::make_unique<TVec>()) {}

// FDestroying is set first so that a clean-up triggered by stopping the build neither reopens
// files nor calls the user's handler. The dialog goes before the files are closed, because the
// build reads through them. Exceptions are swallowed, as one leaving a destructor would end the
// program.
TSignalBrowse::~TSignalBrowse() {
    FDestroying = true;
    try {
        if (FProgressThread->LoopThread()) FProgressThread->Stop();
    } catch (...) {
    }
    FProgressThread.reset();
    try {
        CloseFile();
    } catch (...) {
    }
}

// A build reads FIncrement for every block, so a change halfway would mix column widths in one
// file. Values below 1 become 1 because the increment is a divisor. After a change, the frequency
// check in OpenBrowseFile leads to a rebuild at the next opening.
void TSignalBrowse::SetIncrement(int Value) {
    if (UpdateInProgress())
        RaiseKorvaneError("Can not change Increment: SignalBrowse peak file update is in progress!");
    FIncrement = Value <= 0 ? 1 : Value;
}

// The time is cut to whole positions and then computed back from them: at 1000 Hz, 0.0157 s gives
// 15 positions and a SpanTime of 0.015. Without a sampling frequency the call changes nothing,
// whereas SetSpanLength stores the length and sets the time to 0.
void TSignalBrowse::SetSpanTime(double Value) {
    const double fs = FSignalFile->SamplingFrequency();
    if (fs <= 0) return;
    FSpanLength = FloatToIntIndefinite<int32_t>(Value * fs, TIntRounding::Trunc);
    FSpanTime = FSpanLength / fs;
}

void TSignalBrowse::SetSpanLength(int Value) {
    FSpanLength = Value;
    const double fs = FSignalFile->SamplingFrequency();
    FSpanTime = fs > 0 ? Value / fs : 0;
}

// With SpanLimit 40960 and Increment 20, spans below 819,200 read the signal itself, those up to
// and including 16,384,000 the first overview, and longer ones the second. The products are formed
// in 64 bits because larger settings would overflow an int.
int TSignalBrowse::OverviewLevel() const {
    const int64_t s = FSpanLength, l = FSpanLimit, i = FIncrement;
    if (s < l * i) return 0;
    if (s <= l * i * i) return 1;
    return 2;
}

const TSignalRead& TSignalBrowse::LevelReader() const {
    switch (OverviewLevel()) {
        case 0: return *FSignalFile;
        case 1: return *FPeakFile;
        default: return *FPeakFile2;
    }
}

TSignalRead& TSignalBrowse::LevelReader() {
    switch (OverviewLevel()) {
        case 0: return *FSignalFile;
        case 1: return *FPeakFile;
        default: return *FPeakFile2;
    }
}

// These getters describe the file that serves the current span, so their results can change with
// SpanLength. A 44,100 Hz signal reports 2205 Hz on the first overview with Increment 20.
double TSignalBrowse::RecordTime() const { return LevelReader().RecordTime(); }
int TSignalBrowse::RecordNumber() const { return LevelReader().RecordNumber(); }
double TSignalBrowse::Dt() const { return LevelReader().Dt(); }
double TSignalBrowse::SamplingTime() const { return LevelReader().SamplingTime(); }
int TSignalBrowse::ChannelCount() const { return LevelReader().GetChannelCount(); }
double TSignalBrowse::SamplingFrequency() const { return LevelReader().SamplingFrequency(); }

// The open readers move together, so that a later change of level stays on the same record.
void TSignalBrowse::SetRecordNumber(int Value) {
    for (TSignalRead* r : {FSignalFile.get(), FPeakFile.get(), FPeakFile2.get()})
        if (r->FileIsOpen()) r->SetRecordNumber(Value);
}

// An overview holds two values per channel and column, high and low, but its sampling frequency
// counts columns. The time taken from its position is therefore twice too long.
double TSignalBrowse::RecordTimePosition() const {
    const double t = LevelReader().RecordTimePosition();
    return IsOverview() ? t / 2 : t;
}

// Uses the signal's own frequency whatever the level, because FRecordPosition is kept in positions
// of the signal and SpanUpdate converts it for the overviews.
void TSignalBrowse::SetRecordTimePosition(double Value) {
    SetRecordPosition(FloatToIntIndefinite<int32_t>(Value * FSignalFile->SamplingFrequency(), TIntRounding::Round));
}

// Rounded down to a multiple of the channel count: with 3 channels, position 10 is reported as 9.
int TSignalBrowse::RecordPosition() const {
    const int64_t c = std::max(FSignalFile->GetChannelCount(), 1);
    return static_cast<int>(FRecordPosition / c * c);
}

void TSignalBrowse::SetRecordPosition(int Value) {
    FRecordPosition = Value;
    SpanUpdate();
}

// Reads the current span from the reader of its level into FData; without an open signal file it
// does nothing. SetRecordPosition ends here, but the span setters do not, so a new span length
// shows up with the next position change.
void TSignalBrowse::SpanUpdate() {
    if (!FSignalFile->FileIsOpen()) return;
    const int level = OverviewLevel();
    TSignalRead& r = LevelReader();
    const int64_t c = std::max(r.GetChannelCount(), 1);
    const int64_t s = FSpanLength, p = FRecordPosition, i = FIncrement;
    int64_t length = 0, position = 0;
    if (level == 0) {
        length = c * s;
        position = p / c * c;
    } else {
        // One column stands for Increment frames on level 1 and for its square on level 2, and
        // takes two values per channel. With 2 channels, Increment 20 and a span of 1,000,000 on
        // level 1, length is 2 * 2 * 50,000 = 200,000. A position of 100,003 becomes 5000 columns
        // and then 10,000.
        const int64_t step = level == 1 ? i : i * i;
        length = c * 2 * (s / step);
        position = 2 * ((p / step) / c * c);
    }
    // Tested while the length is still 64 bits wide, since the cast below would otherwise cut it
    // to a wrong block size.
    if (length > std::numeric_limits<int32_t>::max())
        RaiseKorvaneError("The span of " + std::to_string(s) + " positions is too long to be read in one block");
    ReadAt(r, position, static_cast<int>(length));
    FData->Copy(r.Data());
    // The span has been copied to FData, so the readers go back to a minimal block instead of
    // keeping the span's length.
    for (TSignalRead* each : {FSignalFile.get(), FPeakFile.get(), FPeakFile2.get()}) each->SetLength(2);
}

// The length has to be set first, because it is SetRecordPosition that triggers the read. Records
// longer than an int can hold are shown up to that limit.
void TSignalBrowse::LoadFullRecord() {
    SetSpanLength(static_cast<int>(std::min<int64_t>(FSignalFile->RecordLength(), INT32_MAX)));
    SetRecordPosition(0);
}

void TSignalBrowse::CloseFile() {
    FSignalFile->CloseFile();
    FPeakFile->CloseFile();
    FPeakFile2->CloseFile();
}

// ---------------------------------------------------------------------------------
// Overview files

std::string TSignalBrowse::OverviewFileName(const std::string& SignalFileName, int Level) const {
    // Hashing the full, normalised path separates files of the same name from different folders
    // that share one repository, while "a/../b.wav" and "b.wav" give the same overview. If the
    // absolute path cannot be found, the path is hashed as given.
    const fs::path p(SignalFileName);
    std::error_code ec;
    fs::path full = fs::absolute(p, ec);
    if (ec) full = p;
    const std::string hash = ShortHash(full.lexically_normal().string());
    const std::string name = p.filename().string() + "." + hash;
    // The repository path is joined as plain text, so a separator has to be part of it already.
    const std::string base = FOverviewRepositoryPath.empty() ? (p.parent_path() / name).string()
                                                             : FOverviewRepositoryPath + name;
    return base + (Level == 1 ? ".peak" : ".peakk");
}

// Used both for writing and for the check in OpenBrowseFile; if the two differed, 8-bit WAV files
// would be rebuilt at every opening.
TPrecision TSignalBrowse::OverviewPrecision(const TSignalRead& Reader) {
    // 8-bit WAV data is delivered as -128..127, which prByte cannot hold.
    if (Reader.FileFormat() == ffWav && Reader.Precision() == prByte) return prShortInt;
    return Reader.Precision();
}

// Waits for a running build first, because that build uses the same readers and names. Qt events
// are handled between the sleeps so that the application keeps responding. In threaded mode the
// call can return while the overviews are still being built.
void TSignalBrowse::OpenBrowseFile(const std::string& AFileName) {
    for (int i = 0; i < BuildWaits && UpdateInProgress(); ++i) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        std::this_thread::sleep_for(BuildWait);
    }
    if (UpdateInProgress())
        RaiseKorvaneError("OpenBrowseFile: the overview build of " + FSignalFile->FileName() +
                          " has not ended within 10 seconds; " + AFileName + " was not opened");
    FSignalFile->SetFileName(AFileName);
    const std::string first = OverviewFileName(AFileName, 1), second = OverviewFileName(AFileName, 2);
    // The two overviews are valid only as a pair, so a single remaining one is removed and both
    // are made again.
    if (!fs::exists(first) || !fs::exists(second)) {
        RemoveQuietly(first);
        RemoveQuietly(second);
        CreateBrowseFile(AFileName);
        return;
    }
    // A signal changed after its overview was written makes the overview stale; equal times count
    // as current.
    bool rebuild = fs::last_write_time(AFileName) > fs::last_write_time(first);
    if (!rebuild) {
        try {
            FSignalFile->OpenFile();
            OpenOverview(*FPeakFile, first);
            const TSignalRead& s = *FSignalFile;
            const TSignalRead& o = *FPeakFile;
            const double fsSignal = s.SamplingFrequency();
            // The first overview stores the signal's frequency divided by the Increment it was
            // built with. A 44,100 Hz signal built with 20 stores 2205; if Increment is now 10,
            // the product is 22,050 and the files are rebuilt. The tolerance covers rounding in
            // the division, and the negated comparison makes a NaN rebuild too.
            rebuild = s.GetChannelCount() != o.GetChannelCount() || s.Complex() != o.Complex() ||
                      OverviewPrecision(s) != o.Precision() ||
                      !(std::fabs(fsSignal - FIncrement * o.SamplingFrequency()) <= 10 * 2.220446049250313e-16 * fsSignal);
        } catch (const std::exception&) {
            rebuild = true;  // an overview that cannot be read is made again
        }
        // Closed in either case: a rebuild replaces the files, and FinishOpen opens them afresh.
        FSignalFile->CloseFile();
        FPeakFile->CloseFile();
    }
    if (rebuild) {
        RemoveQuietly(first);
        RemoveQuietly(second);
        CreateBrowseFile(AFileName);
        return;
    }
    // FinishOpen takes its names from here; when a build runs, peInit fills them instead.
    FBuildNames[0] = first;
    FBuildNames[1] = second;
    FinishOpen();
}

// In threaded mode this returns right after the start, and the result arrives through
// ProgressHandler. Otherwise the same stages run here in the same order; on an error the text is
// kept in FBuildError, peCleanUp removes the partial files, and the exception goes on to the
// caller.
void TSignalBrowse::CreateBrowseFile(const std::string& AFileName) {
    FSignalFile->SetFileName(AFileName);
    FPeakFile->CloseFile();
    FPeakFile2->CloseFile();
    TRixProgressDialog& pd = *FProgressThread;
    pd.SetInternalLoop(false);
    pd.SetOnCompute([this](TObject*) { BuildRoutine(); });
    pd.SetOnProgressUpdate([this](TObject* Sender, TRixProgressEvent Event) { ProgressHandler(Sender, Event); });
    if (FThreaded) {
        pd.Start();
        return;
    }
    FBuildError.clear();
    try {
        ProgressHandler(this, peInit);
        BuildRoutine();
    } catch (const std::exception& e) {
        FBuildError = e.what();
        FBuildComplete = false;
        ProgressHandler(this, peCleanUp);
        throw;
    }
    ProgressHandler(this, peCleanUp);
}

void TSignalBrowse::DropTemporaryFiles() {
    for (const std::string& name : FTempNames)
        if (!name.empty()) RemoveQuietly(name);
}

// Handles the stages of a build for both modes: peInit opens the writers and the signal, peCleanUp
// closes them and decides whether the result is kept. The user's event comes last, so at a
// successful peCleanUp the finished files are normally open already.
void TSignalBrowse::ProgressHandler(TObject* Sender, TRixProgressEvent Event) {
    (void)Sender;
    switch (Event) {
        case peInit: {
            FUpdateInProgress = true;
            FBuildPercent.store(0, std::memory_order_relaxed);
            FBuildComplete = false;
            FPeakFile->CloseFile();
            FPeakFile2->CloseFile();
            const std::string& name = FSignalFile->FileName();
            try {
                for (int level = 1; level <= 2; ++level) {
                    FBuildNames[level - 1] = OverviewFileName(name, level);
                    // Built under another name, so that an interrupted build does not leave a file
                    // that OpenBrowseFile would take for a finished overview.
                    FTempNames[level - 1] = FBuildNames[level - 1] + ".part";
                    auto w = std::make_unique<TSignalWrite>(nullptr);
                    w->SetAutoFileFormat(false);
                    w->SetFileFormat(ffDat);
                    w->SetFileName(FTempNames[level - 1]);
                    w->SaveFile();
                    (level == 1 ? SW : SW2) = std::move(w);
                }
                W1 = std::make_unique<TVec>();
                W2 = std::make_unique<TVec>();
                HighW = std::make_unique<TVec>();
                LowW = std::make_unique<TVec>();
                FSignalFile->OpenFile();
            } catch (...) {
                // Undoes the whole stage: the writers are released before their files are removed,
                // and the flag is cleared, or later calls would wait for a build that never
                // started.
                SW.reset();
                SW2.reset();
                DropTemporaryFiles();
                FUpdateInProgress = false;
                throw;
            }
            break;
        }
        case peCycle: break;
        case peCleanUp: {
            // Starts from the result of BuildRoutine and can only turn false from here on: through
            // a failed close, an exception on the build thread or a failed rename.
            bool complete = FBuildComplete.load();
            try {
                if (SW) SW->CloseFile();
                if (SW2) SW2->CloseFile();
            } catch (const std::exception&) {
                complete = false;
            }
            SW.reset();
            SW2.reset();
            W1.reset();
            W2.reset();
            HighW.reset();
            LowW.reset();
            if (FThreaded && FProgressThread->TerminatingExceptionClass()) complete = false;
            if (complete) {
                try {
                    // If either rename fails, both final names are removed, so that no new file is
                    // paired with an old one.
                    for (int k = 0; k < 2; ++k) fs::rename(FTempNames[k], FBuildNames[k]);
                } catch (const std::exception&) {
                    complete = false;
                    for (const std::string& name : FBuildNames) RemoveQuietly(name);
                }
            }
            // After successful renames the temporary names no longer exist and this does nothing.
            DropTemporaryFiles();
            FUpdateInProgress = false;
            if (complete && !FDestroying) {
                try {
                    FinishOpen();
                } catch (const std::exception& e) {
                    // In a direct build the caller of CreateBrowseFile gets the exception; in a
                    // threaded one that call has already returned, so the text is stored instead.
                    if (!FThreaded) throw;
                    FBuildError = e.what();
                }
            }
            break;
        }
    }
    if (FOnProgressUpdate && !FDestroying) FOnProgressUpdate(this, Event);
}

// ---------------------------------------------------------------------------------
// Build

void TSignalBrowse::BuildRoutine() {
    const int records = FSignalFile->NumberOfRecords();
    for (int r = 0; r < records; ++r) {
        BuildRecord(r);
        // Leaving here keeps FBuildComplete false, so peCleanUp drops what was written. A signal
        // with no records skips the loop and counts as complete.
        if (FThreaded && FProgressThread->Cancel()) return;
    }
    FBuildComplete = true;
}

// Reduces one record block by block and writes it as one record to both overviews. The writers
// must have been set up by peInit.
void TSignalBrowse::BuildRecord(int Record) {
    TSignalRead& r = *FSignalFile;
    r.SetRecordNumber(Record);
    const int64_t c = std::max(r.GetChannelCount(), 1);
    const int64_t i = FIncrement;
    // The block holds whole second-level columns for common channel counts: with Increment 20 and
    // 2 channels it is 6400 values, or 3200 frames, which make 8 columns of 400. From 16 channels
    // on it is exactly one such column.
    const int64_t frameValues = i * i * std::max<int64_t>(c, 16);
    if (frameValues > std::numeric_limits<int32_t>::max())
        RaiseKorvaneError("Increment " + std::to_string(i) + " is too large: a build frame of " +
                          std::to_string(frameValues) + " values cannot be allocated");
    try {
        r.SetLength(static_cast<int>(frameValues));
    } catch (const std::bad_alloc&) {
        RaiseKorvaneError("Increment " + std::to_string(i) + " is too large: a build frame of " +
                          std::to_string(frameValues) + " values cannot be allocated");
    }
    r.SetLastFrameCheck(lfcZeroPadded);
    r.FirstFrame();
    const double fs = r.SamplingFrequency();
    for (TSignalWrite* w : {SW.get(), SW2.get()}) {
        w->SetPrecision(OverviewPrecision(r));
        w->SetChannelCount(static_cast<int>(c));
    }
    // The last block is padded with zeros, which would pass for signal values in the extremes.
    // With 3200 frames per block, a record of 10,000 and a position of 9600, only 400 frames
    // count.
    auto validFrames = [&] {
        const int64_t frame = r.Length() / c;
        return std::clamp<int64_t>(r.RecordLength() - std::max<int64_t>(r.RecordPosition(), 0), 0, frame);
    };
    const auto reportProgress = [&] {
        const double total = double(std::max<int64_t>(r.MaxFrames(), 1));
        FBuildPercent.store(std::clamp(double(r.FrameNumber()) / total * 100, 0.0, 100.0), std::memory_order_relaxed);
    };
    Decimate(validFrames());
    reportProgress();
    // The rate is that of the columns, although each holds two values. OpenBrowseFile multiplies
    // it by Increment to check the file, and RecordTimePosition halves its result for the same
    // reason.
    SW->SetSamplingFrequency(fs / double(i));
    SW2->SetSamplingFrequency(fs / double(i * i));
    // The first block is saved with SaveRecord and the following ones with SaveBlock, until
    // CloseRecord ends the record.
    SW->SaveRecord();
    SW2->SaveRecord();
    for (;;) {
        // A cancelled record is still closed below; BuildRoutine then sees the same request and
        // stops.
        if (FThreaded && FProgressThread->Cancel()) break;
        if (r.Pull() == pipeEnd) break;
        Decimate(validFrames());
        reportProgress();
        SW->SetSamplingFrequency(fs / double(i));
        SW2->SetSamplingFrequency(fs / double(i * i));
        SW->SaveBlock();
        SW2->SaveBlock();
    }
    SW->CloseRecord();
    SW2->CloseRecord();
}

// Fills the first overview's block for all channels in one pass. Returns false, with nothing
// written, for complex data, a channel count the kernel does not cover or columns of two frames or
// fewer; Decimate then goes channel by channel.
bool TSignalBrowse::DecimateFirstLevel(int64_t Frames) {
    const TVec& block = FSignalFile->Data();
    const int c = std::max(FSignalFile->GetChannelCount(), 1);
    const int len = static_cast<int>(Frames);
    // Columns as the pixel reduction cuts them: Len div (Len div Increment) frames each,
    // the last one the rest. Two frames or fewer per column copy the block instead.
    const int width = len / FIncrement;
    const int count = width >= 1 ? len / width : 0;
    if (block.Complex() || !kernels::MinMaxChannelsVectorised<TSample>(c) || count <= 2) return false;
    const int columns = len / count + (len % count != 0 ? 1 : 0);
    TVec& out = SW->Data();
    out.Size(2 * columns * c, false);
    TSample* o = out.Values();
    const TSample* src = block.Values();
    for (int k = 0; k < columns; ++k) {
        const int first = k * count;
        const int n = std::min(count, len - first);
        const TSample* at = src + static_cast<ptrdiff_t>(first) * c;
        // A column takes two rows of c values, the highs of all channels and then the lows. The
        // kernels take the low pointer first, so the order of arguments is the reverse of the
        // order in the file.
        TSample* hi = o + static_cast<ptrdiff_t>(2 * k) * c;
        TSample* lo = hi + c;
        unsigned unsure = 0;
        kernels::MinMaxChannels(at, n, c, lo, hi, &unsure);
        // One bit per channel marks the extremes the kernel could not settle; these are computed
        // again from that channel's values alone.
        for (int ch = 0; unsure != 0 && ch < c; ++ch)
            if (unsure & (1u << ch)) ChannelColumnExtremes(at + ch, n, c, FColumn, hi[ch], lo[ch]);
    }
    return true;
}

// Produces both levels for the valid frames of the current block. The second level is made from
// the first rather than from the signal: the highest of the column highs is the highest of the
// signal, and likewise for the lows.
void TSignalBrowse::Decimate(int64_t Frames) {
    TSignalRead& r = *FSignalFile;
    const int c = std::max(r.GetChannelCount(), 1);
    const int i = FIncrement;
    TVec frame;
    frame.SetSubRange(r.Data(), 0, static_cast<int>(Frames * c));
    const bool complex = r.Data().Complex();
    for (TSignalWrite* w : {SW.get(), SW2.get()}) w->SetComplex(complex);
    const bool firstDone = DecimateFirstLevel(Frames);
    for (int ch = 0; ch < c; ++ch) {
        // Either branch leaves the channel's first-level values, high and low in turn, in W2. The
        // fast path has already filled the writer's block, so the channel is only taken out of it.
        if (firstDone) {
            ExtractChannel(SW->Data(), *W2, c, ch);
        } else {
            ExtractChannel(frame, *W1, c, ch);
            W2->PixelDownSample(W1->Length() / i, *W1, nullptr, nullptr, eqsXEquidistant);
            ScatterChannel(*W2, SW->Data(), c, ch);
        }
        // A second-level column covers Increment pairs of high and low, hence twice the increment:
        // 3200 frames at Increment 20 give 320 values in W2 and a width of 8.
        const int width = W2->Length() / (2 * i);
        HighW->PixelDownSampleHigh(width, *W2, nullptr, nullptr);
        LowW->PixelDownSampleLow(width, *W2, nullptr, nullptr);
        const int n = HighW->Length();
        // W1 is reused as the output, since its signal values are no longer needed once W2 is
        // filled. The highs go to even places and the lows to odd ones, the same order as on the
        // first level.
        W1->Size(2 * n, complex);
        for (int k = 0; k < n; ++k) {
            if (complex) {
                W1->CValues()[2 * k] = HighW->CValues()[k];
                W1->CValues()[2 * k + 1] = LowW->CValues()[k];
            } else {
                W1->Values()[2 * k] = HighW->Values()[k];
                W1->Values()[2 * k + 1] = LowW->Values()[k];
            }
        }
        ScatterChannel(*W1, SW2->Data(), c, ch);
    }
}

void TSignalBrowse::FinishOpen() {
    // Opened afresh also after a build, which leaves the reader on the file's last record:
    // all three readers start on record 0 together.
    FSignalFile->OpenFile();
    OpenOverview(*FPeakFile, FBuildNames[0]);
    OpenOverview(*FPeakFile2, FBuildNames[1]);
    ComputeChannelRange();
}

// Reads the coarsest file that has data, because the extremes survive the reduction and there are
// far fewer values to go through. If neither overview has any, the signal itself is read.
void TSignalBrowse::ComputeChannelRange() {
    TSignalRead* r = FSignalFile.get();
    if (FPeakFile2->FileIsOpen() && FPeakFile2->RecordLength() > 0)
        r = FPeakFile2.get();
    else if (FPeakFile->FileIsOpen() && FPeakFile->RecordLength() > 0)
        r = FPeakFile.get();
    const int c = std::max(r->GetChannelCount(), 1);
    const bool complex = r->Complex();
    const int64_t length = r->RecordLength();
    // Counted in frames, so that a block does not split one: 2 channels give 2,097,152 frames. The
    // lower bound of 1 keeps the loop moving however many channels there are.
    const int64_t chunk = std::max<int64_t>(RangeChunkValues / c, 1);
    // Per channel and part (re, im): the extremes of the values that are numbers. A NaN
    // says nothing about the range and must not hide it wherever it stands; a channel
    // holding only NaNs gives NaN.
    const TSample nan = std::numeric_limits<TSample>::quiet_NaN();
    const size_t parts = complex ? 2 : 1;
    std::vector<TSample> hi(parts * static_cast<size_t>(c), nan), lo(parts * static_cast<size_t>(c), nan);
    bool any = false;
    for (int64_t at = 0; at < length; at += chunk) {
        const int64_t frames = std::min(chunk, length - at);
        ReadAt(*r, at, static_cast<int>(frames * c));
        const TSample* d = r->Data().Values();
        const size_t values = static_cast<size_t>(frames * c) * parts;
        const size_t stride = parts * static_cast<size_t>(c);
        for (size_t k = 0; k < values; ++k) {
            const TSample v = d[k];
            if (std::isnan(v)) continue;
            // The remainder selects channel and part together. With 2 complex channels the stride
            // is 4, so value 5 falls on index 1, the imaginary part of the first channel.
            TSample& h = hi[k % stride];
            TSample& l = lo[k % stride];
            // The extremes start as NaN, so the first number found replaces them whatever its
            // sign.
            if (std::isnan(h) || v > h) h = v;
            if (std::isnan(l) || v < l) l = v;
        }
        any = any || frames > 0;
    }
    // An empty record leaves both vectors empty, which differs from a channel of NaNs. For complex
    // data Size counts complex values, so there is room for the two parts per channel copied
    // below.
    FChannelMax->Size(any ? c : 0, complex);
    FChannelMin->Size(any ? c : 0, complex);
    if (any) {
        std::copy(hi.begin(), hi.end(), FChannelMax->Values());
        std::copy(lo.begin(), lo.end(), FChannelMin->Values());
    }
    // Drops the large block; SpanUpdate sets its own length before it reads.
    r->SetLength(0);
}

// ---------------------------------------------------------------------------------
// List and start-up

const TClassInfo& TSignalBrowseList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalBrowseList>("TSignalBrowseList", &TAnalysisList::StaticClassInfo(), [](auto&) {});
    return info;
}

// Runs the start-up of the writer and the progress dialog before registering the classes here.
// Further calls do nothing, but if a step throws, std::call_once leaves the flag unset and the
// next call repeats all the steps.
void BrowseStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        WriterStartup();
        ProgressStartup();
        RegisterClass<TSignalBrowse>();
        RegisterClass<TSignalBrowseList>();
    });
}

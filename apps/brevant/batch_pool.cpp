/*
 * Runs one batch job over a list of files on a pool of 1 to 32 processors, paced by a timer.
 * FileProcess runs the wizard, takes the file list, creates the processors and starts the timer.
 * Each Tick then hands waiting files to idle processors and calls EndJob once all files are handed
 * out and all processors are idle. Processors report through ProcessorEvent, which records
 * failures or passes results on. Stop also leaves through EndJob, which frees the pool, deletes
 * partial outputs and shows the summary. FRunning, FInTick and FStopping keep these steps apart.
 */
#include "apps/brevant/batch_pool.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "apps/brevant/batch_job.h"
#include "apps/brevant/detail/percent_text.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/formats/file_formats.h"
#include "signalio/processors/file_copy_jobs.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/processors/file_generator_job.h"
#include "signalio/processors/file_mux_jobs.h"
#include "signalio/processors/file_sample_jobs.h"
#include "signalio/processors/file_stats_jobs.h"
#include "signalio/processors/processors_startup.h"
#include "visual/slots/slot_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int MaxWorkers = 32;
// The upper limit of the envelope factor, 1048576; it is itself a power of two, so the doubling in
// EnvelopeFactor lands on it exactly.
constexpr int MaxEnvelopeFactor = 1 << 20;

// The name two spellings of one file share, so that "a/../x.wav" and "x.wav" are one.
std::string Canonical(const std::string& Name) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist yet, which is the normal
    // case for a destination. On an error the name is compared as it was given.
    const fs::path p = fs::weakly_canonical(fs::absolute(Name, ec), ec);
    return ec ? Name : p.string();
}

bool Exists(const std::string& Name) {
    std::error_code ec;
    // symlink_status does not follow links, so a link that leads nowhere still counts as a name in
    // use.
    return fs::exists(fs::symlink_status(Name, ec));
}

std::string WithSlash(const std::string& Folder) {
    // An empty folder stays empty: a "/" added to it would turn "no folder" into the root.
    return Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
}

std::string Percent(double Span) { return brevant_detail::PercentText("Progress ", Span); }

}  // namespace

int WizardPageOfClass(const std::string& ClassName) {
    static const std::pair<const char*, int> pages[] = {
        {"TFileDemodulator", 0},       {"TFileRateConverter", 1}, {"TFileDemultiplex", 2},
        {"TFileMultiplex", 3},         {"TFileEnvelopeDetector", 4}, {"TFileConvert", 5},
        {"TFileDigitalFilter", 6},     {"TFileModulator", 7},     {"TFileFunction", 8},
        {"TFileNarrowBandpass", 9},    {"TFileBandFlipper", 10},  {"TFileSignalGenerator", 11},
        {"TFileSignalCut", 12},        {"TFileScale", 13},        {"TFileCrossCorrelation", 14},
        {"TFileIntDiff", 15},          {"TFileNormalize", 16}};
    for (const auto& [name, page] : pages)
        if (ClassName == name) return page;
    // A class without a page gives -1, and FileProcess then starts the job without running the
    // wizard.
    return -1;
}

// Turns a bandwidth into a power of two: the smallest one, from 2 up, that reaches the rounded
// value of 1 / Bandwidth. A bandwidth of 0.1 asks for 10 and gets 16; 0.3 asks for 3 and gets 4; 1
// gets the minimum, 2. The negated test also turns away NaN.
int EnvelopeFactor(double Bandwidth) {
    // The initial bandwidth is 0: 1 / 0 would ask for an infinite factor.
    if (!(Bandwidth > 0)) RaiseKorvaneError("The envelope bandwidth must be above 0!");
    const double wanted = std::nearbyint(1.0 / Bandwidth);
    int factor = 2;
    while (factor < wanted && factor < MaxEnvelopeFactor) factor *= 2;
    return factor;
}

// Puts a finished file into a slot. Destination 0 reuses the slot the source came from, given by
// Tag, and changes only its name and file; destination 1 takes the first slot without a file name
// and sets its other values to their starting state. The answer is false when Tag names no slot or
// the setting is neither 0 nor 1. A full list raises an error, which ProcessorEvent records as a
// failure when it comes through the result handler.
bool LoadResultIntoSlot(TSlotList& Slots, const TFileProcessingSettings& Settings, int Tag,
                        const std::string& DestinationFile) {
    const std::string name = fs::path(DestinationFile).stem().string();
    if (Settings.DestinationSlot() == 0) {
        if (Tag < 0 || Tag >= Slots.Count()) return false;
        TSlotItem& slot = *Slots.Items(Tag);
        slot.SetName(name);
        slot.SetFileName(DestinationFile);
        return true;
    }
    if (Settings.DestinationSlot() != 1) return false;
    for (int i = 0; i < Slots.Count(); ++i) {
        TSlotItem& slot = *Slots.Items(i);
        if (!slot.FileName().empty()) continue;
        slot.SetName(name);
        // This slot may still hold values from earlier use even though its file name is empty, so
        // the record, channel, selection and overlap settings are all written.
        slot.SetChannel(0);
        slot.SetRecordNumber(0);
        slot.SetFileName(DestinationFile);
        slot.SetSelectionStart(0);
        slot.SetSelectionStop(-1);
        slot.SetRecordPosition(0);
        slot.SetOverlappingMethod(omFromFrameCount);
        slot.SetFrameCountToAnalyze(0);
        slot.SetOverlappingSamples(0);
        slot.SetOverlappingPercent(0);
        slot.SetScaleFactor(1);
        return true;
    }
    RaiseKorvaneError("No more free slots!");
}

TBatchPool::TBatchPool(TFileProcessingSettings& Settings) : FSettings(Settings), FTimer(new TSignalTimer(nullptr)) {
    ProcessorsStartup();
    FTimer->SetInterval(TickMilliseconds);
    FTimer->SetOnTimer([this](TObject*) { Tick(); });
}

TBatchPool::~TBatchPool() {
    FTimer->SetEnabled(false);
    // Set before the processors go, so that a clean-up event arriving during the wait is recorded
    // as cancelled and is not delivered as a result.
    FStopping = true;
    FreeProcessors();
}

TFileProcessor* TBatchPool::Processor(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FPool.size()) ? FPool[static_cast<size_t>(Index)].get() : nullptr;
}

// Empties the pool before the count changes; FileProcess relies on this to start with no
// processors left from an earlier job. The count is kept within 1 to 32, so 0 becomes 1 and 50
// becomes 32.
void TBatchPool::SetWorkerThreadCount(int Value) {
    FreeProcessors();
    FWorkerThreadCount = std::clamp(Value, 1, MaxWorkers);
}

void TBatchPool::FreeProcessors() {
    // Freeing a running processor waits for its clean-up while the event loop runs: the
    // ticks that arrive meanwhile find FInTick set and do nothing.
    const bool wasInTick = FInTick;
    // The earlier value is put back at the end, because the caller may itself be inside a tick.
    FInTick = true;
    for (auto& p : FPool)
        if (p) p->Cancel();
    // A processor's worker runs the job's own steps: it has ended before any part of the
    // job goes (the processor's base would wait only once the job's own parts were gone).
    for (auto& p : FPool)
        if (p && !p->Finished()) p->Worker().Stop();
    while (!FPool.empty()) FPool.pop_back();
    FInTick = wasInTick;
}

void TBatchPool::SetSources(std::vector<std::string> Sources) {
    FSources.clear();
    // Stored in canonical form, since Taken and EndJob compare canonical names with this list.
    for (const std::string& s : Sources)
        if (!s.empty()) FSources.push_back(Canonical(s));
}

// A name is taken when it is a source of this job or was already given to one of its files. The
// disk alone cannot tell: a processor that has just started may not have created its output yet.
bool TBatchPool::Taken(const std::string& Name) const {
    const std::string c = Canonical(Name);
    return FHandedOut.count(c) || std::find(FSources.begin(), FSources.end(), c) != FSources.end();
}

// 1. The extension is the source's own, or that of FileFormat when SourceFileFormat is off.
// 2. With a suffix: folder (the destination folder, else the source's), name, suffix and
//    extension; a name in use gets a counter 0, 1, 2, ... before the extension.
// 3. A folder without a suffix: the folder and the source's whole file name; a name that
//    is a source of the job or was handed out already gets a counter as in 2.
// 4. Neither: no name.
std::string TBatchPool::DestinationName(const std::string& Source) const {
    const fs::path src(Source);
    const std::string stem = src.stem().string();
    const std::string ownExt = src.extension().string();
    const std::string folder = WithSlash(FSettings.DestinationDir());
    const std::string& suffix = FSettings.DestinationFile();
    if (!suffix.empty()) {
        const std::string ext = FSettings.SourceFileFormat() ? ownExt : FileFormatToExt(FSettings.FileFormat());
        const std::string dir = folder.empty() ? WithSlash(src.parent_path().string()) : folder;
        // With the suffix "_f", "/a/x.wav" becomes "/a/x_f.wav", then "/a/x_f0.wav" and
        // "/a/x_f1.wav" while names are in use. FOverwriteFiles lifts only the check against the
        // disk; a source or a name already handed out is still avoided.
        std::string name = dir + stem + suffix + ext;
        for (int counter = 0; (!FOverwriteFiles && Exists(name)) || Taken(name); ++counter)
            name = dir + stem + suffix + std::to_string(counter) + ext;
        return name;
    }
    if (folder.empty()) return std::string();
    std::string name = folder + src.filename().string();
    // When the destination folder is the source's own, "/a/x.wav" is itself a source, so the
    // result is "/a/x0.wav".
    for (int counter = 0; Taken(name); ++counter) name = folder + stem + std::to_string(counter) + ownExt;
    return name;
}

// Names the one output of a job that does not write a file per source. The extension follows
// FileFormat and replaces one typed by the user: "mix.txt" keeps only "mix" before the format's
// extension and any counter.
std::string TBatchPool::SingleDestinationName() const {
    const fs::path file(FSettings.DestinationFile());
    const std::string folder = WithSlash(FSettings.DestinationDir());
    const std::string ext = FileFormatToExt(FSettings.FileFormat());
    const std::string base = (file.parent_path() / file.stem()).string();
    std::string name = folder + base + ext;
    for (int counter = 0; (!FOverwriteFiles && Exists(name)) || Taken(name); ++counter)
        name = folder + base + std::to_string(counter) + ext;
    return name;
}

// Starts a job and returns at once; true means started, not finished, and false means the user
// cancelled the wizard. Job is kept by pointer until EndJob, so it must live that long.
bool TBatchPool::FileProcess(const std::string& ClassName, TProcessMode ProcessMode, TBatchJob& Job) {
    if (FRunning) RaiseKorvaneError("Background file processing is already running!");
    FSettings.SetProcessMode(ProcessMode);
    const int page = WizardPageOfClass(ClassName);
    if (page >= 0 && !Job.Execute(page)) return false;
    // Called only for its check: a bandwidth that is not above 0 raises here, before any job state
    // changes, and not once for each file later.
    if (ClassName == "TFileEnvelopeDetector") EnvelopeFactor(FSettings.EnvelopeBandwidth());

    SetWorkerThreadCount(Job.ThreadCount());
    FFileProcessingIndex = 0;
    FFileCount = Job.FileCount();
    FFailures.clear();
    FHandedOut.clear();
    FDeleteAfter.clear();
    std::vector<std::string> sources;
    for (int i = 0; i < FFileCount; ++i) sources.push_back(Job.FileName(i));
    SetSources(sources);
    CreateProcessors(ClassName);

    if (FPanel) {
        FPanel->SetProgressRange(0, 100);
        FPanel->SetProgressSpan(0);
        FPanel->SetProgressText(Percent(0));
        FPanel->SetBusyCursor(true);
    }
    // FRunning is set only after the processors exist. If creating one raises, the pool is not
    // marked as running, and the next FileProcess clears what was built.
    FJob = &Job;
    FRunning = true;
    FTimer->SetEnabled(true);
    return true;
}

void TBatchPool::CreateProcessors(const std::string& ClassName) {
    for (int i = 0; i < FWorkerThreadCount; ++i) {
        FPool.push_back(CreateFileProcessor(ClassName));
        TFileProcessor* p = FPool.back().get();
        // The handler holds a plain pointer to the processor that owns it; FPool keeps that
        // processor alive.
        p->SetOnProgress([this, p](TObject* Sender, TRixProgressEvent Event) { ProcessorEvent(*p, Sender, Event); });
    }
}

// Copies the settings into a processor before each file, since processors are reused and Tag
// differs from file to file. The values up to the tolerances go to every processor; after that the
// first matching cast decides, and a processor that matches none keeps just the shared values. It
// reads FJob, so it may run only while a job is active.
void TBatchPool::Configure(TFileProcessor& P, int Tag) {
    const TFileProcessingSettings& s = FSettings;
    P.SetScaleFactor(s.ScaleFactor());
    P.SetExpression(s.MathExpression());
    P.SetDestinationFSCustom(s.RateConversionDstFSCustom());
    P.SetDestinationFS(s.RateConversionDstFS());
    P.SetTag(Tag);
    P.SetPrecision(s.FilePrecision());
    P.SetSourcePrecision(s.SourceFilePrecision());
    P.SetSelectionStart(s.SelectionStart());
    P.SetSelectionStop(s.SelectionStop());
    P.SetHeaderSamplingFrequency(s.HeaderSamplingFrequency());
    P.SetHeaderChannelCount(s.HeaderChannelCount());
    P.SetHeaderPrecision(s.HeaderPrecision());
    P.SetHeaderComplex(s.HeaderComplex());
    P.SetTextReFormat(s.TextRealFormat());
    P.SetTextImFormat(s.TextImagFormat());
    auto tolerances = [&](TDesignTolerances& t) {
        t.SetRipple(s.FilterRipple());
        t.SetTransBW(s.FilterTransBW());
    };
    if (auto* rc = dynamic_cast<TFileRateConverter*>(&P)) {
        tolerances(*rc);
        rc->SetFactor(s.RateConversionFactor());
    } else if (auto* dm = dynamic_cast<TFileDemodulator*>(&P)) {
        tolerances(*dm);
        dm->SetSubBandFrequency(s.CenterFrequency() / 2);
        dm->SetSubBandWidth(s.Bandwidth() / 2);
    } else if (auto* md = dynamic_cast<TFileModulator*>(&P)) {
        tolerances(*md);
        md->SetCarrierFrequency((s.ModulatorCenterFrequency() - 0.5) / 2);
        md->SetFactor(s.ModulatorFactor());
    } else if (auto* nb = dynamic_cast<TFileNarrowBandpass*>(&P)) {
        tolerances(*nb);
        // Passes the lower edge of the band, not its centre: centre 0.5 and bandwidth 0.2 give
        // (0.5 - 0.1) / 2 = 0.2, with a width of 0.1.
        nb->SetSubBandFrequency((s.CenterFrequency() - s.Bandwidth() / 2) / 2);
        nb->SetSubBandWidth(s.Bandwidth() / 2);
    } else if (auto* env = dynamic_cast<TFileEnvelopeDetector*>(&P)) {
        tolerances(*env);
        env->SetFactor(EnvelopeFactor(s.EnvelopeBandwidth()));
    } else if (auto* df = dynamic_cast<TFileDigitalFilter*>(&P)) {
        df->SignalFilter().AssignTemplate(FJob->SignalFilter());
    } else if (auto* gen = dynamic_cast<TFileSignalGenerator*>(&P)) {
        gen->SignalGenerators().AssignTemplate(FJob->SignalGenerators());
        gen->SetSampleCount(s.GeneratorSampleCount());
        gen->SetSamplingFrequency(s.GeneratorSamplingFrequency());
    } else if (auto* nm = dynamic_cast<TFileNormalize*>(&P)) {
        nm->SetScaleToDynamicRange(s.NormalizationScale());
    } else if (auto* id = dynamic_cast<TFileIntDiff*>(&P)) {
        id->SetIntegration(s.Integration());
    }
}

// Notes a failure for the summary. A non-empty Destination is also marked for deletion, which
// waits until EndJob has freed the processors, so that none of them still writes to the file.
void TBatchPool::RecordFailure(const std::string& Source, const std::string& Destination, const std::string& Message) {
    FFailures.push_back({Source, Message});
    if (!Destination.empty()) FDeleteAfter.push_back(Destination);
}

void TBatchPool::StartFile(TFileProcessor& P, int Index) {
    const std::string source = FJob->FileName(Index);
    // A lone file drives the progress panel itself; with several files Tick shows the progress of
    // the whole job, and the processors would overwrite it.
    P.SetProgressPanel(FFileCount == 1 ? FPanel : nullptr);
    try {
        Configure(P, FJob->FileTag(Index));
        const std::string destination = DestinationName(source);
        // Reserved before Process starts, so that the next file, perhaps handed out in the same
        // tick, cannot get the same name.
        if (!destination.empty()) FHandedOut.insert(Canonical(destination));
        P.Process(source, destination);
    } catch (const std::exception& e) {
        // Refused before anything was written: recorded, and the next file goes on.
        RecordFailure(source, std::string(), e.what());
    }
}

// Sorts out how a file ended when its clean-up event arrives. Stopping is tested first, so a
// cancelled file is listed as such whatever message it carries. Results go to FOnResultFile only
// in fpIDE mode. Every event, clean-up or not, is then passed on to FOnFileWorkerProgress.
void TBatchPool::ProcessorEvent(TFileProcessor& P, TObject* Sender, TRixProgressEvent Event) {
    if (Event == peCleanUp) {
        const std::string& source = P.SourceFile();
        if (FStopping) {
            RecordFailure(source, P.DestinationFile(), "cancelled");
        } else if (!P.TerminatingException().empty()) {
            RecordFailure(source, P.DestinationFile(), P.TerminatingException());
        } else if (FSettings.ProcessMode() == fpIDE && FOnResultFile) {
            try {
                FOnResultFile(P.Tag(), P.DestinationFile());
            } catch (const std::exception& e) {
                // The file was written; only its slot is missing.
                FFailures.push_back({P.DestinationFile(), e.what()});
            }
        }
    }
    if (FOnFileWorkerProgress) FOnFileWorkerProgress(Sender, Event);
}

void TBatchPool::Tick() {
    if (FInTick || FStopping || !FRunning || FPool.empty()) return;
    FInTick = true;
    TFileProcessor& first = *FPool.front();
    // These two kinds produce a single output for the whole job, so only the first processor works
    // and FFileProcessingIndex serves as a started flag, 0 or 1.
    const bool single = dynamic_cast<TFileMultiplex*>(&first) || dynamic_cast<TFileSignalGenerator*>(&first);
    if (single) {
        if (FFileProcessingIndex == 0) {
            std::string destination;
            try {
                Configure(first, 0);
                destination = SingleDestinationName();
                FHandedOut.insert(Canonical(destination));
                if (auto* mux = dynamic_cast<TFileMultiplex*>(&first)) {
                    std::vector<std::string> files;
                    for (int i = 0; i < FFileCount; ++i) files.push_back(FJob->FileName(i));
                    mux->Process(files, destination);
                } else {
                    first.Process(std::string(), destination);
                }
            } catch (const std::exception& e) {
                // No single source stands for this job, so the failure is listed under the
                // destination; it stays empty if Configure raised first.
                RecordFailure(destination, std::string(), e.what());
            }
            FFileProcessingIndex = 1;
        }
    } else {
        while (FFileProcessingIndex < FFileCount) {
            auto idle = std::find_if(FPool.begin(), FPool.end(), [](const auto& p) { return p->Finished(); });
            // All processors are busy: the remaining files wait for a later tick.
            if (idle == FPool.end()) break;
            StartFile(**idle, FFileProcessingIndex);
            // Also advances when StartFile recorded a refusal, so a bad file is not tried again.
            ++FFileProcessingIndex;
        }
    }
    if (FFileCount > 1 && FPanel) {
        // Counts files handed out, not finished: 3 of 4 shows 75 while the third may still be
        // running.
        const double span = 100.0 * FFileProcessingIndex / FFileCount;
        FPanel->SetProgressSpan(span);
        FPanel->SetProgressText(Percent(span));
        FPanel->SetProgressVisible(true);
    }
    // A job with no files has nothing to hand out and ends on its first tick, but a single-output
    // job must have started first, as a generator needs no source files.
    const bool allHandedOut = single ? FFileProcessingIndex >= 1 : FFileProcessingIndex >= FFileCount;
    const bool allIdle = std::all_of(FPool.begin(), FPool.end(), [](const auto& p) { return p->Finished(); });
    FInTick = false;
    if (allHandedOut && allIdle) EndJob();
}

void TBatchPool::Stop() {
    if (!FRunning) return;
    FStopping = true;
    FTimer->SetEnabled(false);
    FreeProcessors();
    // Cleared again before EndJob, because Tick does nothing while it is set and a later job would
    // never move.
    FStopping = false;
    EndJob();
}

void TBatchPool::EndJob() {
    FTimer->SetEnabled(false);
    if (FPanel) {
        FPanel->SetProgressVisible(false);
        FPanel->SetBusyCursor(false);
    }
    // Must come before the deletion below, so that no processor is still writing to a file that is
    // removed.
    FreeProcessors();
    // Partial outputs of failed or cancelled files go; a source of the job never does.
    for (const std::string& name : FDeleteAfter)
        if (std::find(FSources.begin(), FSources.end(), Canonical(name)) == FSources.end()) ::unlink(name.c_str());
    FDeleteAfter.clear();
    // The job is released before the message is shown, so FileProcess no longer refuses a new one.
    // FFailures stays readable until the next job starts.
    FRunning = false;
    FJob = nullptr;
    std::string text = "Processing has finished.";
    for (const TBatchFailure& f : FFailures) text += "\n" + f.FileName + ": " + f.Message;
    UserPrompts().ShowMessage(text);
}

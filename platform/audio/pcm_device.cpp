/*
 * Streams PCM audio through alsa-lib: the owner queues buffers, one worker thread moves their
 * frames to or from the device, and notices of finished buffers and fatal errors go back through
 * the notifier. After Open, Begin must start the worker before buffers are queued, because
 * starting and stopping both empty the queue. The job ring, the pause flag and the stop flag are
 * shared under FLock, while the ring of written buffers belongs to the worker and is touched
 * elsewhere only once that thread is joined. A playback buffer counts as done when its last frame
 * has been played, a capture buffer as soon as it is full.
 */
#include "platform/audio/pcm_device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio/owner_notifier.h"

namespace {

// The 24-bit case is the packed three-byte layout, which is what lets Open compute the frame size
// as channels times bits over 8.
snd_pcm_format_t FormatOf(int Bits) {
    switch (Bits) {
        case 8: return SND_PCM_FORMAT_U8;
        case 16: return SND_PCM_FORMAT_S16_LE;
        case 24: return SND_PCM_FORMAT_S24_3LE;
        case 32: return SND_PCM_FORMAT_S32_LE;
        default: return SND_PCM_FORMAT_UNKNOWN;
    }
}

// How long one wait for the device lasts before the stop request is looked at again.
constexpr int kWaitMs = 50;

}  // namespace

// Hints without an IOID serve both directions, so they are listed for either stream. The hint
// strings are heap copies that the caller must free; freeing a null one is harmless.
std::vector<std::string> PcmDeviceNames(TPcmStream Stream) {
    std::vector<std::string> names;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return names;
    const char* wanted = Stream == TPcmStream::Capture ? "Input" : "Output";
    for (void** h = hints; *h; ++h) {
        char* name = snd_device_name_get_hint(*h, "NAME");
        char* ioid = snd_device_name_get_hint(*h, "IOID");
        if (name && (!ioid || std::strcmp(ioid, wanted) == 0)) names.emplace_back(name);
        std::free(name);
        std::free(ioid);
    }
    snd_device_name_free_hint(hints);
    return names;
}

// The found definition is a separate tree that must be deleted, and text points into it, so the
// type is copied out first. An empty string means that the configuration, the definition or its
// type could not be read.
std::string PcmDeviceType(const std::string& Name) {
    snd_config_t* top = nullptr;
    if (snd_config_update_ref(&top) < 0) return {};
    std::string type;
    snd_config_t* definition = nullptr;
    if (snd_config_search_definition(top, "pcm", Name.c_str(), &definition) >= 0) {
        snd_config_t* node = nullptr;
        const char* text = nullptr;
        if (snd_config_search(definition, "type", &node) >= 0 && snd_config_get_string(node, &text) >= 0 && text)
            type = text;
        snd_config_delete(definition);
    }
    snd_config_unref(top);
    return type;
}

// For "hw:CARD=PCH,DEV=0" the key is found at 3, so the card id runs from 8 to the comma at 11,
// giving "PCH". Names without "CARD=", such as "hw:0", give -1.
int PcmDeviceCard(const std::string& Name) {
    const size_t at = Name.find("CARD=");
    if (at == std::string::npos) return -1;
    const size_t from = at + 5, end = Name.find(',', from);
    const std::string card = Name.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const int index = snd_card_get_index(card.c_str());
    return index < 0 ? -1 : index;
}

std::string PcmErrorText(int Code) { return snd_strerror(Code); }

bool PcmBitsSupported(int Bits) { return FormatOf(Bits) != SND_PCM_FORMAT_UNKNOWN; }

// The notifier is held by reference and must outlive the device, since the worker posts to it
// until Close has joined the thread.
TPcmDevice::TPcmDevice(TPcmStream Stream, TOwnerNotifier& Notifier) : FStream(Stream), FNotifier(Notifier) {}

TPcmDevice::~TPcmDevice() { Close(false); }

// The previous device is closed before the arguments are checked, so a failed open of any kind
// leaves the device closed.
int TPcmDevice::Open(const std::string& Name, const TPcmFormat& Format) {
    Close(false);
    const snd_pcm_format_t format = FormatOf(Format.Bits);
    if (format == SND_PCM_FORMAT_UNKNOWN || Format.Channels < 1 || Format.PeriodFrames < 1 || Format.Periods < 1)
        return -EINVAL;
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, Name.c_str(),
                           FStream == TPcmStream::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                           SND_PCM_NONBLOCK);
    if (err < 0) return err;
    snd_pcm_hw_params_t* hw = nullptr;
    // Allocated on the stack, so the error path has only the PCM handle to release.
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(Format.PeriodFrames);
    snd_pcm_uframes_t buffer = period * static_cast<snd_pcm_uframes_t>(Format.Periods);
    // The rate exactly as asked: a device that offers only others refuses the open, rather
    // than running at a rate the owner does not know of.
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(pcm, hw, format)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(Format.Channels))) < 0 ||
        (err = snd_pcm_hw_params_set_rate(pcm, hw, Format.Rate, 0)) < 0 ||
        (err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0 ||
        (err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0 || (err = snd_pcm_hw_params(pcm, hw)) < 0) {
        snd_pcm_close(pcm);
        return err;
    }
    FCanPause = snd_pcm_hw_params_can_pause(hw) != 0;
    FPcm = pcm;
    FFrameBytes = Format.Channels * Format.Bits / 8;
    // The period and buffer sizes were requested as "near" values; what is kept here is what the
    // device granted, which may differ from Format.
    FPeriodFrames = static_cast<int>(period);
    FRate = Format.Rate;
    FBufferFrames = static_cast<int64_t>(buffer);
    FMoved = 0;
    FPosition.store(0);
    FXruns.store(0);
    return 0;
}

void TPcmDevice::Begin(int64_t Run) {
    if (!FPcm) return;
    StopThread();
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStop = false;
    }
    // Run is the owner's number for this run. It goes out with each notice, so one still
    // undelivered after a restart can be told from those of the new run.
    FThread = std::thread([this, Run] { this->Run(Run); });
}

// Only the pointer is stored: Data must stay valid until the buffer's done notice arrives or the
// worker has been stopped.
void TPcmDevice::Queue(int Index, void* Data, int Frames) {
    {
        std::lock_guard<std::mutex> guard(FLock);
        // The owner's ring is smaller than this one: it cannot fill it.
        if (FJobsCount == kMaxJobs) return;
        FJobs[(FJobsHead + FJobsCount) % kMaxJobs] = {Index, static_cast<uint8_t*>(Data), Frames};
        ++FJobsCount;
    }
    FWake.notify_all();
}

void TPcmDevice::SetPaused(bool Value) {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FPaused = Value;
    }
    FWake.notify_all();
}

// Joins the worker, so it must not be called on that thread. Buffers still queued or playing are
// forgotten without a done notice.
void TPcmDevice::StopThread() {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
    FWrittenHead = FWrittenCount = 0;
    std::lock_guard<std::mutex> guard(FLock);
    FJobsHead = FJobsCount = 0;
}

void TPcmDevice::Reset() {
    StopThread();
    if (FPcm) {
        // Dropping leaves the stream stopped and unable to take frames; preparing it makes it
        // usable for the next Begin.
        snd_pcm_drop(FPcm);
        snd_pcm_prepare(FPcm);
    }
    std::lock_guard<std::mutex> guard(FLock);
    FPaused = false;
}

void TPcmDevice::Close(bool Drain) {
    StopThread();
    if (!FPcm) return;
    // What the stream holds plays out while the position moves on, for at most the
    // stream's length and the margin; then whatever is left is dropped. A stream that never
    // reached its start threshold is started for it.
    if (Drain && FStream == TPcmStream::Playback) {
        if (snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(FPcm);
        // For example, 19200 buffer frames at 48000 Hz give 400 ms, to which the margin is added.
        const int64_t lengthMs = FRate == 0 ? 0 : FBufferFrames * 1000 / static_cast<int64_t>(FRate);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(lengthMs + kDrainMarginMs);
        for (;;) {
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_state(FPcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(FPcm, &delay) < 0 || delay <= 0) break;
            if (std::chrono::steady_clock::now() >= deadline) break;
            const int64_t leftMs = FRate == 0 ? 0 : delay * 1000 / static_cast<int64_t>(FRate);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(leftMs, 1, 10)));
        }
    }
    snd_pcm_drop(FPcm);
    snd_pcm_close(FPcm);
    FPcm = nullptr;
    std::lock_guard<std::mutex> guard(FLock);
    FPaused = false;
}

long TPcmDevice::Transfer(uint8_t* Data, long Frames) {
    // A code stored in FFailNext is returned once in place of a real transfer, and the exchange
    // clears it, so the caller's error handling runs as if the device had failed.
    const int fail = FFailNext.exchange(0, std::memory_order_acq_rel);
    if (fail != 0) return fail;
    return FStream == TPcmStream::Capture ? snd_pcm_readi(FPcm, Data, static_cast<snd_pcm_uframes_t>(Frames))
                                          : snd_pcm_writei(FPcm, Data, static_cast<snd_pcm_uframes_t>(Frames));
}

// Position is the frames moved less those the device still holds. With 960 moved and a delay of
// 480 it is 480, so a buffer ending at 480 is reported and one ending at 960 stays. If the delay
// cannot be read, everything moved counts as played.
void TPcmDevice::ReportPlayed(int64_t Tag) {
    int64_t position = FMoved;
    snd_pcm_sframes_t delay = 0;
    if (FStream == TPcmStream::Playback && snd_pcm_delay(FPcm, &delay) == 0 && delay > 0)
        position = delay < position ? position - delay : 0;
    FPosition.store(position, std::memory_order_release);
    while (FWrittenCount > 0 && FWritten[FWrittenHead].End <= position) {
        FNotifier.Post({kPcmBufferDone, FWritten[FWrittenHead].Index, Tag});
        FWrittenHead = (FWrittenHead + 1) % kMaxJobs;
        --FWrittenCount;
    }
}

void TPcmDevice::Run(int64_t Tag) {
    bool hardwarePaused = false;
    // While written buffers play, the position is looked at this often.
    const auto look = std::chrono::microseconds(
        FRate == 0 ? 1000 : std::clamp<int64_t>(int64_t(FPeriodFrames) * 250000 / FRate, 1000, 50000));
    for (;;) {
        TJob job{};
        bool have = false;
        {
            std::unique_lock<std::mutex> lock(FLock);
            // A device that cannot pause plays out what it already holds; the pause then only
            // keeps further buffers from being taken.
            if (FPaused && !hardwarePaused && FCanPause && snd_pcm_state(FPcm) == SND_PCM_STATE_RUNNING)
                hardwarePaused = snd_pcm_pause(FPcm, 1) == 0;
            auto ready = [this] { return FStop || (FJobsCount > 0 && !FPaused); };
            // Nothing signals the condition when the device finishes playing a buffer, so the wait
            // is timed while written buffers are outstanding.
            if (FWrittenCount > 0)
                FWake.wait_for(lock, look, ready);
            else
                FWake.wait(lock, ready);
            if (FStop) return;
            if (FJobsCount > 0 && !FPaused) {
                job = FJobs[FJobsHead];
                FJobsHead = (FJobsHead + 1) % kMaxJobs;
                --FJobsCount;
                have = true;
            }
        }
        if (!have) {
            ReportPlayed(Tag);
            continue;
        }
        if (hardwarePaused) {
            snd_pcm_pause(FPcm, 0);
            hardwarePaused = false;
        }
        uint8_t* at = job.Data;
        long left = job.Frames;
        while (left > 0) {
            {
                std::lock_guard<std::mutex> guard(FLock);
                // Checked before each transfer, so that stopping does not have to wait for a long
                // buffer to finish.
                if (FStop) return;
            }
            const long moved = Transfer(at, left);
            if (moved == -EAGAIN) {
                snd_pcm_wait(FPcm, kWaitMs);
                // Room comes as frames are played: buffers written before may be through.
                if (FWrittenCount > 0) ReportPlayed(Tag);
                continue;
            }
            if (moved < 0) {
                // Recovery handles interruptions, xruns and suspends. On success at and left are
                // unchanged, so the same frames are tried again; only xruns and suspends are
                // counted.
                const int err = snd_pcm_recover(FPcm, static_cast<int>(moved), 1);
                if (err < 0) {
                    // The worker ends here, and buffers not yet reported get no done notice. The
                    // thread stays joinable until StopThread collects it.
                    FNotifier.Post({kPcmDeviceError, moved, Tag});
                    return;
                }
                if (moved == -EPIPE || moved == -ESTRPIPE) FXruns.fetch_add(1, std::memory_order_acq_rel);
                continue;
            }
            // A transfer may move fewer frames than asked, so the pointer advances by what was
            // moved: 240 frames of 6 bytes are 1440 bytes.
            at += moved * FFrameBytes;
            left -= moved;
            FMoved += moved;
            ReportPlayed(Tag);
        }
        if (FStream == TPcmStream::Capture) {
            FNotifier.Post({kPcmBufferDone, job.Index, Tag});
            continue;
        }
        // End is the total of frames moved once this buffer's last frame was written, which
        // ReportPlayed compares with the position.
        FWritten[(FWrittenHead + FWrittenCount) % kMaxJobs] = {job.Index, FMoved};
        ++FWrittenCount;
        ReportPlayed(Tag);
    }
}

/*
 * Opens an alsa-lib PCM without blocking and moves interleaved frames in passes on the caller's
 * thread. Test and Probe only question a temporary handle's hardware parameters, while Open
 * installs them and keeps the handle in FPcm. A pass then goes through Wait or Available to Read
 * or Write. An alsa-lib error met in these four goes to Recover, which counts xruns, estimates
 * lost capture frames and restarts capture. Capture needs Start after Open, whereas playback
 * begins once a period has been written. The counters are atomics and survive Close until the next
 * successful Open.
 */
#include "platform/audio/pcm_pass_stream.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/audio/pcm_device.h"

namespace {

// Int24Packed maps to the three-byte layout, not to 24 bits in a 32-bit word. It must agree with
// PcmSampleBytes, from which Open computes the frame size.
snd_pcm_format_t FormatOf(TPcmSampleKind Kind) {
    switch (Kind) {
        case TPcmSampleKind::Int16: return SND_PCM_FORMAT_S16_LE;
        case TPcmSampleKind::Int24Packed: return SND_PCM_FORMAT_S24_3LE;
        case TPcmSampleKind::Int32: return SND_PCM_FORMAT_S32_LE;
        case TPcmSampleKind::Float32: return SND_PCM_FORMAT_FLOAT_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

snd_pcm_stream_t DirectionOf(TPcmStream Stream) {
    return Stream == TPcmStream::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// The kinds a device may take instead of Wanted, nearest first: the same sample width
// before the others, integers before floats for an integer request and the other way
// round for a float one.
void CandidatesFor(TPcmSampleKind Wanted, TPcmSampleKind (&Dst)[4]) {
    // Each row begins with Wanted itself. Test calls this only after the device has refused that
    // kind, so its search in effect starts at the second entry.
    switch (Wanted) {
        case TPcmSampleKind::Float32:
            Dst[0] = TPcmSampleKind::Float32, Dst[1] = TPcmSampleKind::Int32, Dst[2] = TPcmSampleKind::Int24Packed,
            Dst[3] = TPcmSampleKind::Int16;
            break;
        case TPcmSampleKind::Int32:
            Dst[0] = TPcmSampleKind::Int32, Dst[1] = TPcmSampleKind::Float32, Dst[2] = TPcmSampleKind::Int24Packed,
            Dst[3] = TPcmSampleKind::Int16;
            break;
        case TPcmSampleKind::Int24Packed:
            Dst[0] = TPcmSampleKind::Int24Packed, Dst[1] = TPcmSampleKind::Int32, Dst[2] = TPcmSampleKind::Int16,
            Dst[3] = TPcmSampleKind::Float32;
            break;
        case TPcmSampleKind::Int16:
            Dst[0] = TPcmSampleKind::Int16, Dst[1] = TPcmSampleKind::Int24Packed, Dst[2] = TPcmSampleKind::Int32,
            Dst[3] = TPcmSampleKind::Float32;
            break;
    }
}

// Restricts Hw to Format exactly, without resampling; the first refusal's code.
int Restrict(snd_pcm_t* Pcm, snd_pcm_hw_params_t* Hw, const TPcmStreamFormat& Format) {
    int err = 0;
    // Every successful call narrows the set of configurations left in Hw, so each later setting is
    // judged against the earlier ones.
    if ((err = snd_pcm_hw_params_set_access(Pcm, Hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) return err;
    // With resampling off, the rate below is refused unless the device itself runs at it. The
    // direction 0 there asks for the exact rate.
    snd_pcm_hw_params_set_rate_resample(Pcm, Hw, 0);
    if ((err = snd_pcm_hw_params_set_format(Pcm, Hw, FormatOf(Format.Kind))) < 0) return err;
    if ((err = snd_pcm_hw_params_set_channels(Pcm, Hw, static_cast<unsigned>(Format.Channels))) < 0) return err;
    return snd_pcm_hw_params_set_rate(Pcm, Hw, Format.Rate, 0);
}

// Counts attempts, including failed ones, since it is raised before the open call. Relaxed order
// is enough because no other data is published through it.
std::atomic<int64_t> gOpenings{0};

// Opens Name, from Config alone when one is given.
int OpenPcm(snd_pcm_t** Pcm, const std::string& Name, TPcmStream Stream, const std::string& Config) {
    gOpenings.fetch_add(1, std::memory_order_relaxed);
    // The nonblocking mode stays with the handle: later transfers answer -EAGAIN instead of
    // waiting, which Read and Write turn into 0.
    if (Config.empty()) return snd_pcm_open(Pcm, Name.c_str(), DirectionOf(Stream), SND_PCM_NONBLOCK);
    // A private tree holds only the text of Config, so the name is looked up there and not in the
    // global configuration. It is deleted whether or not loading and opening succeed.
    snd_config_t* top = nullptr;
    int err = snd_config_top(&top);
    if (err < 0) return err;
    snd_input_t* input = nullptr;
    err = snd_input_buffer_open(&input, Config.data(), static_cast<ssize_t>(Config.size()));
    if (err == 0) {
        err = snd_config_load(top, input);
        snd_input_close(input);
    }
    if (err == 0) err = snd_pcm_open_lconf(Pcm, Name.c_str(), DirectionOf(Stream), SND_PCM_NONBLOCK, top);
    snd_config_delete(top);
    return err;
}

}  // namespace

int PcmSampleBytes(TPcmSampleKind Kind) {
    switch (Kind) {
        case TPcmSampleKind::Int16: return 2;
        case TPcmSampleKind::Int24Packed: return 3;
        case TPcmSampleKind::Int32:
        case TPcmSampleKind::Float32: return 4;
    }
    return 0;
}

// Only pairs that Probe was asked about can be found, so a rate missing from its list answers
// false whatever the device could do.
bool TPcmCapabilities::Takes(TPcmSampleKind Kind, unsigned Rate) const {
    return std::find(Taken.begin(), Taken.end(), std::make_pair(Kind, Rate)) != Taken.end();
}

int64_t TPcmPassStream::Openings() { return gOpenings.load(std::memory_order_relaxed); }

TPcmPassStream::TPcmPassStream(TPcmStream Stream) : FStream(Stream) {}

TPcmPassStream::~TPcmPassStream() { Close(); }

int TPcmPassStream::Test(const std::string& Name, TPcmStream Stream, const TPcmStreamFormat& Format,
                         TPcmStreamFormat& Closest, const std::string& Config) {
    // Set before anything can fail, so after an early error Closest is simply the request.
    Closest = Format;
    if (Format.Channels < 1) return -EINVAL;
    snd_pcm_t* pcm = nullptr;
    int err = OpenPcm(&pcm, Name, Stream, Config);
    if (err < 0) return err;
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int result = 0;
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        snd_pcm_close(pcm);
        return err;
    }
    snd_pcm_hw_params_set_rate_resample(pcm, hw, 0);
    // The sample kind first (the nearest the device takes), then channels and rate near
    // what was asked within what that kind leaves.
    if (snd_pcm_hw_params_test_format(pcm, hw, FormatOf(Format.Kind)) < 0) {
        // The mismatch is remembered but the questions go on, so one call yields a full
        // suggestion. For example, a Float32 stereo request to a device that takes only Int16
        // stereo at that rate answers -EINVAL with Closest.Kind set to Int16.
        result = -EINVAL;
        TPcmSampleKind candidates[4] = {};
        CandidatesFor(Format.Kind, candidates);
        for (TPcmSampleKind kind : candidates)
            if (snd_pcm_hw_params_test_format(pcm, hw, FormatOf(kind)) == 0) {
                Closest.Kind = kind;
                break;
            }
    }
    // Fixes the kind found before channels are tested, because a device may offer different
    // channel counts for different kinds.
    snd_pcm_hw_params_set_format(pcm, hw, FormatOf(Closest.Kind));
    if (snd_pcm_hw_params_test_channels(pcm, hw, static_cast<unsigned>(Format.Channels)) < 0) {
        result = -EINVAL;
        unsigned channels = static_cast<unsigned>(Format.Channels);
        // The near call writes the chosen count back and also narrows hw to it, so the rate below
        // is tested for that count.
        if (snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) == 0) Closest.Channels = static_cast<int>(channels);
    } else {
        snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(Format.Channels));
    }
    if (snd_pcm_hw_params_test_rate(pcm, hw, Format.Rate, 0) < 0) {
        result = -EINVAL;
        unsigned rate = Format.Rate;
        // A request for 44100 to a device that runs only at 48000 leaves 48000 in Closest.Rate and
        // the result at -EINVAL.
        if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) == 0) Closest.Rate = rate;
    }
    snd_pcm_close(pcm);
    return result;
}

TPcmCapabilities TPcmPassStream::Probe(const std::string& Name, TPcmStream Stream, int Channels,
                                       const std::vector<unsigned>& Rates, const std::string& Config) {
    TPcmCapabilities found;
    found.Channels = Channels;
    if (Channels < 1) {
        found.Error = -EINVAL;
        return found;
    }
    snd_pcm_t* pcm = nullptr;
    if ((found.Error = OpenPcm(&pcm, Name, Stream, Config)) < 0) return found;
    // Holds the common starting point, with access and resampling settled, from which every kind
    // is tried.
    snd_pcm_hw_params_t* any = nullptr;
    snd_pcm_hw_params_alloca(&any);
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    // As Test restricts: interleaved access without resampling, then kind and channels.
    if ((found.Error = snd_pcm_hw_params_any(pcm, any)) < 0 ||
        (found.Error = snd_pcm_hw_params_set_access(pcm, any, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        snd_pcm_close(pcm);
        return found;
    }
    snd_pcm_hw_params_set_rate_resample(pcm, any, 0);
    for (TPcmSampleKind kind : {TPcmSampleKind::Int16, TPcmSampleKind::Int24Packed, TPcmSampleKind::Int32,
                                TPcmSampleKind::Float32}) {
        // Setting a format or a channel count cannot be undone in hw, so each kind starts from a
        // fresh copy. Otherwise the first kind would rule out the others.
        snd_pcm_hw_params_copy(hw, any);
        if (snd_pcm_hw_params_set_format(pcm, hw, FormatOf(kind)) < 0 ||
            snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(Channels)) < 0)
            continue;
        // Rates are tested, not set, so hw stays as it is and one rate does not exclude the next.
        for (unsigned rate : Rates)
            if (snd_pcm_hw_params_test_rate(pcm, hw, rate, 0) == 0) found.Taken.emplace_back(kind, rate);
    }
    snd_pcm_close(pcm);
    return found;
}

int TPcmPassStream::Open(const std::string& Name, const TPcmStreamFormat& Format, const std::string& Config) {
    Close();
    // At least two periods are required, so that one can be moved while the device works on
    // another.
    if (Format.Channels < 1 || Format.PeriodFrames < 1 || Format.Periods < 2) return -EINVAL;
    snd_pcm_t* pcm = nullptr;
    int err = OpenPcm(&pcm, Name, FStream, Config);
    if (err < 0) return err;
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    // These are requests: the near calls below overwrite both with the sizes the device grants,
    // and the software parameters and FFormat use those.
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(Format.PeriodFrames);
    snd_pcm_uframes_t buffer = period * static_cast<snd_pcm_uframes_t>(Format.Periods);
    // The hardware parameters must be installed before the software ones are read and changed. The
    // minimum of one period makes snd_pcm_wait report ready at a period's worth of frames.
    // Playback starts once a period is written; the capture threshold is twice the buffer, so a
    // read of up to a whole buffer does not start the stream and Start has to.
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 || (err = Restrict(pcm, hw, Format)) < 0 ||
        (err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0 ||
        (err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0 || (err = snd_pcm_hw_params(pcm, hw)) < 0 ||
        (err = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
        (err = snd_pcm_sw_params_set_avail_min(pcm, sw, period)) < 0 ||
        (err = snd_pcm_sw_params_set_start_threshold(pcm, sw, FStream == TPcmStream::Capture ? buffer * 2 : period)) <
            0 ||
        (err = snd_pcm_sw_params(pcm, sw)) < 0 || (err = snd_pcm_prepare(pcm)) < 0) {
        snd_pcm_close(pcm);
        return err;
    }
    // The handle is stored only after every step has succeeded, so a failed Open leaves IsOpen
    // false.
    FPcm = pcm;
    FFormat = Format;
    FFormat.PeriodFrames = static_cast<int>(period);
    // Rounded up when the buffer is not a whole number of periods: 1000 frames with a period of
    // 480 give (1000 + 479) / 480 = 3, while 1920 give exactly 4.
    FFormat.Periods = static_cast<int>((buffer + period - 1) / period);
    FBufferFrames = static_cast<long>(buffer);
    FFrameBytes = Format.Channels * PcmSampleBytes(Format.Kind);
    FXruns.store(0);
    FLostFrames.store(0);
    FPosition.store(0);
    return 0;
}

int TPcmPassStream::Start() {
    if (!FPcm) return -EBADFD;
    // Playback is left to its start threshold; starting it here with an empty buffer would run
    // straight into an underrun.
    if (FStream == TPcmStream::Playback) return 0;
    return snd_pcm_start(FPcm);
}

int TPcmPassStream::Recover(int Code) {
    // -EPIPE is an xrun and -ESTRPIPE a suspend; both count in FXruns. Other codes go directly to
    // snd_pcm_recover, uncounted.
    if (Code == -EPIPE || Code == -ESTRPIPE) {
        FXruns.fetch_add(1, std::memory_order_acq_rel);
        if (FStream == TPcmStream::Capture) {
            // The buffer's frames were overwritten, and nothing was taken while the stream
            // stood stopped since the overrun.
            int64_t lost = FBufferFrames;
            snd_pcm_status_t* status = nullptr;
            snd_pcm_status_alloca(&status);
            // The status is taken before snd_pcm_recover, because preparing the stream again ends
            // the stopped state whose trigger time is needed here.
            if (snd_pcm_status(FPcm, status) == 0) {
                snd_timestamp_t now{}, trigger{};
                snd_pcm_status_get_tstamp(status, &now);
                snd_pcm_status_get_trigger_tstamp(status, &trigger);
                // Seconds and microseconds are subtracted separately, and the second part may be
                // negative. A stop at 10.9 s seen at 12.1 s gives 2 - 0.8 = 1.2 s, which at 48000
                // adds 57600 frames to the buffer's length.
                const double stopped = double(now.tv_sec - trigger.tv_sec) + 1e-6 * double(now.tv_usec - trigger.tv_usec);
                // A stop that is not positive or lasts an hour or more is not used, and the loss
                // stays at one buffer.
                if (stopped > 0 && stopped < 3600) lost += static_cast<int64_t>(stopped * FFormat.Rate);
            }
            FLostFrames.fetch_add(lost, std::memory_order_acq_rel);
        }
    }
    // Hands back the code itself when it is not one alsa-lib can recover from, which ends the
    // caller's pass with that error.
    int err = snd_pcm_recover(FPcm, Code, 1);
    if (err < 0) return err;
    // Recovery leaves the stream prepared but not running. Capture would then never deliver
    // frames, so it is started here; playback restarts when enough has been written.
    if (FStream == TPcmStream::Capture && snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED) err = snd_pcm_start(FPcm);
    return err;
}

int TPcmPassStream::Wait(int TimeoutMs) {
    if (!FPcm) return -EBADFD;
    // A playback stream that has not started yet is ready for its first period.
    if (FStream == TPcmStream::Playback && snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED) return 1;
    const int ready = snd_pcm_wait(FPcm, TimeoutMs);
    if (ready >= 0) return ready > 0 ? 1 : 0;
    // After a recovery the answer is 1 although a capture buffer may still be empty; the Read that
    // follows then returns 0.
    const int err = Recover(ready);
    return err < 0 ? err : 1;
}

long TPcmPassStream::Available() {
    if (!FPcm) return -EBADFD;
    // Means frames waiting to be read for capture and free room for playback. The second query
    // below is not recovered again: its error goes to the caller.
    snd_pcm_sframes_t avail = snd_pcm_avail_update(FPcm);
    if (avail >= 0) return static_cast<long>(avail);
    const int err = Recover(static_cast<int>(avail));
    if (err < 0) return err;
    avail = snd_pcm_avail_update(FPcm);
    return avail < 0 ? static_cast<long>(avail) : static_cast<long>(avail);
}

long TPcmPassStream::Read(void* Dst, long Frames) {
    if (!FPcm) return -EBADFD;
    // The exchange clears the code as it reads it, so one injected failure hits a single transfer.
    if (const int fail = FFailNext.exchange(0, std::memory_order_acq_rel)) return fail;
    if (Frames <= 0) return 0;
    // The second attempt is for the transfer after a recovery. If that fails too and is recovered,
    // the answer is 0 and the caller tries again on its next pass, so a device in constant xrun
    // cannot trap it here.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const snd_pcm_sframes_t got = snd_pcm_readi(FPcm, Dst, static_cast<snd_pcm_uframes_t>(Frames));
        if (got >= 0) {
            FPosition.fetch_add(got, std::memory_order_acq_rel);
            return static_cast<long>(got);
        }
        if (got == -EAGAIN) return 0;
        const int err = Recover(static_cast<int>(got));
        if (err < 0) return err;
    }
    return 0;
}

long TPcmPassStream::Write(const void* Src, long Frames) {
    if (!FPcm) return -EBADFD;
    if (const int fail = FFailNext.exchange(0, std::memory_order_acq_rel)) return fail;
    if (Frames <= 0) return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const snd_pcm_sframes_t put = snd_pcm_writei(FPcm, Src, static_cast<snd_pcm_uframes_t>(Frames));
        if (put >= 0) {
            // Counts frames the device has accepted, not those heard; Delay tells how many are
            // still ahead. A partial write counts only what was taken, and the caller must offer
            // the rest again.
            FPosition.fetch_add(put, std::memory_order_acq_rel);
            return static_cast<long>(put);
        }
        if (put == -EAGAIN) return 0;
        const int err = Recover(static_cast<int>(put));
        if (err < 0) return err;
    }
    return 0;
}

long TPcmPassStream::Delay() {
    snd_pcm_sframes_t delay = 0;
    // An underrun makes the query fail, so the delay reads 0 then, which also lets Drain finish.
    if (!FPcm || snd_pcm_delay(FPcm, &delay) < 0 || delay < 0) return 0;
    return static_cast<long>(delay);
}

int TPcmPassStream::Drain() {
    if (!FPcm || FStream != TPcmStream::Playback) return 0;
    // Less than one period written never reaches the start threshold, so without this start the
    // remainder would not be played.
    if (snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED && Delay() > 0) {
        const int err = snd_pcm_start(FPcm);
        if (err < 0) return err;
    }
    // Waits for the delay to run out, in the device's own steps, and never much longer
    // than the buffer lasts: a device that stops moving does not hold the owner up.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(150 + 1500 * FBufferFrames / std::max(1u, FFormat.Rate));
    // The limit is 150 ms plus one and a half buffer lengths: 1920 frames at 48000 give 150 + 60 =
    // 210 ms. An underrun also ends the loop, as the state is no longer running. Reaching the
    // limit still answers 0.
    while (snd_pcm_state(FPcm) == SND_PCM_STATE_RUNNING && Delay() > 0 && std::chrono::steady_clock::now() < deadline)
        snd_pcm_wait(FPcm, 10);
    return 0;
}

void TPcmPassStream::Close() {
    if (!FPcm) return;
    // Discards pending frames first, so closing does not wait for them to play.
    snd_pcm_drop(FPcm);
    snd_pcm_close(FPcm);
    FPcm = nullptr;
}

/* A test-only PCM device that keeps time: frames move at the nominal rate, measured on
 * CLOCK_MONOTONIC from the start, and a timerfd that fires once per period is the poll
 * descriptor. Capture reads the file named by "infile", then silence; playback appends what
 * it is given to the file named by "outfile" (created empty at open). Interleaved 16-bit,
 * packed 24-bit, 32-bit and float samples, 1 to 8 channels, 8 to 192 kHz.
 *
 * An application that falls behind by more than the buffer (capture), or lets the buffer
 * run dry (playback), meets an xrun as it would on hardware. With "wait on" the device
 * waits for it instead: its clock stops while capture holds a full buffer that nobody read,
 * or while playback has played all it was given, and runs on at the nominal rate from
 * there, so that a slow application is slow and loses nothing.
 *
 * Capture makes no frame beyond the count written (as decimal text) in the file named by
 * "limit" available while that file exists; the clock runs on meanwhile (up to a buffer
 * ahead of what was read), and what it has made ready comes at once when the limit rises.
 * A test bounds what the device gives with it, or lets it give a little at a time as its
 * consumer takes the frames. The file is read at every position query; write it whole (a
 * new file renamed over it). Playback likewise plays no frame beyond the count in the file
 * named by "playlimit" while that file exists: its position stands there, and a test can
 * look at a stream whose played position holds still. */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

struct paced {
    snd_pcm_ioplug_t io;
    int timer_fd;
    FILE* in;  /* capture source, NULL once it ran out */
    FILE* out; /* playback sink */
    char* limit; /* the file with the frame count the position does not pass, or NULL */
    int wait;    /* wait for the application instead of an xrun */
    struct timespec started;
    int running;
    uint64_t moved;    /* frames transferred since the stream was prepared */
    uint64_t held;     /* frames of time the clock stood still while it waited */
    uint64_t position; /* the clock's last answer, in frames since the start */
};

/* The frame count in the limit file; UINT64_MAX without one. */
static uint64_t frame_limit(const struct paced* p) {
    if (!p->limit) return UINT64_MAX;
    const int fd = open(p->limit, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return UINT64_MAX;
    char text[32];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return UINT64_MAX;
    text[got] = 0;
    char* end = NULL;
    const unsigned long long value = strtoull(text, &end, 10);
    return end == text ? UINT64_MAX : (uint64_t)value;
}

static uint64_t frames_since_start(struct paced* p) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = (int64_t)(now.tv_sec - p->started.tv_sec) * 1000000000LL + (now.tv_nsec - p->started.tv_nsec);
    return ns <= 0 ? 0 : (uint64_t)((__int128)ns * p->io.rate / 1000000000LL);
}

static int arm_timer(struct paced* p, int on) {
    struct itimerspec spec;
    memset(&spec, 0, sizeof spec);
    if (on) {
        const uint64_t ns = (uint64_t)p->io.period_size * 1000000000ULL / p->io.rate;
        spec.it_interval.tv_sec = (time_t)(ns / 1000000000ULL);
        spec.it_interval.tv_nsec = (long)(ns % 1000000000ULL);
        spec.it_value = spec.it_interval;
    }
    return timerfd_settime(p->timer_fd, 0, &spec, NULL) < 0 ? -errno : 0;
}

static int paced_start(snd_pcm_ioplug_t* io) {
    struct paced* p = io->private_data;
    /* Playback is started by a write, after its frames were transferred: they count. */
    clock_gettime(CLOCK_MONOTONIC, &p->started);
    p->running = 1;
    return arm_timer(p, 1);
}

static int paced_stop(snd_pcm_ioplug_t* io) {
    struct paced* p = io->private_data;
    p->running = 0;
    return arm_timer(p, 0);
}

static int paced_prepare(snd_pcm_ioplug_t* io) {
    struct paced* p = io->private_data;
    p->running = 0;
    p->moved = 0;
    p->held = 0;
    p->position = 0;
    return arm_timer(p, 0);
}

/* The hardware position: the frames the clock has made ready (capture) or played
 * (playback) since the start, counted up to alsa-lib's boundary (SND_PCM_IOPLUG_FLAG_BOUNDARY_WA),
 * so that a whole buffer's advance is not mistaken for none. */
static snd_pcm_sframes_t paced_pointer(snd_pcm_ioplug_t* io) {
    struct paced* p = io->private_data;
    if (!p->running) return 0;
    const uint64_t elapsed = frames_since_start(p);
    uint64_t clock_frames = elapsed > p->held ? elapsed - p->held : 0;
    /* Waiting, the clock stands still where an xrun would come, and runs on from there. */
    const uint64_t xrun_at = io->stream == SND_PCM_STREAM_CAPTURE ? p->moved + io->buffer_size : p->moved;
    if (clock_frames > xrun_at) {
        if (!p->wait && (io->stream == SND_PCM_STREAM_CAPTURE || io->state != SND_PCM_STATE_DRAINING)) return -EPIPE;
        p->held += clock_frames - xrun_at;
        clock_frames = xrun_at;
    }
    /* The limit only withholds frames: the clock runs on, and what it made ready (or
     * played) comes at once when the limit rises. The position never goes back. */
    const uint64_t limit = frame_limit(p);
    if (clock_frames > limit) clock_frames = limit;
    if (clock_frames < p->position) clock_frames = p->position;
    p->position = clock_frames;
    return (snd_pcm_sframes_t)clock_frames;
}

static snd_pcm_sframes_t paced_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                        snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    struct paced* p = io->private_data;
    const size_t frame_bytes = (size_t)io->channels * (size_t)snd_pcm_format_physical_width(io->format) / 8;
    /* Interleaved access: the first area's start is the frames' start. */
    char* at = (char*)areas[0].addr + (areas[0].first + (size_t)offset * areas[0].step) / 8;
    const size_t bytes = (size_t)size * frame_bytes;
    if (io->stream == SND_PCM_STREAM_CAPTURE) {
        size_t got = 0;
        if (p->in) {
            got = fread(at, 1, bytes, p->in);
            if (got < bytes) {
                fclose(p->in);
                p->in = NULL;
            }
        }
        memset(at + got, 0, bytes - got);
    } else if (p->out && fwrite(at, 1, bytes, p->out) != bytes) {
        return -EIO;
    }
    if (p->out) fflush(p->out);
    p->moved += size;
    return (snd_pcm_sframes_t)size;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds, unsigned short* revents) {
    struct paced* p = io->private_data;
    (void)nfds;
    *revents = 0;
    if (pfd[0].revents & POLLIN) {
        uint64_t expirations = 0;
        if (read(p->timer_fd, &expirations, sizeof expirations) < 0 && errno != EAGAIN) return -errno;
        *revents = io->stream == SND_PCM_STREAM_CAPTURE ? POLLIN : POLLOUT;
    }
    return 0;
}

static void paced_free(struct paced* p) {
    if (p->in) fclose(p->in);
    if (p->out) fclose(p->out);
    if (p->timer_fd >= 0) close(p->timer_fd);
    free(p->limit);
    free(p);
}

static int paced_close(snd_pcm_ioplug_t* io) {
    paced_free(io->private_data);
    return 0;
}

static const snd_pcm_ioplug_callback_t paced_callbacks = {
    .start = paced_start,
    .stop = paced_stop,
    .pointer = paced_pointer,
    .transfer = paced_transfer,
    .close = paced_close,
    .prepare = paced_prepare,
    .poll_revents = paced_poll_revents,
};

static int set_constraints(snd_pcm_ioplug_t* io) {
    static const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S32_LE,
                                           SND_PCM_FORMAT_FLOAT_LE};
    int err;
    if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses)) < 0 ||
        (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 4, formats)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 8)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 4 << 20)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0)
        return err;
    return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(wmpaced) {
    (void)root;
    const char* infile = NULL;
    const char* outfile = NULL;
    const char* limit = NULL;
    const char* playlimit = NULL;
    int wait = 0;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(n, &id) < 0) continue;
        if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint")) continue;
        if (!strcmp(id, "infile") && snd_config_get_string(n, &infile) == 0) continue;
        if (!strcmp(id, "outfile") && snd_config_get_string(n, &outfile) == 0) continue;
        if (!strcmp(id, "limit") && snd_config_get_string(n, &limit) == 0) continue;
        if (!strcmp(id, "playlimit") && snd_config_get_string(n, &playlimit) == 0) continue;
        if (!strcmp(id, "wait") && (wait = snd_config_get_bool(n)) >= 0) continue;
        SNDERR("Unknown field %s", id);
        return -EINVAL;
    }
    struct paced* p = calloc(1, sizeof *p);
    if (!p) return -ENOMEM;
    p->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (p->timer_fd < 0) {
        const int err = -errno;
        free(p);
        return err;
    }
    p->wait = wait;
    const char* own_limit = stream == SND_PCM_STREAM_CAPTURE ? limit : playlimit;
    if (own_limit && !(p->limit = strdup(own_limit))) {
        paced_free(p);
        return -ENOMEM;
    }
    if (stream == SND_PCM_STREAM_CAPTURE && infile) p->in = fopen(infile, "rb");
    if (stream == SND_PCM_STREAM_PLAYBACK && outfile) p->out = fopen(outfile, "wb");
    p->io.version = SND_PCM_IOPLUG_VERSION;
    p->io.name = "Wavemire paced test device";
    p->io.callback = &paced_callbacks;
    p->io.private_data = p;
    p->io.poll_fd = p->timer_fd;
    p->io.poll_events = POLLIN;
    p->io.mmap_rw = 0;
    p->io.flags = SND_PCM_IOPLUG_FLAG_MONOTONIC | SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
    int err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
    if (err < 0) {
        paced_free(p);
        return err;
    }
    if ((err = set_constraints(&p->io)) < 0) {
        snd_pcm_ioplug_delete(&p->io);
        return err;
    }
    *pcmp = p->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(wmpaced);

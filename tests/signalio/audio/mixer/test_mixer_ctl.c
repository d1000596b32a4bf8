/* A test-only control device for the mixer tests: six elements held in memory, shared by
 * every handle of the process. Each open handle has a pipe as its poll descriptor; a write
 * that changes a value queues that element on the pipe of every subscribed handle, so that
 * a write through one handle wakes the others' poll and fires their element callbacks.
 *
 * A device configured with "db on" tells decibels for its volumes: -50 dB at the lowest
 * step, 0.5 dB a step. wm_test_mixer_unplug() does to every open handle what unplugging a
 * card does to its control device: its poll descriptor reports an error at once, ever
 * after (handles opened later are whole again).
 *
 * With "failopens" naming a file that holds a count (decimal text), each open while the
 * count is above 0 fails (-ENODEV) and writes the count less one back: a test lets the next
 * opens fail. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

enum { kMaxValues = 2, kElemCount = 6 };

struct test_elem {
    const char* name;
    snd_ctl_elem_iface_t iface;
    int type;
    unsigned channels;
    long minimum, maximum;
    long values[kMaxValues];
};

static struct test_elem elems[kElemCount] = {
    {"Master Playback Volume", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_INTEGER, 2, 0, 100, {40, 30}},
    {"Master Playback Switch", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_BOOLEAN, 2, 0, 1, {1, 1}},
    {"Capture Volume", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_INTEGER, 2, 0, 31, {20, 21}},
    {"Capture Switch", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_BOOLEAN, 2, 0, 1, {1, 1}},
    {"Mic Capture Volume", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_INTEGER, 1, 0, 31, {10, 0}},
    {"Capture Source", SND_CTL_ELEM_IFACE_MIXER, SND_CTL_ELEM_TYPE_ENUMERATED, 1, 0, 1, {0, 0}},
};
static const char* const source_names[2] = {"Mic", "Line"};

struct test_handle {
    snd_ctl_ext_t ext;
    int pipe_fds[2];
    int db;
    struct test_handle* next;
};

/* -50 dB at the lowest step, 0.5 dB a step (hundredths of a decibel). */
static const unsigned int db_scale[4] = {SND_CTL_TLVT_DB_SCALE, 2 * sizeof(unsigned int), (unsigned int)-5000, 50};

/* Every open handle of the process. */
static struct test_handle* handles;

static void notify(snd_ctl_ext_key_t key) {
    unsigned char byte = (unsigned char)key;
    for (struct test_handle* h = handles; h; h = h->next)
        if (h->ext.subscribed && h->pipe_fds[1] >= 0 && write(h->pipe_fds[1], &byte, 1) != 1) {
            /* a full pipe drops the notice */
        }
}

static int elem_count(snd_ctl_ext_t* ext) {
    (void)ext;
    return kElemCount;
}

static int elem_list(snd_ctl_ext_t* ext, unsigned offset, snd_ctl_elem_id_t* id) {
    (void)ext;
    if (offset >= kElemCount)
        return -EINVAL;
    snd_ctl_elem_id_set_interface(id, elems[offset].iface);
    snd_ctl_elem_id_set_name(id, elems[offset].name);
    return 0;
}

static snd_ctl_ext_key_t find_elem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
    (void)ext;
    unsigned numid = snd_ctl_elem_id_get_numid(id);
    if (numid > 0 && numid <= kElemCount)
        return numid - 1;
    const char* name = snd_ctl_elem_id_get_name(id);
    for (unsigned i = 0; i < kElemCount; ++i)
        if (strcmp(name, elems[i].name) == 0 && snd_ctl_elem_id_get_index(id) == 0)
            return i;
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

static int get_attribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned* acc, unsigned* count) {
    const struct test_handle* h = ext->private_data;
    if (key >= kElemCount)
        return -EINVAL;
    *type = elems[key].type;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    if (h->db && elems[key].type == SND_CTL_ELEM_TYPE_INTEGER)
        *acc |= SND_CTL_EXT_ACCESS_TLV_READ;
    *count = elems[key].channels;
    return 0;
}

static int get_integer_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep) {
    (void)ext;
    *imin = elems[key].minimum;
    *imax = elems[key].maximum;
    *istep = 1;
    return 0;
}

static int get_enumerated_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* items) {
    (void)ext;
    (void)key;
    *items = 2;
    return 0;
}

static int get_enumerated_name(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned item, char* name,
                               size_t name_max_len) {
    (void)ext;
    (void)key;
    if (item >= 2)
        return -EINVAL;
    snprintf(name, name_max_len, "%s", source_names[item]);
    return 0;
}

static int read_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    (void)ext;
    for (unsigned c = 0; c < elems[key].channels; ++c)
        value[c] = elems[key].values[c];
    return 0;
}

static int read_enumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* items) {
    (void)ext;
    items[0] = (unsigned)elems[key].values[0];
    return 0;
}

static int store(snd_ctl_ext_key_t key, const long* value) {
    int changed = 0;
    for (unsigned c = 0; c < elems[key].channels; ++c) {
        if (value[c] < elems[key].minimum || value[c] > elems[key].maximum)
            return -EINVAL;
    }
    for (unsigned c = 0; c < elems[key].channels; ++c) {
        changed |= elems[key].values[c] != value[c];
        elems[key].values[c] = value[c];
    }
    if (changed)
        notify(key);
    return changed;
}

static int write_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    (void)ext;
    return store(key, value);
}

static int write_enumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* items) {
    (void)ext;
    long value[kMaxValues] = {(long)items[0], 0};
    return store(key, value);
}

static void subscribe_events(snd_ctl_ext_t* ext, int subscribe) {
    (void)ext;
    (void)subscribe;
}

static int read_event(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned* event_mask) {
    struct test_handle* h = ext->private_data;
    unsigned char byte;
    if (read(h->pipe_fds[0], &byte, 1) != 1)
        return -EAGAIN;
    snd_ctl_elem_id_set_numid(id, byte + 1u);
    snd_ctl_elem_id_set_interface(id, elems[byte].iface);
    snd_ctl_elem_id_set_name(id, elems[byte].name);
    *event_mask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
}

static void close_handle(snd_ctl_ext_t* ext) {
    struct test_handle* h = ext->private_data;
    for (struct test_handle** p = &handles; *p; p = &(*p)->next)
        if (*p == h) {
            *p = h->next;
            break;
        }
    close(h->pipe_fds[0]);
    if (h->pipe_fds[1] >= 0)
        close(h->pipe_fds[1]);
    free(h);
}

static const snd_ctl_ext_callback_t callbacks = {
    .close = close_handle,
    .elem_count = elem_count,
    .elem_list = elem_list,
    .find_elem = find_elem,
    .get_attribute = get_attribute,
    .get_integer_info = get_integer_info,
    .get_enumerated_info = get_enumerated_info,
    .get_enumerated_name = get_enumerated_name,
    .read_integer = read_integer,
    .read_enumerated = read_enumerated,
    .write_integer = write_integer,
    .write_enumerated = write_enumerated,
    .subscribe_events = subscribe_events,
    .read_event = read_event,
};

/* Every open handle's poll descriptor becomes the writing end of a pipe without a reader;
 * closing the old writing end wakes whoever polls it. */
__attribute__((visibility("default"))) void wm_test_mixer_unplug(void) {
    for (struct test_handle* h = handles; h; h = h->next) {
        int broken[2];
        if (h->pipe_fds[1] < 0 || pipe(broken) < 0)
            continue;
        close(broken[0]);
        dup2(broken[1], h->pipe_fds[0]);
        close(broken[1]);
        close(h->pipe_fds[1]);
        h->pipe_fds[1] = -1;
    }
}

/* Whether this open is one of those the file at Path lets fail (and counts it). */
static int open_fails(const char* Path) {
    if (!Path)
        return 0;
    FILE* f = fopen(Path, "r");
    if (!f)
        return 0;
    long count = 0;
    const int read = fscanf(f, "%ld", &count);
    fclose(f);
    if (read != 1 || count <= 0)
        return 0;
    f = fopen(Path, "w");
    if (f) {
        fprintf(f, "%ld", count - 1);
        fclose(f);
    }
    return 1;
}

SND_CTL_PLUGIN_DEFINE_FUNC(wmtestmix) {
    (void)root;
    int db = 0;
    const char* failopens = NULL;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        if (strcmp(id, "db") == 0 && (db = snd_config_get_bool(n)) < 0)
            return db;
        if (!strcmp(id, "failopens"))
            snd_config_get_string(n, &failopens);
    }
    if (open_fails(failopens))
        return -ENODEV;
    struct test_handle* h = calloc(1, sizeof(*h));
    if (!h)
        return -ENOMEM;
    h->db = db;
    if (pipe(h->pipe_fds) < 0) {
        free(h);
        return -errno;
    }
    fcntl(h->pipe_fds[0], F_SETFL, O_NONBLOCK);
    fcntl(h->pipe_fds[1], F_SETFL, O_NONBLOCK);
    h->ext.version = SND_CTL_EXT_VERSION;
    h->ext.card_idx = -1;
    strcpy(h->ext.id, "WmTestMix");
    strcpy(h->ext.driver, "TestMixDrv");
    strcpy(h->ext.name, "Test mixer");
    strcpy(h->ext.longname, "Test mixer in memory");
    strcpy(h->ext.mixername, "Test mixer");
    h->ext.poll_fd = h->pipe_fds[0];
    h->ext.tlv.p = db_scale;
    h->ext.callback = &callbacks;
    h->ext.private_data = h;
    int err = snd_ctl_ext_create(&h->ext, name, mode);
    if (err < 0) {
        close(h->pipe_fds[0]);
        close(h->pipe_fds[1]);
        free(h);
        return err;
    }
    h->next = handles;
    handles = h;
    *handlep = h->ext.handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(wmtestmix);

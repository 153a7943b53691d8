/* Changes to a PulseAudio server made over one connection, as fast as the
 * server answers, for bench/pulse_watch_churn.sh: pactl would spend far
 * more on starting than the server spends on the change. No error handling
 * beyond ending with status 1.
 *
 *   sink_churn          reads commands from standard input, one a line, and
 *                       prints one line when each is done:
 *     cycle N PREFIX    N null sinks PREFIX<k> (k counting on across
 *                       commands), each unloaded once its load is answered
 *                       -> "cycled N PREFIX<last k>"
 *     volume N SINK     N volume changes of SINK, each answered before the
 *                       next, never twice the same -> "volume PERCENT" (the last)
 *     mute M SINK       SINK muted (M 1) or not (M 0) -> "muted M"
 *     burst N PREFIX    N null sinks PREFIX<k> with description Burst<k>,
 *                       all asked for at once -> "loaded N AT", AT the
 *                       CLOCK_MONOTONIC seconds of the last answer
 *     unload            unloads the sinks of every burst -> "unloaded"
 *   sink_churn stamp    copies standard input to standard output, each line
 *                       after the CLOCK_MONOTONIC seconds it was read at
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <pulse/pulseaudio.h>

static pa_mainloop *loop;
static pa_context *context;
static int pending;         /* operations not answered yet */
static uint32_t loaded;     /* the last module index answered */
static uint32_t burst[4096];
static int bursts;
static unsigned counter;    /* k of the next cycled sink */

static double now(void) {
    struct timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    return (double)at.tv_sec + (double)at.tv_nsec / 1e9;
}

static void fail(const char *what) {
    fprintf(stderr, "sink_churn: %s: %s\n", what, pa_strerror(pa_context_errno(context)));
    exit(1);
}

static void wait_for_answers(void) {
    while (pending > 0)
        if (pa_mainloop_iterate(loop, 1, NULL) < 0) fail("the loop ended");
}

static void track(pa_operation *operation, const char *what) {
    if (operation == NULL) fail(what);
    ++pending;
    pa_operation_unref(operation);
}

static void on_loaded(pa_context *c, uint32_t index, void *data) {
    (void)c;
    (void)data;
    if (index == PA_INVALID_INDEX) fail("load-module");
    loaded = index;
    if (bursts < (int)(sizeof burst / sizeof burst[0])) burst[bursts++] = index;
    --pending;
}

static void on_cycled(pa_context *c, uint32_t index, void *data) {
    (void)c;
    (void)data;
    if (index == PA_INVALID_INDEX) fail("load-module");
    loaded = index;
    --pending;
}

static void on_done(pa_context *c, int success, void *data) {
    (void)c;
    (void)data;
    if (!success) fail("an answer");
    --pending;
}

static void load(const char *prefix, unsigned k, int described, pa_context_index_cb_t answered) {
    char arguments[256];
    if (described)
        snprintf(arguments, sizeof arguments, "sink_name=%s%u sink_properties=device.description=Burst%u", prefix,
                 k, k);
    else
        snprintf(arguments, sizeof arguments, "sink_name=%s%u", prefix, k);
    track(pa_context_load_module(context, "module-null-sink", arguments, answered, NULL), "load-module");
}

static void cycle(int count, const char *prefix) {
    for (int i = 0; i < count; ++i, ++counter) {
        load(prefix, counter, 0, on_cycled);
        wait_for_answers();
        track(pa_context_unload_module(context, loaded, on_done, NULL), "unload-module");
        wait_for_answers();
    }
    printf("cycled %d %s%u\n", count, prefix, counter - 1);
}

static void volume(int count, const char *sink) {
    static unsigned step;
    unsigned percent = 0;
    for (int i = 0; i < count; ++i, ++step) {
        percent = 20 + step % 61; /* 20% to 80%, each unlike the one before */
        pa_cvolume levels;
        pa_cvolume_set(&levels, 2, (pa_volume_t)((PA_VOLUME_NORM * percent + 50) / 100));  /* as pactl's N% */
        track(pa_context_set_sink_volume_by_name(context, sink, &levels, on_done, NULL), "set-sink-volume");
        wait_for_answers();
    }
    printf("volume %u\n", percent);
}

static void mute(int muted, const char *sink) {
    track(pa_context_set_sink_mute_by_name(context, sink, muted, on_done, NULL), "set-sink-mute");
    wait_for_answers();
    printf("muted %d\n", muted);
}

static void load_burst(int count, const char *prefix) {
    for (int i = 0; i < count; ++i) load(prefix, (unsigned)i, 1, on_loaded);
    wait_for_answers();
    printf("loaded %d %.6f\n", count, now());
}

static void unload_bursts(void) {
    for (int i = 0; i < bursts; ++i) track(pa_context_unload_module(context, burst[i], on_done, NULL), "unload");
    wait_for_answers();
    bursts = 0;
    puts("unloaded");
}

static int stamp(void) {
    char line[65536];
    while (fgets(line, sizeof line, stdin) != NULL) {
        printf("%.6f %s", now(), line);
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "stamp") == 0) return stamp();
    if (argc != 1) {
        fprintf(stderr, "usage: %s [stamp]\n", argv[0]);
        return 2;
    }
    loop = pa_mainloop_new();
    context = pa_context_new(pa_mainloop_get_api(loop), "Sink churn");
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0) fail("connect");
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop, 1, NULL) < 0) fail("connect");
    }
    char line[512], command[32], word[256];
    int count;
    while (fgets(line, sizeof line, stdin) != NULL) {
        const int words = sscanf(line, "%31s %d %255s", command, &count, word);
        if (words == 3 && strcmp(command, "cycle") == 0) cycle(count, word);
        else if (words == 3 && strcmp(command, "volume") == 0) volume(count, word);
        else if (words == 3 && strcmp(command, "mute") == 0) mute(count, word);
        else if (words == 3 && strcmp(command, "burst") == 0) load_burst(count, word);
        else if (words >= 1 && strcmp(command, "unload") == 0) unload_bursts();
        else {
            fprintf(stderr, "sink_churn: cannot read the command %s", line);
            return 2;
        }
        fflush(stdout);
    }
    return 0;
}

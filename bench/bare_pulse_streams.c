/* The floor for listing the sessions: one connection, the sinks, sources,
 * sink inputs and source outputs asked for at once, and for each stream its
 * index, process ID, executable, name, sink or source name, volume and mute
 * printed, one line each. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bare_pulse_run.h"

/* Endpoint indexes at or above this are not recorded, and their streams print an empty endpoint
   name. */
#define MAX_ENDPOINTS 4096

/* Sink and source names indexed by the server's endpoint index; a slot stays null when no listed
   endpoint had that index. */
static const char* sink_names[MAX_ENDPOINTS];
static const char* source_names[MAX_ENDPOINTS];
/* One for each of the four lists asked for in on_ready; the loop quits when the fourth list ends,
   in whatever order they end. */
static int pending = 4;

struct stream {
    int playing;
    unsigned index, endpoint;
    char* pid;
    char* binary;
    char* name;
    pa_volume_t volume;
    int mute;
};
static struct stream* streams;
static int stream_count, stream_capacity;

static void done(void) {
    if (--pending == 0) pa_mainloop_quit(loop, 0);
}

/* A null property lookup becomes an empty string, so every stream field can be printed and none is
   null. */
static char* copy(const char* text) { return strdup(text != NULL ? text : ""); }

static void add_stream(int playing, unsigned index, unsigned endpoint, pa_proplist* properties,
                       const pa_cvolume* volume, int mute) {
    /* Capacity doubles from 256: the first stream allocates 256 slots, and the 257th grows them to
       512. */
    if (stream_count == stream_capacity) {
        stream_capacity = stream_capacity ? 2 * stream_capacity : 256;
        streams = realloc(streams, (size_t)stream_capacity * sizeof *streams);
    }
    struct stream* s = &streams[stream_count++];
    s->playing = playing;
    s->index = index;
    s->endpoint = endpoint;
    s->pid = copy(pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID));
    s->binary = copy(pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_BINARY));
    const char* name = pa_proplist_gets(properties, PA_PROP_APPLICATION_NAME);
    /* The application name when it is set, else the media name, else an empty string. */
    s->name = copy(name != NULL ? name : pa_proplist_gets(properties, PA_PROP_MEDIA_NAME));
    /* One level per stream: the loudest channel of its volume. */
    s->volume = pa_cvolume_max(volume);
    s->mute = mute;
}

static void on_sink(pa_context* c, const pa_sink_info* i, int eol, void* u) {
    (void)c, (void)u;
    if (eol) done(); else if (i->index < MAX_ENDPOINTS) sink_names[i->index] = strdup(i->name);
}
static void on_source(pa_context* c, const pa_source_info* i, int eol, void* u) {
    (void)c, (void)u;
    if (eol) done(); else if (i->index < MAX_ENDPOINTS) source_names[i->index] = strdup(i->name);
}
static void on_sink_input(pa_context* c, const pa_sink_input_info* i, int eol, void* u) {
    (void)c, (void)u;
    if (eol) done(); else add_stream(1, i->index, i->sink, i->proplist, &i->volume, i->mute);
}
static void on_source_output(pa_context* c, const pa_source_output_info* i, int eol, void* u) {
    (void)c, (void)u;
    if (eol) done(); else add_stream(0, i->index, i->source, i->proplist, &i->volume, i->mute);
}

static void on_ready(pa_context* c) {
    pa_operation_unref(pa_context_get_sink_info_list(c, on_sink, NULL));
    pa_operation_unref(pa_context_get_source_info_list(c, on_source, NULL));
    pa_operation_unref(pa_context_get_sink_input_info_list(c, on_sink_input, NULL));
    pa_operation_unref(pa_context_get_source_output_info_list(c, on_source_output, NULL));
}

int main(void) {
    /* Prints nothing unless the loop was quit by the four lists ending; a failed connection gives
       status 1. */
    if (bare_pulse_run("bare", on_ready) != 0) return 1;
    for (int i = 0; i < stream_count; ++i) {
        const struct stream* s = &streams[i];
        /* A stream whose endpoint index is 4096 or more, or names an endpoint that was not listed,
           prints an empty name. */
        const char* endpoint = s->endpoint < MAX_ENDPOINTS ? (s->playing ? sink_names : source_names)[s->endpoint] : "";
        printf("%s:%u %s %s %s %s %u %d\n", s->playing ? "sink-input" : "source-output", s->index, s->pid, s->binary,
               s->name, endpoint ? endpoint : "", s->volume, s->mute);
    }
    return 0;
}

/* Holds N corked playback streams on the default sink, in one client, until
 * it is killed: sessions to list that cost the server nothing while they
 * wait. Prints "ready" once every stream is on the server.
 * Usage: many_streams N */
#include <stdio.h>
#include <stdlib.h>

#include <pulse/pulseaudio.h>

/* Streams that reached the ready state; "ready" is printed when this count reaches wanted. */
static int ready_streams = 0;
static int wanted = 0;

static void on_stream_state(pa_stream* stream, void* userdata) {
    (void)userdata;
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            if (++ready_streams == wanted) {
                puts("ready");
                /* Flushed so that a reader on a pipe sees the line at once, while the process
                   keeps running. */
                fflush(stdout);
            }
            break;
        case PA_STREAM_FAILED:
            fprintf(stderr, "many_streams: a stream failed\n");
            exit(1);
        default:
            break;
    }
}

static void on_context_state(pa_context* context, void* userdata) {
    (void)userdata;
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            /* Every stream uses 8000 Hz mono signed 16-bit little-endian samples. */
            const pa_sample_spec format = {PA_SAMPLE_S16LE, 8000, 1};
            for (int i = 0; i < wanted; ++i) {
                char name[64];
                snprintf(name, sizeof name, "Bench stream %d", i);
                pa_stream* stream = pa_stream_new(context, name, &format, NULL);
                if (stream == NULL) exit(1);
                pa_stream_set_state_callback(stream, on_stream_state, NULL);
                /* No device is named, so each stream goes to the server's default sink; started
                   corked, it plays nothing until it is uncorked. */
                if (pa_stream_connect_playback(stream, NULL, NULL, PA_STREAM_START_CORKED, NULL, NULL) < 0) exit(1);
            }
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            fprintf(stderr, "many_streams: lost the server\n");
            exit(1);
        default:
            break;
    }
}

int main(int argc, char** argv) {
    /* A count that atoi cannot read, such as "abc", gives 0 and is refused with status 2, like a
       missing argument. */
    if (argc != 2 || (wanted = atoi(argv[1])) <= 0) {
        fprintf(stderr, "usage: %s N\n", argv[0]);
        return 2;
    }
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Bench Player");
    pa_context_set_state_callback(context, on_context_state, NULL);
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0) return 1;
    /* Nothing here quits the loop; the process ends by exit on a failure or when it is killed. */
    return pa_mainloop_run(loop, NULL);
}

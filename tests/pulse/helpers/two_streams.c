/* One process that plays two streams at once, it and they named by its
 * arguments, on the default sink, until SIGTERM: what a browser with two tabs
 * looks like to the server. It then closes both streams before it ends, as a
 * player does. Prints "ready" once both play. */
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <pulse/error.h>
#include <pulse/simple.h>

static volatile sig_atomic_t stopping = 0;

static void Stop(int signal_number) {
    (void)signal_number;
    stopping = 1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s APPLICATION-NAME FIRST-STREAM SECOND-STREAM\n", argv[0]);
        return 2;
    }
    const pa_sample_spec format = {PA_SAMPLE_S16LE, 8000, 1};
    pa_simple* streams[2];
    for (int i = 0; i < 2; ++i) {
        int error = 0;
        streams[i] = pa_simple_new(NULL, argv[1], PA_STREAM_PLAYBACK, NULL, argv[2 + i], &format, NULL, NULL,
                                   &error);
        if (streams[i] == NULL) {
            fprintf(stderr, "cannot play: %s\n", pa_strerror(error));
            return 1;
        }
    }
    signal(SIGTERM, Stop);
    static char silence[800];
    memset(silence, 0, sizeof silence);
    int told = 0;
    while (!stopping) {
        for (int i = 0; i < 2; ++i) {
            int error = 0;
            if (pa_simple_write(streams[i], silence, sizeof silence, &error) < 0) {
                fprintf(stderr, "cannot write: %s\n", pa_strerror(error));
                return 1;
            }
        }
        if (!told) {
            puts("ready");
            fflush(stdout);
            told = 1;
        }
    }
    for (int i = 0; i < 2; ++i) pa_simple_free(streams[i]);
    return 0;
}

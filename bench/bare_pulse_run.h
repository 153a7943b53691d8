/* The connection and main loop that the bare libpulse programs share, so
 * that each holds only the work it measures: one connection, on_ready called
 * once it is ready, and the loop run until a callback quits it (status 0) or
 * the connection fails (status 1). */
#ifndef BARE_PULSE_RUN_H
#define BARE_PULSE_RUN_H

#include <pulse/pulseaudio.h>

static pa_mainloop *loop;
static void (*bare_on_ready)(pa_context *context);

static void bare_on_state(pa_context *context, void *data) {
    (void)data;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        bare_on_ready(context);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        pa_mainloop_quit(loop, 1);
        break;
    default:
        break;
    }
}

static int bare_pulse_run(const char *client_name, void (*on_ready)(pa_context *context)) {
    loop = pa_mainloop_new();
    bare_on_ready = on_ready;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), client_name);
    pa_context_set_state_callback(context, bare_on_state, NULL);
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0) return 1;
    int status = 1;
    pa_mainloop_run(loop, &status);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return status;
}

#endif

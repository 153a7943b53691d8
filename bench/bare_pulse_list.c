/* The floor for listing a PulseAudio server's endpoints: one connection,
 * server info, every sink and every source asked for at once, each name and
 * description printed. No error handling beyond ending with status 1.
 * Built and run by bench/pulse_get_vs_bare.sh. */
#include <stdio.h>
#include <stdlib.h>

#include "bare_pulse_run.h"

static int pending;

static void done_one(void) {
    if (--pending == 0) pa_mainloop_quit(loop, 0);
}

static void on_server(pa_context *context, const pa_server_info *info, void *data) {
    (void)context;
    (void)data;
    printf("default sink %s\ndefault source %s\n", info->default_sink_name, info->default_source_name);
    done_one();
}

static void on_sink(pa_context *context, const pa_sink_info *info, int eol, void *data) {
    (void)context;
    (void)data;
    if (eol) {
        done_one();
        return;
    }
    printf("%s\t%s\n", info->name, info->description);
}

static void on_source(pa_context *context, const pa_source_info *info, int eol, void *data) {
    (void)context;
    (void)data;
    if (eol) {
        done_one();
        return;
    }
    printf("%s\t%s\n", info->name, info->description);
}

static void on_ready(pa_context *context) {
    pending = 3;
    pa_operation_unref(pa_context_get_server_info(context, on_server, NULL));
    pa_operation_unref(pa_context_get_sink_info_list(context, on_sink, NULL));
    pa_operation_unref(pa_context_get_source_info_list(context, on_source, NULL));
}

int main(void) { return bare_pulse_run("bare-pulse-list", on_ready); }

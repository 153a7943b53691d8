/* The floor for the commands on one endpoint, on one connection, each step
 * waiting for the one before it. No error handling beyond ending with
 * status 1. Built and run by bench/pulse_one_endpoint_vs_bare.sh.
 *
 *   bare_pulse_one volume SINK      sink list, set SINK to 40%, SINK read back
 *   bare_pulse_one setdefault SINK  sink list, SINK made the default, server info
 *   bare_pulse_one default          server info, the default sink's description
 *   bare_pulse_one default-listed   server info, the sink list, the default sink's
 *                                   description: what `get --default` does, since
 *                                   it lists the flow to number and filter records
 */
#include <stdio.h>
#include <string.h>

#include "bare_pulse_run.h"

static const char *mode;
static const char *target;
static pa_cvolume found_volume;
static int found;
static char default_sink[256];

static void step(pa_context *context, int number);

static void on_sink_listed(pa_context *context, const pa_sink_info *info, int eol, void *data) {
    (void)data;
    if (eol) {
        if (!found) pa_mainloop_quit(loop, 1);
        else step(context, 1);
        return;
    }
    if (strcmp(info->name, target) == 0) {
        found = 1;
        found_volume = info->volume;
    }
}

static void on_sink_read(pa_context *context, const pa_sink_info *info, int eol, void *data) {
    (void)context;
    (void)data;
    if (eol) {
        pa_mainloop_quit(loop, 0);
        return;
    }
    printf("%s\t%s\t%u\n", info->name, info->description, pa_cvolume_max(&info->volume));
}

static void on_sink_of_list(pa_context *context, const pa_sink_info *info, int eol, void *data) {
    if (!eol && strcmp(info->name, default_sink) == 0) on_sink_read(context, info, 0, data);
    else if (eol) pa_mainloop_quit(loop, 0);
}

static void on_done(pa_context *context, int success, void *data) {
    (void)data;
    if (!success) pa_mainloop_quit(loop, 1);
    else step(context, 2);
}

static void on_server(pa_context *context, const pa_server_info *info, void *data) {
    (void)data;
    if (strcmp(mode, "default") == 0) {
        pa_operation_unref(pa_context_get_sink_info_by_name(context, info->default_sink_name, on_sink_read, NULL));
        return;
    }
    if (strcmp(mode, "default-listed") == 0) {
        snprintf(default_sink, sizeof default_sink, "%s", info->default_sink_name ? info->default_sink_name : "");
        pa_operation_unref(pa_context_get_sink_info_list(context, on_sink_of_list, NULL));
        return;
    }
    printf("default sink %s\n", info->default_sink_name);
    pa_mainloop_quit(loop, 0);
}

static void step(pa_context *context, int number) {
    if (strcmp(mode, "default") == 0 || strcmp(mode, "default-listed") == 0) {
        pa_operation_unref(pa_context_get_server_info(context, on_server, NULL));
    } else if (number == 0) {
        pa_operation_unref(pa_context_get_sink_info_list(context, on_sink_listed, NULL));
    } else if (number == 1 && strcmp(mode, "volume") == 0) {
        pa_cvolume volume = found_volume;
        pa_cvolume_scale(&volume, PA_VOLUME_NORM * 40 / 100);
        pa_operation_unref(pa_context_set_sink_volume_by_name(context, target, &volume, on_done, NULL));
    } else if (number == 1) {
        pa_operation_unref(pa_context_set_default_sink(context, target, on_done, NULL));
    } else if (strcmp(mode, "volume") == 0) {
        pa_operation_unref(pa_context_get_sink_info_by_name(context, target, on_sink_read, NULL));
    } else {
        pa_operation_unref(pa_context_get_server_info(context, on_server, NULL));
    }
}

static void on_ready(pa_context *context) { step(context, 0); }

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    mode = argv[1];
    target = argc > 2 ? argv[2] : "";
    return bare_pulse_run("bare-pulse-one", on_ready);
}

"""watch under a stream of changes: endpoints that come and go at once keep
their names and flows, a level set just after a load is told, and many
watchers start together."""
import os
import subprocess
import time

import pytest

from conftest import client_environment, endpointctl_binary
from watch_process import WatchProcess

PAIRS = 30


def event(kind, endpoint_id, name, flow, **more):
    return {"Event": kind, "ID": endpoint_id, "Name": name, "Flow": flow, **more}


def pair_lines(number, flows):
    """The lines of one sink loaded and unloaded: it and its monitor."""
    lines = []
    for endpoint_id, name, flow in [(f"pair{number}", f"Pair{number}", "Render"),
                                    (f"pair{number}.monitor", f"Monitor of Pair{number}", "Capture")]:
        if flow in flows:
            lines += [event("Added", endpoint_id, name, flow), event("Removed", endpoint_id, name, flow)]
    return lines


def load_and_unload_pairs(pulse):
    """PAIRS sinks, each unloaded as soon as it is loaded."""
    if pulse.kind != "pulseaudio":
        for number in range(PAIRS):
            pulse.remove_device(pulse.add_sink(f"pair{number}", f"Pair{number}"))
        return
    # As fast as pactl goes, from one shell: no listing in between.
    script = ("for n in $(seq 0 $(($1 - 1))); do "
              "m=$(pactl load-module module-null-sink sink_name=pair$n "
              "sink_properties=device.description=Pair$n) && pactl unload-module $m || exit 1; done")
    subprocess.run(["bash", "-c", script, "pairs", str(PAIRS)], env={**os.environ, **pulse.env}, check=True,
                   timeout=60)


@pytest.fixture
def settled(pulse):
    """A server whose defaults a device loaded later does not take over."""
    pulse.add_sink("speakers", "Speakers")
    pulse.add_source("mic", "Mic")
    pulse.set_default_sink("speakers")
    pulse.set_default_source("mic")
    return pulse


def by_endpoint(lines):
    return sorted(lines, key=lambda line: (line["ID"], line["Event"]))


def test_back_to_back_loads_and_unloads_keep_names_and_flows(settled, watch):
    pulse = settled
    every = watch(pulse)
    render = watch(pulse, "--flow", "Render")
    load_and_unload_pairs(pulse)
    time.sleep(1)  # far more than the last lines take
    for running, flows in [(every, ("Render", "Capture")), (render, ("Render",))]:
        running.signal()
        status, lines, err = running.finish()
        assert (status, err) == (0, "")
        # Every pair is told whole, named and with its flow, also one loaded
        # and unloaded between two reads of the server: the watch asks for
        # each new sink as the server tells of it, long before pactl can
        # start again to unload it.
        assert by_endpoint(lines) == by_endpoint([line for number in range(PAIRS)
                                                  for line in pair_lines(number, flows)])


def test_level_set_just_after_a_load_is_told(settled, watch):
    pulse = settled
    loads = 10
    running = watch(pulse, "--count", str(2 * loads), "--flow", "Render")
    for number in range(loads):
        pulse.add_sink(f"quick{number}", f"Quick {number}")
        time.sleep(0.004)
        pulse.pactl("set-sink-volume", f"quick{number}", f"{20 + number}%")
    status, lines, err = running.finish()
    assert (status, err) == (0, "")
    assert [line for line in lines if line["Event"] == "VolumeChanged"] == [
        event("VolumeChanged", f"quick{number}", f"Quick {number}", "Render", Volume=20 + number, Muted=False)
        for number in range(loads)]


def test_fifty_watchers_start_at_once(settled, tmp_path):
    pulse = settled
    pulse.add_sink("two", "Two")
    env = client_environment(tmp_path, pulse.env)
    watchers = [WatchProcess(endpointctl_binary(), ["watch", "--count", "3", "--flow", "Render"], env)
                for _ in range(50)]
    try:
        for running in watchers:
            running.ready()
        pulse.set_default_sink("two")
        for running in watchers:
            assert running.finish() == (0, [event("DefaultChanged", "two", "Two", "Render", Role=role)
                                            for role in ("Console", "Multimedia", "Communications")], "")
    finally:
        for running in watchers:
            running.__exit__()

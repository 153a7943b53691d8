"""watch against a real PulseAudio or PipeWire server: the server's own
events, told as JSON lines, and the end of the server told as an error."""
import signal

import pytest

from conftest import nudge_after_switch

ROLES = ["Console", "Multimedia", "Communications"]
AWKWARD = 'Extra "quoted" \\ back\tslash'


@pytest.fixture
def sinks(pulse):
    pulse.add_sink("one", "One")
    pulse.add_sink("two", "Two")
    pulse.set_default_sink("one")
    return pulse


def event(kind, endpoint_id, name, flow, **more):
    return {"Event": kind, "ID": endpoint_id, "Name": name, "Flow": flow, **more}


def test_count_1_sees_set_default_sink(sinks, watch):
    running = watch(sinks, "--count", "1")
    sinks.set_default_sink("two")
    assert running.finish() == (0, [event("DefaultChanged", "two", "Two", "Render", Role="Console")], "")


def test_new_default_is_told_for_every_role(sinks, watch):
    running = watch(sinks, "--count", "3", "--flow", "Render")
    sinks.set_default_sink("two")
    assert running.finish() == (0, [event("DefaultChanged", "two", "Two", "Render", Role=role) for role in ROLES],
                                "")


def test_loaded_and_unloaded_null_sink(sinks, watch):
    running = watch(sinks, "--count", "4")
    handle = sinks.add_sink("extra", AWKWARD)
    assert running.line() == event("Added", "extra", AWKWARD, "Render")
    assert running.line() == event("Added", "extra.monitor", "Monitor of " + AWKWARD, "Capture")
    sinks.remove_device(handle)
    status, lines, err = running.finish()
    assert (status, err) == (0, "")
    # The sink and its monitor go together; in either order.
    assert sorted(lines, key=lambda line: line["ID"]) == [
        event("Removed", "extra", AWKWARD, "Render"),
        event("Removed", "extra.monitor", "Monitor of " + AWKWARD, "Capture")]


def test_flow_filter_leaves_out_the_other_flow(sinks, watch):
    sinks.add_source("mic", "Mic")
    sinks.set_default_source("mic")  # else the server moves it with the sink
    running = watch(sinks, "--flow", "Capture", "--count", "1")
    sinks.set_default_sink("two")
    sinks.add_source("line", "Line")
    assert running.finish() == (0, [event("Added", "line", "Line", "Capture")], "")


def test_volume_and_mute_of_a_sink(sinks, watch):
    running = watch(sinks, "--count", "2")
    sinks.pactl("set-sink-volume", "two", "50%")
    assert running.line() == event("VolumeChanged", "two", "Two", "Render", Volume=50, Muted=False)
    sinks.pactl("set-sink-mute", "two", "1")
    assert running.finish() == (0, [event("VolumeChanged", "two", "Two", "Render", Volume=50, Muted=True)], "")


def test_volume_of_a_source_added_after_the_start(sinks, watch):
    sinks.add_source("mic", "Mic")
    sinks.set_default_source("mic")  # the source added later does not become the default
    running = watch(sinks, "--count", "2", "--flow", "Capture")
    sinks.add_source("line", "Line")
    assert running.line() == event("Added", "line", "Line", "Capture")
    sinks.pactl("set-source-volume", "line", "25%")
    assert running.finish() == (0, [event("VolumeChanged", "line", "Line", "Capture", Volume=25, Muted=False)], "")


@pytest.mark.parametrize("number", [signal.SIGINT, signal.SIGTERM], ids=["SIGINT", "SIGTERM"])
def test_signal_ends_the_watch_with_0(sinks, watch, number):
    running = watch(sinks)
    running.signal(number)
    assert running.finish() == (0, [], "")


def test_timeout_ends_the_watch_with_0(sinks, watch):
    running = watch(sinks, "--timeout", "0.5")
    assert running.finish() == (0, [], "")


def test_killed_server_gives_the_error_status(own_pulse, watch):
    running = watch(own_pulse)
    own_pulse.stop()
    status, lines, err = running.finish()
    assert (status, lines) == (1, [])
    assert err == "ERROR: The audio system went away: no more changes can be seen (0x80004005)\n"


def test_no_server_at_the_start(endpointctl, tmp_path):
    class Gone:
        env = {"PULSE_SERVER": f"unix:{tmp_path}/no-server"}
    run = endpointctl(Gone, "watch")
    assert (run.status, run.out) == (1, "")
    assert run.err.splitlines()[-1] == "ERROR: Create instance of MMDeviceEnumerator failed (0x80004005)"


def line_after_switch(server, running):
    """The watch's next line once the default has changed; the sink "quiet"
    (never followed) gives the nudge that PipeWire may need."""
    try:
        return running.line(timeout=2)
    except AssertionError:
        pass
    # Under load a nudge can come before the server has settled the switch
    # itself; a few more give it the chance that one alone may not.
    for _ in range(3):
        nudge_after_switch(server, "quiet")
        try:
            return running.line(timeout=5)
        except AssertionError:
            pass
    return running.line()


def default_line(endpoint_id, name, role="Multimedia", **volume):
    return {"Event": "Default", "ID": endpoint_id, "Name": name, "Flow": "Render", "Role": role, **volume}


@pytest.mark.parametrize("role", [None, "Communications"], ids=["no-role", "role"])
def test_default_a_switch_and_the_levels(sinks, watch, role):
    """A level change of another endpoint gives no line: had it given one,
    that line would come before the default's own."""
    sinks.add_sink("quiet", "Quiet")
    # WirePlumber gives a sink back the level and mute that a sink of its
    # name had before, so each test sets its own.
    for sink, level in [("one", "40%"), ("two", "100%")]:
        sinks.pactl("set-sink-volume", sink, level)
        sinks.pactl("set-sink-mute", sink, "0")
    running = watch(sinks, "--default", "--flow", "Render", *(["--role", role] if role else []))
    role = role or "Multimedia"
    assert running.line() == default_line("one", "One", role, Volume=40, Muted=False)
    sinks.pactl("set-sink-volume", "two", "20%")
    sinks.pactl("set-sink-mute", "one", "1")
    assert running.line() == event("VolumeChanged", "one", "One", "Render", Volume=40, Muted=True)
    sinks.set_default_sink("two")
    assert line_after_switch(sinks, running) == default_line("two", "Two", role, Volume=20, Muted=False)
    sinks.pactl("set-sink-volume", "one", "70%")
    sinks.pactl("set-sink-volume", "two", "35%")
    assert running.line() == event("VolumeChanged", "two", "Two", "Render", Volume=35, Muted=False)


def test_default_unloaded(sinks, watch):
    """The server picks another default. PipeWire has none for a moment
    first: that shows as a Default line with an empty ID and no level."""
    sinks.add_sink("quiet", "Quiet")
    handle = sinks.add_sink("three", "Three")
    sinks.set_default_sink("three")
    for sink in ("one", "two"):
        sinks.pactl("set-sink-volume", sink, "100%")
        sinks.pactl("set-sink-mute", sink, "0")
    running = watch(sinks, "--default", "--flow", "Render")
    assert running.line()["ID"] == "three"
    sinks.remove_device(handle)
    line = line_after_switch(sinks, running)
    if line["ID"] == "":
        assert line == default_line("", "")
        line = line_after_switch(sinks, running)
    assert line["ID"] in ("one", "two")
    assert line == default_line(line["ID"], line["ID"].title(), Volume=100, Muted=False)

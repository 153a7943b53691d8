"""volume on a real server: the level is the average of a device's channel
volumes as a percentage of the normal volume, and setting it keeps the
balance between the channels; mute is the sink's or the source's own. What
the server holds afterwards is read with pactl."""
import json
import re

import pytest

NORM = 65536  # PA_VOLUME_NORM, 100%


@pytest.fixture
def devices(pulse):
    pulse.add_sink("speakers", "Speakers")
    pulse.add_sink("headphones", "Headphones ü")
    pulse.add_source("usb_mic", "USB Mic")
    pulse.set_default_sink("speakers")
    pulse.set_default_source("usb_mic")
    return pulse


def channels(pulse, kind, name):
    """The channel volumes, as pactl get-sink-volume shows them."""
    first = pulse.pactl(f"get-{kind}-volume", name).splitlines()[0]
    return [int(value) for value in re.findall(r"(\d+) /\s*\d+%", first)]


def muted(pulse, kind, name):
    return pulse.pactl(f"get-{kind}-mute", name).strip() == "Mute: yes"


def volume(endpointctl, pulse, *args):
    run = endpointctl(pulse, "volume", *args, "--format", "JSON")
    assert (run.status, run.err) == (0, ""), run.err
    return json.loads(run.out)


def percent(values):
    return sum(values) / len(values) * 100 / NORM


def test_set_change_and_clamp(devices, endpointctl):
    steps = [(["--set", "50"], 50), (["--change", "+12.5"], 62.5), (["--change", "-20.25"], 42.25),
             (["--change", "+90"], 100), (["--change=-101"], 0), (["--set", "100"], 100)]
    for args, expected in steps:
        record = volume(endpointctl, devices, "--id", "speakers", *args)
        assert (record["ID"], record["Volume"]) == ("speakers", expected), args
        assert percent(channels(devices, "sink", "speakers")) == pytest.approx(expected, abs=0.005), args
    assert channels(devices, "sink", "headphones") == [NORM, NORM]


def test_setting_keeps_the_balance(devices, endpointctl):
    devices.pactl("set-sink-volume", "headphones", "30%", "60%")
    before = channels(devices, "sink", "headphones")
    assert volume(endpointctl, devices, "--name", "Headphones")["Volume"] == pytest.approx(percent(before), abs=0.01)
    record = volume(endpointctl, devices, "--name", "ü", "--set", "90")
    after = channels(devices, "sink", "headphones")
    assert after[1] / after[0] == pytest.approx(before[1] / before[0], rel=1e-3)
    assert percent(after) == pytest.approx(90, abs=0.005)
    assert record["Volume"] == pytest.approx(90, abs=0.01)
    # A silent device has no balance left to keep: every channel takes the level.
    devices.pactl("set-sink-volume", "headphones", "0%")
    volume(endpointctl, devices, "--id", "headphones", "--set", "25")
    assert channels(devices, "sink", "headphones") == [NORM // 4, NORM // 4]


def test_mute_and_toggle(devices, endpointctl):
    for args, expected in [(["--mute", "true"], True), (["--toggle-mute"], False), (["--toggle-mute"], True),
                           (["--mute", "false"], False)]:
        record = volume(endpointctl, devices, "--default", "--flow", "Render", *args)
        assert (record["ID"], record["Muted"]) == ("speakers", expected), args
        assert muted(devices, "sink", "speakers") is expected, args
    assert not muted(devices, "sink", "headphones")


@pytest.mark.parametrize("source", ["usb_mic", "speakers.monitor"], ids=["source", "monitor"])
def test_a_source(devices, endpointctl, source):
    record = volume(endpointctl, devices, "--id", source, "--flow", "Capture", "--set", "25", "--mute", "true")
    assert (record["Flow"], record["Volume"], record["Muted"]) == ("Capture", 25, True)
    assert percent(channels(devices, "source", source)) == pytest.approx(25, abs=0.005)
    assert muted(devices, "source", source)
    # The sink of a monitor keeps its own level and mute.
    assert channels(devices, "sink", "speakers") == [NORM, NORM]
    assert not muted(devices, "sink", "speakers")


def test_listing_shows_what_the_server_holds(devices, endpointctl):
    devices.pactl("set-sink-volume", "speakers", "40%")
    devices.pactl("set-source-mute", "usb_mic", "1")
    records = {r["ID"]: r for r in volume(endpointctl, devices)}
    assert records.keys() >= {"speakers", "headphones", "usb_mic", "speakers.monitor", "headphones.monitor"}
    for record in records.values():
        kind = "sink" if record["Flow"] == "Render" else "source"
        assert record["Volume"] == pytest.approx(percent(channels(devices, kind, record["ID"])), abs=0.005)
        assert record["Muted"] is muted(devices, kind, record["ID"])
    assert (records["speakers"]["Volume"], records["usb_mic"]["Muted"]) == (40, True)

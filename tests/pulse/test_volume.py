"""volume on a real server: the level is a device's loudest channel as a
percentage of the normal volume, and setting it scales every channel so that
the loudest lands on the level; mute is the sink's or the source's own. What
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
    """The level of channel volumes: the loudest."""
    return max(values) * 100 / NORM


def steps(level):
    """The channel volume of a level in percent."""
    return round(level * NORM / 100)


def test_set_change_and_clamp(devices, endpointctl):
    steps = [(["--set", "50"], 50), (["--change", "+12.5"], 62.5), (["--change", "-20.25"], 42.25),
             (["--change", "+90"], 100), (["--change=-101"], 0), (["--set", "100"], 100)]
    for args, expected in steps:
        record = volume(endpointctl, devices, "--id", "speakers", *args)
        assert (record["ID"], record["Volume"]) == ("speakers", expected), args
        assert percent(channels(devices, "sink", "speakers")) == pytest.approx(expected, abs=0.005), args
    assert channels(devices, "sink", "headphones") == [NORM, NORM]


LEVEL_CASES = [
    # channels before, in percent; the setting; the level after; the channels after
    pytest.param([40, 60], ["--set", "100"], 100, [66.67, 100], id="balance-kept"),
    pytest.param([0, 100], ["--set", "100"], 100, [0, 100], id="loudest-already-there"),
    pytest.param([100, 100, 100, 100, 20, 20], ["--set", "80"], 80, [80, 80, 80, 80, 16, 16],
                 id="six-channels-none-above"),
    pytest.param([130], ["--change", "-5"], 125, [125], id="boost-lowered"),
    pytest.param([130], ["--change", "+5"], 130, [130], id="boost-not-raised"),
    pytest.param([98], ["--change", "+5"], 100, [100], id="change-stops-at-100"),
    pytest.param([130, 65], ["--set", "100"], 100, [100, 50], id="set-below-a-boost"),
]


@pytest.mark.parametrize("before, args, level, after", LEVEL_CASES)
def test_level_is_the_loudest_channel(devices, endpointctl, before, args, level, after):
    devices.add_sink("device", "Device", channels=len(before))
    devices.pactl("set-sink-volume", "device", *[str(steps(value)) for value in before])
    assert volume(endpointctl, devices, "--id", "device")["Volume"] == max(before)
    assert volume(endpointctl, devices, "--id", "device", *args)["Volume"] == level
    assert [value * 100 / NORM for value in channels(devices, "sink", "device")] == pytest.approx(after, abs=0.01)
    assert volume(endpointctl, devices, "--id", "device")["Volume"] == level


def test_steps_of_5_read_back_whole(devices, endpointctl):
    volume(endpointctl, devices, "--id", "headphones", "--set", "0")
    for level in range(5, 105, 5):
        assert volume(endpointctl, devices, "--id", "headphones", "--change", "+5")["Volume"] == level
        assert channels(devices, "sink", "headphones") == [steps(level)] * 2, level


def test_whole_percent_set_by_pactl_reads_whole(devices, endpointctl):
    # pactl truncates: 47% is a step below 47% rounded, and +1% adds 655 steps.
    devices.pactl("set-sink-volume", "headphones", "47%")
    devices.pactl("set-sink-volume", "headphones", "+1%")
    assert volume(endpointctl, devices, "--id", "headphones")["Volume"] == 48


def test_a_silent_device_takes_the_level_on_every_channel(devices, endpointctl):
    devices.pactl("set-sink-volume", "headphones", "0%")
    volume(endpointctl, devices, "--id", "headphones", "--set", "25")
    assert channels(devices, "sink", "headphones") == [NORM // 4, NORM // 4]


@pytest.mark.parametrize("before, args, passing", [
    # Muting: the mute lands first, so the new level is never heard unmuted.
    pytest.param((10, False), ["--set", "100", "--mute", "true"], [(10, True)], id="mute-first"),
    # Unmuting: the level lands first, so the old level is never heard.
    pytest.param((100, True), ["--set", "10", "--mute", "false"], [(10, True)], id="unmute-last"),
    pytest.param((100, True), ["--set", "10", "--toggle-mute"], [(10, True)], id="toggle-unmute-last"),
])
def test_mute_and_level_in_the_order_watch_sees(devices, endpointctl, watch, before, args, passing):
    devices.pactl("set-sink-volume", "headphones", f"{steps(before[0])}")
    devices.pactl("set-sink-mute", "headphones", "1" if before[1] else "0")
    running = watch(devices, "--flow", "Render")
    record = volume(endpointctl, devices, "--id", "headphones", *args)
    final = (record["Volume"], record["Muted"])
    seen = []
    while not seen or seen[-1] != final:
        line = running.line()
        if line["ID"] == "headphones" and line["Event"] == "VolumeChanged":
            seen.append((line["Volume"], line["Muted"]))
    # The server may tell two quick changes as one; it must never tell a state
    # outside the way from before to after.
    assert set(seen) <= {*passing, final}, seen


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
    devices.pactl("set-sink-volume", "headphones", "20%", "30%")
    devices.pactl("set-source-mute", "usb_mic", "1")
    records = {r["ID"]: r for r in volume(endpointctl, devices)}
    assert records.keys() >= {"speakers", "headphones", "usb_mic", "speakers.monitor", "headphones.monitor"}
    for record in records.values():
        kind = "sink" if record["Flow"] == "Render" else "source"
        assert record["Volume"] == pytest.approx(percent(channels(devices, kind, record["ID"])), abs=0.005)
        assert record["Muted"] is muted(devices, kind, record["ID"])
    assert (records["speakers"]["Volume"], records["headphones"]["Volume"], records["usb_mic"]["Muted"]) == (40, 30, True)

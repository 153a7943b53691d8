"""get against a real server: the records are the server's sinks and sources."""
import pytest

from records import PARSERS, from_json
from server_view import ROLES, endpoint_guid, expected_records

FORMATS = ["Multiline", "Raw", "CSV", "JSON"]


def add_sample_devices(pulse):
    pulse.add_sink("speakers", "Speakers")
    pulse.add_sink("hdmi_living_room", "HDMI – Wohnzimmer ü")
    pulse.add_source("usb_mic", "USB-Mikrofon «é»")
    pulse.add_source("line_in", "Line In")
    pulse.set_default_sink("hdmi_living_room")
    pulse.set_default_source("usb_mic")


@pytest.mark.parametrize("fmt", FORMATS)
def test_lists_exactly_the_servers_sinks_then_sources(pulse, endpointctl, fmt):
    add_sample_devices(pulse)
    run = endpointctl(pulse, "get", "--format", fmt)
    assert run.status == 0, run.err
    assert run.err == ""
    assert PARSERS[fmt](run.out) == expected_records(pulse)


@pytest.mark.parametrize("flow", ["Render", "Capture"])
def test_flow_filter_keeps_one_flow_in_server_order(pulse, endpointctl, flow):
    add_sample_devices(pulse)
    run = endpointctl(pulse, "get", "--flow", flow, "--format", "JSON")
    assert run.status == 0, run.err
    wanted = [r for r in expected_records(pulse) if r["Flow"] == flow]
    for index, record in enumerate(wanted):
        record["Index"] = str(index)
    assert from_json(run.out) == wanted


def test_monitors_are_capture_endpoints(pulse, endpointctl):
    pulse.add_sink("speakers", "Speakers")
    run = endpointctl(pulse, "get", "--flow", "Capture", "--format", "JSON")
    assert [(r["ID"], r["Name"]) for r in from_json(run.out)] == [("speakers.monitor", "Monitor of Speakers")]


def test_many_endpoints_all_listed(pulse, endpointctl):
    names = [f"sink_{n:02}" for n in range(20)]
    for name in names:
        pulse.add_sink(name, f"Sink {name}")
    run = endpointctl(pulse, "get", "--flow", "Render", "--fields", "ID", "--format", "JSON")
    assert run.status == 0, run.err
    assert [r["ID"] for r in from_json(run.out)] == names


def test_server_without_devices_gives_no_records(pulse, endpointctl):
    run = endpointctl(pulse, "get", "--format", "JSON")
    assert run.status == 0, run.err
    assert from_json(run.out) == []
    # Only the endpoint layer's lines about the missing defaults.
    assert all(line.startswith("Can't get default device for role: ") for line in run.err.splitlines())


def guids_by_id(run):
    assert run.status == 0, run.err
    return {r["ID"]: r["Guid"] for r in from_json(run.out)}


def test_guids_are_stable_across_runs_and_server_restarts(own_pulse, endpointctl):
    own_pulse.add_sink("speakers", "Speakers")
    own_pulse.add_source("usb_mic", "Mic")
    first = guids_by_id(endpointctl(own_pulse, "get", "--format", "JSON"))
    assert guids_by_id(endpointctl(own_pulse, "get", "--format", "JSON")) == first

    own_pulse.stop()
    own_pulse.start()
    # Loaded the other way round: other indexes, same IDs.
    own_pulse.add_source("usb_mic", "Another description")
    own_pulse.add_sink("speakers", "Speakers")
    assert guids_by_id(endpointctl(own_pulse, "get", "--format", "JSON")) == first
    assert first == {name: endpoint_guid(name)
                     for name in ["speakers", "speakers.monitor", "usb_mic"]}
    assert len(set(first.values())) == 3


def default_id(endpointctl, pulse, flow, role):
    run = endpointctl(pulse, "get", "--default", "--flow", flow, "--role", role,
                      "--fields", "ID", "--format", "Raw")
    assert run.status == 0, run.err
    return run.out.rstrip("\n")


@pytest.mark.parametrize("role", ROLES)
def test_default_follows_the_server(pulse, endpointctl, role):
    pulse.add_sink("speakers", "Speakers")
    pulse.add_sink("headphones", "Headphones")
    pulse.add_source("usb_mic", "Mic")
    for sink in ["headphones", "speakers"]:
        pulse.pactl("set-default-sink", sink)
        assert default_id(endpointctl, pulse, "Render", role) == sink
    for source in ["speakers.monitor", "usb_mic"]:
        pulse.pactl("set-default-source", source)
        assert default_id(endpointctl, pulse, "Capture", role) == source

"""Enumeration failures, property fallbacks and the default-role lookups,
injected through the simulated machine's faults."""
import copy
import json
import pathlib

import pytest

from ids import MICROPHONE, SPEAKERS

BASIC = "basic.json"


def basic_machine():
    path = pathlib.Path(__file__).parent / "machines" / BASIC
    return json.loads(path.read_text(encoding="utf-8"))


def with_faults(*faults):
    machine = basic_machine()
    machine["faults"] = list(faults)
    return machine


@pytest.mark.parametrize("fault, message, trace", [
    pytest.param({"call": "IMMDeviceEnumerator::EnumAudioEndpoints", "hr": "0x80070005"},
                 "Call IMMDeviceEnumerator::EnumAudioEndpoints(...) failed (0x80070005)", "240", id="enum"),
    pytest.param({"call": "IMMDeviceCollection::Count", "hr": "0x8007001F"},
                 "Call IMMDeviceCollection::Count(...) failed (0x8007001F)", "241", id="count"),
    pytest.param({"call": "IMMDeviceCollection::Item", "hr": "0x8007000E", "index": 1},
                 "Call IMMDeviceCollection::Item(...) failed (0x8007000E)", "242", id="item"),
    pytest.param({"call": "IMMDeviceCollection::Item", "null": True, "index": 2},
                 "Call IMMDeviceCollection::Item(...) failed (0x80004003)", "242", id="item-null"),
    pytest.param({"call": "IMMDevice::QueryInterface", "hr": "0x80004002"},
                 "Call IMMDevice::QueryInterface(...) failed (0x80004002)", "243", id="query-interface"),
    pytest.param({"call": "IMMEndpoint::GetDataFlow", "hr": "0x80070490", "id": MICROPHONE},
                 "Call IMMEndpoint::GetDataFlow(...) failed (0x80070490)", "244", id="data-flow"),
    pytest.param({"call": "IMMDevice::GetState", "hr": "0x88890004"},
                 "Call IMMDevice::GetState(...) failed (0x88890004)", "245", id="state"),
    pytest.param({"call": "IMMDevice::GetId", "hr": "0x80004005", "index": 0},
                 "Call IMMDevice::GetId(...) failed (0x80004005)", "246", id="id"),
    pytest.param({"call": "IMMDevice::OpenPropertyStore", "hr": "0x80070005"},
                 "Call IMMDevice::OpenPropertyStore(...) failed (0x80070005)", "247", id="property-store"),
    pytest.param({"call": "CoCreateInstance(MMDeviceEnumerator)", "hr": "0x800401F0"},
                 "Create instance of MMDeviceEnumerator failed (0x800401F0)", "35", id="create-enumerator"),
    pytest.param({"call": "OleRun", "hr": "0x80004005"},
                 "Create instance of MMDeviceEnumerator failed (0x80004005)", "35", id="ole-run"),
])
def test_failed_enumeration_call_ends_the_run_with_its_code(sim, fault, message, trace):
    run = sim(with_faults(fault), "get")
    assert run.status == 1  # the HRESULT does not fit an exit status; it is named on standard error
    assert run.stdout == b""
    assert run.err == f"ERROR: {message}\n"
    assert run.trace == trace


def test_setdefault_enumeration_failure_is_reported_the_same_way(sim):
    run = sim(with_faults({"call": "IMMDevice::GetState", "hr": "0x80070005"}), "setdefault", "--id", SPEAKERS)
    assert (run.status, run.err, run.trace) == (1, "ERROR: Call IMMDevice::GetState(...) failed (0x80070005)\n", "245")


@pytest.mark.parametrize("properties, fault, name, description, guid", [
    pytest.param({"FriendlyName": "Speakers", "DeviceDesc": "Desc", "AudioEndpoint_GUID": "{G}"}, None,
                 "Speakers", "Desc", "{G}", id="all-present"),
    pytest.param({"FriendlyName": "Speakers"}, None, "Speakers", "", "", id="missing"),
    pytest.param({"FriendlyName": None, "DeviceDesc": "Desc"}, None, "", "Desc", "", id="null"),
    pytest.param({"FriendlyName": 7, "DeviceDesc": "Desc", "AudioEndpoint_GUID": 12}, None, "", "Desc", "",
                 id="wrong-type"),
    pytest.param({"FriendlyName": "Speakers", "DeviceDesc": "Desc", "AudioEndpoint_GUID": "{G}"},
                 {"call": "IPropertyStore::GetValue", "hr": "0x80070005", "key": "DeviceDesc"},
                 "Speakers", "", "{G}", id="failed-read"),
    pytest.param({"FriendlyName": "", "DeviceDesc": "Desc"}, None, "", "Desc", "", id="empty-string"),
])
def test_property_that_cannot_be_read_takes_its_fallback(sim, properties, fault, name, description, guid):
    machine = {"endpoints": [{"id": "e1", "flow": "Render", "state": 1, "properties": properties}],
               "faults": [fault] if fault else []}
    run = sim(machine, "get", "--flow", "Render", "--fields", "Name,Description,Guid", "--format", "JSON")
    assert run.status == 0
    assert json.loads(run.out) == [{"Guid": guid, "Name": name, "Description": description}]


RENDER_ONLY = {
    "endpoints": [
        {"id": "spk", "flow": "Render", "state": 1, "properties": {"FriendlyName": "Speakers"}},
        {"id": "hs", "flow": "Render", "state": 1, "properties": {"FriendlyName": "Headset"}},
    ],
    "defaults": {"Render": {"Console": "spk", "Multimedia": "spk", "Communications": "hs"}},
}
ROLE_LINES = ("Can't get default device for role: Console\n"
              "Can't get default device for role: Multimedia\n"
              "Can't get default device for role: Communications\n")


def defaults_of(run):
    return [(r["ID"], r["DefaultConsole"], r["DefaultMultimedia"], r["DefaultCommunications"])
            for r in json.loads(run.out)]


@pytest.mark.parametrize("flow, lines", [
    pytest.param("All", ROLE_LINES, id="both-flows-render-still-marked"),
    pytest.param("Render", "", id="render-only-no-lines"),
])
def test_machine_without_capture_defaults_keeps_render_defaults(sim, flow, lines):
    run = sim(RENDER_ONLY, "get", "--flow", flow, "--fields", "ID,Defaults", "--format", "JSON")
    assert (run.status, run.err) == (0, lines)
    assert defaults_of(run) == [("spk", True, True, False), ("hs", False, False, True)]


def test_capture_flow_reports_each_missing_role(sim):
    run = sim(RENDER_ONLY, "get", "--flow", "Capture")
    assert (run.status, run.stdout, run.err) == (0, b"", ROLE_LINES)


def test_failed_lookup_of_one_role_leaves_the_others(sim):
    machine = copy.deepcopy(RENDER_ONLY)
    machine["faults"] = [{"call": "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "hr": "0x80004005",
                          "flow": "Render", "role": "Multimedia"}]
    run = sim(machine, "get", "--flow", "Render", "--fields", "ID,Defaults", "--format", "JSON")
    assert (run.status, run.err) == (0, "Can't get default device for role: Multimedia\n")
    assert defaults_of(run) == [("spk", True, False, False), ("hs", False, False, True)]


def test_without_active_state_no_default_is_marked_and_nothing_said(sim):
    run = sim("basic.json", "get", "--states", "Disabled,Unplugged,NotPresent", "--fields", "ID,Defaults",
              "--format", "JSON")
    assert (run.status, run.err) == (0, "")
    assert all(not any(flags) for _, *flags in defaults_of(run))


@pytest.mark.parametrize("environment, fragment", [
    pytest.param({"ENDPOINTCTL_SIM": None}, "ENDPOINTCTL_SIM", id="variable-missing"),
    pytest.param({"ENDPOINTCTL_SIM": "/nonexistent/machine.json"}, "/nonexistent/machine.json", id="file-missing"),
])
def test_machine_that_cannot_be_read_fails_creation_clearly(sim, environment, fragment):
    run = sim({"endpoints": []}, "get", env=environment)
    assert run.status == 1
    lines = run.err.splitlines()
    assert len(lines) == 2 and fragment in lines[0]
    assert lines[1] == "ERROR: Create instance of MMDeviceEnumerator failed (0x80004005)"


def test_malformed_machine_names_file_and_line(sim, tmp_path):
    path = tmp_path / "broken.json"
    path.write_text('{\n  "endpoints": [\n    {"id": "a", "flow": "Sideways", "state": 1}\n  ]\n}\n')
    run = sim(path, "get")
    assert run.status == 1
    first = run.err.splitlines()[0]
    assert "broken.json" in first and ":3" in first


def test_error_lines_and_output_keep_their_order_in_one_file(tmp_path):
    import os
    import subprocess
    from conftest import sim_binary
    machine = tmp_path / "machine.json"
    machine.write_text(json.dumps(RENDER_ONLY))
    environment = {"PATH": os.environ.get("PATH", "/bin"), "TMPDIR": str(tmp_path), "ENDPOINTCTL_SIM": str(machine)}
    done = subprocess.run([sim_binary(), "get", "--fields", "ID", "--format", "Raw"], env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    assert done.stdout.decode() == ROLE_LINES + "spk\nhs"

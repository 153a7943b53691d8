"""setdefault and setvisibility change the server, or say why they cannot."""
import pytest

from server_view import ROLES, default_name


@pytest.fixture
def devices(pulse):
    pulse.add_sink("speakers", "Speakers")
    pulse.add_sink("headphones", "Headphones ü")
    pulse.add_source("usb_mic", "USB Mic")
    pulse.add_source("line_in", "Line In")
    pulse.set_default_sink("speakers")
    pulse.set_default_source("line_in")
    return pulse


@pytest.mark.parametrize("role", ROLES)
def test_setdefault_sets_the_one_default_sink_whatever_the_role(devices, endpointctl, role):
    run = endpointctl(devices, "setdefault", "--id", "headphones", "--role", role)
    assert (run.status, run.err) == (0, "")
    assert default_name(devices, "sink") == "headphones"
    assert default_name(devices, "source") == "line_in"


# The monitor of a sink that is not the default: a sink lookup by name on
# pipewire-pulse answers "headphones.monitor" with the sink "headphones".
@pytest.mark.parametrize("source", ["usb_mic", "headphones.monitor"], ids=["source", "monitor"])
def test_setdefault_capture_sets_the_default_source(devices, endpointctl, source):
    run = endpointctl(devices, "setdefault", "--id", source, "--flow", "Capture", "--role", "Communications")
    assert (run.status, run.err) == (0, "")
    assert default_name(devices, "source") == source
    assert default_name(devices, "sink") == "speakers"


@pytest.mark.parametrize("args", [
    pytest.param(["--id", "no_such_device"], id="unknown-id"),
    pytest.param(["--id", "usb_mic"], id="source-searched-as-render"),
    pytest.param(["--id", "headphones", "--flow", "Capture"], id="sink-searched-as-capture"),
    pytest.param(["--id", "Speakers"], id="id-case-counts"),
])
def test_setdefault_of_an_id_not_found_changes_nothing(devices, endpointctl, args):
    run = endpointctl(devices, "setdefault", *args)
    assert run.status == 20
    assert run.err == f"ERROR: Device with ID '{args[1]}' not found.\n"
    assert (default_name(devices, "sink"), default_name(devices, "source")) == ("speakers", "line_in")


@pytest.mark.parametrize("visible", ["true", "false"])
def test_setvisibility_is_not_offered(devices, endpointctl, visible):
    before = devices.pactl("list", "short", "sinks")
    run = endpointctl(devices, "setvisibility", "--id", "speakers", "--visible", visible)
    assert run.status == 1
    assert run.out == ""
    assert run.err.splitlines() == ["ERROR: Call IPolicyConfig::SetEndpointVisibility(...) failed (0x80004001)"]
    assert devices.pactl("list", "short", "sinks") == before

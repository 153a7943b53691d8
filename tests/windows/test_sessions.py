"""sessions under Wine, through Wine's own session manager. A process sees
its own sessions only there, and endpointctl plays nothing; Wine 8 does not
even list them (GetSessionEnumerator gives E_NOTIMPL), which reads as no
session. What is checked is that the listing and its selectors run through
Wine's objects to their statuses, and that moving, which Windows does not
offer, ends with its documented status and line."""
import pytest

from test_endpointctl import active, lines, listing  # noqa: F401 (a fixture)

MOVE_NOT_OFFERED = "ERROR: Moving a session to another device is not supported on this system."


@pytest.mark.parametrize("format", ["JSON", "CSV", "Multiline", "Raw"])
def test_listing_runs_through_wines_session_manager(endpointctl, wine, format):
    wine.clear_trace()
    run = endpointctl("sessions", "--format", format)
    assert (run.status, run.stderr) == (0, b""), run.err
    assert wine.trace() == "525"
    # Nothing to list: nothing written, in every format.
    assert run.stdout == b""


@pytest.mark.parametrize("flow", ["Render", "Capture"])
def test_one_endpoints_sessions(endpointctl, listing, flow):
    endpoint = active(listing, flow)[0]
    run = endpointctl("sessions", "--endpoint", endpoint["ID"], "--format", "CSV")
    assert (run.status, run.stderr) == (0, b""), run.err


def test_a_selector_matching_nothing(endpointctl, wine):
    wine.clear_trace()
    run = endpointctl("sessions", "--process", "no-such-player", "--set", "10")
    assert (run.status, run.stdout) == (40, b"")
    assert lines(run.stderr) == ["ERROR: No session matches the selection.", ""]
    assert wine.trace() == "518"


def test_moving_ends_with_its_documented_status(endpointctl, wine, listing):
    target = active(listing, "Render")[0]
    wine.clear_trace()
    run = endpointctl("sessions", "--process", "anything", "--move-to", target["ID"])
    assert (run.status, run.stdout) == (42, b"")
    assert lines(run.stderr) == [MOVE_NOT_OFFERED, ""]
    assert wine.trace() == "521"

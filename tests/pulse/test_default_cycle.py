"""setdefault --next and --previous switch the server's default sink or
source through the cycle, wrapping, with and without --among."""
import pytest

from server_view import default_name


@pytest.fixture
def sinks(pulse):
    for name in ("one", "two", "three"):
        pulse.add_sink(name, name.title())
    pulse.set_default_sink("one")
    return pulse


GONE = "WARNING: Device with ID 'gone' not found; skipped.\n"


@pytest.mark.parametrize("options, expected, err", [
    pytest.param(["--next"], ["two", "three", "one", "two"], "", id="next-wraps"),
    pytest.param(["--previous", "--role", "Console"], ["three", "two", "one", "three"], "", id="previous-wraps"),
    pytest.param(["--next", "--among", "three,gone,one.monitor,one"], ["three", "one", "three"], GONE,
                 id="among-skips-missing-and-other-flow"),
])
def test_cycle_of_three_sinks(sinks, endpointctl, options, expected, err):
    seen = []
    for _ in expected:
        run = endpointctl(sinks, "setdefault", *options)
        assert (run.status, run.out, run.err) == (0, "", err)
        seen.append(default_name(sinks, "sink"))
    assert seen == expected


def test_cycle_of_sources_includes_monitors(sinks, endpointctl):
    sinks.add_source("mic", "Mic")
    sinks.set_default_source("mic")
    run = endpointctl(sinks, "setdefault", "--next", "--flow", "Capture")
    assert (run.status, run.err) == (0, "")
    assert default_name(sinks, "source") == "one.monitor"
    assert default_name(sinks, "sink") == "one"


def test_nothing_to_switch_to(sinks, endpointctl):
    run = endpointctl(sinks, "setdefault", "--next", "--among", "gone,one.monitor")
    assert (run.status, run.out, run.err) == (20, "", GONE + "ERROR: No active device to switch to.\n")
    assert default_name(sinks, "sink") == "one"

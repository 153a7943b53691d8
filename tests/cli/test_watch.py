"""watch on the simulated machine: its usage errors, which stop it before
it touches the machine."""
import pytest

HINT = "Run with --help for more information.\n"


@pytest.mark.parametrize("options, status, message", [
    pytest.param(["--count", "0"], 105, "--count: Value 0 not in range 1 to 2147483647", id="count-zero"),
    pytest.param(["--count", "x"], 105, "--count: Value x not in range 1 to 2147483647", id="count-not-a-number"),
    pytest.param(["--timeout", "-1"], 105, "--timeout: Value -1 is not a number of seconds, 0 or more",
                 id="timeout-negative"),
    pytest.param(["--timeout", "nan"], 105, "--timeout: Value nan is not a number of seconds, 0 or more",
                 id="timeout-nan"),
    pytest.param(["--timeout", "1e400"], 105, "--timeout: Value 1e400 is not a number of seconds, 0 or more",
                 id="timeout-too-large"),
    pytest.param(["--flow", "render"], 105,
                 "--flow: Check render value in {All->2,Capture->1,Render->0} OR {2,1,0} FAILED",
                 id="flow-lower-case"),
])
def test_usage_errors(sim, options, status, message):
    run = sim("basic.json", "watch", *options)
    assert (run.status, run.stdout, run.trace) == (status, b"", "12")
    assert run.err.endswith(HINT)
    if message is not None:
        assert run.err == message + "\n" + HINT

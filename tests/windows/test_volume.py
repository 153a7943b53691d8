"""volume under Wine, through Wine's own IAudioEndpointVolume. Wine 8 keeps
the mute state in the interface it hands out and does not offer setting the
level as a scalar: there `--set` and `--change` end with E_NOTIMPL, whole, as
the policy commands end with Wine's missing classes."""
import json

import pytest

from test_endpointctl import active, lines, listing  # noqa: F401 (a fixture)

E_NOTIMPL = -2147467263  # 0x80004001 as a signed 32-bit exit code


def record(run):
    assert run.status == 0, run.err
    assert run.stderr == b""
    return json.loads("\n".join(lines(run.stdout)))


@pytest.mark.parametrize("flow", ["Render", "Capture"])
def test_a_mute_state_set_is_read_back(endpointctl, listing, flow):
    endpoint = active(listing, flow)[0]
    selector = ["--id", endpoint["ID"], "--format", "JSON"]
    before = record(endpointctl("volume", *selector))
    for args, muted in [(["--mute", "true"], True), (["--mute", "false"], False), (["--toggle-mute"], True)]:
        after = record(endpointctl("volume", *selector, *args))
        assert (after["ID"], after["Name"], after["Muted"]) == (endpoint["ID"], endpoint["Name"], muted)
        assert after["Volume"] == before["Volume"]


def test_listing_shows_every_active_endpoint_with_its_get_index(endpointctl, listing):
    records = record(endpointctl("volume", "--format", "JSON"))
    assert [(r["Index"], r["ID"], r["Name"], r["Flow"]) for r in records] == \
        [(r["Index"], r["ID"], r["Name"], r["Flow"]) for r in listing if r["Active"]]
    assert all(0 <= r["Volume"] <= 100 and isinstance(r["Muted"], bool) for r in records)


@pytest.mark.parametrize("setting", [["--set", "37.5"], ["--change", "-5"]], ids=["set", "change"])
def test_setting_the_level_ends_with_wines_full_hresult(programs, wine, listing, setting):
    endpoint = active(listing, "Render")[0]
    wine.clear_trace()
    status, out = wine.status32(programs["endpointctl"], "volume", "--id", endpoint["ID"], *setting)
    assert (status, out) == (E_NOTIMPL, "")
    assert wine.trace() == "445"


def test_selector_statuses_and_an_endpoint_no_longer_present(endpointctl, wine, listing, retired):
    assert endpointctl("volume", "--index", str(len(listing)), "--mute", "true").status == 11
    assert endpointctl("volume", "--id", "{0.0.0.00000000}.{Ärger}", "--mute", "true").status == 13
    gone = next(r for r in listing if r["Name"] == retired)
    wine.clear_trace()
    run = endpointctl("volume", "--id", gone["ID"], "--toggle-mute")
    assert (run.status, run.stdout, run.stderr) == (4, b"", b"")
    assert wine.trace() == "423"

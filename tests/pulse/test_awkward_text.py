"""Descriptions that need quoting come out as valid JSON and CSV."""
import pytest

from records import from_csv, from_json

AWKWARD = {
    "quotes": 'Say "hello"',
    "commas": "Left, right, centre",
    "backslashes": "C:\\Audio\\Out\\",
    "line_feeds": "first line\nsecond line\n",
    "non_ascii": "Größe – 音 🎧",
    "everything": '"q", \\ \n ü,\\"',
}


@pytest.fixture
def awkward_server(pulse):
    for label, text in AWKWARD.items():
        pulse.add_sink(f"sink_{label}", text)
        pulse.add_source(f"source_{label}", text)
    return pulse


def expected_names():
    names = {f"sink_{label}": text for label, text in AWKWARD.items()}
    names.update({f"source_{label}": text for label, text in AWKWARD.items()})
    names.update({f"sink_{label}.monitor": "Monitor of " + text for label, text in AWKWARD.items()})
    return names


@pytest.mark.parametrize("fmt, parse", [("JSON", from_json), ("CSV", from_csv)], ids=["json", "csv"])
def test_names_read_back_unchanged(awkward_server, endpointctl, fmt, parse):
    run = endpointctl(awkward_server, "get", "--format", fmt)
    assert run.status == 0, run.err
    assert {r["ID"]: r["Name"] for r in parse(run.out)} == expected_names()

"""An endpoint that goes away between the listing and the call that reads or
changes it is not found, with the command's own status, as if it had not
been listed. The audio system answers E_NOTFOUND for it, as Windows does;
a fault gives that answer at the chosen call."""
import pytest

from ids import HEADSET, HEADSET_MIC, MICROPHONE, SPEAKERS
from test_enumeration import with_faults

NOT_FOUND = "0x80070490"
GONE = f"ERROR: Device with ID '{SPEAKERS}' not found.\n"


def gone_at(call):
    return with_faults({"call": call, "hr": NOT_FOUND, "id": SPEAKERS})


@pytest.mark.parametrize("call, args, status, trace, err", [
    pytest.param("IMMDeviceEnumerator::GetDevice", ["volume", "--id", SPEAKERS], 13, "420", "", id="volume-id-read"),
    pytest.param("IAudioEndpointVolume::SetMasterVolumeLevelScalar", ["volume", "--id", SPEAKERS, "--set", "5"],
                 13, "420", "", id="volume-id-set"),
    pytest.param("IAudioEndpointVolume::SetMasterVolumeLevelScalar", ["volume", "--id", SPEAKERS, "--change", "+5"],
                 13, "420", "", id="volume-id-change"),
    pytest.param("IAudioEndpointVolume::SetMute", ["volume", "--name", "Speakers", "--toggle-mute"],
                 13, "422", "", id="volume-name-toggle"),
    pytest.param("IMMDevice::Activate", ["volume", "--index", "0"], 11, "418", "", id="volume-index"),
    pytest.param("IMMDeviceEnumerator::GetDevice", ["volume", "--default", "--flow", "Render"], 12, "416", "",
                 id="volume-default"),
    pytest.param("IPolicyConfigVista::SetDefaultEndpoint", ["setdefault", "--id", SPEAKERS, "--role", "Console"],
                 20, "80", GONE, id="setdefault-id"),
    pytest.param("IPolicyConfigVista::SetDefaultEndpoint", ["setdefault", "--next", "--among", SPEAKERS],
                 20, "352", "ERROR: No active device to switch to.\n", id="setdefault-next"),
    pytest.param("IPolicyConfig::SetEndpointVisibility", ["setvisibility", "--id", SPEAKERS, "--visible", "false"],
                 30, "93", GONE, id="setvisibility"),
])
def test_an_endpoint_gone_since_the_listing_is_not_found(sim, call, args, status, trace, err):
    run = sim(gone_at(call), *args)
    assert (run.status, run.stdout, run.err, run.trace) == (status, b"", err, trace)


def test_a_listing_leaves_out_an_endpoint_gone_since(sim):
    run = sim(gone_at("IMMDeviceEnumerator::GetDevice"), "volume", "--fields", "ID", "--format", "Raw")
    assert (run.status, run.out.splitlines()) == (0, [HEADSET, MICROPHONE, HEADSET_MIC])

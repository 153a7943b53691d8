"""What endpointctl should report for a server, worked out from pactl alone."""
import json
import uuid

# The backend's namespace for name-based endpoint GUIDs.
GUID_NAMESPACE = uuid.UUID("2c5801df-8fd2-478b-8552-ed2d941f2c80")
ROLES = ["Console", "Multimedia", "Communications"]


def endpoint_guid(endpoint_id):
    return "{" + str(uuid.uuid5(GUID_NAMESPACE, endpoint_id)).upper() + "}"


def default_name(pulse, kind):
    name = pulse.pactl(f"get-default-{kind}").strip()
    return None if name == "(null)" else name


def _devices(pulse, kind):
    listed = json.loads(pulse.pactl("-f", "json", "list", kind))
    # pactl's JSON writes "(null)" for text beyond ASCII; its text listing
    # has those (one-line) descriptions right.
    text_descriptions = pulse.descriptions(kind)
    for device in listed:
        if device["description"] == "(null)":
            device["description"] = text_descriptions[device["name"]]
    return listed


def _record(device, flow, default):
    port = next((p for p in device["ports"] if p["name"] == device["active_port"]), None)
    unplugged = port is not None and port["availability"] == "not available"
    record = {
        "ID": device["name"],
        "Guid": endpoint_guid(device["name"]),
        "Name": device["description"],
        "Description": port["description"] if port else "",
        "Flow": flow,
        "Active": "false" if unplugged else "true",
        "Disabled": "false",
        "NotPresent": "false",
        "Unplugged": "true" if unplugged else "false",
    }
    for role in ROLES:
        record["Default" + role] = "true" if device["name"] == default else "false"
    return record


def expected_records(pulse):
    """All sinks, then all sources (monitors included), in pactl's order."""
    records = [_record(d, "Render", default_name(pulse, "sink")) for d in _devices(pulse, "sinks")]
    records += [_record(d, "Capture", default_name(pulse, "source")) for d in _devices(pulse, "sources")]
    for index, record in enumerate(records):
        record["Index"] = str(index)
    return records

"""Reads endpointctl's records back from each output format, as dicts of
field name to text (flags as "true"/"false")."""
import csv
import io
import json

# The order Multiline and Raw write the fields in when all are shown.
FIELD_ORDER = ["Index", "ID", "Guid", "Name", "Description", "Flow", "Active", "Disabled",
               "NotPresent", "Unplugged", "DefaultConsole", "DefaultMultimedia",
               "DefaultCommunications"]
FLAGS = FIELD_ORDER[6:]


def from_json(text):
    if not text.strip():
        return []
    parsed = json.loads(text)
    records = parsed if isinstance(parsed, list) else [parsed]
    return [{key: (("true" if value else "false") if isinstance(value, bool) else str(value))
             for key, value in record.items()} for record in records]


def from_csv(text):
    rows = list(csv.DictReader(io.StringIO(text, newline="")))
    for row in rows:
        for flag in FLAGS:
            row[flag] = {"1": "true", "0": "false"}[row[flag]]
    return rows


def from_multiline(text):
    """Records are blocks of "Key : value" lines; texts must be one line."""
    records = []
    for block in text.split("\n\n"):
        if not block.strip():
            continue
        record = {}
        for line in block.split("\n"):
            if not line:
                continue
            key, value = line.split(" : ", 1) if " : " in line else (line.rstrip(" :"), "")
            record[key.strip()] = value
        records.append(record)
    return records


def from_raw(text):
    """One value per line, all fields of a record in FIELD_ORDER."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    assert len(lines) % len(FIELD_ORDER) == 0, f"{len(lines)} lines are not whole records:\n{text}"
    return [dict(zip(FIELD_ORDER, lines[at:at + len(FIELD_ORDER)]))
            for at in range(0, len(lines), len(FIELD_ORDER))]


PARSERS = {"JSON": from_json, "CSV": from_csv, "Multiline": from_multiline, "Raw": from_raw}

#!/usr/bin/env python3
"""Writes a simulated machine of N endpoints (half playback, half recording)
for benchmarks: make_machine.py N FILE"""
import json
import sys


def machine(count):
    endpoints = []
    for i in range(count):
        flow = "Render" if i % 2 == 0 else "Capture"
        guid = f"{{{i:08X}-0000-4000-8000-{i:012X}}}"
        endpoints.append({
            "id": f"{{0.0.{0 if flow == 'Render' else 1}.00000000}}.{guid}",
            "flow": flow,
            "state": [1, 1, 2, 8][i % 4],
            "properties": {
                "DeviceDesc": f"Device {i}",
                "FriendlyName": f"Device {i} (USB Audio \"Pro\", Rear)",
                "AudioEndpoint_GUID": guid,
                "IconPath": "%windir%\\system32\\mmres.dll,-3004",
            },
        })
    defaults = {}
    for flow, first in (("Render", 0), ("Capture", 1)):
        if first < count:
            defaults[flow] = {role: endpoints[first]["id"] for role in ("Console", "Multimedia", "Communications")}
    return {"endpoints": endpoints, "defaults": defaults}


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump(machine(int(sys.argv[1])), out, indent=2, ensure_ascii=False)

#!/usr/bin/env python3
"""Prints deb822 source entries (Types: deb-src) for every Debian binary
entry that apt is configured with, so that `apt-get source` can reach the
same archive. Entries of other vendors are left out: a Debian entry is one
whose suite is the release's code name or one of its -updates, -security or
-backports suites."""

import glob
import os
import re
import sys


def codename():
    try:
        with open("/etc/os-release", encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("VERSION_CODENAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return ""


def is_debian_suite(suite, name):
    return bool(name) and re.fullmatch(re.escape(name) + r"(-updates|-security|-backports)?", suite) is not None


def deb822_stanzas(path):
    stanza = {}
    last = None
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().splitlines() + [""]
    for line in lines:
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza, last = {}, None
            continue
        if line[0].isspace() and last:
            # A folded value, such as a key block given inline, keeps its lines.
            stanza[last] += "\n" + line
            continue
        key, _, value = line.partition(":")
        last = key.strip().lower()
        stanza[last] = value.strip()


def one_line_entries(path):
    with open(path, encoding="utf-8") as handle:
        for raw in handle:
            line = raw.split("#", 1)[0].strip()
            if not line.startswith("deb "):
                continue
            options = {}
            match = re.match(r"deb\s+\[([^\]]*)\]\s+(.*)", line)
            rest = line[4:].strip()
            if match:
                for option in match.group(1).split():
                    key, _, value = option.partition("=")
                    options[key.lower()] = value
                rest = match.group(2)
            fields = rest.split()
            if len(fields) < 3:
                continue
            stanza = {"types": "deb", "uris": fields[0], "suites": fields[1], "components": " ".join(fields[2:])}
            if "signed-by" in options:
                stanza["signed-by"] = options["signed-by"]
            yield stanza


def main():
    name = codename()
    stanzas = []
    for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
        stanzas.extend(deb822_stanzas(path))
    for path in ["/etc/apt/sources.list"] + glob.glob("/etc/apt/sources.list.d/*.list"):
        if os.path.exists(path):
            stanzas.extend(one_line_entries(path))

    out = []
    for stanza in stanzas:
        if "deb" not in stanza.get("types", "").split():
            continue
        if stanza.get("enabled", "yes").lower() == "no":
            continue
        suites = [s for s in stanza.get("suites", "").split() if is_debian_suite(s, name)]
        if not suites or not stanza.get("uris"):
            continue
        entry = ["Types: deb-src", "URIs: " + stanza["uris"], "Suites: " + " ".join(suites),
                 "Components: " + stanza.get("components", "main")]
        if stanza.get("signed-by"):
            entry.append("Signed-By: " + stanza["signed-by"])
        out.append("\n".join(entry))
    sys.stdout.write("\n\n".join(out))
    if out:
        sys.stdout.write("\n")


if __name__ == "__main__":
    main()

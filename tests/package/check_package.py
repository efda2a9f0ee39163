#!/usr/bin/env python3
"""Checks the release packages in a dist folder, byte by byte.

  check_package.py DIST PRESETS_JSON SHIPPED_PRESET

- every file of DIST but SHA256SUMS is listed there with its SHA-256, and nothing else;
- each <Name>.zip holds exactly its extension's files of the DIST tree, with the same bytes,
  and at least Extensions/Unicode/<Name>.mfx and <Name>.json;
- no file holds a test setting: the update server names and the stand-in's host-function
  ordinals of the other presets (as text, ASCII or UTF-16, and as the module's table of
  16-bit ordinals);
- no icon beside a module the build cannot read it from (a preset without ordinals);
- each module is stripped: no symbols left.
Prints one line per problem and exits 1 when there is any.
"""
import hashlib
import json
import os
import struct
import sys
import zipfile


def presets_by_name(path):
    with open(path, encoding="utf-8") as f:
        presets = json.load(f)["configurePresets"]
    by_name = {p["name"]: p for p in presets}

    def setting(name, key):
        preset = by_name[name]
        value = preset.get("cacheVariables", {}).get(key)
        if value is not None:
            return value
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            value = setting(parent, key)
            if value is not None:
                return value
        return None

    return by_name, setting


def ordinal_table(pairs):
    """The 16-bit little-endian ordinals a module built with the pairs holds, in order."""
    values = [int(pair.split("=")[1]) for pair in pairs.split(";") if pair]
    return b"".join(struct.pack("<H", v) for v in values)


def symbol_count(module):
    """The COFF symbols a PE module still carries (strip leaves none), or None."""
    if module[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", module, 0x3C)[0]
    if module[pe:pe + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<I", module, pe + 16)[0]


def owner(path):
    """The extension a file of the tree belongs to, from its place."""
    parts = path.split("/")
    if parts[:2] == ["Extensions", "Unicode"] and len(parts) == 3:
        return parts[2].split(".")[0]
    if parts[:3] == ["Data", "Runtime", "Html5"] and len(parts) == 4:
        return parts[3].rsplit(".", 1)[0]
    if parts[0] == "Help" and len(parts) >= 3:
        return parts[1]
    return None


def main():
    dist, presets_json, shipped = sys.argv[1:4]
    problems = []
    by_name, setting = presets_by_name(presets_json)

    files = {}
    for root, _, names in os.walk(dist):
        for name in names:
            full = os.path.join(root, name)
            files[os.path.relpath(full, dist).replace(os.sep, "/")] = open(full, "rb").read()
    sums = files.pop("SHA256SUMS", None)
    if sums is None:
        problems.append("no SHA256SUMS")
        sums = b""
    listed = {}
    for line in sums.decode("utf-8").splitlines():
        digest, _, path = line.partition("  ")
        listed[path] = digest
    for path, data in sorted(files.items()):
        if path not in listed:
            problems.append(f"{path}: not in SHA256SUMS")
        elif listed[path] != hashlib.sha256(data).hexdigest():
            problems.append(f"{path}: SHA256SUMS gives another sum")
    for path in sorted(set(listed) - set(files)):
        problems.append(f"SHA256SUMS lists {path}, which is not there")

    archives = sorted(p for p in files if "/" not in p and p.endswith(".zip"))
    tree = {p: d for p, d in files.items() if "/" in p}
    for path in sorted(files):
        if "/" not in path and not path.endswith(".zip"):
            problems.append(f"{path}: not a package file")
    packed = set()
    for archive in archives:
        name = archive[:-4]
        own = {p for p in tree if owner(p) == name}
        with zipfile.ZipFile(os.path.join(dist, archive)) as z:
            entries = [e for e in z.namelist() if not e.endswith("/")]
            if sorted(entries) != sorted(own):
                problems.append(f"{archive} holds {sorted(entries)}, its files are {sorted(own)}")
            for entry in entries:
                if entry in tree and z.read(entry) != tree[entry]:
                    problems.append(f"{archive}: {entry} differs from the file beside it")
        for needed in (f"Extensions/Unicode/{name}.mfx", f"Extensions/Unicode/{name}.json"):
            if needed not in own:
                problems.append(f"{archive}: no {needed}")
        packed |= own
    for path in sorted(set(tree) - packed):
        problems.append(f"{path}: in no archive")

    # What the other presets are configured with must not be in what ships.
    texts, tables = set(), set()
    for name in by_name:
        if name == shipped:
            continue
        host = setting(name, "KESTRUNE_UPDATE_HOST")
        ordinals = setting(name, "KESTRUNE_MMFS2_ORDINALS")
        if host and host != setting(shipped, "KESTRUNE_UPDATE_HOST"):
            texts.add(host)
        if ordinals and ordinals != setting(shipped, "KESTRUNE_MMFS2_ORDINALS"):
            tables.add(ordinal_table(ordinals))
            texts.update(pair for pair in ordinals.split(";") if pair)
    for path, data in sorted(tree.items()):
        for text in sorted(texts):
            for encoded, how in ((text.encode("ascii"), "text"), (text.encode("utf-16-le"), "UTF-16")):
                if encoded in data:
                    problems.append(f"{path}: holds the test setting \"{text}\" ({how})")
        for table in sorted(tables):
            if table in data:
                problems.append(f"{path}: holds the stand-in's table of host-function ordinals")

    can_read_icon = bool(setting(shipped, "KESTRUNE_MMFS2_ORDINALS"))
    for path, data in sorted(tree.items()):
        if path.endswith(".png") and not can_read_icon:
            problems.append(f"{path}: the {shipped} build names no host-function ordinals and "
                            "never reads an icon beside the module")
        if path.endswith(".mfx"):
            symbols = symbol_count(data)
            if symbols is None:
                problems.append(f"{path}: not a PE module")
            elif symbols:
                problems.append(f"{path}: not stripped ({symbols} symbols)")

    for problem in problems:
        print(f"package: {problem}")
    if problems:
        return 1
    print(f"package: {len(archives)} archives, {len(tree)} files, their sums and bytes as they "
          f"should be; no test setting of the other presets")
    return 0


if __name__ == "__main__":
    sys.exit(main())

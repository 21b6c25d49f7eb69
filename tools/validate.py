# SPDX-License-Identifier: MIT
"""Checks layout and particle documents against docs/layout-format.md and docs/particle-format.md."""

import os

SEARCH_PATHS = ("", "common", "sound", "particle")
NODE_TYPES = ("node", "sprite", "text", "particle")
TIMELINE_PROPERTIES = ("position", "scale", "rotation", "opacity", "visible", "file")


class Resolver:
    """Finds a file name the way the game does: the content root, then its search paths."""

    def __init__(self, root):
        self.root = root

    def exists(self, name):
        return any(os.path.isfile(os.path.join(self.root, sub, name)) for sub in SEARCH_PATHS)


def fail(src, where, message):
    raise ValueError(f"{src}: {where}: {message}")


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def is_pair(v):
    return isinstance(v, list) and len(v) == 2 and all(is_number(x) for x in v)


def is_color(v):
    return isinstance(v, list) and len(v) == 3 and all(isinstance(c, int) and not isinstance(c, bool) and 0 <= c <= 255 for c in v)


NODE_FIELDS = {
    "type": lambda v: v in NODE_TYPES,
    "name": lambda v: isinstance(v, str),
    "tag": lambda v: isinstance(v, int) and not isinstance(v, bool),
    "file": lambda v: isinstance(v, str) and v != "",
    "position": is_pair,
    "anchor": is_pair,
    "size": is_pair,
    "scale": lambda v: is_number(v) or is_pair(v),
    "rotation": is_number,
    "visible": lambda v: isinstance(v, bool),
    "opacity": lambda v: is_number(v) and 0 <= v <= 255,
    "color": lambda v: is_color(v),
    "z": lambda v: isinstance(v, int) and not isinstance(v, bool),
    "flipX": lambda v: isinstance(v, bool),
    "flipY": lambda v: isinstance(v, bool),
    "text": lambda v: isinstance(v, str),
    "fontSize": lambda v: is_number(v) and v > 0,
    "width": lambda v: is_number(v) and v >= 0,
    "align": lambda v: v in ("left", "center", "right"),
    "outlineColor": lambda v: is_color(v),
    "outlineWidth": lambda v: is_number(v) and 0 <= v <= 16,
    "children": lambda v: isinstance(v, list),
}


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def check_node(node, src, where):
    if not isinstance(node, dict):
        fail(src, where, "a node must be an object")
    for key, value in node.items():
        check = NODE_FIELDS.get(key)
        if check is None:
            fail(src, where, f"unknown field '{key}'")
        if not check(value):
            fail(src, where, f"bad value for '{key}': {value!r}")
    kind = node.get("type", "node")
    if kind in ("sprite", "particle") and "file" not in node:
        fail(src, where, f"a {kind} needs a 'file'")
    for i, child in enumerate(node.get("children", [])):
        check_node(child, src, f"{where}/{child.get('name', '#' + str(i)) if isinstance(child, dict) else i}")


def check_layout(doc, src):
    if not isinstance(doc, dict):
        fail(src, "document", "must be an object")
    if doc.get("version") != 1:
        fail(src, "version", "must be 1")
    if not is_pair(doc.get("size")):
        fail(src, "size", "must be [w, h]")
    if "root" not in doc:
        fail(src, "root", "missing")
    check_node(doc["root"], src, "root")
    names = {n.get("name", "") for n in walk(doc["root"])}
    timeline = doc.get("timeline")
    if timeline is None:
        return
    if not isinstance(timeline.get("duration"), int) or timeline["duration"] <= 0:
        fail(src, "timeline", "duration must be a positive whole number of frames")
    for track in timeline.get("tracks", []):
        where = f"timeline/{track.get('node')}.{track.get('property')}"
        if track.get("node") not in names:
            fail(src, where, "no node of that name")
        prop = track.get("property")
        if prop not in TIMELINE_PROPERTIES:
            fail(src, where, "unknown property")
        last = -1
        for key in track.get("keys", []):
            frame = key.get("frame")
            if not isinstance(frame, int) or frame < last or frame > timeline["duration"]:
                fail(src, where, f"frames must rise within the duration (got {frame})")
            last = frame
            value = key.get("value")
            ok = {
                "position": is_pair, "scale": is_pair, "rotation": is_number,
                "opacity": lambda v: is_number(v) and 0 <= v <= 255,
                "visible": lambda v: isinstance(v, bool), "file": lambda v: isinstance(v, str),
            }[prop](value)
            if not ok:
                fail(src, where, f"bad key value {value!r}")
            if key.get("ease", "linear") not in ("linear", "step"):
                fail(src, where, f"unknown ease {key.get('ease')!r}")


def layout_references(doc, rel, resolver):
    errors = []
    for node in walk(doc["root"]):
        if "file" in node and not resolver.exists(node["file"]):
            errors.append(f"{rel}: node '{node.get('name', '')}' names missing file {node['file']}")
    for track in (doc.get("timeline") or {}).get("tracks", []):
        if track.get("property") == "file":
            for key in track["keys"]:
                if not resolver.exists(key["value"]):
                    errors.append(f"{rel}: timeline names missing file {key['value']}")
    return errors


PARTICLE_FIELDS = {
    "texture": lambda v: isinstance(v, str),
    "blend": lambda v: v in ("add", "normal"),
    "positionType": lambda v: v in ("free", "relative"),
    "gravity": is_pair,
    "positionVariance": is_pair,
    "startColor": lambda v: isinstance(v, list) and len(v) == 4 and all(is_number(c) and 0 <= c <= 1 for c in v),
}
for _key in ("startColorVariance", "endColor", "endColorVariance"):
    PARTICLE_FIELDS[_key] = PARTICLE_FIELDS["startColor"]
for _key in ("maxParticles", "emissionRate", "life", "lifeVariance", "speed", "speedVariance",
             "startSize", "startSizeVariance", "endSize", "endSizeVariance", "speedVariance"):
    PARTICLE_FIELDS[_key] = lambda v: is_number(v) and v >= 0
for _key in ("duration", "angle", "angleVariance", "rotation", "rotationVariance", "endRotation",
             "endRotationVariance"):
    PARTICLE_FIELDS[_key] = is_number


def check_particle(doc, src):
    if not isinstance(doc, dict):
        fail(src, "document", "must be an object")
    for key, value in doc.items():
        check = PARTICLE_FIELDS.get(key)
        if check is None:
            fail(src, key, "unknown field")
        if not check(value):
            fail(src, key, f"bad value {value!r}")
    if doc.get("duration", -1) != -1 and doc["duration"] <= 0:
        fail(src, "duration", "must be -1 (forever) or positive")


def particle_references(doc, rel, resolver):
    if "texture" in doc and not resolver.exists(doc["texture"]):
        return [f"{rel}: missing texture {doc['texture']}"]
    return []

#!/usr/bin/env python3
"""Writes the dig-and-water puzzle's scene and its water prefab.

Everything it writes is committed; run it again only to change the stage:
    python3 tools/make_dig_assets.py
"""
import json
import os

from make_assets import ROOT

# The stage, top row first: G grass, D dirt, W water, . a hole. Column x and
# row y (0 the lowest) are the block's world position.
STAGE = [
    "GGWWGGG",
    "DDDDDWD",
    "DD.DD.D",
    "DD.DD.D",
    "DD.DDDD",
    "DD...DD",
    "DDDDDDD",
    "D..DWDD",
    "DDDDDDD",
]

COLORS = {
    "Dirt": [0.52, 0.33, 0.17, 1],
    "Grass": [0.30, 0.72, 0.22, 1],
    "Water": [0.18, 0.45, 0.92, 1],
}
SKY = [0.80, 0.90, 0.97, 1]
KINDS = {"G": "Grass", "D": "Dirt", "W": "Water"}


def block_parts(path, kind):
    """The block's look and its shovel, hidden until a dig swings it."""
    # Water is drawn as a thin pane at the back of its cell, so that what
    # floats in it stays in sight.
    body = ([0, 0, 0.35], [0.94, 0.94, 0.3]) if kind == "Water" else ([0, 0, 0], [0.94, 0.94, 0.94])
    return [
        {"name": "Body", "parent": path, "position": body[0], "scale": body[1],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": COLORS[kind]}]},
        {"name": "Shovel", "parent": path, "active": False, "position": [0.2, 0.15, -0.55],
         "components": []},
        {"name": "Handle", "parent": path + "/Shovel", "position": [0, 0.25, 0], "scale": [0.08, 0.55, 0.08],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.75, 0.16, 0.12, 1]}]},
        {"name": "Blade", "parent": path + "/Shovel", "position": [0, -0.14, 0], "scale": [0.3, 0.3, 0.04],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.72, 0.74, 0.78, 1]}]},
    ]


def bindings(path, kind):
    """Pointer down on the block starts a dig; up or leaving the block cancels it."""
    target = {"ref": path, "component": kind}

    def entry(event, method):
        return {"eventID": event, "callback": {"listeners": [{"target": target, "method": method}]}}

    return {"type": "EventTrigger",
            "entries": [entry("PointerDown", "Dig"), entry("PointerUp", "Cancel"), entry("PointerExit", "Cancel")]}


def water_prefab():
    path = "Water"
    root = {"name": path,
            "components": [{"type": "Water", "_shovel": {"ref": path + "/Shovel"}},
                           {"type": "BoxCollider", "isTrigger": True},
                           bindings(path, "Water")]}
    return {"objects": [root] + block_parts(path, "Water")}


def dig_scene():
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [3, 4, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 8, "backgroundColor": SKY},
                        {"type": "PhysicsRaycaster"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "CameraRectSelector",
         "components": [{"type": "CameraRectSelector", "_virtualCameras": [],
                         "_cameras": [{"ref": "Main Camera", "component": "Camera"}]}]},
        {"name": "GameManager",
         "components": [{"type": "GameManager", "Stage": {"ref": "Stage", "component": "Transform"},
                         "_waterPrefab": {"asset": "prefabs/water.json", "component": "Water"}}]},
        {"name": "Stage"},
    ]
    rows = len(STAGE)
    for i, row in enumerate(STAGE):
        y = rows - 1 - i
        for x, c in enumerate(row):
            if c == ".":
                continue
            kind = KINDS[c]
            name = f"{kind}_{x}_{y}"
            path = "Stage/" + name
            if kind == "Water":
                objects.append({"prefab": "prefabs/water.json", "name": name, "parent": "Stage",
                                "position": [x, y, 0]})
                continue
            objects.append({"name": name, "parent": "Stage", "position": [x, y, 0],
                            "components": [{"type": kind, "_shovel": {"ref": path + "/Shovel"}},
                                           {"type": "BoxCollider"},
                                           bindings(path, kind)]})
            objects += block_parts(path, kind)
    # A loose crate standing in the top water block: light enough for the
    # water's push to lift it, so it bobs at the surface.
    objects.append({"name": "Crate", "position": [3, rows - 1 - 0.25, 0], "scale": [0.4, 0.4, 0.4],
                    "components": [{"type": "Rigidbody", "mass": 0.25},
                                   {"type": "BoxCollider"},
                                   {"type": "MeshRenderer", "mesh": "Cube", "color": [0.95, 0.85, 0.2, 1]}]})
    return {"objects": objects}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("prefabs/water.json", water_prefab())
    write("scenes/dig.json", dig_scene())

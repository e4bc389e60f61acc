#!/usr/bin/env python3
"""Makes the app's simple art and sounds, and the chip board scene (the UI controls' own come
from make_ui_assets.py).

Everything it writes is committed; run it again only to change the art:
    python3 tools/make_assets.py
"""
import json
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top row."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_wav(path, seconds, sample):
    """sample(t) -> float in [-1, 1]; 22050 Hz mono 16-bit."""
    rate = 22050
    n = int(seconds * rate)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, sample(i / rate))) * 32000)) for i in range(n)))


def ring(size, outer, inner, rgb):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c)
        a = 255 if inner <= d <= outer else 0
        return (*rgb, a)

    return px


def dot(size, radius, rgb):
    c = (size - 1) / 2
    return lambda x, y: (*rgb, 255 if math.hypot(x - c, y - c) <= radius else 0)


def panel(size, border):
    """A framed panel: a dark frame `border` pixels wide around a light middle."""

    def px(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if edge < 2:
            return (40, 60, 120, 255)
        if edge < border:
            return (90, 130, 220, 255)
        return (235, 240, 250, 255)

    return px


def checker(size, cell):
    return lambda x, y: (250, 200, 80, 255) if ((x // cell) + (y // cell)) % 2 else (200, 90, 60, 255)


def sprites():
    write_png(os.path.join(ROOT, "sprites/cursor_up.png"), 64, 64, ring(64, 30, 24, (255, 220, 60)))
    write_png(os.path.join(ROOT, "sprites/cursor_down.png"), 64, 64, dot(64, 22, (255, 140, 40)))
    write_png(os.path.join(ROOT, "sprites/panel.png"), 48, 48, panel(48, 12))
    with open(os.path.join(ROOT, "sprites/panel_sliced.json"), "w") as f:
        json.dump({"texture": "sprites/panel.png", "border": [12, 12, 12, 12]}, f)
        f.write("\n")
    write_png(os.path.join(ROOT, "sprites/tile.png"), 32, 32, checker(32, 16))


def sounds():
    # The flip: a short rising click; the miss: a low dull thud.
    write_wav(os.path.join(ROOT, "audio/flip.wav"), 0.12,
              lambda t: math.sin(2 * math.pi * (660 + 2000 * t) * t) * math.exp(-t * 30))
    write_wav(os.path.join(ROOT, "audio/miss.wav"), 0.2,
              lambda t: math.sin(2 * math.pi * 140 * t) * math.exp(-t * 18))


# Flipped chips of the board's starting layout (x, y); solvable in three taps.
FLIPPED = {(3, 0), (4, 0), (3, 1), (1, 4), (4, 5)}


def chip(x, y):
    name = f"Chip_{x}_{y}"
    flipped = (x, y) in FLIPPED
    return [
        {"name": name, "parent": "Board", "position": [x, 0, y],
         "rotation": [0, 0, -180 if flipped else 0],
         "components": [
             {"type": "Chip", "X": x, "Y": y, "_isFlipped": flipped,
              "_audioSource": {"ref": f"Board/{name}", "component": "AudioSource"},
              "_flipClip": {"asset": "audio/flip.wav"}},
             {"type": "AudioSource", "pitch": 1},
             {"type": "BoxCollider", "size": [0.9, 0.2, 0.9]},
             {"type": "EventTrigger"}]},
        # The unflipped face is the light one: the board is solved when all are light.
        {"name": "Light", "parent": f"Board/{name}", "position": [0, 0.045, 0], "scale": [0.86, 0.04, 0.86],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.95, 0.93, 0.86, 1]}]},
        {"name": "Dark", "parent": f"Board/{name}", "position": [0, -0.045, 0], "scale": [0.86, 0.04, 0.86],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.12, 0.12, 0.14, 1]}]},
    ]


def board_scene():
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [2.5, 10, 2.5], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 6.4,
                         "backgroundColor": [0.09, 0.32, 0.2, 1]},
                        {"type": "PhysicsRaycaster"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "CameraRectSelector",
         "components": [{"type": "CameraRectSelector", "_virtualCameras": [],
                         "_cameras": [{"ref": "Main Camera", "component": "Camera"}]}]},
        {"name": "Table", "position": [2.5, -0.3, 2.5], "scale": [6.6, 0.2, 6.6],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.05, 0.45, 0.26, 1]}]},
        {"name": "Board",
         "components": [
             {"type": "Reverse", "_maxX": 6, "_maxY": 6,
              "_uiCanvas": {"ref": "Canvas", "component": "RectTransform"},
              "_cursor": {"ref": "Canvas/Cursor"},
              "_cursolImg1": {"ref": "Canvas/Cursor/Up"},
              "_cursolImg2": {"ref": "Canvas/Cursor/Down"},
              "_audioSource": {"ref": "Board", "component": "AudioSource"},
              "_flipClip": {"asset": "audio/miss.wav"}},
             {"type": "AudioSource", "pitch": 1}]},
    ]
    for y in range(6):
        for x in range(6):
            objects += chip(x, y)
    objects += [
        {"name": "Canvas", "rect": {},
         "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}]},
        {"name": "Cursor", "parent": "Canvas",
         "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [64, 64]}},
        {"name": "Up", "parent": "Canvas/Cursor",
         "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "sprite": {"asset": "sprites/cursor_up.png"}, "raycastTarget": False}]},
        {"name": "Down", "parent": "Canvas/Cursor", "active": False,
         "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "sprite": {"asset": "sprites/cursor_down.png"}, "raycastTarget": False}]},
    ]
    path = os.path.join(ROOT, "scenes/board.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    sprites()
    sounds()
    board_scene()

#!/usr/bin/env python3
"""Makes the UI controls' click sounds, the spinner and check-mark sprites, and the UI showcase
scene. Everything it writes is committed; run it again only to change them:
    python3 tools/make_ui_assets.py
"""
import json
import math
import os

from make_assets import ROOT, write_png, write_wav


def sounds():
    # The button: a short bright click; the check box: a shorter, higher tick; the toggle: a
    # rising chirp for on and a falling one for off.
    write_wav(os.path.join(ROOT, "audio/click.wav"), 0.07,
              lambda t: math.sin(2 * math.pi * 1200 * t) * math.exp(-t * 60))
    write_wav(os.path.join(ROOT, "audio/tick.wav"), 0.04,
              lambda t: math.sin(2 * math.pi * 2200 * t) * math.exp(-t * 90))
    write_wav(os.path.join(ROOT, "audio/toggle_on.wav"), 0.12,
              lambda t: math.sin(2 * math.pi * (500 + 1600 * t) * t) * math.exp(-t * 25))
    write_wav(os.path.join(ROOT, "audio/toggle_off.wav"), 0.12,
              lambda t: math.sin(2 * math.pi * (900 - 1600 * t) * t) * math.exp(-t * 25))


def spinner(size):
    """Three quarters of a ring, thicker at its head, so that its turning shows."""
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c)
        a = math.degrees(math.atan2(c - y, x - c)) % 360
        if a > 270 or not (size * 0.3 <= d <= size * 0.47):
            return (0, 0, 0, 0)
        return (255, 255, 255, int(80 + 175 * a / 270))

    return px


def check(size):
    """A tick: two thick strokes."""

    def near(x, y, ax, ay, bx, by, w):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w

    s = size / 64

    def px(x, y):
        on = near(x, y, 12 * s, 34 * s, 26 * s, 48 * s, 5 * s) or near(x, y, 26 * s, 48 * s, 52 * s, 16 * s, 5 * s)
        return (40, 170, 90, 255) if on else (0, 0, 0, 0)

    return px


def sprites():
    write_png(os.path.join(ROOT, "sprites/spinner.png"), 64, 64, spinner(64))
    write_png(os.path.join(ROOT, "sprites/check.png"), 64, 64, check(64))


def at(x, y, w, h):
    """A rectangle of w x h centred (x, y) from the canvas centre."""
    return {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [x, y], "sizeDelta": [w, h]}


FILL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, parent, rect, value, size, rgb, kind="Text"):
    return {"name": name, "parent": parent, "rect": rect,
            "components": [{"type": kind, "text": value, "fontSize": size, "color": [*rgb, 1],
                            "raycastTarget": False}]}


def image(name, rect, sprite, mode):
    return {"name": name, "parent": "Canvas", "rect": rect,
            "components": [{"type": "Image", "sprite": {"asset": sprite}, "imageType": mode}]}


def button(name, y, label, fields, rgb):
    path = f"Canvas/{name}"
    return [
        {"name": name, "parent": "Canvas", "rect": at(0, y, 280, 90),
         "components": [
             {"type": "Image", "sprite": {"asset": "sprites/panel_sliced.json"}, "imageType": "Sliced",
              "color": [*rgb, 1]},
             {"type": "MultifunctionalButton", "targetGraphic": {"ref": path, "component": "Image"},
              "TextMesh": {"ref": f"{path}/Label", "component": "TextLabel"},
              "EnableSound": True, "ClickedAudio": {"asset": "audio/click.wav"},
              "EnablePressedAnimation": True, **fields}]},
        text("Label", path, FILL, label, 36, (0.15, 0.15, 0.25), "TextLabel"),
    ]


def switch(name, y, label, control):
    """A box with a tick that shows the control's value, and its label beside it."""
    path = f"Canvas/{name}"
    return [
        {"name": name, "parent": "Canvas", "rect": at(-110, y, 80, 80),
         "components": [
             {"type": "Image", "sprite": {"asset": "sprites/panel_sliced.json"}, "imageType": "Sliced"},
             {**control, "targetGraphic": {"ref": path, "component": "Image"},
              "graphic": {"ref": f"{path}/Checkmark", "component": "Image"}, "EnableSound": True}]},
        {"name": "Checkmark", "parent": path, "rect": FILL,
         "components": [{"type": "Image", "sprite": {"asset": "sprites/check.png"}, "raycastTarget": False}]},
        text(f"{name}Label", "Canvas", at(70, y, 240, 60), label, 30, (1, 1, 1)),
    ]


def ui_scene():
    """Every UI control, and the image modes, laid out from the centre of a 540 x 960 screen
    (canvas units are screen pixels), so that taller screens keep them in view."""
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5,
                         "backgroundColor": [0.16, 0.18, 0.24, 1]}]},
        {"name": "Virtual Camera", "position": [0, 0, -10],
         "components": [{"type": "VirtualCamera", "fieldOfView": 60}]},
        {"name": "CameraRectSelector",
         "components": [{"type": "CameraRectSelector",
                         "_cameras": [{"ref": "Main Camera", "component": "Camera"}],
                         "_virtualCameras": [{"ref": "Virtual Camera", "component": "VirtualCamera"}]}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}]},
        text("Title", "Canvas", at(0, 420, 500, 50), "UI controls", 36, (1, 1, 1)),
        {**text("Caption", "Canvas", at(0, 355, 420, 50), "", 32, (1, 0.85, 0.3)),
         "components": [{"type": "Text", "fontSize": 32, "color": [1, 0.85, 0.3, 1], "raycastTarget": False},
                        {"type": "LoadScreen", "dotIncrementTime": 0.5,
                         "loadingText": {"ref": "Canvas/Caption", "component": "Text"}}]},
        image("Simple", at(-175, 240, 100, 100), "sprites/panel.png", "Simple"),
        image("Sliced", at(0, 240, 150, 100), "sprites/panel_sliced.json", "Sliced"),
        image("Tiled", at(175, 240, 150, 100), "sprites/tile.png", "Tiled"),
    ]
    objects += button("Play", 90, "PLAY", {"EnableAutoScaleAnimation": True}, (1, 0.75, 0.4))
    objects += button("Load", -50, "LOAD", {
        "LoadingImage": {"ref": "Canvas/Load/Spinner", "component": "Image"},
        "onClick": {"listeners": [
            {"target": {"ref": "Canvas/Load", "component": "MultifunctionalButton"},
             "method": "SetLoadingState", "args": [True]},
            {"target": {"ref": "Canvas/Load", "component": "MultifunctionalButton"},
             "method": "SetText", "args": ["LOADING"]}]}}, (0.55, 0.8, 1))
    objects.append({"name": "Spinner", "parent": "Canvas/Load", "active": False,
                    "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [-34, 0],
                             "sizeDelta": [48, 48]},
                    "components": [{"type": "Image", "sprite": {"asset": "sprites/spinner.png"},
                                    "color": [0.15, 0.15, 0.25, 1], "raycastTarget": False}]})
    objects += switch("CheckBox", -190, "Check box", {
        "type": "MultifunctionalCheckBox", "isOn": True, "ClickedAudio": {"asset": "audio/tick.wav"}})
    objects += switch("Toggle", -300, "Toggle", {
        "type": "MultifunctionalToggle", "isOn": False,
        "OnSoundClip": {"asset": "audio/toggle_on.wav"}, "OffSoundClip": {"asset": "audio/toggle_off.wav"}})
    # Last, so that the buttons have started (and the pulse is running) when the pop-ups begin.
    objects.append({"name": "PopUps", "components": [{"type": "StartEvent", "onStart": {"listeners": [
        {"target": {"ref": "Canvas/Play", "component": "MultifunctionalButton"},
         "method": "PlayPopUpAnimation", "args": [0]},
        {"target": {"ref": "Canvas/Load", "component": "MultifunctionalButton"},
         "method": "PlayPopUpAnimation", "args": [0.3]}]}}]})
    with open(os.path.join(ROOT, "scenes/ui_showcase.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    sounds()
    sprites()
    ui_scene()

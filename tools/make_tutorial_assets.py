#!/usr/bin/env python3
"""Makes the tutorial scene and its sprites: a round button, a rounded frame for nine-slicing and a
dotted tile, each with transparent parts so that the overlay's hole shows the target's shape.
Everything it writes is committed; run it again only to change them:
    python3 tools/make_tutorial_assets.py
"""
import json
import math
import os

from make_assets import ROOT, write_png
from make_ui_assets import FILL, at, text


def disc(size, radius, rgb, rim):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c)
        if d > radius:
            return (0, 0, 0, 0)
        return (*(rim if d > radius - 6 else rgb), 255)

    return px


def rounded(size, corner, rgb, rim):
    """A square with rounded corners of radius `corner` and a rim 5 pixels wide."""

    def px(x, y):
        cx = min(max(x, corner), size - 1 - corner)
        cy = min(max(y, corner), size - 1 - corner)
        d = math.hypot(x - cx, y - cy)
        if d > corner:
            return (0, 0, 0, 0)
        edge = min(x, y, size - 1 - x, size - 1 - y)
        inner = corner - d if (cx != x and cy != y) else edge
        return (*(rim if inner < 5 else rgb), 255)

    return px


def sprites():
    write_png(os.path.join(ROOT, "sprites/tutorial_round.png"), 128, 128,
              disc(128, 62, (90, 200, 120), (30, 110, 60)))
    write_png(os.path.join(ROOT, "sprites/tutorial_frame.png"), 64, 64,
              rounded(64, 22, (250, 200, 80), (170, 110, 30)))
    with open(os.path.join(ROOT, "sprites/tutorial_frame_sliced.json"), "w") as f:
        json.dump({"texture": "sprites/tutorial_frame.png", "border": [24, 24, 24, 24]}, f)
        f.write("\n")
    write_png(os.path.join(ROOT, "sprites/tutorial_dots.png"), 40, 40, disc(40, 17, (120, 170, 255), (60, 90, 200)))


def target(name, parent, rect, sprite, mode, label, control):
    path = f"{parent}/{name}"
    return [
        {"name": name, "parent": parent, "rect": rect,
         "components": [{"type": "Image", "sprite": {"asset": sprite}, "imageType": mode},
                        {**control, "targetGraphic": {"ref": path, "component": "Image"}}]},
        text("Label", path, FILL, label, 32, (0.1, 0.1, 0.15)),
    ]


def scene():
    """The overlay over three buttons and a plain area, laid out from the centre of a 540 x 960
    screen (canvas units are screen pixels), so that taller screens keep them in view."""
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5,
                         "backgroundColor": [0.16, 0.18, 0.24, 1]}]},
        {"name": "CameraRectSelector",
         "components": [{"type": "CameraRectSelector",
                         "_cameras": [{"ref": "Main Camera", "component": "Camera"}], "_virtualCameras": []}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "rect": {},
         "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
                        {"type": "TutorialSampleCanvas",
                         "tutorialLayerImage": {"ref": "Canvas/Guard", "component": "GuardLayerImage"},
                         "button1": {"ref": "Canvas/Button1", "component": "MultifunctionalButton"},
                         "button2": {"ref": "Canvas/Button2", "component": "Button"},
                         "button3": {"ref": "Canvas/Area/Button3", "component": "Button"},
                         "area1": {"ref": "Canvas/Area"}}]},
        text("Title", "Canvas", at(0, 420, 500, 50), "Tutorial", 36, (1, 1, 1)),
    ]
    objects += target("Button1", "Canvas", at(0, 250, 160, 160), "sprites/tutorial_round.png", "Simple", "1",
                      {"type": "MultifunctionalButton", "EnableSound": True,
                       "ClickedAudio": {"asset": "audio/click.wav"}, "EnablePressedAnimation": True})
    objects += target("Button2", "Canvas", at(0, 60, 300, 100), "sprites/tutorial_frame_sliced.json", "Sliced", "2",
                      {"type": "Button"})
    # A plain area: no image, so its hole stays open and shows the button inside it.
    objects.append({"name": "Area", "parent": "Canvas", "rect": at(0, -220, 460, 300)})
    objects.append(text("AreaLabel", "Canvas/Area", at(0, 110, 400, 40), "Area", 28, (0.8, 0.85, 1)))
    objects += target("Button3", "Canvas/Area", at(0, -20, 300, 120), "sprites/tutorial_dots.png", "Tiled", "3",
                      {"type": "Button"})
    # Last, so that it lies over everything else.
    objects.append({"name": "Guard", "parent": "Canvas", "rect": {},
                    "components": [{"type": "GuardLayerImage", "color": [0, 0, 0, 0.7], "_margin": [12, 12],
                                    "onClickAction": {}}]})
    with open(os.path.join(ROOT, "scenes/tutorial.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    sprites()
    scene()

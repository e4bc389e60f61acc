#!/usr/bin/env python3
"""Writes the ragdoll runner's scene, assets/scenes/ragdoll.json.

The file is committed; run this again only to change the scene:
    python3 tools/make_ragdoll_scene.py

The character's main body is one box whose origin (its centre of mass) sits
0.3 above its soles, low enough that the ground's friction under the forward
push cannot tip it over. The ragdoll's parts are children of the main body,
each a scaled cube or sphere whose collider is the unit shape, so the drawn
mesh and the collider agree; joint anchors are in the parts' scaled units.
"""
import json
import math
import os

from make_assets import ROOT

# Soles on the ground (y = 0); the main body's origin this far above them.
SOLE_TO_ORIGIN = 0.3
SKIN = [0.95, 0.75, 0.6, 1]
SHIRT = [0.2, 0.45, 0.85, 1]
TROUSERS = [0.25, 0.25, 0.35, 1]

# A slight crouch, so that the body folds at the knees when it goes limp
# instead of toppling stiff: thighs lean forward, shins back, the feet under
# the hips. Degrees about x (positive tips a part's top forward).
CROUCH = 12
THIGH_LEN = 0.5
HIP_Y = 1.0


_lean = math.radians(CROUCH)
# The knee sits ahead of the hip joint; the shin hangs back from it.
KNEE_Y, KNEE_Z = HIP_Y - THIGH_LEN * math.cos(_lean), THIGH_LEN * math.sin(_lean)
THIGH_Y, THIGH_Z = HIP_Y - 0.5 * THIGH_LEN * math.cos(_lean), 0.5 * THIGH_LEN * math.sin(_lean)
SHIN_Y, SHIN_Z = KNEE_Y - 0.25 * math.cos(_lean), KNEE_Z - 0.25 * math.sin(_lean)

# name, mesh, world centre (y, x, z), size, colour, mass, tilt
PARTS = [
    ("Hips", "Cube", (1.1, 0.0, 0), [0.45, 0.2, 0.28], TROUSERS, 8, 0),
    ("Chest", "Cube", (1.425, 0.0, 0), [0.5, 0.45, 0.3], SHIRT, 10, 0),
    ("Head", "Sphere", (1.8, 0.0, 0), [0.3, 0.3, 0.3], SKIN, 4, 0),
    ("ArmL", "Cube", (1.35, -0.35, 0), [0.15, 0.6, 0.15], SKIN, 3, 0),
    ("ArmR", "Cube", (1.35, 0.35, 0), [0.15, 0.6, 0.15], SKIN, 3, 0),
    ("ThighL", "Cube", (THIGH_Y, -0.13, THIGH_Z), [0.2, THIGH_LEN, 0.2], TROUSERS, 6, -CROUCH),
    ("ThighR", "Cube", (THIGH_Y, 0.13, THIGH_Z), [0.2, THIGH_LEN, 0.2], TROUSERS, 6, -CROUCH),
    ("ShinL", "Cube", (SHIN_Y, -0.13, SHIN_Z), [0.18, 0.5, 0.18], TROUSERS, 4, CROUCH),
    ("ShinR", "Cube", (SHIN_Y, 0.13, SHIN_Z), [0.18, 0.5, 0.18], TROUSERS, 4, CROUCH),
]

TOP = [0, 0.5, 0]
BOTTOM = [0, -0.5, 0]
# part, joint fields (neighbouring parts never collide with each other)
JOINTS = {
    # bends forward more than back
    "Chest": {"type": "HingeJoint", "connectedBody": "Hips", "anchor": BOTTOM, "axis": [1, 0, 0],
              "useLimits": True, "minAngle": -20, "maxAngle": 50},
    "Head": {"type": "ConeTwistJoint", "connectedBody": "Chest", "anchor": BOTTOM, "axis": [0, 1, 0],
             "swingLimit": 35, "twistLimit": 30},
    "ArmL": {"type": "ConeTwistJoint", "connectedBody": "Chest", "anchor": TOP, "axis": [0, 1, 0],
             "swingLimit": 80, "twistLimit": 20},
    "ArmR": {"type": "ConeTwistJoint", "connectedBody": "Chest", "anchor": TOP, "axis": [0, 1, 0],
             "swingLimit": 80, "twistLimit": 20},
    "ThighL": {"type": "ConeTwistJoint", "connectedBody": "Hips", "anchor": TOP, "axis": [0, 1, 0],
               "swingLimit": 60, "twistLimit": 15},
    "ThighR": {"type": "ConeTwistJoint", "connectedBody": "Hips", "anchor": TOP, "axis": [0, 1, 0],
               "swingLimit": 60, "twistLimit": 15},
    # knees fold backwards only
    "ShinL": {"type": "HingeJoint", "connectedBody": "ThighL", "anchor": TOP, "axis": [1, 0, 0],
              "useLimits": True, "minAngle": 0, "maxAngle": 120},
    "ShinR": {"type": "HingeJoint", "connectedBody": "ThighR", "anchor": TOP, "axis": [1, 0, 0],
              "useLimits": True, "minAngle": 0, "maxAngle": 120},
}

OBSTACLES = [12, 26, 40, 56, 72, 90]


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def part(name, mesh, centre, size, color, mass, tilt):
    height, x, z = centre
    collider = {"type": "SphereCollider"} if mesh == "Sphere" else {"type": "BoxCollider"}
    components = [
        {"type": "MeshRenderer", "mesh": mesh, "color": color},
        # Frozen until death: the runner's start switches them off.
        {"type": "Rigidbody", "mass": mass, "isKinematic": True},
        collider,
    ]
    if name in JOINTS:
        joint = dict(JOINTS[name])
        joint["connectedBody"] = ref("Character/" + joint["connectedBody"], "Rigidbody")
        joint["enableCollision"] = False
        components.append(joint)
    return {"name": name, "parent": "Character", "position": [x, round(height - SOLE_TO_ORIGIN, 4), round(z, 4)],
            "rotation": [tilt, 0, 0], "scale": size, "components": components}


def scene():
    follow_offset = [3.2, 1.8, -4]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [3.2, 2.9, -4], "rotation": [19, -39, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.75, 0.95, 1]}]},
        # Follows the hips, which ride on the main body while it lives and
        # fall with the ragdoll after.
        {"name": "Follow Camera", "position": [3.2, 2.9, -4], "rotation": [19, -39, 0],
         "components": [{"type": "VirtualCamera", "fieldOfView": 60,
                         "follow": ref("Character/Hips", "Transform"), "followOffset": follow_offset}]},
        {"name": "CameraRectSelector",
         "components": [{"type": "CameraRectSelector", "_virtualCameras": [ref("Follow Camera", "VirtualCamera")],
                         "_cameras": [ref("Main Camera", "Camera")]}]},
        {"name": "Game", "components": [{
            "type": "Fat", "_fat": ref("Character"),
            "_ragdollController": ref("Character", "RagdollController"),
            "_rb": ref("Character", "Rigidbody"), "_collider": ref("Character", "BoxCollider"),
            "_animator": ref("Character", "Animator"),
            # 10 kg: the push beats the ground's friction by about 3.5 m/s2;
            # a tap rises about 1.2 m, over an obstacle.
            "_speed": 72, "_jump": 48}]},
        {"name": "Ground", "position": [0, -0.5, 190], "scale": [8, 1, 400],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.45, 0.7, 0.4, 1]},
                        {"type": "BoxCollider"}]},
        {"name": "Character", "position": [0, SOLE_TO_ORIGIN + 0.01, 0], "components": [
            {"type": "Rigidbody", "mass": 10},
            {"type": "BoxCollider", "size": [0.7, 1.95, 0.5], "center": [0, 0.975 - SOLE_TO_ORIGIN, 0]},
            {"type": "Animator"}, {"type": "FatChara"}, {"type": "RagdollController"}]},
    ]
    objects += [part(*p) for p in PARTS]
    for i, z in enumerate(OBSTACLES):
        objects.append({"name": "Obstacle%d" % (i + 1), "tag": "Obstacle", "position": [0, 0.4, z],
                        "scale": [4, 0.8, 0.6],
                        "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.85, 0.2, 0.15, 1]},
                                       {"type": "BoxCollider"}]})
    return {"objects": objects}


def main():
    path = os.path.join(ROOT, "scenes", "ragdoll.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()

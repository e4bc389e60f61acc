// The ragdoll runner played through the program itself: it runs, a tap
// lifts it, it reaches an obstacle and falls apart, and a second later its
// limbs lie where their joints allow.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "support/temp_dir.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using nlohmann::json;
using testing_support::Slurp;

constexpr float kRadToDeg = 57.29578f;
// Joint limits hold within a few degrees under load.
constexpr float kLimitSlack = 5;

Vector3 Vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

struct Pose {
  Vector3 position, scale;
  Quaternion rotation;
  Vector3 Point(const Vector3& local) const { return position + rotation * (scale * local); }
};

// One dump's objects by path.
struct Snapshot {
  double time = 0;
  std::map<std::string, json> objects;

  const json& Object(const std::string& path) const { return objects.at(path); }
  const json* Component(const std::string& path, const std::string& type) const {
    for (const json& c : Object(path)["components"])
      if (c["type"] == type) return &c;
    return nullptr;
  }
  Pose PoseOf(const std::string& path) const {
    const json& o = Object(path);
    return {Vec(o["position"]), Vec(o["scale"]), engine::FromEuler(Vec(o["rotation"]))};
  }
  // The ragdoll's parts: the main body's children that carry a rigid body.
  std::vector<std::string> Parts() const {
    std::vector<std::string> out;
    for (auto& [path, o] : objects)
      if (path.rfind("Character/", 0) == 0 && Component(path, "Rigidbody")) out.push_back(path);
    return out;
  }
};

std::vector<Snapshot> Dumps(const std::string& out) {
  std::vector<Snapshot> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"dump\":", 0) != 0) continue;
    const json d = json::parse(line)["dump"];
    Snapshot s;
    s.time = d["time"];
    for (const json& scene : d["scenes"])
      for (const json& o : scene["objects"]) s.objects[o["path"]] = o;
    dumps.push_back(std::move(s));
  }
  return dumps;
}

// The angle (degrees) of the turn `q` about the unit `axis`, and the angle
// between `axis` and where `q` takes it.
float TwistAbout(const Quaternion& q, const Vector3& axis) {
  float t = 2 * std::atan2(glm::dot(Vector3(q.x, q.y, q.z), axis), q.w) * kRadToDeg;
  if (t > 180) t -= 360;
  if (t < -180) t += 360;
  return t;
}
float SwingOf(const Quaternion& q, const Vector3& axis) {
  return std::acos(std::clamp(glm::dot(q * axis, axis), -1.0f, 1.0f)) * kRadToDeg;
}

TEST(RagdollEndToEnd, TheRunnerJumpsReachesAnObstacleAndFallsApartWithinItsJoints) {
  testing_support::TempDir dir;
  dir.Write("play.txt", R"(frames 1
dump
wait 0.5
tap 270 480
wait 0.3
dump
wait 2.4
dump
wait 1
dump
)");
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --scene scenes/ragdoll.json --script " +
                          dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  EXPECT_EQ(Slurp(err), "");
  const std::vector<Snapshot> dumps = Dumps(Slurp(out));
  ASSERT_EQ(dumps.size(), 4u);
  const Snapshot &start = dumps[0], &jump = dumps[1], &dead = dumps[2], &later = dumps[3];

  // Alive: a live main body, and every part frozen.
  ASSERT_TRUE(start.Component("Character", "Rigidbody"));
  EXPECT_EQ((*start.Component("Character", "Rigidbody"))["isKinematic"], false);
  const std::vector<std::string> parts = start.Parts();
  ASSERT_GE(parts.size(), 6u);
  for (const std::string& p : parts) {
    SCOPED_TRACE(p);
    EXPECT_EQ((*start.Component(p, "Rigidbody"))["isKinematic"], true);
  }

  // The tap lifted it while it ran on.
  EXPECT_GT(jump.PoseOf("Character").position.y, start.PoseOf("Character").position.y + 0.3f);
  EXPECT_GT(jump.PoseOf("Character").position.z, start.PoseOf("Character").position.z + 0.5f);

  // At the first obstacle: the main body has lost its rigid body, collider
  // and contact component, its animator is off and the parts are dynamic.
  const float obstacleZ = start.PoseOf("Obstacle1").position.z;
  EXPECT_NEAR(dead.PoseOf("Character").position.z, obstacleZ, 1.0f);
  EXPECT_FALSE(dead.Component("Character", "Rigidbody"));
  EXPECT_FALSE(dead.Component("Character", "BoxCollider"));
  EXPECT_FALSE(dead.Component("Character", "FatChara"));
  EXPECT_EQ((*dead.Component("Character", "Animator"))["enabled"], false);
  for (const std::string& p : parts) {
    SCOPED_TRACE(p);
    EXPECT_EQ((*dead.Component(p, "Rigidbody"))["isKinematic"], false);
  }

  // A second later: folded (the chest no longer upright) and every joint
  // holding its anchor and its limits, measured from the pose in which it
  // took hold (the parts kept their places on the main body until then).
  const Vector3 chestUp = later.PoseOf("Character/Chest").rotation * engine::vec3::up;
  EXPECT_LT(chestUp.y, std::cos(45 / kRadToDeg));
  int joints = 0;
  for (const std::string& p : parts) {
    SCOPED_TRACE(p);
    const json* hinge = later.Component(p, "HingeJoint");
    const json* cone = later.Component(p, "ConeTwistJoint");
    if (!hinge && !cone) continue;
    ++joints;
    const json& joint = hinge ? *hinge : *cone;
    const std::string other = joint["connectedBody"]["ref"];
    const Vector3 anchor = Vec(joint["anchor"]);
    const Vector3 axis = glm::normalize(Vec(joint["axis"]));
    EXPECT_EQ(joint["enableCollision"], false);

    const Pose body0 = start.PoseOf(p), other0 = start.PoseOf(other);
    const Pose body = later.PoseOf(p), connected = later.PoseOf(other);
    const Vector3 onOther = glm::inverse(other0.rotation) * (body0.Point(anchor) - other0.position) / other0.scale;
    EXPECT_LT(glm::distance(body.Point(anchor), connected.Point(onOther)), 0.05f);

    const Quaternion rest = glm::inverse(other0.rotation) * body0.rotation;
    const Quaternion turn = glm::inverse(rest) * glm::inverse(connected.rotation) * body.rotation;
    if (hinge) {
      EXPECT_LT(SwingOf(turn, axis), kLimitSlack);  // a turn about the axis only
      const float angle = TwistAbout(turn, axis);
      EXPECT_GE(angle, joint["minAngle"].get<float>() - kLimitSlack);
      EXPECT_LE(angle, joint["maxAngle"].get<float>() + kLimitSlack);
    } else {
      EXPECT_LE(SwingOf(turn, axis), joint["swingLimit"].get<float>() + kLimitSlack);
    }
  }
  EXPECT_GE(joints, 5);
}

}  // namespace

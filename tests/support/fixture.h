#pragma once
// The common test fixture: a fresh world on the manual clock (every frame
// 1/60 s) and a capture of every log line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace testing_support {

struct LogLine {
  engine::LogType type;
  std::string text;
};

class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::Debug::SetSink([this](engine::LogType t, const std::string& s) { lines.push_back({t, s}); });
  }
  ~LogCapture() { engine::Debug::SetSink(previous_); }
  std::vector<LogLine> lines;
  std::vector<std::string> Plain() const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.type == engine::LogType::Log) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> Errors() const { return OfType(engine::LogType::Error); }
  std::vector<std::string> Warnings() const { return OfType(engine::LogType::Warning); }
  std::vector<std::string> OfType(engine::LogType type) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.type == type) out.push_back(l.text);
    return out;
  }

 private:
  engine::Debug::Sink previous_;
};

class WorldTest : public ::testing::Test {
 protected:
  LogCapture log;
  std::unique_ptr<engine::World> worldPtr = std::make_unique<engine::World>();
  engine::World& world = *worldPtr;

  // Loads a scene document (JSON text) into a fresh active scene.
  engine::Scene& LoadScene(const std::string& json, const std::string& name = "test") {
    engine::Scene& s = world.CreateScene(name);
    engine::LoadSceneJson(world, engine::Json::parse(json), name + ".json", s);
    return s;
  }
  // A build list of scenes given as JSON texts; index 0 loaded at once.
  void SetBuildList(const std::vector<std::string>& docs) {
    std::vector<engine::SceneEntry> entries;
    for (std::size_t i = 0; i < docs.size(); ++i) {
      std::string doc = docs[i];
      std::string name = "scene" + std::to_string(i);
      entries.push_back({name, "", [doc, name](engine::World& w) {
                           engine::LoadSceneJson(w, engine::Json::parse(doc), name + ".json", w.GetActiveScene());
                         }});
    }
    world.SetBuildList(entries);
  }
  engine::GameObject& Find(const std::string& path) {
    engine::GameObject* go = world.FindByPath(path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
  }
};

}  // namespace testing_support

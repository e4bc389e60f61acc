#pragma once
// Worlds set up the way the app starts a run, for the tests and benchmarks
// that play the shipped scenes: the project settings, a stored-preferences
// folder of their own and the shipped build list. Also what a long run of the
// board needs: taps on its chips, and the heap in use to see it stays flat.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/project_settings.h"
#include "engine/render/camera.h"
#include "games/board/chip.h"
#include "support/temp_dir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROTOPLAY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PROTOPLAY_ASAN 1
#endif
#ifdef PROTOPLAY_ASAN
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

// Settings, preferences in `prefsFolder`, and the build list, as the app
// has them before it loads its first scene.
inline void StartAsApp(engine::World& world, const std::string& prefsFolder) {
  engine::LoadProjectSettings(world);
  world.GetModule<engine::PreferencesModule>().UseFolder(prefsFolder);
  world.LoadBuildListFile("build.json");
}

// Drops every log line while it lives: a long run logs lines (a tap logs
// the board's count) that a console or a kept list would make the measure
// of. Error lines are counted, and the first one kept, to be reported.
class QuietLog {
 public:
  QuietLog()
      : previous_(engine::Debug::SetSink([this](engine::LogType type, const std::string& line) {
          if (type != engine::LogType::Error) return;
          if (errors_++ == 0) firstError_ = line;
        })) {}
  ~QuietLog() { engine::Debug::SetSink(previous_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
  int Errors() const { return errors_; }
  const std::string& FirstError() const { return firstError_; }

 private:
  int errors_ = 0;
  std::string firstError_;
  engine::Debug::Sink previous_;
};

// The build index of the build-list scene whose file ends in `file`.
inline int BuildIndexOf(const engine::World& world, const std::string& file) {
  const auto& list = world.BuildList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& path = list[i].path;
    if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0)
      return static_cast<int>(i);
  }
  throw std::runtime_error("no " + file + " in the build list");
}

// Bytes the program has allocated and not yet freed. Under AddressSanitizer
// the allocator is the sanitizer's, and glibc's figures stay at zero.
inline std::size_t HeapInUse() {
#ifdef PROTOPLAY_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Plays the shipped board headless as a person would: a tap on a chip picked
// at random every few frames, each one a sound (a flip or a miss). A solved
// board moves on to the next scene; the board is loaded again then, so the
// run stays on the board however long it lasts.
class BoardPlayer {
 public:
  static constexpr int kFramesPerTap = 7;

  BoardPlayer(engine::World& world, unsigned seed) : world_(world), random_(seed) {
    board_ = BuildIndexOf(world, "scenes/board.json");
    world_.LoadSceneImmediate(board_);
  }

  void Play(long long frames) {
    for (long long i = 0; i < frames; ++i) {
      if (world_.GetActiveScene().GetBuildIndex() != board_) {
        world_.LoadSceneImmediate(board_);
        ++reloads_;
      }
      if (++sinceTap_ == kFramesPerTap) {
        sinceTap_ = 0;
        TapAChip();
      }
      world_.Tick(engine::World::kHeadlessFrame);
    }
  }
  long long Taps() const { return taps_; }
  int Reloads() const { return reloads_; }

 private:
  void TapAChip() {
    const std::vector<Chip*> chips = world_.FindObjectsOfType<Chip>();
    const engine::Camera* camera = engine::Camera::Main();
    if (chips.empty() || !camera) return;  // the first frame of a fresh board
    std::uniform_int_distribution<std::size_t> pick(0, chips.size() - 1);
    const engine::Vector3 screen = camera->WorldToScreenPoint(chips[pick(random_)]->GetTransform().GetPosition());
    auto& input = world_.GetModule<engine::InputModule>();
    input.InjectPress({screen.x, screen.y});
    input.InjectRelease();
    ++taps_;
  }

  engine::World& world_;
  std::mt19937 random_;
  int board_ = 0;
  int sinceTap_ = 0;
  long long taps_ = 0;
  int reloads_ = 0;
};

// What the heap did over a run of the board.
struct BoardHeapRun {
  std::size_t before = 0;  // in use after the warm-up
  std::size_t after = 0;   // in use at the end
  // Over the frames after the warm-up:
  long long taps = 0;
  std::uint64_t sounds = 0;
  int reloads = 0;
  // Error lines logged over the whole run, and the first of them.
  int errors = 0;
  std::string firstError;
};

// `warmUp` frames of the board as the app plays it, then `frames` more, with
// taps; the heap is sampled between the two and at the end.
inline BoardHeapRun MeasureBoardHeap(long long warmUp, long long frames) {
  QuietLog quiet;
  TempDir prefs;
  engine::World world;
  StartAsApp(world, prefs.Path());
  BoardPlayer player(world, 20);
  player.Play(warmUp);
  auto& backend = dynamic_cast<engine::NullAudioBackend&>(world.GetModule<engine::AudioModule>().Backend());
  BoardHeapRun run;
  const std::uint64_t sounds = backend.PlayCount();
  const long long taps = player.Taps();
  const int reloads = player.Reloads();
  run.before = HeapInUse();
  player.Play(frames);
  run.after = HeapInUse();
  run.sounds = backend.PlayCount() - sounds;
  run.taps = player.Taps() - taps;
  run.reloads = player.Reloads() - reloads;
  run.errors = quiet.Errors();
  run.firstError = quiet.FirstError();
  return run;
}

}  // namespace testing_support

// A long headless run of the shipped board, tapped as a person would, keeps
// the heap where it was once the run has warmed up: nothing a tap, a sound,
// a tween or a log line makes outlives its use.
#include <gtest/gtest.h>

#include "support/app_world.h"

namespace {

// Long enough for every cache and bounded record (the last voices played,
// the pools of tweens and events) to reach its working size.
constexpr long long kWarmUpFrames = 10000;
constexpr long long kFrames = 100000;
// Far below what a leak of even a few bytes per tap would leave after the
// thousands of taps the run makes.
constexpr std::size_t kSlackBytes = 32 * 1024;

TEST(BoardMemory, TheHeapStaysFlatOverAHundredThousandFramesWithTaps) {
  const testing_support::BoardHeapRun run = testing_support::MeasureBoardHeap(kWarmUpFrames, kFrames - kWarmUpFrames);
  EXPECT_EQ(run.errors, 0) << run.firstError;
  EXPECT_GE(run.sounds, static_cast<std::uint64_t>(run.taps / 2)) << "the taps reached too few chips";
  EXPECT_LE(run.after, run.before + kSlackBytes)
      << "heap after warm-up " << run.before << " B, at the end " << run.after << " B, over " << run.sounds
      << " sounds and " << run.taps << " taps (" << run.reloads << " reloads of the board)";
}

}  // namespace
